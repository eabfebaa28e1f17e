#pragma once
// The sounds of a level's outcome and its money, played from the game manager's events and the
// state machine, so no level logic has to know about sound:
//   - the win or the lose stinger once, when the level's end state begins (the moment the end
//     screens take over), chosen by EndState.PlayerWon;
//   - coins: a run of rising ticks (one per coin, at most MaxCoinTicks, CoinTickSeconds of real
//     time apart) whenever flying currency is shown, and a single tick for a currency change
//     without coins.
// Each sound is an AudioSource of the scene that names the clip and its volume.

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

class AudioSource;
class GameStateMgr;

class LevelSounds : public Component {
public:
    Ref<AudioSource> WinSound;
    Ref<AudioSource> LoseSound;
    Ref<AudioSource> CoinSound;
    int MaxCoinTicks = 10;
    float CoinTickSeconds = 0.06f;

    void Fields(FieldVisitor& f) override;

    // Plays `ticks` coin ticks (at least one, at most MaxCoinTicks), each a little higher.
    Routine CountCoins(int ticks);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    Ref<GameStateMgr> _machine;
    bool _endPlayed = false;
};
