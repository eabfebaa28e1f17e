#pragma once
// An explosive object (a barrel, or in the bonus level one of the bees to be freed). When the bee
// flies into it, it goes off once: its model disappears, the blast effect plays and every living
// person whose collider reaches within BlastRadius is eliminated. Its collider is switched off, so
// it cannot go off twice.

#include "platform/event.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

class ParticleSystem;

class Explode : public Component {
public:
    // Raised after every blast, once all the people in reach have been eliminated; listeners are
    // called in the order they were added (the bonus level adds its progress counter here).
    Event<> OnExplode;
    Ref<GameObject> Mesh;        // the intact model, hidden by the blast
    Ref<ParticleSystem> Effect;  // the blast, whose object is switched on

    static constexpr float BlastRadius = 5;
    static constexpr float BlastForce = 300;

    void Fields(FieldVisitor& f) override;

    // Sets the object off (see the class comment). Called by the bee's explosion routine.
    void Activate();
};
