#pragma once
// One button per upgrade track: it shows the level the next purchase reaches and its price, and
// has three looks:
//   affordable  the balance pays the price (the first level of every track is free): buys it
//   free by ad  too little currency, from the second level of the game on, while a rewarded
//               advertisement is available and this button has not used its free upgrade yet
//   disabled    otherwise: no handler
// Every granted upgrade (the game manager's OnUpgrade) refreshes every button.

#include <functional>
#include <string>

#include "game/flow/GameManager.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/tween.h"

class Button;
class Image;
class Text;

class UpgradeButtonUI : public Component {
public:
    Ref<::Image> Image;    // the background; taken from this object when first enabled
    Ref<::Button> Button;  // the clickable part; taken from this object when first enabled
    int Cost = 0;          // price of the next level
    UpgradeType Type = UpgradeType::Energy;
    Ref<Text> NameText;          // the track's name
    Ref<Text> CostText;          // the price
    Ref<Text> LevelText;         // "Level n"
    Ref<GameObject> AdPanel;     // the badge of the free look
    Ref<GameObject> NotifyIcon;  // a bouncing attention marker
    // Background sprite and font of the name and level texts, per look (sprites by atlas name,
    // fonts by font name; empty: the default font).
    std::string ActiveSprite, AdSprite, DisabledSprite;
    std::string ActiveFont, AdFont, DisabledFont;
    // The tint of the background per look (the atlas sprites are white, to be tinted).
    Color ActiveColor = Color::White();
    Color AdColor = Color::White();
    Color DisabledColor = Color::White();
    RoutineHandle RvCheckRoutine;  // the running availability poll (on the game manager)
    bool RvAvailable = false;      // a rewarded ad was seen available; never goes back
    bool FreeUsed = false;         // this button has started its one free upgrade
    bool NotifyShowing = false;    // NotifyIcon shows and bounces

    // Whether a rewarded advertisement can be shown now; by default the ads controller's answer.
    // Unset, none can, and the free look is never offered.
    static std::function<bool()> RewardedAdAvailable;

    static constexpr float PollSeconds = 0.1f;
    static constexpr float NotifyBounce = 3.5f;
    static constexpr float NotifyBounceSeconds = 0.25f;

    void Fields(FieldVisitor& f) override;

    // Recomputes the level, the price and the look.
    void UpdateButton();
    // Polls every 0.1 s until a rewarded ad has been available once, refreshing the button then.
    Routine RvAvailableCheck();
    // Shows the attention marker and starts its bounce (once).
    void ShowNotify();
    // The affordable look's handler: pays and grants the upgrade, if the balance still suffices.
    void Purchase();
    // The free look's handler: asks for the rewarded advertisement that grants the upgrade.
    void GiveFree();
    // The advertisement's reward: grants the upgrade.
    void RV_GiveFreeUpgrade();

    // The track's stored level.
    static int TrackLevel(UpgradeType type);

protected:
    void OnStart() override;

private:
    enum class Look { Affordable, Free, Disabled };
    void ApplyLook(Look look);
    static bool AdAvailable();

    Tween _notifyBounce;
};
