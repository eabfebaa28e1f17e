#pragma once
// The player's three timed missions: draws them from the catalogue (assets/data/missions.json),
// counts gameplay events into them, and replaces them 24 hours after each draw. The active missions
// live in the save record; the moment they expire lives in the stored settings under
// "MISSIONEXPIREDTIME".
//
// One controller exists from start-up on: the boot scene holds the catalogue template, and the
// controller survives every scene load, its per-second routine with it. The boot component calls
// RefreshMissions() on the very first launch and Init() once after the save record is loaded.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/Singleton.h"
#include "game/progression/MissionDataObject.h"
#include "game/progression/MissionType.h"
#include "game/save/PlayerMissionData.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

class MissionController : public Singleton<MissionController> {
public:
    static constexpr std::string_view FullTypeName = "MissionController";

    // Stored-settings keys of the controller's moments; a key is the constant's name.
    enum class TimeStamp : int { LOGOUTTIME = 0, MISSIONEXPIREDTIME = 1 };
    static std::string_view KeyOf(TimeStamp type);

    // Missions in a set, and the catalogue entries drawn while the first level is still unbeaten.
    static constexpr int MissionCount = 3;
    static constexpr int FirstLevelMissions[MissionCount] = {8, 9, 10};

    DateTime MissionTimeExpire;                  // when the current missions expire (local time)
    TimeSpan TimeLeft;                           // time until then, shown by the missions screen
    std::vector<MissionDataObject> MissionData;  // the catalogue; entry i has missionID i
    bool Refreshed = false;       // set by every draw; cleared by the menu and the missions screen
    Event<> OnMissionsRefreshed;  // raised after every draw, once the new set is saved

    void Fields(FieldVisitor& f) override;

    // Reports a catalogue that breaks the game's assumptions, checks the stored expiry against the
    // clock (a set that is over, or that names entries the catalogue no longer has, is replaced),
    // then starts the per-second routine. Later calls only check again.
    void Init();
    // MissionTimeExpire from the stored text (an unreadable text counts as expired, a moment more
    // than a day ahead is brought back to a day from now); TimeLeft; a new set when it is over.
    void CheckTimePassed();
    // Once a second of real time for as long as the controller lives: TimeLeft from the clock, and
    // a new set once it has run out. The first step runs at once.
    Routine UpdatePerSecond();
    // Replaces the three missions: empties the saved list, sets the expiry a day from now, draws
    // three distinct entries (entries 8, 9 and 10 while SaveData.Level is 0), sets Refreshed,
    // saves the record and raises OnMissionsRefreshed.
    void RefreshMissions();
    // Stores `time` under the key of `type`.
    static void SetUpTimeStamp(TimeStamp type, std::string_view time);
    // The text stored under the key of `type`. With no expiry stored yet, a day from now is set and
    // stored first.
    std::string GetTimeStamp(TimeStamp type);
    // TimeLeft = MissionTimeExpire - now.
    void UpdateRemainTime();
    // Whether a saved mission has reached its count and has not been claimed.
    bool IsMissionClaimable() const;
    // Adds `progress` to every saved mission of kind `type`, claimed ones included, without a cap.
    // Does not save: the next save of the record by anyone writes it. Nothing happens without a
    // controller or a loaded record.
    static void AddProgress(MissionType type, int progress);

    // The catalogue entry a saved mission names, or nullptr when there is no such entry.
    const MissionDataObject* Entry(int id) const;
    // Progress over the count to reach (not capped); 0 for an unknown entry.
    float Ratio(const ::PlayerMissionData& mission) const;

    // The stored text of an expiry: universal time in ISO 8601 with seven fraction digits and a
    // "Z" ("2024-03-07T16:05:09.1234567Z"), the same on every device and locale; it reads back to
    // the same tick.
    static std::string ExpiryText(DateTime moment);
    // The moment of a stored text, in local time; nullopt when the text cannot be read.
    static std::optional<DateTime> ReadExpiryText(std::string_view text);

protected:
    // Keeps the first controller across scene loads; a second one (the boot scene loaded again)
    // destroys itself.
    void OnCreate() override;

private:
    // Entries whose missionID is not their position, counts below 1, missions nothing counts, and
    // a catalogue too short for the first level's missions.
    void ReportCatalogueFaults() const;
    void CountInto(MissionType type, int progress);
    // Whether every saved mission names an entry of the catalogue.
    bool SavedMissionsValid() const;

    RoutineHandle _perSecond;
};
