#pragma once
// The skins screen: the bee skins and the hives on two swipeable pages of item buttons, a 3D
// preview of the equipped item from the preview stage (TargetCamera) with its description, and
// page dots. Tapping an owned item equips it at once (saved); the bee and the launch hive put on
// the equipped items when the screen closes. Opened from the menu, on top of it.

#include <string>
#include <vector>

#include "game/ui/UIPanel.h"
#include "platform/event.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

class Button;
class PagedScrollView;
class Text;

namespace VeskStudios {

class SkinSelectButton;

class UIPanelSkins : public UIPanel<UIPanelSkins> {
public:
    // The item categories, one page each; the names, upper-cased, are the page captions.
    enum class Type { Skins = 0, Hives = 1 };
    friend EnumNameList EnumNames(Type) { return {{"Skins", 0}, {"Hives", 1}}; }
    // "SKINS" or "HIVES".
    static std::string Caption(Type type);

    Event<> OnButtonClicked;             // raised after an item button was used
    Ref<Button> CloseButton;             // closes the screen
    Ref<PagedScrollView> ScrollSnapper;  // the category pages
    Ref<Text> CategoryText;              // caption of the current page
    Ref<Text> DescText;                  // description of the equipped item of the previewed kind
    std::vector<Ref<SkinSelectButton>> _Buttons;  // every item button below the panel (Init)

    void Fields(FieldVisitor& f) override;

    void Init(UIController& uiController) override;

    // Handler of the page change: the caption and the preview follow the page now shown.
    void OnPageChange(int page);
    // Equips the item of `button`, saves, updates the preview and lets every button re-check its
    // selection frame.
    void OnButtonClick(SkinSelectButton& button);
    // The preview shows the equipped skin.
    void UpdateSkinCamera();
    // The preview shows the equipped hive.
    void UpdateHiveCamera();
    // Clears the preview stage back to the target portrait, dresses the bee and the launch hive
    // with the equipped items and closes the screen.
    void OnClose();

protected:
    void OnOpen() override;

private:
    // The category of the page the scroll view shows; Skins when it cannot be told.
    Type CurrentCategory() const;
};

}  // namespace VeskStudios
