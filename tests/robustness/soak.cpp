// soak [FRAMES] [SEED] [DT] [--every-screen]: plays the real game in-process on the headless
// backend for FRAMES frames (default 100,000) of random input: taps and drags anywhere, taps on
// whatever buttons are on screen (the advertisements' close buttons among them), idle spells, dives
// at enemies and stretches of the autopilot, so that levels are won and lost and every screen is
// reached. The run is cut into starts of the application of 25,000 frames each on the same data
// folder; before each later start the record is moved to a random level of the table with some
// currency to spend and the unlock bar partly filled, as a player further along would have it. The
// phone services' stand-ins behave as on a phone with its application store; the ad network fills
// all or part of its requests, and its ads end at random: watched, closed early or failing.
// With --every-screen, a run that never showed one of the game's screens (the menu, play, the win
// and lose screens, the settings, skins, missions, hive upgrade and unlock offer screens, an
// interstitial and a rewarded ad over the game) fails too.
// After every frame it checks what must always hold:
// - the game manager's WrongTargetCount <= EliminatedTargetsCount <= AllTargetsCount, none
// negative;
// - the keys held are 0 to 3;
// - the save file on disk loads as a whole record;
// - nothing was logged as an error.
// Prints one summary line (frames, play time, levels won and lost, screens seen) and exits 0 when
// every check held; the first broken one ends the run with exit status 1.
//
// Stepping through every screen relies on the seed's draws; the default seed reaches them all.

#include "app/autopilot.h"
#include "app/engine_modules.h"
#include "app/introspection.h"
#include "backends/headless/headless_backend.h"
#include "engine/scene/engine.h"
#include "engine/sdk/browser_local.h"
#include "engine/sdk/local_ads.h"
#include "engine/sdk/store_review_local.h"
#include "game/flow/GameInit.h"
#include "game/flow/GameManager.h"
#include "game/level/Enemy.h"
#include "game/level/PlayerController.h"
#include "game/level/PlayerMoveController.h"
#include "game/save/SaveMgr.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/storage.h"
#include "platform/ui.h"
#include "support/game_statics.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr float kMaxTurn = 45;  // degrees a frame, as the autopilot turns at most

// What a run with --every-screen must have shown: the game's panels, and the ad network's
// full-screen ads by format.
const std::vector<std::string> kEveryScreen = {
    "UIPanelMenu",   "UIPanelGame",        "UIPanelWin",      "UIPanelLose",
    "UIPanelTop",    "UIPanelSettings",    "UIPanelSkins",    "UIPanelMissions",
    "UIPanelUnlock", "UIPanelHiveUpgrade", "ad:interstitial", "ad:rewarded"};

