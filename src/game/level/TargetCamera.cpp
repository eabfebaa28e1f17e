/*
 * Registers the preview stage and its four model groups as named fields.
 */
#include "game/level/TargetCamera.h"

void TargetCamera::Fields(FieldVisitor& f) {
    f("TargetParent", TargetParent);
    f("HiveParent", HiveParent);
    f("SkinParent", SkinParent);
    f("KeyParent", KeyParent);
}

REGISTER_COMPONENT(TargetCamera);
