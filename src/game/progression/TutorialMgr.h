#pragma once
// The three one-off hints of a new player: the flight hint when level 0 is played (steering, then
// the target, about 5.5 s in all), the upgrade hint in the menu of level 1 before any speed or
// sting upgrade, and the hive hint in the menu of level 11 before any hive upgrade. While a menu
// hint shows, the menu widgets other than the one the hint is about are hidden.
//
// The hints are part of the shared canvas (prefabs/ui/tutorial.json); the four menu widgets are
// the menu's own, set by the canvas.

#include <string_view>

#include "game/core/Singleton.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

class CanvasGroup;

class TutorialMgr : public Singleton<TutorialMgr> {
public:
    static constexpr std::string_view FullTypeName = "TutorialMgr";

    // Seconds of scaled time the steering and the target hint each stay, and their fades.
    static constexpr float HintSeconds = 2.5f;
    static constexpr float FadeSeconds = 0.25f;

    Ref<GameObject> Panel;           // the flight hint's overlay
    Ref<CanvasGroup> MovementPanel;  // the steering hint; its animator runs while it is shown
    Ref<CanvasGroup> TargetPanel;    // the target hint
    Ref<GameObject> UpgradePanel;    // the upgrade hint
    Ref<GameObject> HiveTutorial;    // the hive hint
    Ref<GameObject> MissionButton;   // the menu's missions button
    Ref<GameObject> StartText;       // the menu's start text
    Ref<GameObject> SkinsButton;     // the menu's skins button
    Ref<GameObject> UpgradeButtons;  // the menu's upgrade-button container

    void Fields(FieldVisitor& f) override;

    // Shows the flight hint and runs it (AnimateTutorial).
    void ShowTutorial();
    // The steering hint fades in, stays, fades out; the target hint follows the same way; then
    // the overlay goes and the tutorial's completion is reported.
    Routine AnimateTutorial();
    // Shows the upgrade hint until the next upgrade; hides the start text, skins and missions
    // buttons.
    void ShowUpgradeTutorial();
    // Ends the upgrade hint and brings the start text back. Runs on every upgrade of the scene
    // after the hint was shown (later runs change nothing).
    void CloseUpgrade();
    // Shows the hive hint; hides the start text, skins and missions buttons and the upgrades.
    void ShowHiveTutorial();
    // Ends the hive hint and brings the menu widgets back. Called whenever the hive upgrade view
    // opens, hint or not.
    void CloseHiveUpgrade();

private:
    // After a hint: the banner, the top bar, the cross promotion and the start text come back.
    void RestoreMenu();

    RoutineHandle _flight;
};
