#pragma once
// The preview stage: four groups of models, far from the level, that a separate camera films for
// the screens (the next target's portrait, the skins, the hives, the key chest). It has no
// operations of its own; the screens switch the groups and their children.

#include <string_view>

#include "game/core/Singleton.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

class TargetCamera : public Singleton<TargetCamera> {
public:
    static constexpr std::string_view FullTypeName = "TargetCamera";

    // One child per Target::Types value in enum order, then one last child that is never switched.
    Ref<Transform> TargetParent;
    Ref<Transform> HiveParent;  // one child per hive index
    Ref<Transform> SkinParent;  // one child per skin index
    Ref<Transform> KeyParent;   // the key chest model

    void Fields(FieldVisitor& f) override;
};
