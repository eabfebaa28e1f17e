#include "game/core/TimeScaleMgr.h"

#include "platform/time.h"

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
    Time::SetTimeScale(1);
}
