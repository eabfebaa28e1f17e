#pragma once
// One item button of the skins screen. Its frame (Outline) is lit while its item is equipped; a
// locked item (not owned, and not the default item 0) shows a question mark instead of its
// picture, at half opacity, and does not react to taps.

#include <string>

#include "game/ui/UIPanelSkins.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

class Button;
class CanvasGroup;
class Image;
class Outline;

namespace VeskStudios {

class SkinSelectButton : public Component {
public:
    UIPanelSkins::Type SkinType = UIPanelSkins::Type::Skins;  // the item's category
    int Id = 0;                      // the item's Id; 0 is the default item
    Ref<::Outline> Outline;          // the selection frame
    Ref<::Button> Button;            // the clickable part
    Ref<Image> Icon;                 // the item's picture
    std::string Sprite;              // the sprite put into Icon
    Ref<GameObject> Question;        // shown while the item is locked
    Ref<::CanvasGroup> CanvasGroup;  // dims a locked item; taken from this object

    void Fields(FieldVisitor& f) override;

    // Lights the frame exactly while this item is the equipped one of its category.
    void ActiveCheck();
    // Shows the item as owned or locked.
    void LockCheck();
    // Whether the player may equip this item (the default item, or one owned).
    bool IsUnlocked() const;
    // Whether this item is the equipped one of its category.
    bool IsEquipped() const;

protected:
    void OnCreate() override;
    void OnStart() override;
};

}  // namespace VeskStudios
