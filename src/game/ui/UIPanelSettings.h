#pragma once
// The settings screen, opened from the top bar's settings button. While it is open the game
// stands still (the time scale's settings pause); closing it in any way brings back the scale it
// had before. It switches vibration and sound (both saved at once and obeyed at once), opens the
// consent module's privacy screen where the consent rules apply, and hides the entrance to the
// debug console: an invisible button that opens the console from its 20th tap on in a run.

#include <string>
#include <vector>

#include "game/ui/UIPanel.h"
#include "platform/fields.h"
#include "platform/object.h"

class Button;

namespace VeskStudios {

class UIPanelSettings : public UIPanel<UIPanelSettings> {
public:
    Ref<Button> VibrateButton;              // toggles vibration; its picture shows the state
    Ref<Button> GDPRButton;                 // opens the consent module's privacy screen
    Ref<Button> SoundButton;                // toggles sound; its picture shows the state
    std::vector<Ref<Button>> CloseButtons;  // every button that closes the screen
    std::vector<std::string> OnSprites;     // 0: vibration on, 1: sound on
    std::vector<std::string> OffSprites;    // 0: vibration off, 1: sound off
    Ref<Button> _debugButton;               // the hidden debug entrance

    // Taps on the hidden button since the application started; never reset in a run.
    inline static int _tapCount = 0;
    // The tap from which the hidden button opens the debug console.
    static constexpr int DebugTaps = 20;

    void Fields(FieldVisitor& f) override;

    // Wires the buttons and listens for the debug console's panel becoming visible.
    void Init(UIController& uiController) override;

    // Shows both switches as the save record holds them.
    void RefreshButton();
    // Opens the consent module's privacy screen.
    void ShowGDPR();
    // Closes the screen (the pause ends when it is closed).
    void OnClose();
    void ToggleVibrate();
    void ToggleSound();
    void OnDebugButtonPressed();
    // The debug console's panel visibility: the first time it shows, product analytics stops
    // tracking for the rest of the run and "[Debug] Panel open" is logged.
    void OnDebugOpen(bool isVisible);

    // Forgets the tap count and the first console opening (a new start; tests).
    static void ResetStaticState();

protected:
    void OnOpen() override;
    void OnDisable() override;

private:
    inline static bool _debugOpenSeen = false;  // the console has been shown in this run
    SubscriptionId _debugSubscription = 0;
};

}  // namespace VeskStudios
