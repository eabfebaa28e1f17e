#include "game/save/SaveMgr.h"

#include "platform/log.h"
#include "platform/storage.h"

namespace {

std::optional<std::string>& CachedFilePath() {
    static std::optional<std::string> path;
    return path;
}

void LogSaveFailure(const std::string& reason) {
    Log::Error("Unable to save data!\nException: " + reason);
}

}  // namespace

std::optional<SaveData> SaveMgr::Data;

const std::string& SaveMgr::FilePath() {
    std::optional<std::string>& path = CachedFilePath();
    if (!path)
        path = Storage::DataFolder() + "/Save_v10.Data";
    return *path;
}

void SaveMgr::Load() {
    if (Data)
        return;

    const std::string& path = FilePath();
    if (Storage::Exists(path)) {
        std::string failure;
        if (const auto bytes = Storage::ReadAllBytes(path, &failure)) {
            Nrbf::Result<SaveData> record = SaveData::Deserialize(*bytes);
            if (record) {
                Data = std::move(*record.Value);
            } else {
                failure = "the save file holds no valid record: " + record.Error;
            }
        }
        if (!Data) {
            Log::Error("Failed to read file at filePath: " + path);
            Log::Error(failure);
        }
    }

    if (!Data) {
        Data.emplace();
        Save();
    }
}

void SaveMgr::Save() {
    if (!Data) {
        LogSaveFailure("there is no record to save before Load() has run");
        return;
    }
    Nrbf::Result<std::vector<std::uint8_t>> bytes = Data->Serialize();
    if (!bytes) {
        LogSaveFailure(bytes.Error);
        return;
    }
    const StorageResult written = Storage::WriteAllBytes(FilePath(), *bytes.Value);
    if (!written)
        LogSaveFailure(written.Error);
}

SaveData& SaveMgr::Record() {
    if (!Data) {
        Log::Error("SaveMgr: the save record was not loaded; loading it now");
        Load();
    }
    return *Data;
}

void SaveMgr::ResetStaticState() {
    Data.reset();
    CachedFilePath().reset();
}
