#pragma once
// The missions screen, in place of the menu: one row per active mission, the countdown to the next
// set of missions and a close button back to the menu. Opening it draws a set first when there is
// none; a set drawn while it is open (the countdown ran out) is shown at once.

#include <string>
#include <vector>

#include "game/ui/UIPanel.h"
#include "platform/clock.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

class Button;
class MissionListItem;
class Text;

namespace VeskStudios {

class UIPanelMissions : public UIPanel<UIPanelMissions> {
public:
    Ref<Text> TimerText;      // the countdown
    Ref<Button> CloseButton;  // back to the menu
    // The early refresh for a rewarded advertisement. Hidden: no advertisement controller exists
    // yet to show one.
    Ref<Button> RefreshButton;
    std::vector<Ref<::MissionListItem>> MissionListItem;  // one row per active mission, at least 3

    void Fields(FieldVisitor& f) override;

    void Init(UIController& uiController) override;

    // Fills row i with saved mission i (drawing a set first when none is saved); rows without a
    // mission are hidden.
    void UpdateMissionsList();
    // Clears the controller's Refreshed flag (these missions have been seen), opens the menu and
    // closes the panel.
    void OnClose();
    // The reward of the early refresh: a new set of missions, shown at once, its day starting now.
    // Asks for the rewarded advertisement "mission_reset"; RV_ResetClaimed runs only if it is
    // completed.
    void Reset();
    void RV_ResetClaimed();
    // TimerText from the controller's TimeLeft.
    void RemainTimeCountDown();

    // The countdown text of `timeLeft`, by its largest non-zero unit: "NEW MISSIONS IN: 23h 5m",
    // "NEW MISSIONS IN: 12m 9s", "NEW MISSIONS IN: 45s " (with a trailing blank). Hours count every
    // whole hour left; a span below zero reads as zero.
    static std::string CountdownText(TimeSpan timeLeft);

protected:
    void OnOpen() override;
    void OnUpdate() override;

private:
    // Row i shows saved mission i; rows without a mission (or whose entry is unknown) are hidden.
    // Never draws a set, so a draw that comes out empty cannot start another.
    void ShowRows();
};

}  // namespace VeskStudios
