/*
 * Connects the game's sound calls to SDL's audio thread through one mixer. The game's thread adds
 * and changes voices, and Callback renders them whenever the device wants more samples; mutex_
 * guards each side's use of the mixer. Clips are looked up in the bank before the lock is taken,
 * which keeps the audio thread's waits short.
 */
#include "backends/sdl/sdl_audio.h"

#include <SDL.h>

#include "platform/log.h"

SdlAudio::SdlAudio(const audio::ClipBank& bank) : bank_(bank) {}

SdlAudio::~SdlAudio() {
    // Closing the device ends the callbacks, which use the mixer and mutex, before those members
    // are destroyed.
    if (device_ != 0)
        SDL_CloseAudioDevice(device_);
    if (subsystem_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Start() {
    if (device_ != 0 || tried_)
        return device_ != 0;
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("No sound: SDL's audio cannot start: ") + SDL_GetError());
        return false;
    }
    subsystem_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &SdlAudio::Callback;
    wanted.userdata = this;
    SDL_AudioSpec got{};
    // The device may change the rate and channel count but not the sample format, so Callback can
    // always treat its buffer as floats.
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &got,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0) {
        Log::Info(std::string("No sound: no audio device opens: ") + SDL_GetError());
        return false;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        mixer_.SetSampleRate(got.freq);
        mixer_.SetMuted(mixer_.Muted(), false);
        channels_ = got.channels > 0 ? got.channels : 2;
    }
    device_ = device;
    const char* driver = SDL_GetCurrentAudioDriver();
    description_ = std::to_string(got.freq) + " Hz, " + std::to_string(channels_) +
                   " channels, driver " + (driver ? driver : "unknown");
    Log::Info("Sound output: " + description_);
    // SDL opens devices paused. Playing starts only now, when the mixer's rate and channels_ match
    // the device.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudio::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto* audio = static_cast<SdlAudio*>(self);
    const std::lock_guard<std::mutex> lock(audio->mutex_);
    // Bytes to samples to frames: 8192 bytes are 2048 floats, or 1024 stereo frames.
    const int frames = bytes / static_cast<int>(sizeof(float)) / audio->channels_;
    audio->mixer_.Render(reinterpret_cast<float*>(stream), frames, audio->channels_);
}

void SdlAudio::PlayOneShot(std::string_view clip, float volume, float pitch) {
    const audio::Clip* found = bank_.Find(clip);
    if (!found || device_ == 0)
        return;
    const std::lock_guard<std::mutex> lock(mutex_);
    mixer_.Play(*found, volume, pitch, false);
}

LoopId SdlAudio::StartLoop(std::string_view clip, float volume, float pitch) {
    const audio::Clip* found = bank_.Find(clip);
    // An unknown clip gives 0 instead of a loop. The device is not checked, unlike for one-shots,
    // so a loop can be registered before Start().
    if (!found)
        return 0;
    const std::lock_guard<std::mutex> lock(mutex_);
    return mixer_.Play(*found, volume, pitch, true);
}

void SdlAudio::SetLoop(LoopId loop, float volume, float pitch) {
    const std::lock_guard<std::mutex> lock(mutex_);
    mixer_.Set(loop, volume, pitch);
}

void SdlAudio::StopLoop(LoopId loop) {
    const std::lock_guard<std::mutex> lock(mutex_);
    mixer_.Stop(loop);
}

void SdlAudio::SetMuted(bool muted) {
    const std::lock_guard<std::mutex> lock(mutex_);
    mixer_.SetMuted(muted);
}

bool SdlAudio::Muted() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return mixer_.Muted();
}
