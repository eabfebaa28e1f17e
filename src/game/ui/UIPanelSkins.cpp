/*
 * Lets the player browse and equip skins and hives, with the save record as the link between its
 * steps. A tap writes the item's id to the record, the matching camera update reads it back to
 * choose model and description, and OnButtonClicked then tells the item buttons to check
 * themselves. Page changes take the same preview path without touching the record. The preview
 * stage is shared with other screens, so OnClose has to hand it back with the target group on and
 * both item groups off.
 */
#include "game/ui/UIPanelSkins.h"

#include "game/flow/GameManager.h"
#include "game/level/PlayerController.h"
#include "game/level/StartHive.h"
#include "game/level/TargetCamera.h"
#include "game/progression/UnlockMgr.h"
#include "game/save/SaveMgr.h"
#include "game/services/AdManager.h"
#include "game/ui/CategoryListItem.h"
#include "game/ui/SkinSelectButton.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace VeskStudios {

namespace {

// An unset group is skipped silently, so a stage with only some of its groups still works.
void SetActive(const Ref<Transform>& group, bool active) {
    if (group)
        group->GetGameObject().SetActive(active);
}

// Switches off the direct children only; whether the group itself is on stays with the caller.
void HideChildren(const Ref<Transform>& group) {
    if (!group)
        return;
    for (int i = 0; i < group->ChildCount(); ++i)
        group->GetChild(i)->GetGameObject().SetActive(false);
}

// Shows `group` with only its child `index` (when there is one) switched on.
void ShowOnly(const Ref<Transform>& group, int index) {
    if (!group)
        return;
    // The children go off before the group comes on, so the previously shown model cannot stay
    // beside the new one. With 3 models, index 3 or -1 is logged and leaves the group on but
    // empty.
    HideChildren(group);
    group->GetGameObject().SetActive(true);
    if (index >= 0 && index < group->ChildCount())
        group->GetChild(index)->GetGameObject().SetActive(true);
    else
        Log::Error("UIPanelSkins: the preview stage has no model " + std::to_string(index));
}

// The upper-cased description of item `id` of `catalogue`; "" for the default item or an id
// without a record.
std::string DescriptionOf(const std::vector<UnlockSO>& catalogue, int id) {
    if (id == 0)
        return "";
    // Matched by Id and not by position, so the order of the catalogue does not matter; if two
    // records share an id, the first one wins.
    for (const UnlockSO& item : catalogue) {
        if (item.Id == id)
            return item.UpperDesc();
    }
    return "";
}

}  // namespace

std::string UIPanelSkins::Caption(Type type) {
    return type == Type::Hives ? "HIVES" : "SKINS";
}

void UIPanelSkins::Fields(FieldVisitor& f) {
    f("CloseButton", CloseButton);
    f("ScrollSnapper", ScrollSnapper);
    f("CategoryText", CategoryText);
    f("DescText", DescText);
}

void UIPanelSkins::Init(UIController& uiController) {
    UIPanel<UIPanelSkins>::Init(uiController);
    if (CloseButton)
        CloseButton->OnClick().AddListener(*this, [this] { OnClose(); });
    else
        Log::Error("UIPanelSkins: CloseButton is not set");
    _Buttons.clear();
    for (SkinSelectButton* button : GetComponentsInChildren<SkinSelectButton>(true)) {
        _Buttons.emplace_back(button);
        // Both handlers below hold this Ref and test it before use, so an event that comes after
        // the button is gone does nothing.
        const Ref<SkinSelectButton> item(button);
        OnButtonClicked.Subscribe(*button, [item] {
            if (item)
                item->ActiveCheck();
        });
        if (button->Button) {
            button->Button->OnClick().AddListener(*this, [this, item] {
                if (item)
                    OnButtonClick(*item);
            });
        } else {
            Log::Error("UIPanelSkins: item button \"" + button->Name() + "\" has no Button");
        }
    }
    if (ScrollSnapper)
        ScrollSnapper->OnPageChanged().Subscribe(*this, [this](int page) { OnPageChange(page); });
    else
        Log::Error("UIPanelSkins: ScrollSnapper is not set");
}

void UIPanelSkins::OnOpen() {
    UIPanel<UIPanelSkins>::OnOpen();
    // The screen always opens on the skins, so caption, page and preview agree.
    if (ScrollSnapper && ScrollSnapper->CurrentPage() != 0)
        ScrollSnapper->SetPage(0, false);
    if (CategoryText)
        CategoryText->SetText(Caption(CurrentCategory()));
    // Called directly because SetPage is skipped when page 0 is already current, and the equipped
    // skin may have changed since the preview was last drawn.
    UpdateSkinCamera();
    if (AdManager* ads = AdManager::Instance())
        ads->HideCrossPromo();
}