float Yaw(Vector3 direction) {
    return Mathf::Atan2(direction.x, direction.z) * Mathf::Rad2Deg;
}
float Pitch(Vector3 direction) {
    const float length = Vec3::Magnitude(direction);
    return length <= 1e-5f
               ? 0
               : -Mathf::Asin(Mathf::Clamp(direction.y / length, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

// Steers the bee into the nearest enemy through the pointer, as a careless player would (the
// autopilot flies around enemies, so without this no level would be lost). False while there is
// no bee to steer or no enemy.
bool SteerIntoAnEnemy(FrameDriver& pointer) {
    GameManager* manager = FindObjectOfType<GameManager>();
    PlayerController* bee = manager ? manager->PlayerController.Get() : nullptr;
    PlayerMoveController* steering = bee ? bee->PlayerMoveController.Get() : nullptr;
    if (!bee || bee->IsDead || !steering || !steering->IsActiveAndEnabled() ||
        !steering->AllowMovement())
        return false;
    const Transform& flying = bee->GetTransform();
    const Enemy* nearest = nullptr;
    for (const Enemy* enemy : FindObjectsOfType<Enemy>()) {
        if (!nearest || Vec3::Distance(enemy->GetTransform().Position(), flying.Position()) <
                            Vec3::Distance(nearest->GetTransform().Position(), flying.Position()))
            nearest = enemy;
    }
    if (!nearest)
        return false;
    const Vector2 centre(kWidth * 0.5f, kHeight * 0.5f);
    if (!pointer.PointerHeld()) {
        pointer.SetPointer(true, centre);
        return true;
    }
    const Vector3 wanted =
        nearest->GetTransform().Position() + Vector3(0, 1, 0) - flying.Position();
    const Vector3 nose = flying.Forward();
    const float turn = Mathf::Clamp(Mathf::DeltaAngle(Yaw(nose), Yaw(wanted)), -kMaxTurn, kMaxTurn);
    const float pitch =
        Mathf::Clamp(Pitch(wanted), PlayerMoveController::MinPitch, PlayerMoveController::MaxPitch);
    const float dive = Mathf::Clamp(pitch - Pitch(nose), -kMaxTurn, kMaxTurn);
    const Vector2 drag(steering->XRotSpeed != 0 ? turn / steering->XRotSpeed * kWidth : 0,
                       steering->YRotSpeed != 0 ? -dive / steering->YRotSpeed * kHeight : 0);
    const Vector2 next = pointer.PointerPosition() + drag;
    if (next.x < 60 || next.y < 60 || next.x > kWidth - 60 || next.y > kHeight - 60)
        pointer.SetPointer(false, pointer.PointerPosition());  // out of room: lift the finger
    else
        pointer.MovePointer(next);
    return true;
}

// What the whole run saw, over all its starts.
struct Stats {
    long long frames = 0;
    double playSeconds = 0;
    int taps = 0, drags = 0, buttonTaps = 0, wins = 0, losses = 0, pagesOpened = 0, starts = 0;
    std::set<std::string> screens;
    std::set<std::string> buttonsTapped;
    std::map<std::string, long long> framesIn;  // frames spent in each game state
};

// One start of the application, played until its frame budget is spent.
class Soak {
public:
    Soak(double dt, std::mt19937& random, Stats& stats)
        : backend_(engine_, dt), autopilot_(backend_), random_(random), stats_(stats) {
        ++stats_.starts;
        InstallEngineModules(engine_);
        // The social links would start the desktop's browser: count the pages instead.
        BrowserLocal::SetLauncher([this](const std::vector<std::string>&) {
            ++stats_.pagesOpened;
            return true;
        });
        engine_.SetScreenSize(kWidth, kHeight);
        // As on a phone with its application store: the review request gets its ticket.
        LocalStoreReview::Instance().Config().StoreAvailable = true;
        // Some starts have every ad request filled, others only part of them.
        LocalAdNetwork::Instance().Config().FillRate = Uniform(0, 1) == 0 ? 1.0f : 0.6f;
        GameInit::RegisterBoot();
        SceneManager::LoadScene("Splash");
    }

    ~Soak() {
        BrowserLocal::SetLauncher({});
        stats_.playSeconds += backend_.RealTime();
    }

    // Runs until the whole run has had `frames` frames; false at the first broken check (reported
    // on standard error).
    bool Run(long long frames) {
        while (stats_.frames < frames) {
            if (!Act(frames))
                return false;
        }
        return true;
    }

private:
    // The chances (in percent, summing to 100) of a tap, a drag, a button tap, an idle spell and
    // a stretch of the autopilot in each game state: a player mostly taps in the menu, steers in
    // flight and presses buttons on the end screens.
    struct Mix {
        int Tap, Drag, Button, Idle, Reckless, Autopilot;
    };
    static Mix MixOf(const std::string& state) {
        if (state == "MenuState")
            return {40, 10, 30, 20, 0, 0};
        if (state == "GameState")
            return {8, 30, 4, 8, 15, 35};
        if (state == "EndState")
            return {20, 5, 55, 20, 0, 0};
        return {15, 25, 12, 15, 5, 28};
    }

    // One random action of a player, a few frames long.
    bool Act(long long limit) {
        // How the next full-screen ad ends: mostly watched, sometimes closed early or failing.
        if (Uniform(0, 19) == 0) {
            static constexpr LocalAdOutcome kOutcomes[] = {
                LocalAdOutcome::Complete, LocalAdOutcome::Complete, LocalAdOutcome::Close,
                LocalAdOutcome::Fail};
            LocalAdNetwork::Instance().SetNextOutcome(kOutcomes[Uniform(0, 3)]);
        }
        const Mix mix = MixOf(lastState_);
        int roll = Uniform(0, 99);
        const auto pick = [&](int chance) {
            roll -= chance;
            return roll < 0;
        };
        if (pick(mix.Tap)) {
            ++stats_.taps;
            const Vector2 at = Anywhere();
            backend_.SetPointer(true, at);
            if (!Frame())
                return false;
            backend_.SetPointer(false, at);
            return Frame();
        }
        if (pick(mix.Drag)) {
            ++stats_.drags;
            Vector2 at = Anywhere();
            backend_.SetPointer(true, at);
            for (int i = Uniform(1, 40); i > 0 && stats_.frames < limit; --i) {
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
        if (pick(mix.Button)) {
            const std::vector<std::string> buttons = VisibleButtons();
            if (buttons.empty())
                return Frame();
            const std::string& name = buttons[Uniform(0, static_cast<int>(buttons.size()) - 1)];
            const std::optional<Vector2> centre = EventSystem::ElementCenter(name);
            if (!centre)
                return Frame();
            ++stats_.buttonTaps;
            stats_.buttonsTapped.insert(name);
            backend_.SetPointer(true, *centre);
            if (!Frame())
                return false;
            backend_.SetPointer(false, *centre);
            return Frame();
        }
        if (pick(mix.Idle)) {
            for (int i = Uniform(1, 90); i > 0 && stats_.frames < limit; --i) {
                if (!Frame())
                    return false;
            }
            return true;
        }
        if (pick(mix.Reckless)) {
            for (int i = Uniform(30, 400); i > 0 && stats_.frames < limit; --i) {
                if (!SteerIntoAnEnemy(backend_))
                    break;
                if (!Frame())
                    return false;
            }
            backend_.SetPointer(false, backend_.PointerPosition());
            return Frame();
        }
        // The autopilot for a while, so that levels are won, not only lost or abandoned.
        autopilot_.SetEnabled(true);
        for (int i = Uniform(60, 900); i > 0 && stats_.frames < limit; --i) {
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
        ++stats_.frames;
        return Check();
    }

    bool Fail(const std::string& what) const {
        std::cerr << "soak: frame " << stats_.frames << ": " << what << "\n";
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
                stats_.screens.insert(it.key());
        }
        const LocalAdNetwork& ads = LocalAdNetwork::Instance();
        if (ads.IsShowingFullscreenAd())
            stats_.screens.insert("ad:" + ads.ShowingFormat());
        if (ads.BannerShowing())
            stats_.screens.insert("ad:banner");
        const std::optional<std::string> state = introspection_.CurrentState();
        if (state && *state == "EndState" && lastState_ != "EndState") {
            if (panels.value("UIPanelWin", false) || record.Value->Level > levelBefore_)
                ++stats_.wins;
            else
                ++stats_.losses;
        }
        if (state && *state == "GameState" && lastState_ != "GameState")
            levelBefore_ = record.Value->Level;
        if (state)
            lastState_ = *state;
        ++stats_.framesIn[state.value_or("none")];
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
    std::mt19937& random_;
    Stats& stats_;
    int levelBefore_ = 0;
    std::string lastState_;
};

void Report(const Stats& stats, double dt, double seconds) {
    std::string screens;
    for (const std::string& name : stats.screens)
        screens += (screens.empty() ? "" : ", ") + name;
    std::string states;
    for (const auto& [name, count] : stats.framesIn)
        states += (states.empty() ? "" : ", ") + name + " " +
                  std::to_string(count * 100 / std::max(stats.frames, 1LL)) + "%";
    std::printf(
        "soak: %lld frames in %d starts (%.0f s of play at %.4f s a frame), %d levels won, "
        "%d lost, %d taps, %d drags, %d button taps (%zu different), %d web pages asked "
        "for, frames by state: %s, screens seen: %s; %.1f s\n",
        stats.frames, stats.starts, stats.playSeconds, dt, stats.wins, stats.losses, stats.taps,
        stats.drags, stats.buttonTaps, stats.buttonsTapped.size(), stats.pagesOpened,
        states.c_str(), screens.c_str(), seconds);
}

// Before a later start: the record at a random level of the table, with currency to spend and
// the unlock bar filled part of the way.
void MoveAlong(std::mt19937& random) {
    SaveMgr::ResetStaticState();
    SaveMgr::Load();
    SaveData& save = *SaveMgr::Data;
    save.Level = std::uniform_int_distribution<int>(3, 29)(random);
    save.Currency += std::uniform_int_distribution<int>(0, 4000)(random);
    save.UnlockProgress = std::uniform_real_distribution<float>(0.5f, 0.95f)(random);
    SaveMgr::Save();
}

// The screens of kEveryScreen the run never showed, comma-separated; empty when it showed all.
std::string ScreensMissed(const Stats& stats) {
    std::string missed;
    for (const std::string& name : kEveryScreen) {
        if (!stats.screens.contains(name))
            missed += (missed.empty() ? "" : ", ") + name;
    }
    return missed;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args;
    bool everyScreen = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--every-screen")
            everyScreen = true;
        else
            args.emplace_back(argv[i]);
    }
    const long long frames = args.size() > 0 ? std::atoll(std::string(args[0]).c_str()) : 100'000;
    const unsigned seed =
        args.size() > 1 ? static_cast<unsigned>(std::atoi(std::string(args[1]).c_str())) : 1;
    const double dt = args.size() > 2 ? std::atof(std::string(args[2]).c_str()) : 1.0 / 60.0;
    if (frames <= 0 || !(dt > 0 && dt <= 0.1) || args.size() > 3) {
        std::cerr << "usage: soak [FRAMES] [SEED] [DT] [--every-screen]\n";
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
    std::mt19937 random(seed);
    Stats stats;
    const auto started = std::chrono::steady_clock::now();
    constexpr long long kFramesPerStart = 25'000;
    bool held = true;
    while (held && stats.frames < frames) {
        ResetGameStatics();
        if (stats.starts > 0)
            MoveAlong(random);
        Log::Clear();
        Soak soak(dt, random, stats);
        held = soak.Run(std::min(frames, stats.frames + kFramesPerStart));
    }
    ResetGameStatics();
    Report(stats, dt,
           std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    if (held && everyScreen) {
        if (const std::string missed = ScreensMissed(stats); !missed.empty()) {
            std::cerr << "soak: screens never shown: " << missed << "\n";
            return 1;
        }
    }
    return held ? 0 : 1;
}
