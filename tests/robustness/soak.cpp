// soak [FRAMES] [SEED] [DT]: plays the real game in-process on the headless backend for FRAMES
// frames (default 100,000) of random input: taps and drags anywhere, taps on whatever buttons are
// on screen, idle spells and stretches of the autopilot, so that levels are won and lost and every
// screen is reached. After every frame it checks what must always hold:
// - the game manager's WrongTargetCount <= EliminatedTargetsCount <= AllTargetsCount, none
// negative;
// - the keys held are 0 to 3;
// - the save file on disk loads as a whole record;
// - nothing was logged as an error.
// Prints one summary line (frames, play time, levels won and lost, screens seen) and exits 0 when
// every check held; the first broken one ends the run with exit status 1.

#include "app/autopilot.h"
#include "app/engine_modules.h"
#include "app/introspection.h"
#include "backends/headless/headless_backend.h"
#include "engine/scene/engine.h"
#include "game/flow/GameInit.h"
#include "game/save/SaveMgr.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/storage.h"
#include "platform/ui.h"

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

class Soak {
public:
    Soak(double dt, unsigned seed) : backend_(engine_, dt), autopilot_(backend_), random_(seed) {
        InstallEngineModules(engine_);
        engine_.SetScreenSize(kWidth, kHeight);
        GameInit::RegisterBoot();
        SceneManager::LoadScene("Splash");
    }

    // Runs `frames` frames; false at the first broken check (reported on standard error).
    bool Run(long long frames) {
        while (frames_ < frames) {
            if (!Act(frames))
                return false;
        }
        return true;
    }

    void Report(double seconds) const {
        std::string screens;
        for (const std::string& name : screens_)
            screens += (screens.empty() ? "" : ", ") + name;
        std::printf(
            "soak: %lld frames (%.0f s of play at %.4f s a frame), %d levels won, %d lost, "
            "%d taps, %d drags, %d button taps (%zu different), screens seen: %s; %.1f s\n",
            frames_, backend_.RealTime(), backend_.FrameSeconds(), wins_, losses_, taps_, drags_,
            buttonTaps_, buttonsTapped_.size(), screens.c_str(), seconds);
    }

private:
    // One random action of a player, a few frames long.
    bool Act(long long limit) {
        const int roll = Uniform(0, 99);
        if (roll < 15) {
            ++taps_;
            const Vector2 at = Anywhere();
            backend_.SetPointer(true, at);
            if (!Frame())
                return false;
            backend_.SetPointer(false, at);
            return Frame();
        }
        if (roll < 45) {
            ++drags_;
            Vector2 at = Anywhere();
            backend_.SetPointer(true, at);
            for (int i = Uniform(1, 40); i > 0 && frames_ < limit; --i) {
                if (!Frame())
                    return false;
                at.x = std::clamp(at.x + static_cast<float>(Uniform(-80, 80)), 0.0f, 1.0f * kWidth);
                at.y =
                    std::clamp(at.y + static_cast<float>(Uniform(-80, 80)), 0.0f, 1.0f * kHeight);
                backend_.MovePointer(at);
            }
            backend_.SetPointer(false, at);
            return Frame();
        }
        if (roll < 57) {
            const std::vector<std::string> buttons = VisibleButtons();
            if (buttons.empty())
                return Frame();
            const std::string& name = buttons[Uniform(0, static_cast<int>(buttons.size()) - 1)];
            const std::optional<Vector2> centre = EventSystem::ElementCenter(name);
            if (!centre)
                return Frame();
            ++buttonTaps_;
            buttonsTapped_.insert(name);
            backend_.SetPointer(true, *centre);
            if (!Frame())
                return false;
            backend_.SetPointer(false, *centre);
            return Frame();
        }
        if (roll < 72) {
            for (int i = Uniform(1, 90); i > 0 && frames_ < limit; --i) {
                if (!Frame())
                    return false;
            }
            return true;
        }
        // The autopilot for a while, so that levels are won, not only lost or abandoned.
        autopilot_.SetEnabled(true);
        for (int i = Uniform(60, 900); i > 0 && frames_ < limit; --i) {
            autopilot_.BeforeFrame();
            if (!Frame())
                return false;
        }
        autopilot_.SetEnabled(false);
        autopilot_.BeforeFrame();
        return Frame();
    }

