#pragma once
// The device's haptic engine (short taps of a few kinds) and its plain vibration motor. Requests
// never block and never fail: a device that cannot do what is asked stays silent. Whether the
// player wants feedback at all is the game's decision, not the service's.

// The kinds of haptic tap, from the faintest to the strongest.
enum class HapticType { Selection, LightImpact, MediumImpact, HeavyImpact };

const char* ToString(HapticType type);  // "Selection", "LightImpact", ...

// What the game needs of the device's haptics.
class HapticsService {
public:
    virtual ~HapticsService() = default;
    // One haptic tap of `type`. On a device without a haptic engine it becomes one plain
    // vibration when `fallbackToVibration` is set, and nothing otherwise.
    virtual void Haptic(HapticType type, bool fallbackToVibration) = 0;
    // One plain vibration of the device.
    virtual void Vibrate() = 0;
    // Whether the device has a haptic engine.
    virtual bool HapticsSupported() const = 0;
};

namespace Haptics {
// The haptics of this device (on the desktop, a stand-in that records every request).
HapticsService& Device();
}  // namespace Haptics
