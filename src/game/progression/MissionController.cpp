/*
 * Keeps a set of missions drawn from the catalogue, counts progress into them and replaces the set
 * once its expiry has passed. Init checks the catalogue, settles the stored expiry, validates the
 * saved missions and then starts a loop that looks at the clock every second. Each new set is
 * drawn by RefreshMissions, which puts the expiry in Settings and the missions in the save, so the
 * two are stored separately. A saved mission's Id doubles as its position in MissionData, and
 * Entry relies on that for its lookups.
 */
#include "game/progression/MissionController.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/core/SaturatingAdd.h"
#include "game/save/SaveMgr.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/storage.h"

REGISTER_COMPONENT(MissionController);

namespace {

constexpr TimeSpan kMissionLifetime(1, 0, 0, 0);  // one day

std::string Joined(const std::vector<::PlayerMissionData>& missions) {
    std::string ids;
    for (const ::PlayerMissionData& mission : missions)
        ids += (ids.empty() ? "" : ", ") + std::to_string(mission.Id);
    return ids;
}

}  // namespace

std::string_view MissionController::KeyOf(TimeStamp type) {
    return type == TimeStamp::LOGOUTTIME ? "LOGOUTTIME" : "MISSIONEXPIREDTIME";
}

void MissionController::Fields(FieldVisitor& f) {
    f("MissionData", MissionData);
    f("Refreshed", Refreshed);
}

void MissionController::OnCreate() {
    // A second controller destroys its own object and returns before touching _instance, so the
    // first one stays registered.
    if (MissionController* registered = _instance.Get(); registered && registered != this) {
        Destroy(GetGameObject());
        return;
    }
    _instance = this;
    MarkPersistent(GetGameObject());
}

void MissionController::Init() {
    ReportCatalogueFaults();
    CheckTimePassed();
    // With an empty catalogue each saved id would fail the check and a redraw could only wipe the
    // set, so the saved missions are kept.
    if (!MissionData.empty() && !SavedMissionsValid()) {
        Log::Warning("MissionController: the saved missions (" +
                     Joined(SaveMgr::Record().PlayerMissionData) +
                     ") name entries the catalogue does not have; drawing a new set");
        RefreshMissions();
    }
    // Init can be called again without starting a second loop.
    if (!_perSecond.IsRunning())
        _perSecond = StartRoutine(UpdatePerSecond());
}

void MissionController::CheckTimePassed() {
    const std::string text = GetTimeStamp(TimeStamp::MISSIONEXPIREDTIME);
    if (const std::optional<DateTime> stored = ReadExpiryText(text)) {
        MissionTimeExpire = *stored;
    } else {
        Log::Warning("MissionController: the stored mission expiry \"" + text +
                     "\" cannot be read; the missions count as expired");
        // The earliest possible time lies before now, so the test at the end of this method draws
        // a new set.
        MissionTimeExpire = DateTime::MinValue();
    }
    const DateTime now = Clock::Now();
    if (MissionTimeExpire > now + kMissionLifetime) {
        // The device clock was set back after the draw: the set lasts a day from now, not longer.
        Log::Warning(
            "MissionController: the stored mission expiry lies more than a day ahead; "
            "the missions now expire a day from now");
        MissionTimeExpire = now + kMissionLifetime;
        SetUpTimeStamp(TimeStamp::MISSIONEXPIREDTIME, ExpiryText(MissionTimeExpire));
    }
    UpdateRemainTime();
    if (MissionTimeExpire < now)
        RefreshMissions();
}

Routine MissionController::UpdatePerSecond() {
    for (;;) {
        // The time left must be updated before it is tested. A refresh moves the expiry a day
        // ahead, so the next pass finds nearly 86400 seconds left and does not draw again.
        UpdateRemainTime();
        if (TimeLeft.TotalSeconds() <= 0)
            RefreshMissions();
        co_await WaitForSecondsRealtime(1.0f);
    }
}

void MissionController::RefreshMissions() {
    SaveData& save = SaveMgr::Record();
    // The old missions go together with their progress, whether or not they were claimed.
    save.PlayerMissionData.clear();

    MissionTimeExpire = Clock::Now() + kMissionLifetime;
    SetUpTimeStamp(TimeStamp::MISSIONEXPIREDTIME, ExpiryText(MissionTimeExpire));
    UpdateRemainTime();

    if (save.Level != 0) {
        // Drawing from a copy and erasing each pick keeps the missions distinct and leaves
        // MissionData intact. A pool of 12 gives picks 0 to 11, then the next draw has 11 entries
        // left.
        std::vector<MissionDataObject> pool = MissionData;
        for (int i = 0; i < MissionCount && !pool.empty(); ++i) {
            const int pick = Random::Range(0, static_cast<int>(pool.size()));
            save.PlayerMissionData.push_back(
                {pool[static_cast<std::size_t>(pick)].missionID, 0, false});
            pool.erase(pool.begin() + pick);
        }
    } else {
        for (const int id : FirstLevelMissions) {
            // An id beyond the catalogue is skipped instead of indexing out of range; the set then
            // comes out short and is reported below.
            if (Entry(id)) {
                save.PlayerMissionData.push_back(
                    {MissionData[static_cast<std::size_t>(id)].missionID, 0, false});
            }
        }
    }
    if (save.PlayerMissionData.size() < static_cast<std::size_t>(MissionCount)) {
        Log::Error("MissionController: the catalogue of " + std::to_string(MissionData.size()) +
                   " entries gave only " + std::to_string(save.PlayerMissionData.size()) +
                   " missions");
    }
    Log::Info("MissionController: new missions " + Joined(save.PlayerMissionData) + " until " +
              MissionTimeExpire.ToIsoString());

    Refreshed = true;
    SaveMgr::Save();
    // Listeners are told last, when the new set is complete and the save has been requested, so
    // they can read the missions straight from the record.
    OnMissionsRefreshed.Invoke();
}

