/*
 * Prints a timestamped line for changes a player would notice, by comparing the game after a frame
 * with what was remembered from earlier ones. Frame runs the wrapped driver, then Observe reads
 * the state, counts and panels, hands lines to Say and updates the remembered values. Changes of
 * scene and state are handled first, because entering a level resets the counts that the sting
 * check then compares. The texts of a screen come last, half a second after a state change.
 */
#include "app/narration.h"

#include <cstdio>
#include <iomanip>
#include <sstream>

#include "engine/ui/ui_system.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace {

// The text as a player reads it: rich-text tags dropped, line breaks as spaces.
std::string Plain(const std::string& text) {
    std::string out;
    bool inTag = false;
    for (char c : text) {
        // The opening bracket is tested before the copy and the closing one after it, so both are
        // dropped with the tag.
        if (c == '<')
            inTag = true;
        if (!inTag)
            out += (c == '\n') ? ' ' : c;
        if (c == '>')
            inTag = false;
    }
    return out;
}

std::string People(int n) {
    return std::to_string(n) + (n == 1 ? " person" : " people");
}

bool PanelOpen(const nlohmann::json& panels, std::string_view word) {
    if (!panels.is_object())
        return false;
    for (const auto& [name, open] : panels.items()) {
        if (name.find(word) != std::string::npos && open.is_boolean() && open.get<bool>())
            return true;
    }
    return false;
}

int Number(const nlohmann::json& object, const char* key) {
    // A missing section, a missing key or a non-integer value counts as 0. The key is checked
    // first because indexing a const object needs it to exist.
    return object.is_object() && object.contains(key) && object[key].is_number_integer()
               ? object[key].get<int>()
               : 0;
}

}  // namespace

NarratedDriver::NarratedDriver(FrameDriver& inner, Introspection introspection, std::ostream& out)
    : inner_(inner), look_(std::move(introspection)), out_(out) {}

void NarratedDriver::Frame() {
    inner_.Frame();
    Observe();
}

void NarratedDriver::Say(const std::string& line) {
    std::ostringstream stamp;
    // A stream of its own keeps the number format from sticking to out_. At 12.34 seconds the line
    // starts with "[  12.3 s] ".
    stamp << "[" << std::fixed << std::setprecision(1) << std::setw(6) << inner_.RealTime()
          << " s] ";
    out_ << stamp.str() << line << std::endl;
}

void NarratedDriver::Observe() {
    const double now = inner_.RealTime();
    const auto state = look_.CurrentState ? look_.CurrentState() : std::nullopt;
    const nlohmann::json game = look_.Game ? look_.Game() : nlohmann::json(nullptr);
    const nlohmann::json panels = look_.Panels ? look_.Panels() : nlohmann::json::object();

    if (SceneManager::ActiveSceneName() != scene_) {
        scene_ = SceneManager::ActiveSceneName();
        if (!scene_.empty())
            Say("Scene " + scene_);
    }
    if (state != state_) {
        state_ = state;
        screenDue_ = now + 0.5;  // tell the new screen once it has settled
        if (state && *state == "GameState") {
            // The counts already reached become the baseline, so only stings after this moment are
            // told.
            total_ = Number(game, "AllTargetsCount");
            eliminated_ = Number(game, "EliminatedTargetsCount");
            wrong_ = Number(game, "WrongTargetCount");
            endTold_ = false;
            Say("The bee takes off: " + People(total_ - eliminated_) + " to sting");
        } else if (state && *state == "MenuState") {
            Say("Menu");
        }
    }
    if (game.is_object() && state && *state == "GameState") {
        const int eliminated = Number(game, "EliminatedTargetsCount");
        const int wrong = Number(game, "WrongTargetCount");
        // Stings landing in one frame share one line: with 5 targets, going from 1 to 3 eliminated
        // leaves "2 people left".
        if (eliminated_ >= 0 && eliminated > eliminated_) {
            const int left = std::max(0, Number(game, "AllTargetsCount") - eliminated);
            Say(std::string(wrong > wrong_ ? "Stung the wrong person! " : "Sting! ") +
                (left == 0 ? "nobody left" : People(left) + " left"));
        }
        eliminated_ = eliminated;
        wrong_ = wrong;
    }
    const bool slow = Time::TimeScale() < 0.99f;
    if (slow != slow_) {
        slow_ = slow;
        if (slow)
            Say("Slow motion");
    }
    // endTold_ is cleared on entering GameState, so the outcome is told once per level.
    if (!endTold_ && state && *state == "EndState") {
        endTold_ = true;
        if (PanelOpen(panels, "Lose")) {
            Say("The bee is down: level failed");
        } else if (PanelOpen(panels, "Win")) {
            Say("Level complete!");
        } else {
            // Neither panel is open, so the counts decide.
            const int left =
                Number(game, "AllTargetsCount") - Number(game, "EliminatedTargetsCount");
            Say(left <= 0 ? "Level complete!" : "The level is over");
        }
    }
    // A negative screenDue_ means nothing is waiting. Another state change before the time is up
    // starts the half second again.
    if (screenDue_ >= 0 && now >= screenDue_) {
        screenDue_ = -1;
        // The texts drawn this frame and not faded out, back to front.
        std::string screen;
        for (const ui::DrawItem& item : ui::CollectDrawList()) {
            const auto* text = dynamic_cast<const Text*>(item.Target);
            if (!text || text->DrawColor().a < 0.1f)
                continue;
            const std::string plain = Plain(text->GetText());
            if (plain.find_first_not_of(' ') == std::string::npos)
                continue;
            screen += (screen.empty() ? "" : " | ") + plain;
        }
        if (!screen.empty() && screen != screen_)
            Say("On screen: " + screen);
        screen_ = screen;
    }
}
