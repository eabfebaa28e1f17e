#pragma once
// The hive the bee starts each level from. Before the launch it shows the chosen hive model and
// pulses when an upgrade is bought; at the launch it shakes the camera, shows the bee, bursts and
// removes itself half a second later.

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

class ParticleSystem;

class StartHive : public Component {
public:
    Ref<Transform> MeshParent;          // parent of the hive models: child i is hive i
    Ref<GameObject> Branch;             // the branch the hive hangs from
    Ref<ParticleSystem> LaunchEffect;   // the burst at launch
    Ref<ParticleSystem> UpgradeEffect;  // played when an upgrade is bought

    void Fields(FieldVisitor& f) override;

    // Shows the model of the chosen hive and hides the others.
    void Set();
    // The launch: camera shake, the bee shown, the burst, then the hive goes away.
    void Launch();
    // Hides the model and branch now and the hive itself half a second later.
    Routine Hide();
    // Handler of the game manager's OnUpgrade: the effect and a pulse of the model.
    void OnUpgrade();
    // The upgrade pulse: the model grows to 1.5 and back to 1 in 0.1 s each.
    Routine Scale();

protected:
    void OnStart() override;
};
