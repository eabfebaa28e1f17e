#pragma once
// The top bar over the menu and the level: the currency counter with its coin and the settings
// button. The counter follows the balance; an award with a start position sends a handful of
// coins from there to the counter's coin.

#include "game/ui/UIPanel.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

class Button;
class Text;

namespace VeskStudios {

class UIPanelTop : public UIPanel<UIPanelTop> {
public:
    Ref<Button> SettingsButton;    // opens the settings screen
    Ref<Text> CurrencyText;        // the currency counter
    Ref<Transform> CurrencyIcon;   // the coin next to the counter; where the flying coins land
    Ref<Transform> FlyingCurreny;  // inactive container; each child is one coin that flies

    void Fields(FieldVisitor& f) override;

    // Subscribes to the game manager's currency events, wires the settings button and shows the
    // balance.
    void Init(UIController& uiController) override;

    // Handler of the game manager's OnCurrencyUpdated: the counter shows `totalAmount`.
    void OnCurrencyUpdated(int change, int totalAmount);
    // Handler of the game manager's OnFlyingCurrency: starts AnimateFlyingCurrency, while the bar
    // is open.
    void ShowFlyingCurrency(int change, int totalAmount, Vector2 pos);
    // The coins scatter from `pos` (screen pixels) and home in on the counter's coin one after
    // the other; the counter shows the new total at once and the balance at the end.
    Routine AnimateFlyingCurrency(int change, int totalAmount, Vector2 pos);

private:
    void ShowAmount(int amount);
};

}  // namespace VeskStudios
