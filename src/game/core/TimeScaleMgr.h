#pragma once
// The one game-side writer of the engine's global time scale. Slow motion is a single global value
// that several sequences change (the sting and explosion routines, the camera hitch, the state
// machine, the scene loader); each writer has its operation here, so every write can be found in
// one file. Waits in scaled time stretch with the value; waits in real time do not.

class TimeScaleMgr {
public:
    TimeScaleMgr() = delete;

    // The current global time scale.
    static float Current();

    // A sting begins: 0.7.
    static void Sting();
    // The sting or explosion that ends the level: deeper slow motion, 0.2.
    static void FinalBlow();
    // An explosive object was hit: 0.7 (followed by FinalBlow outside bonus levels).
    static void Explosion();
    // A sting or explosion is over: back to 1.
    static void BlowOver();

    // One step of the camera shake's slow-motion hitch: the scale the hitch wants now.
    static void CameraHitch(float scale);

    // The state machine enters the menu or leaves the game state: back to 1.
    static void StateChange();
    // The scene loader starts or finishes a load: back to 1.
    static void SceneLoad();

    // The settings screen opens: the game stands still at 0. The scale from before is kept for
    // SettingsResume; a second pause while paused keeps the first one's.
    static void SettingsPause();
    // The settings screen closes: the scale from before the pause comes back. Without a pause
    // it changes nothing.
    static void SettingsResume();
    // Whether the settings pause holds the game.
    static bool SettingsPaused();
};
