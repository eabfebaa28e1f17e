#pragma once
// The window's sound output: SDL2's audio device fed by the engine's mixer from the game's clip
// bank. The device opens only when Start() is called (the window calls it at the first tap or
// click, as browsers require a user gesture before sound); until then one-shots are dropped and
// loops wait silently, to be heard from the start on. Without an audio device (no driver, no
// sound card) it stays silent and says so once in the log. SDL_AUDIODRIVER picks the driver
// ("disk" writes the output to SDL_DISKAUDIOFILE as raw 32-bit float stereo).

#include <cstdint>
#include <mutex>
#include <string>

#include "engine/audio/clip_bank.h"
#include "engine/audio/mixer.h"
#include "platform/audio.h"

class SdlAudio final : public AudioService {
public:
    explicit SdlAudio(const audio::ClipBank& bank);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the device and starts playing; true when sound is on its way out. Called again
    // after success it does nothing; after a failure it does not try again.
    bool Start();
    bool Started() const { return device_ != 0; }
    // "48000 Hz, 2 channels, driver pulseaudio" once started.
    const std::string& Description() const { return description_; }

    void PlayOneShot(std::string_view clip, float volume, float pitch) override;
    LoopId StartLoop(std::string_view clip, float volume, float pitch) override;
    void SetLoop(LoopId loop, float volume, float pitch) override;
    void StopLoop(LoopId loop) override;
    void SetMuted(bool muted) override;
    bool Muted() const override;
    bool HasClip(std::string_view clip) const override { return bank_.Find(clip) != nullptr; }

private:
    static void Callback(void* self, std::uint8_t* stream, int bytes);

    const audio::ClipBank& bank_;
    mutable std::mutex mutex_;  // the mixer is shared with SDL's audio thread
    audio::Mixer mixer_;
    std::uint32_t device_ = 0;  // SDL_AudioDeviceID
    int channels_ = 2;
    bool tried_ = false;
    bool subsystem_ = false;
    std::string description_;
};
