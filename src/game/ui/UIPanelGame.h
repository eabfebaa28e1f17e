#pragma once
// The screen shown while a level is played: the portrait of the person to sting next (crossed out
// when that person falls), one progress mark per person of the level, the three key slots and a
// button that restarts the level. The game state opens it when play starts and closes it when
// play ends. In a bonus level the target group is hidden and eliminations are not followed.
//
// The portrait holds no picture of its own: it shows the preview stage (TargetCamera), on which
// the panel switches on the model of the current person's character type.

#include "game/ui/UIPanel.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

class Button;
class Image;

namespace VeskStudios {

class UIPanelGame : public UIPanel<UIPanelGame> {
public:
    Ref<Button> ResetButton;              // restarts the level
    Ref<Image> CrossoutImage;             // the cross over the portrait, drawn by its fill
    Ref<Transform> KeysParent;            // one child image per key slot, in order
    Ref<Transform> TargetPanel;           // the group with the portrait and the progress marks
    Ref<Transform> TargetPortrait;        // the portrait; carries a canvas group for fading
    Ref<Transform> TargetProgressParent;  // one child per possible person; its first child grows

    // Key slot colours: collected, and empty.
    static constexpr Color KeyCollected{1, 1, 1, 1};
    static constexpr Color KeyEmpty{0, 0, 0, 0.75f};

    void Fields(FieldVisitor& f) override;

    void Init(UIController& uiController) override;

    // Presents the current person: its model on the preview stage, the portrait fading and
    // popping in.
    Routine AnimateNewTarget();
    // Handler of the game manager's OnTargetEliminated.
    void OnTargetEliminated(bool correctTarget);
    // Fills the latest mark; for the current person also crosses the portrait out and, a second
    // later, presents the next one.
    Routine AnimateTargetEliminated(bool correctTarget);
    // Shows one progress mark per person of the level.
    void SetTargetsRemaining();
    // Grows the mark of the latest elimination.
    void UpdateTargetsRemaining();
    // Colours the collected key slots (slots beyond the last are ignored).
    void UpdateKeys();
    // Handler of the game manager's OnGetKey: the slot of the newest key lights up and pulses.
    void CollectKey();
    // Colours every key slot as empty.
    void ResetKeys();
    // Handler of the reset button: reports it and reloads the level.
    void ResetLevel();
    // Handler of the game manager's OnEnd: no restart once the level has ended.
    void HideReset();

protected:
    void OnOpen() override;

private:
    // The image of key slot `index`, or nullptr.
    Image* KeySlot(int index) const;
};

}  // namespace VeskStudios
