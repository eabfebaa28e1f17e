#pragma once
// The page's sound output: the engine's mixer, playing the game's clip bank, heard through the
// browser's Web Audio API. A script processor node asks the mixer for each next block of samples
// on the page's own thread (the thread the game runs on), so the mixer needs no lock and no queue.
//
// Browsers let a page make sound only after the player has touched it: the audio context is made
// and started at the first tap or click (Start(), called from the input handlers), and started
// again at a later gesture should the browser have held it back. Until it runs, one-shots are
// dropped and loops wait silently, to be heard from their start. A hidden page (Pause()) stops
// the context, so nothing plays while the game is paused. A browser without Web Audio stays
// silent and says so once in the log.
//
// Report() tells what the output has been asked to play and what it has made of it, for the page's
// automation interface.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/clip_bank.h"
#include "engine/audio/mixer.h"
#include "platform/audio.h"

class WebAudio final : public AudioService {
public:
    // Samples a block: 4096 at 48 kHz is 85 ms, long enough that a slow frame of the game on a
    // phone does not leave the output without samples.
    static constexpr int BlockFrames = 4096;

    explicit WebAudio(const audio::ClipBank& bank);
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    // Makes the audio context at the first call and asks the browser to run it; call it from the
    // handler of a user gesture. False where the browser has no Web Audio.
    bool Start();
    bool Started() const { return rate_ > 0; }
    // Stops (true) or resumes (false) the context, as the page is hidden or shown.
    void Pause(bool paused);

    void PlayOneShot(std::string_view clip, float volume, float pitch) override;
    LoopId StartLoop(std::string_view clip, float volume, float pitch) override;
    void SetLoop(LoopId loop, float volume, float pitch) override;
    void StopLoop(LoopId loop) override;
    void SetMuted(bool muted) override { mixer_.SetMuted(muted, rate_ > 0); }
    bool Muted() const override { return mixer_.Muted(); }
    bool HasClip(std::string_view clip) const override { return bank_.Find(clip) != nullptr; }

    // The next `frames` mono samples, rendered by the mixer (the audio node's callback).
    const float* Render(int frames);

    // {"context": "none"|"suspended"|"running"|"closed", "sampleRate", "muted", "oneShots" (the
    // clips played once, in order), "loops" (the clips looped, in order), "renderedFrames",
    // "peak" (the loudest sample made)}, counted since the start or the last ResetReport().
    nlohmann::json Report() const;
    void ResetReport();

private:
    const audio::ClipBank& bank_;
    audio::Mixer mixer_;
    int rate_ = 0;  // the context's sample rate once made
    bool tried_ = false;
    std::vector<float> block_;
    std::vector<std::string> oneShots_, loops_;
    std::int64_t rendered_ = 0;
    float peak_ = 0;
};
