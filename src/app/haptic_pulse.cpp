/*
 * Shows haptics as window pulses: a listener on the shared recorder turns each request into a
 * strength from 0 to 0.6.
 */
#include "app/haptic_pulse.h"

#include "engine/sdk/haptics_standin.h"

namespace {

// How strongly the window pulses for what the haptics did.
float PulseOf(const HapticRequest& request) {
    if (request.Result == HapticRequest::Outcome::Silent)
        return 0;
    // Tested before the type, so a vibration pulses at 0.6 whatever its type.
    if (request.Result == HapticRequest::Outcome::Vibration)
        return 0.6f;
    switch (request.Type) {
        case HapticType::Selection:
            return 0.12f;
        case HapticType::LightImpact:
            return 0.22f;
        case HapticType::MediumImpact:
            return 0.35f;
        case HapticType::HeavyImpact:
            return 0.5f;
    }
    return 0;
}

}  // namespace

void PulseForHaptics(GameWindow* window) {
    if (!window) {
        RecordingHaptics::Instance().SetListener(nullptr);
        return;
    }
    // The listener keeps the raw pointer, so pass null before the window is destroyed.
    RecordingHaptics::Instance().SetListener(
        [window](const HapticRequest& request) { window->Pulse(PulseOf(request)); });
}
