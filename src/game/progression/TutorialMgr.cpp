/*
 * Shows and ends the new player's hints by switching panels of the shared canvas and the menu
 * widgets around them. The flight hint is a timed routine that runs to its end by itself. The two
 * menu hints have no timer: each stays until its closing method runs, the upgrade hint's through
 * the game manager's OnUpgrade event and the hive hint's by a direct call. Both closing methods go
 * through RestoreMenu() for the part they share. Missing widgets are skipped, except the three
 * panels the flight hint cannot do without.
 */
#include "game/progression/TutorialMgr.h"

#include "game/flow/GameManager.h"
#include "game/services/AdManager.h"
#include "game/ui/UIPanelTop.h"
#include "platform/analytics.h"
#include "platform/graphics.h"
#include "platform/log.h"
#include "platform/ui.h"

REGISTER_COMPONENT(TutorialMgr);

namespace {

void Show(const Ref<GameObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

void ShowGroup(const Ref<CanvasGroup>& group, bool shown) {
    if (group)
        group->GetGameObject().SetActive(shown);
}

void Fade(const Ref<CanvasGroup>& group, float alpha, float seconds) {
    if (group)
        DOFade(*group, alpha, seconds);
}

// Switches the animator on the steering hint's object on or off.
void Animate(const Ref<CanvasGroup>& group, bool running) {
    if (!group)
        return;
    if (Animator* animator = group->GetComponent<Animator>())
        animator->SetEnabled(running);
}

}  // namespace

void TutorialMgr::Fields(FieldVisitor& f) {
    f("Panel", Panel);
    f("MovementPanel", MovementPanel);
    f("TargetPanel", TargetPanel);
    f("UpgradePanel", UpgradePanel);
    f("HiveTutorial", HiveTutorial);
    f("MissionButton", MissionButton);
    f("StartText", StartText);
    f("SkinsButton", SkinsButton);
    f("UpgradeButtons", UpgradeButtons);
}

void TutorialMgr::ShowTutorial() {
    if (!Panel || !MovementPanel || !TargetPanel) {
        Log::Error("TutorialMgr: the flight hint's Panel, MovementPanel or TargetPanel is not set");
        return;
    }
    Panel->SetActive(true);
    ShowGroup(MovementPanel, true);
    ShowGroup(TargetPanel, true);
    // Both start invisible, also when an earlier run was cut off halfway through a fade.
    MovementPanel->SetAlpha(0);
    TargetPanel->SetAlpha(0);
    // Two runs at once would fade the same panels against each other and report the completion
    // twice.
    if (_flight.IsRunning())
        StopRoutine(_flight);
    _flight = StartRoutine(AnimateTutorial());
}

// A fade runs alongside the wait after it, so HintSeconds includes the fade-in. Steering fades in
// at 0 s and out from 2.5 s; the target fades in at 2.75 s and out from 5.25 s; the overlay goes
// at 5.5 s.
Routine TutorialMgr::AnimateTutorial() {
    Animate(MovementPanel, true);
    Fade(MovementPanel, 1, FadeSeconds);
    co_await WaitForSeconds(HintSeconds);

    Animate(MovementPanel, false);
    Fade(MovementPanel, 0, FadeSeconds);
    co_await WaitForSeconds(FadeSeconds);

    Fade(TargetPanel, 1, FadeSeconds);
    ShowGroup(MovementPanel, false);
    co_await WaitForSeconds(HintSeconds);

    Fade(TargetPanel, 0, FadeSeconds);
    co_await WaitForSeconds(FadeSeconds);

    ShowGroup(TargetPanel, false);
    Show(Panel, false);
    ProductAnalytics::ProgressionEvent(ProgressionStatus::Complete, "tutorial", "1");
}

void TutorialMgr::ShowUpgradeTutorial() {
    AdManager* ads = AdManager::Instance();
    if (ads)
        ads->HideBanner();
    // The subscription is what ends this hint: the next upgrade calls CloseUpgrade().
    if (GameManager* manager = GameManager::Instance())
        manager->OnUpgrade.Subscribe(*this, [this] { CloseUpgrade(); });
    Show(UpgradePanel, true);
    VeskStudios::UIPanelTop::Close();
    if (ads)
        ads->HideCrossPromo();
    Show(StartText, false);
    Show(SkinsButton, false);
    Show(MissionButton, false);
}

void TutorialMgr::CloseUpgrade() {
    Show(UpgradePanel, false);
    RestoreMenu();
}

// The skins and missions buttons are left as they are here; CloseHiveUpgrade() shows them itself.
void TutorialMgr::RestoreMenu() {
    AdManager* ads = AdManager::Instance();
    if (ads)
        ads->ShowBanner();
    VeskStudios::UIPanelTop::Open();
    if (ads)
        ads->ShowCrossPromo();
    Show(StartText, true);
}

void TutorialMgr::ShowHiveTutorial() {
    Show(HiveTutorial, true);
    VeskStudios::UIPanelTop::Close();
    Show(StartText, false);
    Show(SkinsButton, false);
    Show(MissionButton, false);
    Show(UpgradeButtons, false);
}

// Each step sets a fixed state instead of toggling one, so the call needs no check whether the
// hint was showing.
void TutorialMgr::CloseHiveUpgrade() {
    Show(HiveTutorial, false);
    RestoreMenu();
    Show(SkinsButton, true);
    Show(MissionButton, true);
    Show(UpgradeButtons, true);
}
