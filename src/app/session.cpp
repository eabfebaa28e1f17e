/*
 * Carries a run as one coroutine: Play loads the first scene, feeds the script's commands to
 * Execute one by one, then plays on for the asked frames or takes live commands until the player
 * leaves. Execute turns a command into pointer input, frames, rules or settings, and suspends
 * after each frame through Frame, so whoever drives the task regains control there. ApplyRules and
 * Execute call each other, with applyingRules_ stopping the recursion. Command only queues; Dump
 * reads the game through the introspection callbacks and the platform classes.
 */
#include "app/session.h"

#include <filesystem>
#include <iostream>

#include "engine/scene/lifecycle.h"
#include "engine/sdk/local_ads.h"
#include "platform/clock.h"
#include "platform/debug_console.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/storage.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace {

// The boot scene when the build has one, else the first scene there is.
std::string FirstScene() {
    const auto names = SceneManager::SceneNames();
    for (const auto& name : names) {
        if (name == "Splash")
            return name;
    }
    // The empty string tells Play that there is nothing to load.
    return names.empty() ? std::string() : names.front();
}

// Every active text widget in hierarchy order, with the text as the game set it.
nlohmann::json ActiveTexts() {
    auto texts = nlohmann::json::array();
    for (GameObject* root : SceneRoots()) {
        VisitHierarchy(*root, [&](GameObject& object) {
            if (!object.ActiveInHierarchy())
                return false;
            for (Text* text : object.GetComponents<Text>()) {
                // A widget can be switched off on an active object, so it is tested apart from the
                // object.
                if (text->IsActiveAndEnabled()) {
                    texts.push_back({{"object", object.Name()}, {"text", text->GetText()}});
                }
            }
            return true;
        });
    }
    return texts;
}

// An empty std::function throws when called, so a part the game does not provide becomes null.
nlohmann::json OrNull(const std::function<nlohmann::json()>& part) {
    return part ? part() : nlohmann::json(nullptr);
}

}  // namespace

// Options, engine and driver are kept as references and must outlive the session; only the
// introspection is owned.
Session::Session(const CommandLine& options, Introspection introspection, Engine& engine,
                 FrameDriver& driver)
    : options_(options),
      introspection_(std::move(introspection)),
      engine_(engine),
      backend_(driver) {}

// The frame has already run when this returns; the co_await on the result only suspends the
// caller. The autopilot goes first, so that what it does counts for this frame.
std::suspend_always Session::Frame() {
    autopilot_.BeforeFrame();
    backend_.Frame();
    return {};
}

int Session::Run() {
    return Play().RunToEnd();
}

// Takes the whole text or nothing: a parse error leaves the queue as it was. Only Play's
// interactive loop takes commands from the queue.
bool Session::Command(const std::string& line, std::string& error) {
    ParsedScript parsed = ParseScript(line);
    if (!parsed.Error.empty()) {
        error = parsed.Error;
        return false;
    }
    for (auto& command : parsed.Commands)
        live_.push_back(std::move(command));
    return true;
}

