#pragma once
// A boot scene of its own holding the shipped mission catalogue (data/missions.json), the save
// record loaded, and the wall clock pinned, so that draws, expiries and the per-second tick can be
// followed to the tick.

#include <filesystem>
#include <string>
#include <vector>

#include "game/progression/MissionController.h"
#include "game/save/SaveMgr.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/storage.h"
#include "unit/game/flow/game_fixture.h"

class MissionTest : public GameTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameTest::SetUp());
        std::filesystem::create_directories(assets_ / "data");
        std::filesystem::copy_file(
            std::filesystem::path(BEELINE_SOURCE_DIR) / "assets" / "data" / "missions.json",
            assets_ / "data" / "missions.json");
        Clock::SetFixed(DateTime(2024, 3, 7, 12, 0, 0, 0, DateTimeKind::Local));
        Random::InitState(11);
        SaveMgr::Load();
    }

    void TearDown() override {
        Clock::UseSystem();
        GameTest::TearDown();
    }

    // Loads a scene holding the catalogue, as the boot scene does; the controller is created.
    MissionController& LoadCatalogue(const std::string& scene = "Boot") {
        LoadSceneFile(
            scene,
            R"({"objects": [{"prefab": "data/missions.json", "name": "MissionController"}]})");
        MissionController* controller = FindObjectOfType<MissionController>();
        EXPECT_NE(controller, nullptr);
        return *controller;
    }

    static SaveData& Save() { return *SaveMgr::Data; }
    static std::vector<int> SavedIds() {
        std::vector<int> ids;
        for (const PlayerMissionData& mission : Save().PlayerMissionData)
            ids.push_back(mission.Id);
        return ids;
    }
    static std::string StoredExpiry() {
        return Settings::GetString(
            MissionController::KeyOf(MissionController::TimeStamp::MISSIONEXPIREDTIME));
    }
    static void StoreExpiry(const std::string& text) {
        MissionController::SetUpTimeStamp(MissionController::TimeStamp::MISSIONEXPIREDTIME, text);
    }
    // The moment the stored text names, in ticks; -1 when it cannot be read.
    static std::int64_t StoredTicks() {
        const auto moment = MissionController::ReadExpiryText(StoredExpiry());
        return moment ? moment->Ticks() : -1;
    }
    static std::int64_t TicksFromNow(TimeSpan span) { return (Clock::Now() + span).Ticks(); }
};
