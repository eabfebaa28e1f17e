#pragma once
// One unlockable item of the catalogue (data/unlocks.json): a bee skin or a hive. Its Id is also
// the child index of its model under the bee, every follower bee, the launch hive and the preview
// stage, and the Id of its button on the skins screen. Id 0 is the default item every player owns;
// it has no record.

#include <string>

#include "game/progression/UnlockType.h"
#include "platform/fields.h"

struct UnlockSO {
    int Id = 0;                          // the item's number within its type
    UnlockType Type = UnlockType::Skin;  // skin or hive
    std::string Desc;                    // description, shown in upper case
    std::string Name;                    // display name; carried as data

    bool operator==(const UnlockSO&) const = default;

    // Desc in upper case, as the unlock and skins screens show it.
    std::string UpperDesc() const;

    void Fields(FieldVisitor& f) {
        f("Id", Id);
        f("Type", Type);
        f("Desc", Desc);
        f("Name", Name);
    }
};
