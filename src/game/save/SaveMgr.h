#pragma once
// Owner of the player's record. Load() runs once at start-up, before any other game code reads the
// record; from then on every change is made in place on Data and followed by Save().

#include "game/save/SaveData.h"

#include <optional>
#include <string>

class SaveMgr {
public:
    SaveMgr() = delete;

    // The one in-memory record: empty until Load() ran, never empty afterwards.
    static std::optional<SaveData> Data;

    // The save file: the persistent data folder + "/Save_v10.Data", fixed when first asked for.
    static const std::string& FilePath();

    // Makes Data available: the record of the save file, or (file missing or unreadable, both
    // errors logged) a new record that is written at once. Does nothing when Data is already set.
    static void Load();

    // The record for reading and changing in place. Start-up loads it; when something asks before
    // that (a scene started on its own), the error is logged and Load() runs here.
    static SaveData& Record();

    // Writes Data to the save file. The file is replaced atomically: on failure (full disk, no
    // access) the previous file stays as it was, the error is logged and Data is unchanged.
    static void Save();

    // Forgets the record and the file path, as a new start of the application would (tests).
    static void ResetStaticState();
};
