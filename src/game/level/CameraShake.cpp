/*
 * Shakes the camera by placing camTransform at random around originalPos while Hitch drops the
 * time scale and climbs back. Shake starts both, the slowdown as a routine and the shaking as a
 * duration that OnUpdate counts down. A camera passed to actionCamShake is switched on for the
 * length of the hitch and makes the climb slower.
 */
#include "game/level/CameraShake.h"

#include "game/core/TimeScaleMgr.h"
#include "platform/camera.h"
#include "platform/random.h"
#include "platform/time.h"

REGISTER_COMPONENT(CameraShake);

void CameraShake::Fields(FieldVisitor& f) {
    f("camTransform", camTransform);
    f("shakeDuration", shakeDuration);
    f("shakeAmount", shakeAmount);
    f("decreaseFactor", decreaseFactor);
    f("originalPos", originalPos);
    f("currentActionCam", currentActionCam);
}

void CameraShake::OnCreate() {
    if (!camTransform)
        camTransform = &GetTransform();
    if (!instance)
        instance = this;
    // Captured once as the rest position. OnUpdate writes it back on every frame without a shake,
    // so a local position set by other code does not last.
    originalPos = camTransform->LocalPosition();
}

void CameraShake::Shake(float magnitude) {
    StartRoutine(Hitch());
    // The magnitude is clamped first, so 0.5 gives 0.075 and anything above 1 gives 0.15. A new
    // shake replaces the time left and does not add to it.
    shakeDuration = Mathf::Clamp(magnitude, 0.0f, 1.0f) * 0.15f;
}

void CameraShake::actionCamShake(float magnitude, Camera* actionCam) {
    // Stored before Shake, because the routine started there reads it in its first lines.
    currentActionCam = actionCam;
    Shake(magnitude);
}

void CameraShake::OnUpdate() {
    if (!camTransform)
        return;
    if (shakeDuration > 0) {
        camTransform->SetLocalPosition(originalPos + Random::InsideUnitSphere() * shakeAmount);
        shakeDuration -= Time::DeltaTime() * decreaseFactor;
    } else {
        shakeDuration = 0;
        camTransform->SetLocalPosition(originalPos);
    }
}

// With no action camera and a time scale of 1 the scale runs 0.694, 0.833, 1.083 and is back at
// 1 after about 45 ms. Several hitches may overlap; each restores what it found.
Routine CameraShake::Hitch() {
    if (currentActionCam) {
        currentActionCam->SetEnabled(true);
        if (camTransform)
            camTransform->GetGameObject().SetActive(false);
    }
    const float startScale = TimeScaleMgr::Current();
    const float startStep = Time::FixedDeltaTime();
    const float multiple = 1.2f;
    TimeScaleMgr::CameraHitch(startScale / (multiple * multiple));
    co_await WaitForSecondsRealtime(0.02f);

    TimeScaleMgr::CameraHitch(TimeScaleMgr::Current() * multiple);
    Time::SetFixedDeltaTime(Time::FixedDeltaTime() / multiple);
    while (TimeScaleMgr::Current() < startScale) {
        if (TimeScaleMgr::SettingsPaused()) {
            // The settings screen holds the game at 0: the hitch waits instead of growing the
            // physics step without end.
            co_await WaitForSecondsRealtime(0.025f);
            continue;
        }
        // With an action camera and a starting scale of 1, the climb from 0.833 takes four steps,
        // 0.875, 0.919, 0.965 and 1.013, so the hitch lasts about 120 ms.
        const float factor = currentActionCam ? 1.05f : 1.3f;
        TimeScaleMgr::CameraHitch(TimeScaleMgr::Current() * factor);
        Time::SetFixedDeltaTime(Time::FixedDeltaTime() * factor);
        co_await WaitForSecondsRealtime(0.025f);
    }

    // The last step can overshoot, so the starting values are written back exactly.
    Time::SetFixedDeltaTime(startStep);
    TimeScaleMgr::CameraHitch(startScale);
    if (camTransform)
        camTransform->GetGameObject().SetActive(true);
    if (currentActionCam)
        currentActionCam->SetEnabled(false);
    // Cleared so that a later plain Shake does not switch to this camera again.
    currentActionCam.Reset();
}
