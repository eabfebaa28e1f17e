#pragma once
// One row of the missions screen: the mission's text and reward, a bar and a counter of its
// progress, and either the claim button (once the count is reached) or the completed tick (once
// claimed).

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

class Button;
class Image;
class Text;

class MissionListItem : public Component {
public:
    Ref<Text> DescText;             // the mission's text
    Ref<Text> CurrencyEarned;       // the reward
    Ref<Image> Fill;                // the progress bar, drawn by its fill amount
    Ref<Text> ProgressCountText;    // "progress/count", or "COMPLETED!" once claimed
    Ref<GameObject> CurrencyPanel;  // the reward group; the claimed coins fly from here
    Ref<GameObject> CheckImage;     // the completed tick
    Ref<Button> ClaimButton;        // pays the reward

    void Fields(FieldVisitor& f) override;

    // Shows catalogue entry `id` with saved mission number `save`. The claim button, shown once the
    // count is reached and the reward not yet paid, carries exactly one handler: this row's claim.
    void Setup(int id, int save);
    // Pays a completed mission once: marks it claimed, lets the coins fly from the reward (which
    // adds them to the balance), saves, shows the row as completed and reports the claim. Does
    // nothing when saved mission `save` is no longer entry `id`, is already claimed or not
    // complete.
    void ClaimReward(int id, int save, int reward);
};