FrameTask<int> Session::Play() {
    ParsedScript script;
    if (options_.Script) {
        // The script is read before a scene loads, so a bad one ends the run with status 1 before
        // its first frame.
        script = ReadScript(std::filesystem::absolute(*options_.Script).string());
        if (!script.Error.empty()) {
            std::cerr << script.Error << "\n";
            co_return 1;
        }
    }

    const std::string first = FirstScene();
    if (first.empty()) {
        Log::Error("No scene to start: the assets folder " + Storage::AssetsFolder() +
                   " holds no scenes");
    } else {
        SceneManager::LoadScene(first);
    }
    co_await Frame();  // the boot scene loads in frame 1

    for (const auto& command : script.Commands) {
        std::string error;
        // A failing command ends the run at once with status 1, skipping the extra frames and the
        // final dump.
        if (!co_await Execute(command, error)) {
            std::cerr << "script:" << command.Line << ": " << error << "\n";
            engine_.Shutdown();
            co_return 1;
        }
        // A quit is no error: the remaining commands are dropped, but the dump and the shutdown
        // below still happen.
        if (engine_.QuitRequested())
            break;
    }
    auto running = [&] { return !engine_.QuitRequested() && !backend_.CloseRequested(); };
    // A frame count takes precedence over interactive play and comes on top of the script: the
    // boot frame, a script of "frames 5" and a count of 10 make 16 frames.
    if (options_.Frames) {
        for (int i = 0; i < *options_.Frames && running(); ++i)
            co_await Frame();
    } else if (backend_.Interactive()) {
        while (running()) {
            if (live_.empty()) {
                co_await Frame();
                continue;
            }
            // A command given while the game runs: its error is told and the game goes on.
            const ScriptCommand command = std::move(live_.front());
            // Execute may suspend for many frames, during which Command can add to the queue. The
            // command was therefore moved into this coroutine first, and its entry can go.
            live_.pop_front();
            std::string error;
            if (!co_await Execute(command, error))
                std::cerr << "command: " << error << "\n";
        }
    }

    int status = 0;
    // The dump has to come before Shutdown, while the game's state is still there to read. A
    // failed write changes the exit status but not the shutdown.
    if (options_.DumpState) {
        std::string error;
        if (!WriteDump(*options_.DumpState, error)) {
            std::cerr << "beeline: " << error << "\n";
            status = 1;
        }
    }
    engine_.Shutdown();
    co_return status;
}

// Gives the plain test; Negated is left to the overload for commands.
bool Session::Holds(const ScriptCondition& condition) const {
    if (condition.Kind == "scene")
        return SceneManager::ActiveSceneName() == condition.Name;
    if (condition.Kind == "state") {
        const auto state =
            introspection_.CurrentState ? introspection_.CurrentState() : std::nullopt;
        return state && *state == condition.Name;
    }
    if (condition.Kind == "ui") {
        // The same lookup as tap-ui, so both agree on which elements exist.
        const auto centre = introspection_.UiElementCentre
                                ? introspection_.UiElementCentre(condition.Name)
                                : EventSystem::ElementCenter(condition.Name);
        return centre.has_value();
    }
    // panel TYPE open|closed
    const auto panels = OrNull(introspection_.Panels);
    // A panel the game does not list counts as closed, so "panel NAME closed" holds for it. The
    // contains test must come first: a const json object may not be indexed by a missing key.
    const bool open =
        panels.is_object() && panels.contains(condition.Name) && panels[condition.Name].get<bool>();
    return condition.Open == open;
}

bool Session::Holds(const ScriptCommand& command) const {
    for (const ScriptCondition& condition : command.Conditions) {
        // A condition fails when its test equals Negated: "not scene Main" while Main is active
        // gives true == true, so the command does not hold. Without conditions the result is true.
        if (Holds(condition) == condition.Negated)
            return false;
    }
    return true;
}

FrameTask<bool> Session::ApplyRules(std::string& error) {
    // A rule's command such as "frames 5" comes back here through Execute; this ends the recursion
    // and lets its frames run.
    if (applyingRules_)
        co_return true;
    applyingRules_ = true;
    // A rule's command cannot change the rules: 'if' and 'when' do not nest.
    for (std::size_t i = 0; i < rules_.size(); ++i) {
        const bool holds = Holds(rules_[i].Command);
        // Only the change from false to true fires. Looks that give false, true, true, false, true
        // fire at the second and the fifth. Held starts false, so a rule whose conditions already
        // hold fires at its first look.
        const bool rising = holds && !rules_[i].Held;
        // Stored before the command runs, so the next look compares with the moment of firing,
        // whatever the command changes.
        rules_[i].Held = holds;
        if (!rising)
            continue;
        const ScriptCommand then = *rules_[i].Command.Then;
        if (!co_await Execute(then, error)) {
            // The caller prints the line of the command that was running, so the rule's own line
            // is added here.
            error =
                "(the 'when' rule of line " + std::to_string(rules_[i].Command.Line) + ") " + error;
            // Must be reset on failure too: an error in a live command does not end the run, and a
            // flag left set would silence the rules from then on.
            applyingRules_ = false;
            co_return false;
        }
    }
    applyingRules_ = false;
    co_return true;
}

