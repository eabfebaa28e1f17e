#pragma once
// The game's own sounds, synthesised when the sound bank is first built: the bee's buzz, the
// hive's hum, the launch, the sting, a headshot, a body landing, the barrel's explosion, a key,
// coins, clicks, the win and lose stingers, the bee's death and a bump. Scene objects and
// templates name them in their audio sources.

#include <vector>

#include "platform/audio_synth.h"

class GameSounds {
public:
    GameSounds() = delete;
    // Every sound of the game, freshly synthesised at `sampleRate`.
    static std::vector<audio::Clip> Synthesise(int sampleRate);
};
