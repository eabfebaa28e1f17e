#pragma once
// The unlock rewards: the catalogue of unlockable skins and hives and the rules around the unlock
// bar. Every won level fills the bar (GetIncreaseAmount); each time it is full the player is
// offered one item not yet owned (GetReward), which GiveUnlock records and equips.
//
// The catalogue is authored once, in data/unlocks.json, a template whose root carries an UnlockMgr
// with both lists; every level scene holds an instance of that template.

#include <optional>
#include <string_view>
#include <vector>

#include "game/core/Singleton.h"
#include "game/progression/UnlockSO.h"
#include "game/progression/UnlockType.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

class UnlockMgr : public Singleton<UnlockMgr> {
public:
    static constexpr std::string_view FullTypeName = "UnlockMgr";

    using UnlockType = ::UnlockType;

    // Bar fill per won level by the number of items owned (skins and hives together).
    static constexpr float FirstFill = 0.5f;   // nothing owned yet: an unlock every 2 wins
    static constexpr float EarlyFill = 0.35f;  // 1 to 5 owned: every 3 wins
    static constexpr float LateFill = 0.25f;   // 6 or more owned: every 4 wins
    // The level index right after the second win, when skin FirstSkin is offered.
    static constexpr int FirstUnlockLevel = 2;
    static constexpr int FirstSkin = 2;

    std::vector<UnlockSO> SkinUnlocks;     // every unlockable skin, in offering order
    std::vector<UnlockSO> HiveUnlocks;     // every unlockable hive
    std::vector<UnlockSO> AvailableSkins;  // skins not yet owned, as last rebuilt
    std::vector<UnlockSO> AvailableHives;  // hives not yet owned, as last rebuilt

    // Rebuilds both available lists from the catalogue and the owned ids of the save record,
    // keeping catalogue order.
    void PopulateAvailable();
    // PopulateAvailable(), then whether anything is left to unlock.
    bool UnlocksAvailable();
    // How much one won level fills the bar: 0.5 with nothing owned, 0.35 with 1 to 5 items, 0.25
    // with 6 or more.
    float GetIncreaseAmount() const;
    // The item to offer, from the available lists as last rebuilt: skin 2 right after the second
    // win (level index 2), else a random list (a coin flip when both have items) and a random item
    // of it. Empty, with an error logged, when nothing is available.
    std::optional<UnlockSO> GetReward() const;
    // Records the item as owned, equips it and saves.
    void GiveUnlock(const UnlockSO& data);

    void Fields(FieldVisitor& f) override {
        f("SkinUnlocks", SkinUnlocks);
        f("HiveUnlocks", HiveUnlocks);
    }

protected:
    void OnCreate() override;
};
