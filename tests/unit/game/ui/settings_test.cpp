// The settings screen on the shipped canvas: the pause and every way out of it, the two switches
// (saved at once and obeyed at once), the consent button per user status and the hidden entrance
// to the debug console.

#include <string>

#include "engine/audio/recording_audio.h"
#include "game/core/TimeScaleMgr.h"
#include "game/level/EffectMgr.h"
#include "game/services/VeskGDPR.h"
#include "game/ui/UIPanelSettings.h"
#include "menu_fixture.h"
#include "platform/debug_console.h"
#include "platform/storage.h"
#include "platform/time.h"

namespace {

using VeskStudios::UIPanelSettings;

// Works on two levels: what the screen displays, read from the scene objects, and what was stored,
// read back from the save file.
class SettingsTest : public MenuSceneTest {
protected:
    // Inside this class the name hides the global Settings store, which is why the consent test
    // writes `::Settings`.
    UIPanelSettings& Settings() const {
        UIPanelSettings* panel = FindObjectOfType<UIPanelSettings>(true);
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    // A missing object or image gives a marker text, so the comparison fails with a readable
    // message and does not crash.
    static std::string Picture(const std::string& button) {
        const GameObject* object = Named(button);
        const Image* image = object ? object->GetComponent<Image>() : nullptr;
        return image ? image->Sprite() : "(no picture)";
    }
    // The record as the save file holds it.
    static SaveData Saved() {
        // Reading the file, not SaveMgr::Data, catches a change that was made in memory but never
        // written.
        const auto bytes = Storage::ReadAllBytes(SaveMgr::FilePath());
        EXPECT_TRUE(bytes);
        auto record = SaveData::Deserialize(*bytes);
        EXPECT_TRUE(record.Value);
        return record.Value.value_or(SaveData());
    }
};

TEST_F(SettingsTest, OpeningPausesAndEveryWayOutResumesAtTheEarlierScale) {
    LoadMenu({.Level = 2});
    for (const std::string way : {"CloseButton", "DoneButton", "ReturnToGame"}) {
        SCOPED_TRACE(way);
        // The scale is moved away from 1 before the screen opens. Closing must bring back 0.7, so
        // a resume that simply set 1 would fail.
        TimeScaleMgr::Sting();  // a slow-motion moment is running
        TapUi("SettingsButton");
        ASSERT_TRUE(Shown("UIPanelSettings"));
        EXPECT_EQ(Time::TimeScale(), 0);
        Frames(5);
        EXPECT_EQ(Time::TimeScale(), 0) << "nothing else moves the scale while paused";
        // ReturnToGame is a call on the controller and has no button to tap, unlike the other two
        // ways.
        if (way == "ReturnToGame")
            VeskStudios::UIController::ReturnToGame();
        else
            TapUi(way);
        EXPECT_FALSE(Shown("UIPanelSettings"));
        EXPECT_FLOAT_EQ(Time::TimeScale(), 0.7f);
        // Ends the slow motion this pass started, before the next pass starts its own.
        TimeScaleMgr::BlowOver();
    }
}

TEST_F(SettingsTest, TheSwitchesAreSavedAtOnceAndObeyedAtOnce) {
    LoadMenu({.Level = 2});
    // Sound is stored as off before the screen opens, so the two switches must start in different
    // states, each read from the record.
    SaveMgr::Record().Sound = false;
    SaveMgr::Save();
    TapUi("SettingsButton");
    EXPECT_EQ(Picture("VibrateButton"), "vibrate_on");
    EXPECT_EQ(Picture("SoundButton"), "sound_off");

    TapUi("SoundButton");
    EXPECT_EQ(Picture("SoundButton"), "sound_on");
    // No frame runs between the tap and these checks, so both the file and the audio service must
    // change within the tap itself.
    EXPECT_TRUE(Saved().Sound);
    EXPECT_FALSE(Audio::Service().Muted()) << "heard again before the next frame";
    TapUi("SoundButton");
    EXPECT_FALSE(Saved().Sound);
    EXPECT_TRUE(Audio::Service().Muted());

    TapUi("VibrateButton");
    EXPECT_EQ(Picture("VibrateButton"), "vibrate_off");
    EXPECT_FALSE(Saved().Vibrate);
    // Drops whatever was recorded up to here, so the counts below cover only the calls made after
    // the switch went off.
    RecordingHaptics::Instance().Clear();
    EffectMgr::Instance()->HapticVibrate(HapticType::LightImpact);
    EffectMgr::Instance()->Vibrate();
    // Counts requests, not just felt feedback: with the switch off, nothing may even be asked of
    // the device.
    EXPECT_EQ(RecordingHaptics::Instance().Requests().size(), 0u) << "no feedback once off";
    TapUi("VibrateButton");
    EXPECT_TRUE(Saved().Vibrate);
    EffectMgr::Instance()->HapticVibrate(HapticType::LightImpact);
    // Exactly one since the recorder was cleared: the tap that turned the switch back on adds
    // none.
    EXPECT_EQ(RecordingHaptics::Instance().FeltCount(), 1u);
}

TEST_F(SettingsTest, TheConsentButtonShowsOnlyWhereTheRulesApply) {
    // Only a confirmed Applies shows the button. NotSet and Unknown are treated like DoesNotApply.
    const struct {
        VeskGDPR::UserStatus Status;
        bool Shown;
    } cases[] = {{VeskGDPR::UserStatus::NotSet, false},
                 {VeskGDPR::UserStatus::Applies, true},
                 {VeskGDPR::UserStatus::DoesNotApply, false},
                 {VeskGDPR::UserStatus::Unknown, false}};
    // One load serves all cases, and the status is changed by initialising again. The stored
    // choice starts as Accepted, so finding Declined later proves that the privacy screen wrote
    // it.
    LoadMenu({.Level = 2});
    ::Settings::SetInt(VeskGDPR::ChoiceKey, static_cast<int>(VeskGDPR::Choice::Accepted));
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Status));
        VeskGDPR::Initialize(c.Status);
        TapUi("SettingsButton");
        EXPECT_EQ(Shown("GDPRButton"), c.Shown);
        if (c.Shown) {
            TapUi("GDPRButton");
            EXPECT_TRUE(VeskGDPR::Active()) << "the privacy screen is up";
            EXPECT_EQ(TextOf("TitleText"), "PRIVACY");
            TapUi("DeclineButton");
            EXPECT_FALSE(VeskGDPR::Active());
            EXPECT_EQ(VeskGDPR::StoredChoice(), VeskGDPR::Choice::Declined) << "changed there";
            EXPECT_TRUE(Shown("UIPanelSettings")) << "back on the settings screen";
        }
        // The screen has to close so that the next pass opens it anew under its own status.
        TapUi("CloseButton");
    }
}

