#pragma once
// A key floating in the level, spinning about its own x axis. The bee picks it up by flying
// through it: the model disappears, a sparkle plays and the game manager counts the key.

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

class ParticleSystem;

class Collectible : public Component {
public:
    Ref<ParticleSystem> CollectEffect;  // played (its object switched on) when the key is taken
    Ref<GameObject> Mesh;               // the key model

    // Degrees per second of scaled game time about the local x axis.
    static constexpr float SpinSpeed = -100;

    void Fields(FieldVisitor& f) override;

    // Takes the key: hides it, switches its collider off, counts it and reports it.
    void Collect();

protected:
    void OnUpdate() override;
};
