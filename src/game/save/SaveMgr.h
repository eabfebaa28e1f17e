#pragma once
// Owner of the player's record. Load() runs once at start-up, before any other game code reads the
// record; from then on every change is made in place on Data and followed by Save().

#include "game/save/SaveData.h"

#include <cstddef>
#include <optional>
#include <string>

class SaveMgr {
public:
    SaveMgr() = delete;

    // The one in-memory record: empty until Load() ran, never empty afterwards.
    static std::optional<SaveData> Data;

    // The save file: the persistent data folder + "/Save_v10.Data", fixed when first asked for.
    static const std::string& FilePath();

    // How many unreadable save files are kept beside the save file at most.
    static constexpr std::size_t KeptUnreadableFiles = 3;

    // Makes Data available: the record of the save file, or (file missing or unreadable, both
    // errors logged) a new record that is written at once. Does nothing when Data is already set.
    // First removes the temporary files that interrupted writes left behind. A file that cannot
    // be read for any reason (corrupt, too large, not a regular file, no access) is never
    // destroyed: it is renamed to "Save_v10.Data.bad-<UTC time>" (the newest few are kept) before
    // the new record is written, and if even that fails it stays in place and this run does not
    // save. Values of a readable record that the game can never produce are clamped to the game's
    // range (SaveData::ClampToGameRange), each change logged as a warning.
    static void Load();

    // The record for reading and changing in place. Start-up loads it; when something asks before
    // that (a scene started on its own), the error is logged and Load() runs here.
    static SaveData& Record();

    // Writes Data to the save file. The file is replaced atomically: on failure (full disk, no
    // access) the previous file stays as it was, the error is logged and Data is unchanged.
    static void Save();

    // Whether the last Save() failed (full or read-only storage): the player's progress is not
    // being kept. The on-screen save notice tells the player; the log keeps the details.
    static bool SavingFails();

    // Forgets the record and the file path, as a new start of the application would (tests).
    static void ResetStaticState();
};