    // The names of the buttons a player could tap now: active, enabled and interactable.
    static std::vector<std::string> VisibleButtons() {
        std::vector<std::string> names;
        for (const Button* button : FindObjectsOfType<Button>()) {
            if (button->IsActiveAndEnabled() && button->IsInteractable())
                names.push_back(button->Name());
        }
        return names;
    }

    bool Frame() {
        backend_.Frame();
        ++frames_;
        return Check();
    }

    bool Fail(const std::string& what) const {
        std::cerr << "soak: frame " << frames_ << ": " << what << "\n";
        return false;
    }

    bool Check() {
        for (const LogEntry& entry : Log::Entries()) {
            if (entry.Level == LogLevel::Error)
                return Fail("error logged: " + entry.Text);
        }
        Log::Clear();
        const nlohmann::json game = introspection_.Game();
        if (game.is_object()) {
            const int all = game.at("AllTargetsCount");
            const int eliminated = game.at("EliminatedTargetsCount");
            const int wrong = game.at("WrongTargetCount");
            if (wrong < 0 || wrong > eliminated || eliminated > all)
                return Fail("counts out of order: " + game.dump());
        }
        if (SaveMgr::Data && (SaveMgr::Data->KeysCollected < 0 || SaveMgr::Data->KeysCollected > 3))
            return Fail("keys held: " + std::to_string(SaveMgr::Data->KeysCollected));
        std::string error;
        const auto bytes =
            Storage::ReadAllBytes(SaveMgr::FilePath(), &error, FileLimits::SaveRecord);
        if (!bytes)
            return Fail("the save file cannot be read: " + error);
        const auto record = SaveData::Deserialize(*bytes);
        if (!record)
            return Fail("the save file does not load: " + record.Error);

        const nlohmann::json panels = introspection_.Panels();
        for (auto it = panels.begin(); it != panels.end(); ++it) {
            if (it.value() == true)
                screens_.insert(it.key());
        }
        const std::optional<std::string> state = introspection_.CurrentState();
        if (state && *state == "EndState" && lastState_ != "EndState") {
            if (panels.value("UIPanelWin", false) || record.Value->Level > levelBefore_)
                ++wins_;
            else
                ++losses_;
        }
        if (state && *state == "GameState" && lastState_ != "GameState")
            levelBefore_ = record.Value->Level;
        if (state)
            lastState_ = *state;
        return true;
    }

    int Uniform(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }
    Vector2 Anywhere() {
        return {static_cast<float>(Uniform(0, kWidth)), static_cast<float>(Uniform(0, kHeight))};
    }

    Engine engine_;
    HeadlessBackend backend_;
    Autopilot autopilot_;
    Introspection introspection_ = MakeGameIntrospection();
    std::mt19937 random_;
    long long frames_ = 0;
    int taps_ = 0, drags_ = 0, buttonTaps_ = 0, wins_ = 0, losses_ = 0;
    int levelBefore_ = 0;
    std::string lastState_;
    std::set<std::string> screens_;
    std::set<std::string> buttonsTapped_;
};

}  // namespace

int main(int argc, char** argv) {
    const long long frames = argc > 1 ? std::atoll(argv[1]) : 100'000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1;
    const double dt = argc > 3 ? std::atof(argv[3]) : 1.0 / 60.0;
    if (frames <= 0 || !(dt > 0 && dt <= 0.1)) {
        std::cerr << "usage: soak [FRAMES] [SEED] [DT]\n";
        return 2;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "beeline-soak-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "soak: cannot make a temporary folder\n";
        return 1;
    }
    Storage::SetDataFolder(pattern);
    Log::SetEchoToStderr(false);
    Random::InitState(seed);
    const auto started = std::chrono::steady_clock::now();
    bool held = false;
    {
        Soak soak(dt, seed);
        held = soak.Run(frames);
        soak.Report(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return held ? 0 : 1;
}
