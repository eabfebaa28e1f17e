#include "game/core/TimeScaleMgr.h"

#include "platform/time.h"

namespace {
// The time scale before the settings pause; negative while no pause holds.
float pausedFrom = -1;
}  // namespace

float TimeScaleMgr::Current() {
    return Time::TimeScale();
}

void TimeScaleMgr::Sting() {
    Time::SetTimeScale(0.7f);
}

void TimeScaleMgr::FinalBlow() {
    Time::SetTimeScale(0.2f);
}

void TimeScaleMgr::Explosion() {
    Time::SetTimeScale(0.7f);
}

void TimeScaleMgr::BlowOver() {
    Time::SetTimeScale(1);
}

void TimeScaleMgr::CameraHitch(float scale) {
    Time::SetTimeScale(scale);
}

void TimeScaleMgr::StateChange() {
    Time::SetTimeScale(1);
}

void TimeScaleMgr::SceneLoad() {
    // A load ends every pause: the screen that held it goes with its scene.
    pausedFrom = -1;
    Time::SetTimeScale(1);
}

void TimeScaleMgr::SettingsPause() {
    if (pausedFrom < 0)
        pausedFrom = Time::TimeScale();
    Time::SetTimeScale(0);
}

void TimeScaleMgr::SettingsResume() {
    if (pausedFrom < 0)
        return;
    Time::SetTimeScale(pausedFrom);
    pausedFrom = -1;
}

bool TimeScaleMgr::SettingsPaused() {
    return pausedFrom >= 0;
}