void MissionController::SetUpTimeStamp(TimeStamp type, std::string_view time) {
    Settings::SetString(KeyOf(type), time);
}

std::string MissionController::GetTimeStamp(TimeStamp type) {
    if (!Settings::HasKey(KeyOf(type))) {
        MissionTimeExpire = Clock::Now() + kMissionLifetime;
        SetUpTimeStamp(TimeStamp::MISSIONEXPIREDTIME, ExpiryText(MissionTimeExpire));
    }
    return Settings::GetString(KeyOf(type));
}

void MissionController::UpdateRemainTime() {
    TimeLeft = MissionTimeExpire - Clock::Now();
}

bool MissionController::IsMissionClaimable() const {
    if (!SaveMgr::Data)
        return false;
    for (const ::PlayerMissionData& mission : SaveMgr::Data->PlayerMissionData) {
        // Unknown ids are passed over. An entry with a requirement of 0 or less has ratio 1 and is
        // claimable at once.
        if (!mission.Claimed && Entry(mission.Id) && Ratio(mission) >= 1.0f)
            return true;
    }
    return false;
}

void MissionController::AddProgress(MissionType type, int progress) {
    if (MissionController* controller = Instance())
        controller->CountInto(type, progress);
}

// Adds to each saved mission of this type, claimed ones included. It changes only the record in
// memory and does not call SaveMgr::Save itself.
void MissionController::CountInto(MissionType type, int progress) {
    if (!SaveMgr::Data)
        return;
    for (::PlayerMissionData& mission : SaveMgr::Data->PlayerMissionData) {
        const MissionDataObject* entry = Entry(mission.Id);
        if (entry && entry->missionType == type)
            mission.Progress = SaturatingAdd(mission.Progress, progress);
    }
}

// The pointer leads into MissionData, so it must not be kept across a change to that vector.
const MissionDataObject* MissionController::Entry(int id) const {
    if (id < 0 || id >= static_cast<int>(MissionData.size()))
        return nullptr;
    return &MissionData[static_cast<std::size_t>(id)];
}

float MissionController::Ratio(const ::PlayerMissionData& mission) const {
    const MissionDataObject* entry = Entry(mission.Id);
    if (!entry)
        return 0.0f;
    if (entry->requirementNum <= 0)
        return 1.0f;
    // The casts prevent integer division, which would turn 3 of 4 into 0 instead of 0.75. The
    // result is not capped: 6 of 4 gives 1.5.
    return static_cast<float>(mission.Progress) / static_cast<float>(entry->requirementNum);
}

// An empty set counts as valid, since there is no id to fail.
bool MissionController::SavedMissionsValid() const {
    for (const ::PlayerMissionData& mission : SaveMgr::Record().PlayerMissionData) {
        if (!Entry(mission.Id))
            return false;
    }
    return true;
}

void MissionController::ReportCatalogueFaults() const {
    // The last id in FirstLevelMissions stands for the largest, so that list has to end with its
    // highest id. A last id of 10 needs 11 entries.
    if (MissionData.size() < static_cast<std::size_t>(FirstLevelMissions[MissionCount - 1] + 1)) {
        Log::Error("MissionController: the catalogue has " + std::to_string(MissionData.size()) +
                   " entries; the first level's missions need at least 11");
    }
    for (std::size_t i = 0; i < MissionData.size(); ++i) {
        const MissionDataObject& entry = MissionData[i];
        if (entry.missionID != static_cast<int>(i)) {
            Log::Error("MissionController: catalogue entry " + std::to_string(i) +
                       " has missionID " + std::to_string(entry.missionID) +
                       "; saved missions use the id as the entry's position");
        }
        if (entry.requirementNum <= 0) {
            Log::Error("MissionController: catalogue entry " + std::to_string(i) +
                       " asks for a count of " + std::to_string(entry.requirementNum) +
                       "; it counts as complete at once");
        }
        if (entry.missionType == MissionType::INFINITEENERGY) {
            Log::Warning("MissionController: catalogue entry " + std::to_string(i) +
                         " counts INFINITEENERGY, which nothing counts; it can never be completed");
        }
    }
}

// Stores the moment in UTC, so a change of time zone between sessions does not shift the expiry.
std::string MissionController::ExpiryText(DateTime moment) {
    const DateTime utc = moment.Kind() == DateTimeKind::Utc ? moment : moment.ToUniversalTime();
    char fraction[16];
    // Seven digits hold a fraction down to one tick, and the zero padding keeps its place value:
    // 50 ticks become .0000050, not .50.
    std::snprintf(fraction, sizeof fraction, ".%07lld",
                  static_cast<long long>(utc.Ticks() % TimeSpan::TicksPerSecond));
    return utc.ToIsoString() + fraction + "Z";
}

std::optional<DateTime> MissionController::ReadExpiryText(std::string_view text) {
    const std::optional<DateTime> parsed = DateTime::Parse(text);
    if (!parsed)
        return std::nullopt;
    // A text without a zone (written as local time) is taken as local time.
    if (parsed->Kind() == DateTimeKind::Unspecified)
        return parsed->WithKind(DateTimeKind::Local);
    // Both ways out give local time, the form in which CheckTimePassed compares the expiry with
    // Clock::Now().
    return parsed->ToLocalTime();
}
