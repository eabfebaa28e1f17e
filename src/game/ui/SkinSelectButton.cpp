/*
 * Draws one item button from the save record. OnCreate lights the frame, and OnStart sets the
 * picture and the lock look. Neither look is polled, so ActiveCheck and LockCheck must be called
 * again after the record changes.
 */
#include "game/ui/SkinSelectButton.h"

#include <algorithm>
#include <vector>

#include "game/save/SaveMgr.h"
#include "platform/ui.h"

namespace VeskStudios {

void SkinSelectButton::Fields(FieldVisitor& f) {
    f("SkinType", SkinType);
    f("Id", Id);
    f("Outline", Outline);
    f("Button", Button);
    f("Icon", Icon);
    f("Sprite", Sprite);
    f("Question", Question);
}

void SkinSelectButton::OnCreate() {
    // The leading :: is needed because the member of the same name hides the class here.
    CanvasGroup = GetComponent<::CanvasGroup>();
    ActiveCheck();
}

void SkinSelectButton::OnStart() {
    if (Icon)
        Icon->SetSprite(Sprite);
    LockCheck();
}

bool SkinSelectButton::IsEquipped() const {
    const SaveData& save = SaveMgr::Record();
    return SkinType == UIPanelSkins::Type::Hives ? save.CurrentHive == Id : save.CurrentSkin == Id;
}

bool SkinSelectButton::IsUnlocked() const {
    // The default item needs no entry in the unlock list, so an empty list still leaves it usable.
    if (Id == 0)
        return true;
    const SaveData& save = SaveMgr::Record();
    const std::vector<int>& owned =
        SkinType == UIPanelSkins::Type::Hives ? save.HiveUnlocks : save.SkinUnlocks;
    return std::find(owned.begin(), owned.end(), Id) != owned.end();
}

void SkinSelectButton::ActiveCheck() {
    if (!Outline)
        return;
    // Cleared first, so a button whose item is no longer equipped loses its frame.
    Outline->SetEnabled(false);
    if (IsEquipped())
        Outline->SetEnabled(true);
}

void SkinSelectButton::LockCheck() {
    const bool unlocked = IsUnlocked();
    if (Icon)
        Icon->GetGameObject().SetActive(unlocked);
    if (Question)
        Question->SetActive(!unlocked);
    if (Button)
        Button->SetEnabled(unlocked);
    if (CanvasGroup)
        CanvasGroup->SetAlpha(unlocked ? 1.0f : 0.5f);
}

}  // namespace VeskStudios

REGISTER_COMPONENT(VeskStudios::SkinSelectButton);