UIPanelSkins::Type UIPanelSkins::CurrentCategory() const {
    const ScrollRect* scroller = ScrollSnapper ? ScrollSnapper->Scroller() : nullptr;
    const RectTransform* content = scroller ? scroller->Content() : nullptr;
    if (!content)
        return Type::Skins;
    const Transform& pages = content->GetTransform();
    const int page = ScrollSnapper->CurrentPage();
    // With 2 pages, page 2 or -1 counts as Skins instead of reaching for a child that does not
    // exist.
    if (page < 0 || page >= pages.ChildCount())
        return Type::Skins;
    const CategoryListItem* item = pages.GetChild(page)->GetComponent<CategoryListItem>();
    if (!item) {
        Log::Error("UIPanelSkins: page " + std::to_string(page) + " has no CategoryListItem");
        return Type::Skins;
    }
    return item->Type;
}

// The page number is ignored: the category comes from the CategoryListItem on the current page.
// OnOpen, however, relies on page 0 being the skins.
void UIPanelSkins::OnPageChange(int) {
    const Type category = CurrentCategory();
    if (CategoryText)
        CategoryText->SetText(Caption(category));
    if (category == Type::Hives)
        UpdateHiveCamera();
    else
        UpdateSkinCamera();
}

void UIPanelSkins::OnButtonClick(SkinSelectButton& button) {
    SaveData& save = SaveMgr::Record();
    if (button.SkinType == Type::Hives) {
        // The record must change before the preview is updated, since UpdateHiveCamera takes the
        // hive from the record and not from the button.
        save.CurrentHive = button.Id;
        SaveMgr::Save();
        UpdateHiveCamera();
    } else {
        save.CurrentSkin = button.Id;
        SaveMgr::Save();
        UpdateSkinCamera();
    }
    OnButtonClicked.Invoke();
}

void UIPanelSkins::UpdateSkinCamera() {
    TargetCamera* stage = TargetCamera::Instance();
    if (!stage) {
        Log::Error("UIPanelSkins: there is no preview stage");
        return;
    }
    SetActive(stage->TargetParent, false);
    SetActive(stage->HiveParent, false);
    const int skin = SaveMgr::Record().CurrentSkin;
    const UnlockMgr* unlocks = UnlockMgr::Instance();
    if (DescText)
        DescText->SetText(unlocks ? DescriptionOf(unlocks->SkinUnlocks, skin) : "");
    // The id doubles as the child index, so the models under SkinParent must stand in id order,
    // with the default item 0 first.
    ShowOnly(stage->SkinParent, skin);
}

// The counterpart of UpdateSkinCamera; each hides the other's group, so skin and hive models do
// not show together. Without a stage it returns early and DescText keeps its former text.
void UIPanelSkins::UpdateHiveCamera() {
    TargetCamera* stage = TargetCamera::Instance();
    if (!stage) {
        Log::Error("UIPanelSkins: there is no preview stage");
        return;
    }
    SetActive(stage->TargetParent, false);
    SetActive(stage->SkinParent, false);
    const int hive = SaveMgr::Record().CurrentHive;
    const UnlockMgr* unlocks = UnlockMgr::Instance();
    if (DescText)
        DescText->SetText(unlocks ? DescriptionOf(unlocks->HiveUnlocks, hive) : "");
    ShowOnly(stage->HiveParent, hive);
}

void UIPanelSkins::OnClose() {
    if (TargetCamera* stage = TargetCamera::Instance()) {
        SetActive(stage->HiveParent, false);
        SetActive(stage->SkinParent, false);
        SetActive(stage->TargetParent, true);
        // The models go off as well as their groups, so none is left on for whoever next activates
        // the group.
        HideChildren(stage->SkinParent);
        HideChildren(stage->HiveParent);
    }
    // Taps changed only the record and the preview. The bee and the launch hive are updated here,
    // once, however many items were tried.
    if (GameManager* manager = GameManager::Instance()) {
        if (manager->PlayerController)
            manager->PlayerController->Set();
        if (manager->StartingHive)
            manager->StartingHive->Set();
    }
    if (AdManager* ads = AdManager::Instance())
        ads->ShowCrossPromo();
    Close();
}

}  // namespace VeskStudios

REGISTER_COMPONENT(VeskStudios::UIPanelSkins);
