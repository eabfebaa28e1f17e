// The desktop stand-in of the device's haptics.

#include "engine/sdk/haptics_standin.h"

#include <algorithm>
#include <utility>

#include "platform/time.h"

const char* ToString(HapticType type) {
    switch (type) {
        case HapticType::Selection:
            return "Selection";
        case HapticType::LightImpact:
            return "LightImpact";
        case HapticType::MediumImpact:
            return "MediumImpact";
        case HapticType::HeavyImpact:
            return "HeavyImpact";
    }
    // Reached only by a value outside the enum, for instance one cast from a number.
    return "Unknown";
}

const char* ToString(HapticRequest::Kind kind) {
    return kind == HapticRequest::Kind::Haptic ? "haptic" : "vibration";
}

const char* ToString(HapticRequest::Outcome outcome) {
    switch (outcome) {
        case HapticRequest::Outcome::Haptic:
            return "haptic";
        case HapticRequest::Outcome::Vibration:
            return "vibration";
        case HapticRequest::Outcome::Silent:
            return "silent";
    }
    return "silent";
}

RecordingHaptics& RecordingHaptics::Instance() {
    static RecordingHaptics instance;
    return instance;
}

HapticsService& Haptics::Device() {
    return RecordingHaptics::Instance();
}

// With an engine the result is a haptic and the fallback flag has no effect. Without one, the flag
// picks between a vibration and silence; the silent request is still recorded.
void RecordingHaptics::Haptic(HapticType type, bool fallbackToVibration) {
    HapticRequest request;
    request.Asked = HapticRequest::Kind::Haptic;
    request.Type = type;
    request.FallbackToVibration = fallbackToVibration;
    if (supported_) {
        request.Result = HapticRequest::Outcome::Haptic;
    } else {
        request.Result = fallbackToVibration ? HapticRequest::Outcome::Vibration
                                             : HapticRequest::Outcome::Silent;
    }
    Record(request);
}

// Does not look at supported_: a plain vibration succeeds on either kind of device. Type keeps its
// default and means nothing here.
void RecordingHaptics::Vibrate() {
    HapticRequest request;
    request.Asked = HapticRequest::Kind::Vibration;
    request.Result = HapticRequest::Outcome::Vibration;
    Record(request);
}

// Counted afresh from the stored requests, so Clear brings it back to 0.
std::size_t RecordingHaptics::FeltCount() const {
    return static_cast<std::size_t>(std::count_if(
        requests_.begin(), requests_.end(),
        [](const HapticRequest& r) { return r.Result != HapticRequest::Outcome::Silent; }));
}

void RecordingHaptics::Record(HapticRequest request) {
    request.Frame = Time::FrameCount();
    // Stored before the listener runs, so the listener already finds the request in Requests().
    requests_.push_back(request);
    // The reference points into the vector and holds until the next request or Clear; a listener
    // that keeps the request must copy it.
    if (listener_)
        listener_(requests_.back());
}
