#pragma once
// The main menu over the waiting level: the pulsing start text, the level label, the upgrade
// buttons and the skins, missions and hive buttons. From the player's level it decides which of
// these are already introduced (the menu only hides; a widget it does not hide keeps the
// visibility it has in the scene):
//
//   level (0-based)  upgrades  skins   missions         hive
//   0                hidden    hidden  hidden           hidden
//   1                shown     hidden  hidden           hidden
//   2                shown     shown   hidden           hidden
//   3                shown     shown   shown, badge lit hidden
//   4                shown     shown   shown            hidden
//   5 to 10          shown     shown   shown            padlock, "LEVEL 12", taps do nothing
//   11 and above     shown     shown   shown            "HIVE", opens the hive upgrade view
//
// A button leads to a screen only where the level scene holds that screen; without it the button
// is hidden rather than shown doing nothing. The menu is open when the level scene starts and the
// menu state closes it when play starts.

#include "game/ui/UIPanel.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/tween.h"

class Button;
class ButtonLock;
class Text;

class MissionController;

namespace VeskStudios {

class UIPanelMenu : public UIPanel<UIPanelMenu> {
public:
    Ref<Transform> StartText;  // the text inviting a tap; its text is faded in a loop
    Ref<Button> SkinsButton;   // opens the skins screen
    // Opens the missions screen. Its first child is the notification badge; the badge's first
    // child is the new-missions marker.
    Ref<Button> MissionsButton;
    Ref<ButtonLock> HiveButton;      // the hive button
    Ref<GameObject> UpgradeButtons;  // the container of the upgrade buttons
    Ref<Text> CurrentLevelText;      // the level label
    Tween ScaleText;                 // the running fade loop of the start text

    // The level from which the hive button opens the hive upgrade view, and from which it shows.
    static constexpr int HiveUnlockLevel = 11;
    static constexpr int HiveTeaserLevel = 5;

    void Fields(FieldVisitor& f) override;

    // Wires the buttons and sets the menu up for the current level, then starts DelayCheck.
    void Init(UIController& uiController) override;

    // Hides the level label (handler of the game manager's OnEnd).
    void HideCurrentLevel();
    // Shows the hive button for the current level: hidden, locked or leading to the hive view.
    void HandleHiveButton();
    // At the end of the first frame, once every component of the scene exists: the missions badge
    // and marker, and the hive button.
    Routine DelayCheck();
    // The hive button's handler: the in-level screen and the menu close, the hive upgrade view
    // opens and the button's badge goes off.
    void OpenHiveUpgrade();
    // The missions button's handler: its badge and marker go off and the missions screen opens.
    void OpenMissionPanel();

protected:
    // Closing the menu stops the start text's pulse where it is.
    void OnDisable() override;

private:
    // The missions button's badge, or nullptr.
    GameObject* MissionsBadge() const;
    // The badge's new-missions marker, or nullptr.
    GameObject* NewMissionsMarker() const;
    // The badge while a mission can be claimed; badge and marker once after each new set.
    void ShowMissionsNews(MissionController& missions);
};

}  // namespace VeskStudios
