/*
 * Runs the settings screen around the save record: a toggle changes the record, saves it and then
 * redraws both pictures from it, so the screen follows the saved state. Opening pauses the time
 * scale and hides the cross promotion; OnDisable ends the pause, while OnClose decides whether the
 * promotion returns. The tap count and the console-seen flag are static, so they outlive any one
 * panel.
 */
#include "game/ui/UIPanelSettings.h"

#include <string>

#include "game/core/TimeScaleMgr.h"
#include "game/flow/GameStateMgr.h"
#include "game/level/AudioMgr.h"
#include "game/progression/HiveUpgradeMgr.h"
#include "game/save/SaveMgr.h"
#include "game/services/AdManager.h"
#include "game/services/VeskGDPR.h"
#include "platform/analytics.h"
#include "platform/debug_console.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace VeskStudios {

namespace {

// The caller picks the list by the switch's state and the index by the switch. A list too short
// for the index, such as an empty one, is logged and the old picture stays.
void ShowPicture(const Ref<Button>& button, const std::vector<std::string>& sprites,
                 std::size_t index) {
    if (!button)
        return;
    Image* image = button->GetComponent<Image>();
    if (!image || index >= sprites.size()) {
        Log::Error("UIPanelSettings: no picture " + std::to_string(index) + " for " +
                   button->GetGameObject().Name());
        return;
    }
    image->SetSprite(sprites[index]);
}

}  // namespace

void UIPanelSettings::Fields(FieldVisitor& f) {
    f("VibrateButton", VibrateButton);
    f("GDPRButton", GDPRButton);
    f("SoundButton", SoundButton);
    f("CloseButtons", CloseButtons);
    f("OnSprites", OnSprites);
    f("OffSprites", OffSprites);
    f("_debugButton", _debugButton);
}

void UIPanelSettings::Init(UIController& uiController) {
    UIPanel<UIPanelSettings>::Init(uiController);
    if (VibrateButton)
        VibrateButton->OnClick().AddListener(*this, [this] { ToggleVibrate(); });
    if (SoundButton)
        SoundButton->OnClick().AddListener(*this, [this] { ToggleSound(); });
    for (const Ref<Button>& close : CloseButtons) {
        if (close)
            close->OnClick().AddListener(*this, [this] { OnClose(); });
    }
    // Wired once: a press shows the privacy screen once, however often the screen was opened.
    if (GDPRButton)
        GDPRButton->OnClick().AddListener(*this, [this] { ShowGDPR(); });
    // The flag is static, so a panel initialised after the console was first seen does not
    // subscribe again.
    if (!_debugOpenSeen) {
        _debugSubscription = DebugConsole::OnPanelVisibilityChanged().Subscribe(
            *this, [this](bool visible) { OnDebugOpen(visible); });
    }
    if (_debugButton)
        _debugButton->OnClick().AddListener(*this, [this] { OnDebugButtonPressed(); });
}

void UIPanelSettings::OnOpen() {
    UIPanel<UIPanelSettings>::OnOpen();
    TimeScaleMgr::SettingsPause();
    if (GDPRButton) {
        const bool applies = VeskGDPR::Status() == VeskGDPR::UserStatus::Applies;
        GDPRButton->GetGameObject().SetActive(applies && VeskGDPR::CanShowGdpr());
    }
    if (AdManager* ads = AdManager::Instance())
        ads->HideCrossPromo();
    RefreshButton();
}

void UIPanelSettings::OnDisable() {
    // Ends the pause begun in OnOpen. It sits here and not in OnClose, so closing the panel by
    // another route resumes the game too.
    TimeScaleMgr::SettingsResume();
}

void UIPanelSettings::RefreshButton() {
    const SaveData& save = SaveMgr::Record();
    // With vibration on and sound off, this shows OnSprites[0] and OffSprites[1].
    ShowPicture(VibrateButton, save.Vibrate ? OnSprites : OffSprites, 0);
    ShowPicture(SoundButton, save.Sound ? OnSprites : OffSprites, 1);
}

void UIPanelSettings::ShowGDPR() {
    VeskGDPR::Show();
}

void UIPanelSettings::OnClose() {
    // Back in the menu the cross promotion returns; over the hive view or in play it stays away.
    const GameStateMgr* machine = GameStateMgr::Instance();
    const bool inMenu = machine && machine->CurrentState == &machine->MenuState;
    if (inMenu && !HiveUpgradeMgr::InHiveUpgrade) {
        if (AdManager* ads = AdManager::Instance())
            ads->ShowCrossPromo();
    }
    ClosePanel();
}

void UIPanelSettings::ToggleVibrate() {
    // A reference, not a copy: the flip must land in the record itself, which RefreshButton reads
    // afterwards.
    SaveData& save = SaveMgr::Record();
    save.Vibrate = !save.Vibrate;
    SaveMgr::Save();
    RefreshButton();
}

void UIPanelSettings::ToggleSound() {
    SaveData& save = SaveMgr::Record();
    save.Sound = !save.Sound;
    SaveMgr::Save();
    AudioMgr::ApplySoundSetting();
    RefreshButton();
}

void UIPanelSettings::OnDebugButtonPressed() {
    // Counted before the test: tap 19 does nothing, tap 20 opens the console, and so does each
    // later tap.
    ++_tapCount;
    if (_tapCount >= DebugTaps)
        DebugConsole::ShowPanel(true);
}

void UIPanelSettings::OnDebugOpen(bool isVisible) {
    // Hide events and repeated openings stop here, so tracking is stopped and logged once until
    // ResetStaticState.
    if (!isVisible || _debugOpenSeen)
        return;
    _debugOpenSeen = true;
    DebugConsole::OnPanelVisibilityChanged().Unsubscribe(_debugSubscription);
    ProductAnalytics::StopTracking();
    Log::Info("[Debug] Panel open");
}

// Clears the flags but subscribes nothing: a panel starts listening to the console in Init, so
// call this before the panel is initialised.
void UIPanelSettings::ResetStaticState() {
    _tapCount = 0;
    _debugOpenSeen = false;
}

}  // namespace VeskStudios

REGISTER_COMPONENT(VeskStudios::UIPanelSettings);
