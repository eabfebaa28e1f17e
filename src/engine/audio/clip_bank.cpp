// The bank of the game's sounds.

#include "engine/audio/clip_bank.h"

namespace audio {

const ClipBank& ClipBank::Game() {
    static const ClipBank bank(SynthesiseGameSounds(44100));
    return bank;
}

const Clip* ClipBank::Find(std::string_view name) const {
    for (const Clip& clip : clips_) {
        if (clip.Name == name)
            return &clip;
    }
    return nullptr;
}

}  // namespace audio
