#pragma once
// What the automation interface can ask of the running game: the parts of the state dump and the
// script conditions that need the game's own classes. The application fills it in (see
// game_introspection.cpp); each part may be missing, and then the dump shows null.

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/math.h"

struct Introspection {
    // The state machine's current state class name; nullopt without a machine or a state.
    std::function<std::optional<std::string>()> CurrentState;
    std::function<bool()> InTransition;
    // Every SaveData field by name; null before the record is loaded.
    std::function<nlohmann::json()> Save;
    // The game manager's fields; null without a game manager.
    std::function<nlohmann::json()> Game;
    // Each panel type name (without namespace) with whether it is open.
    std::function<nlohmann::json()> Panels;
    // Every active text widget: [{"object", "text"}] in hierarchy order.
    std::function<nlohmann::json()> Texts;
    std::function<nlohmann::json()> Analytics;
    std::function<nlohmann::json()> Ads;
    // The sound service: {"muted", "played": [{"clip", "kind", "time", "volume", "pitch",
    // "frame"}], "loops": [{"clip", "volume", "pitch"}]}.
    std::function<nlohmann::json()> Audio;
    // The screen-pixel centre of the frontmost active UI element whose object is named `name`,
    // that a tap there would reach; nullopt when there is none.
    std::function<std::optional<Vector2>(const std::string& name)> UiElementCentre;
};

// The introspection of this build of the game.
Introspection MakeGameIntrospection();
