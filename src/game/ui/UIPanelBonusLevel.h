#pragma once
// The small in-play screen of a bonus level: the level's title and a progress bar that follows the
// bonus level controller. The controller opens it when the bonus level starts; the end state
// closes it.

#include "game/ui/UIPanel.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

class BonusLevelMgr;
class Image;
class Text;

namespace VeskStudios {

class UIPanelBonusLevel : public UIPanel<UIPanelBonusLevel> {
public:
    Ref<Text> TitleText;      // "HOTDOG HEAVEN!" or "FREE THE BEES!"
    Ref<Image> ProgressFill;  // the progress bar, a filled image

    // Seconds the bar takes to reach a new progress value.
    static constexpr float FillSeconds = 0.25f;

    void Fields(FieldVisitor& f) override;

    // Moves the bar to the controller's current progress.
    void UpdateProgressFill();

protected:
    // Follows the scene's bonus level controller and shows the title of GameManager::BonusType.
    void OnOpen() override;

private:
    Ref<BonusLevelMgr> _followed;  // the controller whose progress the bar follows
};

}  // namespace VeskStudios
