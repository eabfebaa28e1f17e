// The cost of saving the player's record: SaveMgr::Save() (serialise, then replace the file
// atomically and durably) beside a plain write + fsync + rename + fsync of the folder of the same
// bytes, and the codec on its own. SaveBesidePlainWrite takes turns between the two in one loop,
// so that a busy disk slows both alike, and reports the medians (save_us, plain_us) and their
// ratio (save_to_plain).

#include "game/save/SaveMgr.h"
#include "platform/log.h"
#include "platform/storage.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

// The least a durable replacement of a file takes: write a temporary file, flush it, rename it
// over the old one and flush the folder, so that the rename survives a crash too.
bool PlainDurableWrite(const std::vector<std::uint8_t>& bytes, const std::string& path) {
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written =
        ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
        ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0)
        return false;
    const int folder = ::open(Folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    const bool synced = ::fsync(folder) == 0;
    return ::close(folder) == 0 && synced;
}

void PlainWriteFsyncRenameFsync(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = *TypicalRecord().Serialize().Value;
    const std::string path = Folder() + "/Plain.Data";
    for (auto _ : state) {
        if (!PlainDurableWrite(bytes, path)) {
            state.SkipWithError("plain write failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(PlainWriteFsyncRenameFsync)->UseRealTime();

double Median(std::vector<double> samples) {
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

void SaveBesidePlainWrite(benchmark::State& state) {
    Folder();
    SaveMgr::ResetStaticState();
    SaveMgr::Load();
    *SaveMgr::Data = TypicalRecord();
    const std::vector<std::uint8_t> bytes = *TypicalRecord().Serialize().Value;
    const std::string path = Folder() + "/Plain.Data";
    std::vector<double> save, plain;
    for (auto _ : state) {
        const auto a = std::chrono::steady_clock::now();
        SaveMgr::Save();
        const auto b = std::chrono::steady_clock::now();
        if (!PlainDurableWrite(bytes, path)) {
            state.SkipWithError("plain write failed");
            break;
        }
        const auto c = std::chrono::steady_clock::now();
        save.push_back(std::chrono::duration<double, std::micro>(b - a).count());
        plain.push_back(std::chrono::duration<double, std::micro>(c - b).count());
    }
    state.counters["save_us"] = Median(save);
    state.counters["plain_us"] = Median(plain);
    state.counters["save_to_plain"] = Median(plain) > 0 ? Median(save) / Median(plain) : 0;
}
BENCHMARK(SaveBesidePlainWrite)->UseRealTime();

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
