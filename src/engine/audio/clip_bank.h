#pragma once
// The game's sounds as sample data: mono float clips, each with a name, made by the synthesiser
// when first asked for (game_sounds.cpp holds the recipes). Every output (the window's mixer, a
// browser's audio context) plays from the same bank.

#include <string>
#include <string_view>
#include <vector>

namespace audio {

struct Clip {
    std::string Name;
    int SampleRate = 44100;
    std::vector<float> Samples;  // mono, -1..1
    bool Loopable = false;       // its end joins its start without a click

    float Seconds() const {
        return static_cast<float>(Samples.size()) / static_cast<float>(SampleRate);
    }
};

class ClipBank {
public:
    // The bank of the game's own sounds, synthesised on the first call.
    static const ClipBank& Game();

    explicit ClipBank(std::vector<Clip> clips) : clips_(std::move(clips)) {}

    // The clip of this name, or nullptr.
    const Clip* Find(std::string_view name) const;
    const std::vector<Clip>& All() const { return clips_; }

private:
    std::vector<Clip> clips_;
};

// The recipes: every sound of the game, freshly synthesised at `sampleRate`.
std::vector<Clip> SynthesiseGameSounds(int sampleRate);

}  // namespace audio
