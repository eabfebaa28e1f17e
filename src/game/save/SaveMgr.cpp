/*
 * Loads the one save record at start-up and writes it back on request, without ever replacing a
 * file it could not read. Load reads, decodes and clamps the record; if there is none to use, it
 * moves an unreadable file aside, starts a new record and saves it. Load and Save share the state
 * in State(): when the move fails, Load sets a flag there that makes each later Save of the run
 * refuse to write.
 */
#include "game/save/SaveMgr.h"

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/storage.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr std::string_view kFileName = "Save_v10.Data";
// An unreadable save file is kept beside the new one as "Save_v10.Data.bad-<UTC time>".
constexpr std::string_view kKeptSuffix = ".bad-";

// Resetting assigns a fresh SaveState, so a new member needs a default that describes the start of
// a run.
struct SaveState {
    std::optional<std::string> filePath;
    bool savingFails = false;
    // The unreadable file could not be kept aside; it stays where it is and is never written over.
    bool unreadableFileInPlace = false;
};

// A function-local static is built on first use, so it is ready even for a caller that runs during
// static initialisation.
SaveState& State() {
    static SaveState state;
    return state;
}

void LogSaveFailure(const std::string& reason) {
    Log::Error("Unable to save data!\nException: " + reason);
}

// "yyyyMMdd-HHmmss" of the current universal time.
std::string TimeStamp() {
    const DateTime now = Clock::UtcNow();
    char text[32];
    // Zero padding gives every part a fixed width (month 3 becomes "03"), which makes the order of
    // the texts the order of the times.
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(),
                  now.Day(), now.Hour(), now.Minute(), now.Second());
    return text;
}

// Removes the oldest kept files beyond SaveMgr::KeptUnreadableFiles (their names sort by time).
void PruneKeptFiles() {
    const std::string prefix = std::string(kFileName) + std::string(kKeptSuffix);
    std::vector<std::string> kept;
    for (const std::string& name : Storage::ListFolder(""))
        if (name.starts_with(prefix))
            kept.push_back(name);
    // Adding on the left avoids an unsigned subtraction that would wrap around with fewer than
    // three files. With five names and a limit of three, i takes 0 and 1, so two go.
    for (std::size_t i = 0; i + SaveMgr::KeptUnreadableFiles < kept.size(); ++i) {
        const StorageResult removed = Storage::Delete(kept[i]);
        if (!removed)
            Log::Warning("Could not remove an old unreadable save file: " + removed.Error);
    }
}

// Renames the unreadable save file aside so that the new record never replaces it. False when it
// could not be moved (it then stays in place, untouched).
bool KeepUnreadableFile(const std::string& path) {
    std::string kept = path + std::string(kKeptSuffix) + TimeStamp();
    // The stamp counts whole seconds, so two files kept within one second would share a name; the
    // later one gets "-2", "-3" and so on, up to "-99".
    for (int n = 2; Storage::Exists(kept) && n < 100; ++n)
        kept = path + std::string(kKeptSuffix) + TimeStamp() + "-" + std::to_string(n);
    const StorageResult moved = Storage::Move(path, kept);
    if (!moved) {
        Log::Error(
            "The unreadable save file could not be kept aside, so it stays where it is and "
            "this run does not save: " +
            moved.Error);
        return false;
    }
    Log::Warning("The unreadable save file was kept as " + kept);
    // Pruning waits until the move has worked, so the file just kept counts towards the limit and
    // a failed move costs no older file.
    PruneKeptFiles();
    return true;
}

}  // namespace

std::optional<SaveData> SaveMgr::Data;

// The returned reference points into the shared state, so it must not be held across
// ResetStaticState.
const std::string& SaveMgr::FilePath() {
    std::optional<std::string>& path = State().filePath;
    if (!path)
        path = Storage::DataFolder() + "/" + std::string(kFileName);
    return *path;
}

void SaveMgr::Load() {
    if (Data)
        return;

    for (const std::string& stale : Storage::RemoveStaleTemporaryFiles())
        Log::Warning("Removed a temporary file an interrupted save left behind: " + stale);

    const std::string& path = FilePath();
    if (Storage::Exists(path)) {
        std::string failure;
        if (const auto bytes = Storage::ReadAllBytes(path, &failure, FileLimits::SaveRecord)) {
            Nrbf::Result<SaveData> record = SaveData::Deserialize(*bytes);
            if (record) {
                // Data is set only here and in the fallback below, so an empty Data after the
                // attempt covers both a failed read and a failed decode.
                Data = std::move(*record.Value);
            } else {
                failure = "the save file holds no valid record: " + record.Error;
            }
        }
        if (!Data) {
            Log::Error("Failed to read file at filePath: " + path);
            Log::Error(failure);
            // This has to be settled before the Save() below, which would otherwise write the new
            // record over the unreadable file.
            State().unreadableFileInPlace = !KeepUnreadableFile(path);
        } else {
            // Clamping changes only the record in memory. The corrected values reach the file with
            // the next Save().
            for (const std::string& change : Data->ClampToGameRange())
                Log::Warning("Save record: " + change);
        }
    }

    if (!Data) {
        Data.emplace();
        Save();
    }
}

void SaveMgr::Save() {
    SaveState& state = State();
    if (!Data) {
        LogSaveFailure("there is no record to save before Load() has run");
        return;
    }
    // Only ResetStaticState clears this flag, so once it is set every Save() of the run ends here.
    if (state.unreadableFileInPlace) {
        state.savingFails = true;
        LogSaveFailure("the unreadable save file at " + FilePath() +
                       " could not be kept aside and is not written over");
        return;
    }
    // The bytes are complete before storage is touched, so a record that cannot be encoded leaves
    // the existing file alone.
    Nrbf::Result<std::vector<std::uint8_t>> bytes = Data->Serialize();
    if (!bytes) {
        state.savingFails = true;
        LogSaveFailure(bytes.Error);
        return;
    }
    const StorageResult written = Storage::WriteAllBytes(FilePath(), *bytes.Value);
    if (!written) {
        state.savingFails = true;
        LogSaveFailure(written.Error);
        return;
    }
    // The old flag is read before it is cleared, so the message appears once after a run of
    // failures and not after each ordinary save.
    if (state.savingFails)
        Log::Info("Saving works again: the record was written to " + FilePath());
    state.savingFails = false;
}

bool SaveMgr::SavingFails() {
    return State().savingFails;
}

SaveData& SaveMgr::Record() {
    if (!Data) {
        Log::Error("SaveMgr: the save record was not loaded; loading it now");
        Load();
    }
    // Load() leaves Data set on each of its paths, even if writing the file failed, so there is a
    // record to return.
    return *Data;
}

void SaveMgr::ResetStaticState() {
    Data.reset();
    State() = SaveState();
}
