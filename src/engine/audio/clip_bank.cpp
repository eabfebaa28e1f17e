// The bank of the sounds the content registered.

#include "engine/audio/clip_bank.h"

namespace audio {

namespace {

std::vector<ClipMaker>& Makers() {
    static std::vector<ClipMaker> makers;
    return makers;
}

}  // namespace

bool RegisterClips(ClipMaker maker) {
    Makers().push_back(std::move(maker));
    return true;
}

const ClipBank& ClipBank::Game() {
    static const ClipBank bank([] {
        std::vector<Clip> clips;
        for (const ClipMaker& make : Makers()) {
            for (Clip& clip : make(44100))
                clips.push_back(std::move(clip));
        }
        return clips;
    }());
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
