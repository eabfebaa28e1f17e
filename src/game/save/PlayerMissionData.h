#pragma once
// Progress of one of the player's current missions, as stored in the save record.

class PlayerMissionData {
public:
    int Id = 0;            // which mission of the catalogue
    int Progress = 0;      // how far the player has come towards its goal
    bool Claimed = false;  // the reward has been collected

    bool operator==(const PlayerMissionData&) const = default;
};
