/*
 * Connects the level's events to its audio sources. OnStart subscribes to the two currency events
 * and finds the state machine, which OnUpdate then polls until the end state is reached; losses of
 * currency make no sound.
 */
#include "game/level/LevelSounds.h"

#include <algorithm>

#include "game/flow/GameManager.h"
#include "game/flow/GameStateMgr.h"
#include "platform/audio.h"

REGISTER_COMPONENT(LevelSounds);

void LevelSounds::Fields(FieldVisitor& f) {
    f("WinSound", WinSound);
    f("LoseSound", LoseSound);
    f("CoinSound", CoinSound);
    f("MaxCoinTicks", MaxCoinTicks);
    f("CoinTickSeconds", CoinTickSeconds);
}

void LevelSounds::OnStart() {
    _machine = FindObjectOfType<GameStateMgr>();
    GameManager* manager = FindObjectOfType<GameManager>();
    if (!manager)
        return;
    manager->OnFlyingCurrency.Subscribe(*this, [this](int change, int, Vector2) {
        if (change > 0 && GetGameObject().ActiveInHierarchy())
            StartRoutine(CountCoins(change));
    });
    manager->OnCurrencyUpdated.Subscribe(*this, [this](int change, int) {
        if (change > 0 && CoinSound)
            CoinSound->Play();
    });
}

void LevelSounds::OnUpdate() {
    // The current state is recognised by its address, and _endPlayed keeps the stinger from
    // starting again on later frames.
    if (_endPlayed || !_machine || _machine->CurrentState != &_machine->EndState)
        return;
    _endPlayed = true;
    AudioSource* stinger = _machine->EndState.PlayerWon ? WinSound.Get() : LoseSound.Get();
    if (stinger)
        stinger->Play();
}

Routine LevelSounds::CountCoins(int ticks) {
    // With MaxCoinTicks at 10, a change of 250 gives 10 ticks and a change of 3 gives 3.
    const int count = std::clamp(ticks, 1, std::max(1, MaxCoinTicks));
    for (int i = 0; i < count; ++i) {
        if (!CoinSound)
            co_return;
        // The pitch climbs by 0.04 a tick, so the tenth plays at 1.36.
        CoinSound->Play(1, 1 + 0.04f * static_cast<float>(i));
        co_await WaitForSecondsRealtime(CoinTickSeconds);
    }
}
