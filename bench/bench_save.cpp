// The cost of saving the player's record: SaveMgr::Save() (serialise, then replace the file
// atomically) beside a plain write + flush + rename of the same bytes, and the codec on its own.

#include "game/save/SaveMgr.h"
#include "platform/log.h"
#include "platform/storage.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A record in the middle of a long game: a few unlocks and three missions.
SaveData TypicalRecord() {
    SaveData data;
    data.LaunchCount = 40;
    data.Level = 57;
    data.Loops = 1;
    data.Currency = 12'345;
    data.UnlockProgress = 0.6f;
    data.SkinUnlocks = {0, 1, 2, 4, 7};
    data.HiveUnlocks = {0, 3};
    data.SpeedUpgrade = 9;
    data.StingUpgrade = 7;
    data.BaseUpgrade = 4;
    data.PlayerMissionData = {{2, 14, false}, {5, 3, false}, {8, 1, true}};
    return data;
}

// A temporary data folder for the whole run, removed at exit.
struct TemporaryDataFolder {
    std::string path;
    TemporaryDataFolder() {
        path = (std::filesystem::temp_directory_path() / "beeline-bench-XXXXXX").string();
        if (::mkdtemp(path.data()) == nullptr)
            std::abort();
        Storage::SetDataFolder(path);
        Log::SetEchoToStderr(false);
    }
    ~TemporaryDataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::string& Folder() {
    static const TemporaryDataFolder folder;
    return folder.path;
}

void SaveMgrSave(benchmark::State& state) {
    Folder();
    SaveMgr::ResetStaticState();
    SaveMgr::Load();
    *SaveMgr::Data = TypicalRecord();
    for (auto _ : state)
        SaveMgr::Save();
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(SaveMgr::Data->Serialize().Value->size()));
}
BENCHMARK(SaveMgrSave)->UseRealTime();

void PlainWriteFlushRename(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = *TypicalRecord().Serialize().Value;
    const std::string path = Folder() + "/Plain.Data";
    const std::string temporary = path + ".tmp";
    for (auto _ : state) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 ||
            ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::fsync(fd) != 0 || ::close(fd) != 0 ||
            std::rename(temporary.c_str(), path.c_str()) != 0) {
            state.SkipWithError("plain write failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(PlainWriteFlushRename)->UseRealTime();

void SerializeOnly(benchmark::State& state) {
    const SaveData data = TypicalRecord();
    for (auto _ : state)
        benchmark::DoNotOptimize(data.Serialize());
}
BENCHMARK(SerializeOnly);

void DeserializeOnly(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = *TypicalRecord().Serialize().Value;
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveData::Deserialize(bytes));
}
BENCHMARK(DeserializeOnly);

}  // namespace
