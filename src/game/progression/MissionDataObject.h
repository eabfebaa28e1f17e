#pragma once
// One entry of the mission catalogue (assets/data/missions.json): what the player is asked to do,
// how often, and what it pays.

#include <string>

#include "game/progression/MissionType.h"
#include "platform/fields.h"

struct MissionDataObject {
    int missionID = 0;         // the entry's position in the catalogue; saved missions store it
    std::string missionRules;  // the mission's text as the player reads it
    int requirementNum = 1;    // the count to reach; greater than 0
    MissionType missionType = MissionType::PLAYEDGAMES;  // what it counts
    int rewardNumber = 0;                                // currency paid on claim

    void Fields(FieldVisitor& f) {
        f("missionID", missionID);
        f("missionRules", missionRules);
        f("requirementNum", requirementNum);
        f("missionType", missionType);
        f("rewardNumber", rewardNumber);
    }
};
