#pragma once
// The sounds as sample data: mono float clips, each with a name, made by the registered clip
// makers when first asked for. Every output (the window's mixer, a browser's audio context) plays
// from the same bank.

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio_synth.h"

namespace audio {

class ClipBank {
public:
    // The bank of every registered maker's clips, made on the first call.
    static const ClipBank& Game();

    explicit ClipBank(std::vector<Clip> clips) : clips_(std::move(clips)) {}

    // The clip of this name, or nullptr.
    const Clip* Find(std::string_view name) const;
    const std::vector<Clip>& All() const { return clips_; }

private:
    std::vector<Clip> clips_;
};

}  // namespace audio
