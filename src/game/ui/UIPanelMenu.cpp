/*
 * Sets up the main menu in two passes. Init wires the buttons, starts the text pulse and hides
 * what the saved level has not yet introduced. DelayCheck then waits for the end of the frame
 * before it handles what depends on other components: mission news, the hive button and the cross
 * promotion. The button handlers switch off the badges they answer and hand over to other screens,
 * which are looked up by type name.
 */
#include "game/ui/UIPanelMenu.h"

#include <string>

#include "game/flow/GameManager.h"
#include "game/progression/HiveUpgradeMgr.h"
#include "game/progression/MissionController.h"
#include "game/save/SaveMgr.h"
#include "game/services/AdManager.h"
#include "game/services/VeskGDPR.h"
#include "game/ui/ButtonLock.h"
#include "game/ui/UIPanelGame.h"
#include "game/ui/UIPanelSkins.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace VeskStudios {

namespace {

// A missing save record counts as level 0, which gives the menu with the fewest buttons.
int CurrentLevel() {
    return SaveMgr::Data ? SaveMgr::Data->Level : 0;
}

void Hide(const Ref<Button>& button) {
    if (button)
        button->GetGameObject().SetActive(false);
}

// Opens the screen registered under `typeName`, if the scene still has it.
void OpenScreen(std::string_view typeName) {
    if (IUIPanel* screen = UIController::FindPanel(typeName)) {
        screen->OpenPanel();
    } else {
        Log::Error("UIPanelMenu: the scene has no " + std::string(typeName));
    }
}

}  // namespace

void UIPanelMenu::Fields(FieldVisitor& f) {
    f("StartText", StartText);
    f("SkinsButton", SkinsButton);
    f("MissionsButton", MissionsButton);
    f("HiveButton", HiveButton);
    f("UpgradeButtons", UpgradeButtons);
    f("CurrentLevelText", CurrentLevelText);
}

void UIPanelMenu::Init(UIController& uiController) {
    UIPanel<UIPanelMenu>::Init(uiController);
    const int level = CurrentLevel();

    // A button whose screen the scene does not hold stays hidden instead of doing nothing.
    if (MissionsButton) {
        if (UIController::FindPanel("UIPanelMissions")) {
            MissionsButton->OnClick().AddListener(*this, [this] { OpenMissionPanel(); });
        } else {
            Hide(MissionsButton);
        }
    }
    if (SkinsButton) {
        if (UIController::FindPanel("UIPanelSkins")) {
            SkinsButton->OnClick().AddListener(*this, [] { UIPanelSkins::Open(); });
        } else {
            Hide(SkinsButton);
        }
    }

    // StartText is a transform, so its text component is looked up first. The fade goes to half
    // opacity in 0.75 s and back, endlessly, which is why the tween is kept for OnDisable to stop.
    if (::Text* start = StartText ? StartText->GetComponent<::Text>() : nullptr) {
        ScaleText = DOFade(*start, 0.5f, 0.75f).SetLoops(-1, LoopType::Yoyo);
    } else {
        Log::Error("UIPanelMenu: the start text has no text to pulse");
    }

    // Level 0 also meets the two hiding checks further down, so only the upgrade buttons depend on
    // this block alone.
    if (level == 0) {
        Hide(SkinsButton);
        if (UpgradeButtons)
            UpgradeButtons->SetActive(false);
        Hide(MissionsButton);
    }
    if (CurrentLevelText)
        CurrentLevelText->SetText("LEVEL " + std::to_string(level + 1));
    if (GameManager* manager = GameManager::Instance())
        manager->OnEnd.Subscribe(*this, [this] { HideCurrentLevel(); });
    if (GameManager::BonusLevel)
        HideCurrentLevel();

    // Level 2 passes this check but not the next, so skins appear one level before missions.
    if (level <= 1)
        Hide(SkinsButton);
    if (level <= 2)
        Hide(MissionsButton);
    // Lights the badge on the level that introduces missions, even when none can be claimed yet.
    if (level == 3) {
        if (GameObject* badge = MissionsBadge())
            badge->SetActive(true);
    }

    StartRoutine(DelayCheck());
}

void UIPanelMenu::OnDisable() {
    ScaleText.Kill();
}

