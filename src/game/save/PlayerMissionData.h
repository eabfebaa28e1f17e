#pragma once
// Progress of one of the player's current missions, as stored in the save record.

#include "game/save/SaveField.h"

#include <string_view>
#include <tuple>

class PlayerMissionData {
public:
    int Id = 0;            // which mission of the catalogue
    int Progress = 0;      // how far the player has come towards its goal
    bool Claimed = false;  // the reward has been collected

    bool operator==(const PlayerMissionData&) const = default;

    // The class and its members as the save file stores them (see game/save/SaveField.h).
    static constexpr std::string_view ClassName = "PlayerMissionData";
    static constexpr auto SaveFields() {
        return std::tuple{SaveField{"Id", &PlayerMissionData::Id},
                          SaveField{"Progress", &PlayerMissionData::Progress},
                          SaveField{"Claimed", &PlayerMissionData::Claimed}};
    }
};