TEST_F(SettingsTest, TheTwentiethTapOnTheHiddenButtonOpensTheConsole) {
    LoadMenu({.Level = 2});
    TapUi("SettingsButton");
    for (int i = 0; i < UIPanelSettings::DebugTaps - 1; ++i)
        TapUi("_debugButton");
    // One tap short of the limit, none of the three effects may have happened: no panel, no log
    // line, and tracking still running.
    EXPECT_FALSE(DebugConsole::IsPanelVisible());
    EXPECT_FALSE(Log::Contains(LogLevel::Info, "[Debug] Panel open"));
    EXPECT_FALSE(LocalAnalytics::Instance().ProductStopped);

    TapUi("_debugButton");
    EXPECT_TRUE(DebugConsole::IsPanelVisible());
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "[Debug] Panel open"));
    EXPECT_TRUE(LocalAnalytics::Instance().ProductStopped);

    // Later openings open the console again but say nothing more.
    DebugConsole::HidePanel();
    // A single tap is enough now; the full count is not needed a second time.
    TapUi("_debugButton");
    EXPECT_TRUE(DebugConsole::IsPanelVisible());
    int lines = 0;
    for (const LogEntry& entry : Log::Entries())
        lines += entry.Text == "[Debug] Panel open";
    // The panel has opened twice by now, yet the line was logged once.
    EXPECT_EQ(lines, 1);
}

TEST_F(SettingsTest, TheConsoleShownAnyOtherWayAlsoStopsTracking) {
    LoadMenu({.Level = 2});
    // The console is opened directly, with no settings screen or tap count involved, so stopping
    // must depend on the panel being shown.
    DebugConsole::ShowPanel();
    EXPECT_TRUE(LocalAnalytics::Instance().ProductStopped);
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "[Debug] Panel open"));
}

}  // namespace
