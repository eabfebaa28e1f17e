// beeline.js: the game in a browser page. The page (web/index.html) hands over the address's query
// as the command line (?seed=3&narrate becomes --seed 3 --narrate), then main() sets the game up
// on the canvas and returns; from then on the browser calls one frame per animation frame.
//
// The page talks to the running game through three functions, the automation interface of the
// desktop build in the browser:
//   beeline_command(line)  a script line (README, "Automation") to run from the next frame on;
//                          returns "" or the parse error
//   beeline_dump()         the state dump, as JSON text
//   beeline_object(name)   the world position and forward axis of the first active scene object
//                          of that name or path, as JSON ({"position", "forward"}), or "null"
//   beeline_audio(reset)   what the sound output was asked to play and made of it, as JSON (see
//                          WebAudio::Report); a reset starts the count afresh
//   beeline_set_sound(on)  the sound switch (SaveData.Sound), flipped as the settings screen
//                          does it, kept with the save's next write

#include <emscripten.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/engine_modules.h"
#include "app/haptic_pulse.h"
#include "app/introspection.h"
#include "app/narration.h"
#include "app/session.h"
#include "backends/web/web_backend.h"
#include "backends/web/web_storage.h"
#include "game/flow/GameInit.h"
#include "game/level/AudioMgr.h"
#include "game/save/SaveMgr.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/storage.h"

namespace {

// Everything that lives as long as the page.
struct Page {
    CommandLine options;
    Engine engine;
    std::unique_ptr<WebBackend> window;
    std::optional<NarratedDriver> narrated;
    std::unique_ptr<Session> session;
    std::optional<FrameTask<int>> run;
};

Page* g_page = nullptr;

// Tells the page that the game cannot start, and why (the page shows it to the player).
EM_JS(void, ShowFailure, (const char* reason), {
    var text = UTF8ToString(reason);
    if (Module['onGameFailed'])
        Module['onGameFailed'](text);
});

// Tells the page that the game runs (the first frame has been drawn).
EM_JS(void, ShowStarted, (), {
    if (Module['onGameStarted'])
        Module['onGameStarted']();
});

// Tells the page that the run has ended (the game quit, or a script failed), with its status.
EM_JS(void, ShowEnded, (int status), {
    if (Module['onGameEnded'])
        Module['onGameEnded'](status);
});

void RunFrame() {
    Page& page = *g_page;
    if (!page.window->FrameDue())
        return;
    const bool first = page.window->FramesRun() == 0;
    if (!page.run->Resume()) {
        emscripten_cancel_main_loop();
        ShowEnded(page.run->Result());
        return;
    }
    if (first)
        ShowStarted();
}

// Flags that have no meaning in a page: it always has its canvas and the browser's storage.
bool Unsupported(const CommandLine& options, std::string& which) {
    if (options.Headless)
        which = "--headless";
    else if (options.DataDir)
        which = "--data-dir";
    else if (options.Screenshot)
        which = "--screenshot";
    else if (options.Width)
        which = "--size";
    return !which.empty();
}

std::string& Reply() {
    static std::string reply;
    return reply;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* beeline_command(const char* line) {
    std::string error;
    if (!g_page || !g_page->session)
        error = "the game is not running";
    else
        g_page->session->Command(line ? line : "", error);
    Reply() = error;
    return Reply().c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* beeline_dump() {
    Reply() = g_page && g_page->session ? g_page->session->Dump().dump() : "null";
    return Reply().c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* beeline_object(const char* name) {
    GameObject* object = g_page ? GameObject::Find(name ? name : "") : nullptr;
    if (!object) {
        Reply() = "null";
    } else {
        const Transform& transform = object->GetTransform();
        const Vector3 p = transform.Position();
        const Vector3 f = transform.Forward();
        Reply() =
            nlohmann::json{{"position", {p.x, p.y, p.z}}, {"forward", {f.x, f.y, f.z}}}.dump();
    }
    return Reply().c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* beeline_audio(int reset) {
    WebAudio* audio = g_page && g_page->window ? g_page->window->Audio() : nullptr;
    Reply() = audio ? audio->Report().dump() : "null";
    if (audio && reset)
        audio->ResetReport();
    return Reply().c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE void beeline_set_sound(int on) {
    if (!SaveMgr::Data)
        return;
    SaveMgr::Data->Sound = on != 0;
    AudioMgr::ApplySoundSetting();
}

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const ParseResult parsed = ParseCommandLine(arguments);
    if (!parsed.Error.empty()) {
        std::cerr << "beeline: " << parsed.Error << "\n" << Usage();
        ShowFailure(
            ("the address asks for something the game does not know: " + parsed.Error).c_str());
        return 2;
    }
    auto* page = new Page;  // lives as long as the page
    page->options = parsed.Options;
    g_page = page;
    CommandLine& options = page->options;
    if (std::string which; Unsupported(options, which)) {
        std::cerr << "beeline: " << which << " does nothing in a browser page; it is ignored\n";
        options.Headless = false;
        options.DataDir.reset();
        options.Screenshot.reset();
        options.Width.reset();
        options.Height.reset();
    }

    Storage::SetAssetsFolder("/assets");
    WebStorage::Connect();
    if (options.Seed)
        Random::InitState(*options.Seed);

    InstallEngineModules(page->engine);
    GameInit::RegisterBoot();
    WebBackend::Options settings;
    settings.FrameSeconds = options.FrameSeconds;
    page->window = std::make_unique<WebBackend>(page->engine, settings);
    if (!page->window->Ok()) {
        std::cerr << "beeline: " << page->window->Error() << "\n";
        ShowFailure(page->window->Error().c_str());
        return 1;
    }
    PulseForHaptics(page->window.get());
    FrameDriver* frames = page->window.get();
    if (options.Narrate) {
        page->narrated.emplace(*page->window, MakeGameIntrospection(), std::cout);
        frames = &*page->narrated;
    }
    page->session =
        std::make_unique<Session>(page->options, MakeGameIntrospection(), page->engine, *frames);
    page->run.emplace(page->session->Play());
    // One frame per animation frame; main() returns and the page keeps the game.
    emscripten_set_main_loop(RunFrame, 0, false);
    return 0;
}
