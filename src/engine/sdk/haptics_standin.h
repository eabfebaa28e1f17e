#pragma once
// The desktop stand-in of the device's haptics: it records every request, in order, for tests and
// the state dump, and tells an optional listener (the window shows a short screen pulse). It acts
// as a device with a haptic engine unless told otherwise, so a request for a haptic is answered
// with a haptic; as a device without one, a haptic becomes a vibration only when the request
// allows that fallback.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "platform/haptics.h"

// One request made of the haptics and what the device did with it.
struct HapticRequest {
    enum class Kind { Haptic, Vibration };             // what was asked
    enum class Outcome { Haptic, Vibration, Silent };  // what the device did
    Kind Asked = Kind::Haptic;
    HapticType Type = HapticType::Selection;  // for a haptic request
    bool FallbackToVibration = false;         // for a haptic request
    Outcome Result = Outcome::Haptic;
    int Frame = 0;  // the engine frame it was made in (0 outside a frame)
};

const char* ToString(HapticRequest::Kind kind);        // "haptic", "vibration"
const char* ToString(HapticRequest::Outcome outcome);  // "haptic", "vibration", "silent"

class RecordingHaptics final : public HapticsService {
public:
    // The instance Haptics::Device() returns.
    static RecordingHaptics& Instance();

    void Haptic(HapticType type, bool fallbackToVibration) override;
    void Vibrate() override;
    bool HapticsSupported() const override { return supported_; }

    // Acts as a device with (true, the default) or without a haptic engine.
    void SetHapticsSupported(bool supported) { supported_ = supported; }
    // The requests since the start of the run (or the last Clear), oldest first.
    const std::vector<HapticRequest>& Requests() const { return requests_; }
    // How many requests produced something the player feels (a haptic or a vibration).
    std::size_t FeltCount() const;
    void Clear() { requests_.clear(); }
    // Called after each request is recorded; an empty function removes the listener.
    void SetListener(std::function<void(const HapticRequest&)> listener) {
        listener_ = std::move(listener);
    }

private:
    void Record(HapticRequest request);

    bool supported_ = true;
    std::vector<HapticRequest> requests_;
    std::function<void(const HapticRequest&)> listener_;
};