void UIPanelMenu::HideCurrentLevel() {
    if (CurrentLevelText)
        CurrentLevelText->GetGameObject().SetActive(false);
}

Routine UIPanelMenu::DelayCheck() {
    co_await EndOfFrame();
    if (MissionController* missions = MissionController::Instance())
        ShowMissionsNews(*missions);
    HandleHiveButton();
    AdManager* ads = AdManager::Instance();
    if (ads && CurrentLevel() >= 2)
        ads->ShowCrossPromo();
    // Must follow the show above: while the consent module is active the promotion has to end up
    // hidden, and in the opposite order it would stay visible.
    if (ads && VeskGDPR::Active())
        ads->HideCrossPromo();
}

void UIPanelMenu::HandleHiveButton() {
    ButtonLock* hive = HiveButton.Get();
    if (!hive)
        return;
    hive->SetAlpha(1);
    const int level = CurrentLevel();
    // The two thresholds split the levels three ways: 4 is hidden here, 11 enters the next branch,
    // and 5 to 10 fall through to the locked setup at the end.
    if (level < HiveTeaserLevel) {
        hive->GetGameObject().SetActive(false);
        return;
    }
    if (level >= HiveUnlockLevel) {
        // The way back from the close-up is the hive-upgrade screen's close button: without that
        // screen the view would be a dead end.
        if (!UIController::FindPanel("UIPanelHiveUpgrade")) {
            hive->GetGameObject().SetActive(false);
            return;
        }
        hive->SetupButton(false);
        if (hive->Button)
            hive->Button->OnClick().AddListener(*this, [this] { OpenHiveUpgrade(); });
        const HiveUpgradeMgr* upgrades = HiveUpgradeMgr::Instance();
        // Without an upgrade manager nothing can be bought, so the notification is switched off.
        hive->ToggleNotifyButton(upgrades && upgrades->CanAfford());
        return;
    }
    hive->GetGameObject().SetActive(true);
    hive->SetupButton(true);
}

void UIPanelMenu::OpenHiveUpgrade() {
    UIPanelGame::Close();
    UIPanelMenu::Close();
    // Opened before the hive view, so the overlay is already listening for upgrades and offers its
    // close button when the view appears.
    OpenScreen("UIPanelHiveUpgrade");
    if (HiveUpgradeMgr* upgrades = HiveUpgradeMgr::Instance())
        upgrades->OpenHive();
    if (HiveButton)
        HiveButton->ToggleNotifyButton(false);
}

void UIPanelMenu::OpenMissionPanel() {
    if (GameObject* badge = MissionsBadge())
        badge->SetActive(false);
    // The marker is a child of the badge and vanishes with it, but needs switching off itself;
    // otherwise it would reappear the next time the badge lights for a claimable mission.
    if (GameObject* marker = NewMissionsMarker())
        marker->SetActive(false);
    OpenScreen("UIPanelMissions");
}

void UIPanelMenu::ShowMissionsNews(MissionController& missions) {
    GameObject* badge = MissionsBadge();
    if (badge && missions.IsMissionClaimable())
        badge->SetActive(true);
    // The badge must be lit along with the marker, since a child of an inactive object is not
    // visible.
    if (missions.Refreshed) {
        if (badge)
            badge->SetActive(true);
        if (GameObject* marker = NewMissionsMarker())
            marker->SetActive(true);
        // Uses up the news, so that it is announced once. This happens even if the badge or marker
        // is missing.
        missions.Refreshed = false;
    }
}

// Found by position, not by name: putting another child first under the button would make that one
// the badge.
GameObject* UIPanelMenu::MissionsBadge() const {
    if (!MissionsButton || MissionsButton->GetTransform().ChildCount() == 0)
        return nullptr;
    return &MissionsButton->GetTransform().GetChild(0)->GetGameObject();
}

GameObject* UIPanelMenu::NewMissionsMarker() const {
    // Building on MissionsBadge covers a missing button, a missing badge and a badge without
    // children with one nullptr result.
    const GameObject* badge = MissionsBadge();
    if (!badge || badge->GetTransform().ChildCount() == 0)
        return nullptr;
    return &badge->GetTransform().GetChild(0)->GetGameObject();
}

}  // namespace VeskStudios

REGISTER_COMPONENT(VeskStudios::UIPanelMenu);