// Returns false with `error` set when the command fails. Both arguments are references used across
// suspensions, so the caller must keep them alive until the task is done.
FrameTask<bool> Session::Execute(const ScriptCommand& command, std::string& error) {
    const std::string& verb = command.Verb;
    const Vector2 at{static_cast<float>(command.X), static_cast<float>(command.Y)};
    // A wait in seconds runs at most as many frames as the largest frame count, whatever --dt is.
    const auto tooManyFrames = [&](long long frames) {
        if (frames <= static_cast<long long>(ScriptLimits::MaxFrames))
            return false;
        error = verb + " would run more than " +
                std::to_string(static_cast<long long>(ScriptLimits::MaxFrames)) +
                " frames at this frame time";
        return true;
    };
    if (verb == "frames") {
        const auto count = static_cast<long long>(command.Number);
        // Frames run by a rule's command are not counted here: "frames 10" during which a rule
        // runs "frames 5" once takes 15. A quit ends the loop early without an error.
        for (long long i = 0; i < count && !engine_.QuitRequested(); ++i) {
            if (!co_await ApplyRules(error))
                co_return false;
            co_await Frame();
        }
    } else if (verb == "seconds") {
        // The small margin absorbs rounding: ten steps of 0.1 add up to 0.9999999999999999, which
        // would cost "seconds 1" an eleventh frame. Time spent in rule commands counts towards the
        // wait.
        const double end = backend_.RealTime() + command.Number - 1e-9;
        for (long long frames = 0; backend_.RealTime() < end && !engine_.QuitRequested();
             ++frames) {
            if (tooManyFrames(frames))
                co_return false;
            if (!co_await ApplyRules(error))
                co_return false;
            co_await Frame();
        }
    } else if (verb == "tap") {
        // Press and release each need their own frame; set back to back, the release would replace
        // the press before a frame had run with it.
        backend_.SetPointer(true, at);
        co_await Frame();
        backend_.SetPointer(false, at);
        co_await Frame();
    } else if (verb == "press") {
        // The pointer stays down after this command, which is what a later move requires.
        backend_.SetPointer(true, at);
        co_await Frame();
    } else if (verb == "move") {
        if (!backend_.PointerHeld()) {
            error = "move needs a pressed pointer (press first)";
            co_return false;
        }
        backend_.MovePointer(at);
        co_await Frame();
    } else if (verb == "release") {
        backend_.SetPointer(false, backend_.PointerPosition());
        co_await Frame();
    } else if (verb == "tap-ui") {
        const auto& name = command.Args[0];
        const auto centre = introspection_.UiElementCentre ? introspection_.UiElementCentre(name)
                                                           : EventSystem::ElementCenter(name);
        if (!centre) {
            error = "no active UI element named '" + name + "'";
            co_return false;
        }
        // The release uses the centre found before the press, even if the element moves or
        // vanishes in between.
        backend_.SetPointer(true, *centre);
        co_await Frame();
        backend_.SetPointer(false, *centre);
        co_await Frame();
    } else if (verb == "until") {
        const double deadline = backend_.RealTime() + command.Number;
        for (long long frames = 0;; ++frames) {
            if (tooManyFrames(frames))
                co_return false;
            if (!co_await ApplyRules(error))
                co_return false;
            // Tested before the deadline and before a frame runs: conditions that already hold
            // cost no frame, and ones that come true just at the deadline still succeed. A quit
            // while waiting is reported as a timeout.
            if (Holds(command))
                break;
            if (backend_.RealTime() >= deadline || engine_.QuitRequested()) {
                std::string what;
                // The last word is the timeout, the others the conditions: "scene Main 5" gives
                // "timed out after 5 s waiting for scene Main".
                for (std::size_t i = 0; i + 1 < command.Args.size(); ++i)
                    what += (i ? " " : "") + command.Args[i];
                error = "timed out after " + command.Args.back() + " s waiting for " + what;
                co_return false;
            }
            co_await Frame();
        }
    } else if (verb == "if") {
        // Looks once, without waiting; conditions that do not hold skip the command and count as
        // success.
        if (Holds(command))
            co_return co_await Execute(*command.Then, error);
    } else if (verb == "when") {
        // A 'when' without a command removes all rules. Otherwise the rule is only stored, and
        // first looked at before the next frame of a waiting command.
        if (command.Then)
            rules_.push_back({command, false});
        else
            rules_.clear();
    } else if (verb == "autopilot") {
        autopilot_.SetEnabled(command.Args[0] == "on");
    } else if (verb == "clock") {
        Clock::Advance(TimeSpan::FromSeconds(command.ClockSeconds));
    } else if (verb == "ads") {
        LocalAdNetwork& network = LocalAdNetwork::Instance();
        if (command.Args[0] == "fill") {
            network.SetFill(command.Args[1] == "on");
        } else if (command.Args[1] == "close") {
            network.SetNextOutcome(LocalAdOutcome::Close);
        } else if (command.Args[1] == "fail") {
            network.SetNextOutcome(LocalAdOutcome::Fail);
        } else {
            network.SetNextOutcome(LocalAdOutcome::Complete);
        }
    } else if (verb == "dump") {
        co_return WriteDump(command.Args[0], error);
    } else if (verb == "debug" || verb == "debug-set") {
        // A debug console entry by its name or display name, which may hold spaces.
        const std::size_t nameWords = command.Args.size() - (verb == "debug-set" ? 1 : 0);
        // For debug-set the last word is the value and the rest the name: "debug-set Player Speed
        // 5" sets "Player Speed" to "5".
        std::string name;
        for (std::size_t i = 0; i < nameWords; ++i)
            name += (i ? " " : "") + command.Args[i];
        const bool done = verb == "debug" ? DebugConsole::InvokeAction(name)
                                          : DebugConsole::SetProperty(name, command.Args.back());
        if (!done) {
            error = verb == "debug" ? "no debug console action '" + name + "'"
                                    : "the debug console property '" + name + "' refused '" +
                                          command.Args.back() + "'";
            co_return false;
        }
    }
    co_return true;
}

