#pragma once
// Animation controllers (included by platform/graphics.h). Models have no recorded clips: the
// renderer moves them procedurally from the controller's current state and the time spent in it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fields.h"
#include "platform/scene.h"

// Plays one named state at a time. States lists the names the content knows (an empty list
// accepts any name). The state time runs in scaled game time, times Speed, while the controller
// is enabled and its object active; a disabled controller holds its pose (a ragdoll's limp body
// is driven by physics instead).
class Animator final : public Component {
public:
    const std::vector<std::string>& States() const { return states_; }
    void SetStates(std::vector<std::string> states) { states_ = std::move(states); }
    // The state entered when the controller is created; empty: the first of States, if any.
    const std::string& DefaultState() const { return defaultState_; }
    void SetDefaultState(std::string_view state) { defaultState_ = std::string(state); }
    float Speed() const { return speed_; }  // multiplies the state time's pace; 0 freezes it
    void SetSpeed(float speed) { speed_ = speed; }

    // Switches to `state` and starts it from its beginning (also when it is already playing).
    // False, with a warning and no change, when the content has no state of that name.
    bool Play(std::string_view state);
    bool HasState(std::string_view state) const;
    const std::string& CurrentState() const { return current_; }  // empty before any state
    float StateTime() const { return stateTime_; }  // seconds spent in the current state
    int StatesEntered() const { return entered_; }  // how often a state was entered

    void Fields(FieldVisitor& f) override;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    std::vector<std::string> states_;
    std::string defaultState_;
    float speed_ = 1;
    std::string current_;
    float stateTime_ = 0;
    int entered_ = 0;
};
