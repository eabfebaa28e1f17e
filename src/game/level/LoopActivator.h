#pragma once
// Shows or hides its object depending on how many times the player has gone through the whole
// level table (SaveData::Loops), so a level can change on later passes.

#include "platform/fields.h"
#include "platform/scene.h"

class LoopActivator : public Component {
public:
    // The pass count compared with.
    int Loop = 0;
    // The active state applied when the comparison holds.
    bool Enable = false;
    // true: applies when Loops > Loop; false: when Loops < Loop. Equal counts change nothing.
    bool IfGreater = false;

    void Fields(FieldVisitor& f) override {
        f("Loop", Loop);
        f("Enable", Enable);
        f("IfGreater", IfGreater);
    }

protected:
    void OnStart() override;
};