// Parts the game does not provide become null, false or an empty container, so the top-level keys
// stay the same for a reader of the dump.
nlohmann::json Session::Dump() const {
    nlohmann::json dump;
    dump["frame"] = backend_.FramesRun();
    dump["time"] = backend_.RealTime();
    dump["scene"] = SceneManager::ActiveSceneName();
    const auto state = introspection_.CurrentState ? introspection_.CurrentState() : std::nullopt;
    dump["state"] = state ? nlohmann::json(*state) : nlohmann::json(nullptr);
    dump["inTransition"] = introspection_.InTransition ? introspection_.InTransition() : false;
    dump["timeScale"] = Time::TimeScale();
    dump["save"] = OrNull(introspection_.Save);
    dump["game"] = OrNull(introspection_.Game);
    dump["panels"] = introspection_.Panels ? introspection_.Panels() : nlohmann::json::object();
    dump["texts"] = introspection_.Texts ? introspection_.Texts() : ActiveTexts();
    dump["analytics"] =
        introspection_.Analytics ? introspection_.Analytics() : nlohmann::json::array();
    dump["ads"] = introspection_.Ads ? introspection_.Ads() : nlohmann::json::array();
    dump["audio"] = OrNull(introspection_.Audio);
    auto& console = dump["debugConsole"] = nlohmann::json::object();
    console["visible"] = DebugConsole::IsPanelVisible();
    auto& options = console["options"] = nlohmann::json::array();
    for (const DebugConsole::OptionView& option : DebugConsole::Options()) {
        options.push_back({{"category", option.Category},
                           {"label", option.Label},
                           {"action", option.IsAction},
                           {"value", option.Value}});
    }
    auto& log = dump["log"] = nlohmann::json::array();
    for (const auto& entry : Log::Entries()) {
        log.push_back({{"level", ToString(entry.Level)}, {"text", entry.Text}});
    }
    return dump;
}

bool Session::WriteDump(const std::string& path, std::string& error) const {
    // The replace handler substitutes bytes that are not valid UTF-8; by default dump() would
    // throw on such a text.
    const std::string text =
        Dump().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const auto result = Storage::WriteAllText(std::filesystem::absolute(path).string(), text);
    if (!result) {
        error = "cannot write the state dump: " + result.Error;
        return false;
    }
    return true;
}
