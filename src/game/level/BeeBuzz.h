#pragma once
// The bee's buzz follows its flight: the buzz source (a looping AudioSource on the bee's model,
// heard while the model shows) is pitched up as the bee speeds up and down as it slows, and
// fades out when the bee halts. The speed is read from the bee's steering component as a share of
// the game manager's cruising speed; the share glides over SmoothTime of real time, so the short
// launch boost sweeps instead of jumping. Slow motion lowers the buzz on top of this, through the
// source itself.
//
//   share of cruising speed   0      0.5    1      3 (launch boost)
//   pitch (times the source)  -      0.875  1      1.5
//   volume (times the source) 0      0.75   1      1

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

class AudioSource;
class PlayerMoveController;

class BeeBuzz : public Component {
public:
    Ref<AudioSource> Buzz;                       // the looping buzz
    Ref<::PlayerMoveController> MoveController;  // whose Speed the buzz follows
    float SmoothTime = 0.08f;                    // real seconds the speed share glides over

    void Fields(FieldVisitor& f) override;

    // The pitch and volume factors for a share of the cruising speed (table above).
    static float PitchFor(float speedShare);
    static float VolumeFor(float speedShare);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    float _baseVolume = 1;
    float _basePitch = 1;
    float _share = 0;  // the smoothed share of the cruising speed
};
