#pragma once
// The menu's hive button: hive artwork and the caption "HIVE" once the hive upgrades are
// introduced, a padlock and the level they come with before that, and a badge telling that a hive
// upgrade is affordable. It is invisible from its creation until the menu has decided its state.

#include <string_view>

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

class Button;
class CanvasGroup;
class Image;
class Text;

class ButtonLock : public Component {
public:
    Ref<CanvasGroup> _canvasGroup;  // fades the whole button
    Ref<Image> HiveImage;           // hive artwork, shown when unlocked
    Ref<Image> LockImage;           // padlock artwork, shown when locked
    Ref<::Text> Text;               // caption
    Ref<GameObject> NotifyButton;   // badge: a hive upgrade is affordable
    Ref<::Button> Button;           // the clickable part

    static constexpr std::string_view LockedCaption = "LEVEL 12";
    static constexpr std::string_view UnlockedCaption = "HIVE";

    void Fields(FieldVisitor& f) override;

    // Sets the alpha of the whole button.
    void SetAlpha(float amount);
    // Locked: padlock and "LEVEL 12"; unlocked: hive artwork and "HIVE". Leaves the click
    // handlers alone.
    void SetupButton(bool locked);
    // Shows or hides the affordable-upgrade badge.
    void ToggleNotifyButton(bool toggle);

protected:
    void OnCreate() override;
};
