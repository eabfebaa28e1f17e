#pragma once
// The screen after a won level or any bonus level. It makes the result permanent: pays the level's
// reward with flying coins, advances the level index and the loop counter, fills the unlock bar
// (handing over to the unlock offer when it is full), and finally shows a next button that loads
// the next level. It builds up element by element in one timed routine with
// fixed pauses; the next button stays hidden until the reward has been paid and saved.

#include "game/ui/UIPanel.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

class Button;
class CanvasGroup;
class Image;
class Text;

namespace VeskStudios {

class UIPanelWin : public UIPanel<UIPanelWin> {
public:
    Ref<::CanvasGroup> CanvasGroup;    // fades the whole panel
    Ref<Text> WorldText;               // world caption, hidden in bonus levels
    Ref<Text> LevelText;               // headline
    Ref<Text> CurrencyRewardText;      // the counting reward "+n"
    Ref<GameObject> UnlockPanel;       // the unlock bar group
    Ref<Image> UnlockFill;             // unlock bar fill, 0 to 1
    Ref<Text> UnlockPercentText;       // unlock percentage "n%"
    Ref<GameObject> ResultsPanel;      // results group
    Ref<GameObject> ZoneTrackerPanel;  // the group that holds the level tracker
    Ref<GameObject> EarningsPanel;     // earnings group
    Ref<Button> NextButton;            // continue button
    Ref<Image> Glow;                   // rotating glow behind the reward; where the coins fly from

    // Degrees per second of scaled time the glow turns about its own z axis.
    static constexpr float GlowDegreesPerSecond = -50;

    void Fields(FieldVisitor& f) override;

    // Takes the panel's own canvas group, makes the panel invisible and hides the next button.
    void Init(UIController& uiController) override;

    // The build-up: reward, level advance, pop-ins, flying coins, then the next button.
    Routine AnimatePanel();
    // Fills the unlock bar by one won level (animated) and saves; true when the bar became full,
    // which empties it (the excess is dropped).
    bool CheckRewardUnlock();
    // The pop-in of one element: from a quarter of its size past full size and back.
    static void ScaleUI(Transform& element);
    // The text of a share of the unlock bar: the share × 100, rounded half to even, and "%".
    static std::string PercentText(float share);
    // Whether a won level at `level` (index) is the last entry of a table of `count` levels.
    static bool IsLastOfTable(int level, int count);
    // Closes this panel for the bonus level offer.
    void ShowBonusPanel();

protected:
    void OnOpen() override;
    void OnUpdate() override;

private:
    // Wires and shows the next button (the routine's last step).
    void ShowNextButton();
    // Loads the next level's scene through the scene loader.
    void LoadNextLevel();

    int _earnings = 0;  // the level's reward, fixed when the routine starts
    int _counter = 0;   // the value shown by CurrencyRewardText during the count-up
};

}  // namespace VeskStudios
