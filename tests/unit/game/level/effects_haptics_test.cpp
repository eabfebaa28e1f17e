// EffectMgr's haptics and vibration: one request per call while the player has vibration on,
// nothing at all while it is off; and what the desktop stand-in records.

#include <vector>

#include "effects_fixture.h"
#include "game/level/EffectMgr.h"
#include "platform/time.h"

namespace {

// Sends haptic types and plain vibration through EffectMgr and reads what arrived at the
// RecordingHaptics singleton. A call must first pass the Vibrate flag in SaveMgr::Data; the
// recorder then notes what was asked, whether fallback was allowed and what came of it. Flag and
// recorder are shared static state, so the base fixture resets both before a test, leaving a
// default save record and a device that supports haptics.
class EffectsHapticsTest : public EffectsTest {
protected:
    EffectMgr& Effects() {
        EffectMgr* effects = EffectMgr::Instance();
        EXPECT_NE(effects, nullptr);
        return *effects;
    }
    static const std::vector<HapticRequest>& Requests() {
        return RecordingHaptics::Instance().Requests();
    }
};

constexpr HapticType AllTypes[] = {HapticType::Selection, HapticType::LightImpact,
                                   HapticType::MediumImpact, HapticType::HeavyImpact};

TEST_F(EffectsHapticsTest, WithVibrationOnEachCallIsOneRequestWithoutFallback) {
    EffectMgr& effects = Effects();
    for (HapticType type : AllTypes)
        effects.HapticVibrate(type);
    effects.Vibrate();

    // Four haptic types plus one plain vibration make five. The test must stop here on a wrong
    // count, because the checks below index entries 0 to 4.
    ASSERT_EQ(Requests().size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(ToString(AllTypes[i]));
        EXPECT_EQ(Requests()[i].Asked, HapticRequest::Kind::Haptic);
        EXPECT_EQ(Requests()[i].Type, AllTypes[i]);
        EXPECT_FALSE(Requests()[i].FallbackToVibration);
        EXPECT_EQ(Requests()[i].Result, HapticRequest::Outcome::Haptic);
    }
    EXPECT_EQ(Requests()[4].Asked, HapticRequest::Kind::Vibration);
    EXPECT_EQ(Requests()[4].Result, HapticRequest::Outcome::Vibration);
}

TEST_F(EffectsHapticsTest, WithVibrationOffNothingIsAskedOfTheDevice) {
    SaveMgr::Data->Vibrate = false;
    EffectMgr& effects = Effects();
    for (HapticType type : AllTypes)
        effects.HapticVibrate(type);
    effects.Vibrate();
    // An empty list shows that the setting is tested before the device is asked; a device that
    // stays silent would still have recorded a request.
    EXPECT_TRUE(Requests().empty());

    // Switching it back on in the settings takes effect at once.
    SaveMgr::Data->Vibrate = true;
    effects.HapticVibrate(HapticType::Selection);
    EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(EffectsHapticsTest, WithoutASaveRecordNothingIsAsked) {
    // With no record there is no Vibrate flag to read, and both calls must treat that as off.
    SaveMgr::Data.reset();
    Effects().HapticVibrate(HapticType::HeavyImpact);
    Effects().Vibrate();
    EXPECT_TRUE(Requests().empty());
}

TEST_F(EffectsHapticsTest, ADeviceWithoutHapticsStaysSilentRatherThanVibrating) {
    RecordingHaptics::Instance().SetHapticsSupported(false);
    Effects().HapticVibrate(HapticType::HeavyImpact);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].Result, HapticRequest::Outcome::Silent);
    EXPECT_EQ(RecordingHaptics::Instance().FeltCount(), 0u);

    // A request that allows the fallback would have vibrated.
    Haptics::Device().Haptic(HapticType::LightImpact, true);
    EXPECT_EQ(Requests()[1].Result, HapticRequest::Outcome::Vibration);
    EXPECT_EQ(RecordingHaptics::Instance().FeltCount(), 1u);
}

TEST_F(EffectsHapticsTest, TheStandInStampsTheFrameAndTellsItsListener) {
    std::vector<HapticType> heard;
    RecordingHaptics::Instance().SetListener(
        [&heard](const HapticRequest& request) { heard.push_back(request.Type); });
    Frames(2);
    Effects().HapticVibrate(HapticType::MediumImpact);
    // The listener refers to the local vector while the recorder outlives the test, so it is
    // removed before the vector goes. The next request is then recorded but not heard.
    RecordingHaptics::Instance().SetListener({});
    Effects().HapticVibrate(HapticType::Selection);

    EXPECT_EQ(heard, std::vector<HapticType>{HapticType::MediumImpact});
    ASSERT_EQ(Requests().size(), 2u);
    EXPECT_EQ(Requests()[0].Frame, Time::FrameCount());
    // One frame from SetUp plus the two above.
    EXPECT_EQ(Requests()[0].Frame, 3);
}

}  // namespace
