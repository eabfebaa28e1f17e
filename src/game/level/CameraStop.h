#pragma once
// A trigger volume of the level's camera set-up. When a person's body enters it during the kill
// cam, the camera arm stops (the picture freezes on the person) and a splash plays at the person.
// Outside the kill cam a contact does nothing. The stopped arm's camera still turns to the body
// it followed, so that a body that rolls on after landing stays in the picture.

#include "platform/fields.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

class CameraFollow;
class ParticleSystem;

class CameraStop : public Component {
public:
    Ref<ParticleSystem> ImpactEffect;  // the splash
    bool Hit = false;                  // true while the splash plays

    // How long the splash counts as playing, in seconds of game time.
    static constexpr float SplashSeconds = 0.5f;

    void Fields(FieldVisitor& f) override;

    // Plays the splash at `pos`: Hit for SplashSeconds of game time.
    Routine PlaySplash(Vector3 pos);

protected:
    void OnTriggerEntered(Collider& col) override;
    void OnFixedUpdate() override;

private:
    Ref<CameraFollow> stopped_;  // the arm this volume stopped, while it stays stopped
};
