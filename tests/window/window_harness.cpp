/*
 * Gives window tests a display, shared art and font, and ways to measure the pixels of a frame.
 * NeedDisplay uses the display at hand or starts one Xvfb server for the whole program. A test
 * then calls Open, which makes the engine and a window on it, Frames to run fixed steps, and Grab
 * to copy the frame into a Picture. The Picture methods reduce a rectangle of that copy to one
 * figure or colour.
 */
#include "window_harness.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/render/frame_renderer.h"
#include "platform/camera.h"
#include "platform/log.h"

extern char** environ;

// The window tests run without the leak check at exit: with the GL driver and the sound libraries
// loaded and unloaded, LeakSanitizer's thread walk at exit reads a stale thread-local block and
// crashes after every test has passed. The leak check stays on for every other test program.
extern "C" const char* __asan_default_options() {
    // The sanitizer's runtime asks for this string as it starts; options in the ASAN_OPTIONS
    // environment variable still override it.
    return "detect_leaks=0";
}

namespace window_test {
namespace {

// An Xvfb server for the test program, stopped when it ends.
class VirtualServer {
public:
    ~VirtualServer() {
        // The check matters because kill with -1 would signal every process this user may signal.
        // The wait afterwards reaps the child.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }

    // Returns nothing on success, or the reason for the failure. Xvfb picks a free display number
    // itself and writes it to the pipe with a newline once it is ready, so reading that line also
    // waits for the server.
    std::optional<std::string> Start() {
        int fds[2];
        if (::pipe(fds) != 0)
            return "cannot make a pipe for Xvfb";
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> words = {"Xvfb", "-displayfd",   fd,          "-screen",
                                          "0",    "1080x1920x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        // argv points into the strings of words, so words must stay alive and unchanged until the
        // spawn.
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0, 0);
        // The child inherits the pipe's write end under the number passed to -displayfd. The
        // parent closes its own copy afterwards; otherwise the read below would never see the end
        // of the pipe if the server died.
        const int failed = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (failed != 0) {
            ::close(fds[0]);
            // After a failed spawn the value of pid_ is not specified, and the destructor must not
            // signal it.
            pid_ = -1;
            return "no display, and Xvfb is not installed (apt-get install xvfb)";
        }
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        // The pipe ended before any digit came. pid_ stays set, so the child is still reaped at
        // exit.
        if (number.empty())
            return "Xvfb did not start";
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
};

float Channel(std::uint8_t v) {
    return static_cast<float>(v) / 255.0f;
}

// Each channel is compared on its own, and alpha is ignored.
bool Close(Color a, Color b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

}  // namespace

// Loaded at the first call and never deleted, so it stays valid through static destruction. A
// failed load is not reported here; callers ask Loaded().
render::FontAtlas& SharedFont() {
    static render::FontAtlas* font = [] {
        auto* f = new render::FontAtlas;
        std::string error;
        f->Load(render::FrameRenderer::FontPath, error);
        return f;
    }();
    return *font;
}

// A file that cannot be opened gives an empty string, not an error.
std::string ShippedAsset(const std::string& relative) {
    std::ifstream in(std::string(BEELINE_SOURCE_DIR) + "/assets/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const render::Art& SharedArt() {
    static const render::Art* art =
        new render::Art{render::SpriteAtlas(ShippedAsset(render::SpriteAtlas::SheetAsset)),
                        render::BodyStyles(ShippedAsset(render::BodyStyles::Asset)),
                        render::MotionNames(ShippedAsset(render::MotionNames::Asset))};
    return *art;
}

const render::SpriteAtlas& SharedSprites() {
    return SharedArt().Sprites;
}

std::optional<std::string> NeedDisplay() {
    if (SdlBackend::DisplayAvailable())
        return std::nullopt;
    // Both statics are set up once, so a failed start is remembered and not tried again. The
    // server is stopped when the program's statics are destroyed.
    static VirtualServer server;
    static const std::optional<std::string> outcome = server.Start();
    return outcome;
}

// Row 0 is the top for callers, but the bytes hold the bottom row first: with a height of 100, y =
// 0 reads stored row 99. Coordinates outside are clamped to the edge, which needs a picture of at
// least one pixel.
Color Picture::At(int x, int y) const {
    x = std::clamp(x, 0, Width - 1);
    y = std::clamp(y, 0, Height - 1);
    const std::uint8_t* p = &Rgba[(static_cast<std::size_t>(Height - 1 - y) * Width + x) * 4];
    return {Channel(p[0]), Channel(p[1]), Channel(p[2]), Channel(p[3])};
}

// The rectangle is half-open, without x1 and y1, and is cut to the picture, so f may never be
// called; the callers handle a count of zero.
template <class F>
static void ForEach(const Picture& p, int x0, int y0, int x1, int y1, F f) {
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min(p.Width, x1);
    y1 = std::min(p.Height, y1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x)
            f(x, y, p.At(x, y));
    }
}

float Picture::Share(int x0, int y0, int x1, int y1, Color colour, float tolerance) const {
    int hits = 0, all = 0;
    ForEach(*this, x0, y0, x1, y1, [&](int, int, Color c) {
        ++all;
        hits += Close(c, colour, tolerance) ? 1 : 0;
    });
    return all ? static_cast<float>(hits) / static_cast<float>(all) : 0;
}

// An empty rectangle gives 0 here and in Share, so the two add up to 1 only when some pixel was
// looked at.
float Picture::ShareNot(int x0, int y0, int x1, int y1, Color colour, float tolerance) const {
    int hits = 0, all = 0;
    ForEach(*this, x0, y0, x1, y1, [&](int, int, Color c) {
        ++all;
        hits += Close(c, colour, tolerance) ? 0 : 1;
    });
    return all ? static_cast<float>(hits) / static_cast<float>(all) : 0;
}

int Picture::Colours(int x0, int y0, int x1, int y1) const {
    std::set<int> seen;
    ForEach(*this, x0, y0, x1, y1, [&](int, int, Color c) {
        // Keeps four bits per channel, so nearly equal shades count as one. The factor 15.99 maps
        // 1.0 to 15; with 16 it would spill into the next channel's bits.
        seen.insert(static_cast<int>(c.r * 15.99f) << 8 | static_cast<int>(c.g * 15.99f) << 4 |
                    static_cast<int>(c.b * 15.99f));
    });
    return static_cast<int>(seen.size());
}

float Picture::Detail(int x0, int y0, int x1, int y1) const {
    double sum = 0;
    int count = 0;
    // Stops one column early so that the right-hand neighbour is also inside the rectangle.
    // Alternating black and white columns give the highest value, 3.
    ForEach(*this, x0, y0, x1 - 1, y1, [&](int x, int y, Color c) {
        const Color d = At(x + 1, y);
        sum += std::abs(c.r - d.r) + std::abs(c.g - d.g) + std::abs(c.b - d.b);
        ++count;
    });
    return count ? static_cast<float>(sum / count) : 0;
}

Color Picture::Mean(int x0, int y0, int x1, int y1) const {
    double r = 0, g = 0, b = 0;
    int count = 0;
    ForEach(*this, x0, y0, x1, y1, [&](int, int, Color c) {
        r += c.r;
        g += c.g;
        b += c.b;
        ++count;
    });
    if (!count)
        return Color::Black();
    return {static_cast<float>(r / count), static_cast<float>(g / count),
            static_cast<float>(b / count), 1};
}

void WindowTest::SetUp() {
    Log::SetEchoToStderr(false);
    Log::Clear();
    ClearStartupHooks();
}

void WindowTest::TearDown() {
    // The window holds a reference to the engine, so it has to go first.
    window_.reset();
    engine_.reset();
    ClearStartupHooks();
    Log::Clear();
    Log::SetEchoToStderr(true);
}

// False means no display or a window that failed to open. A second call keeps the engine and
// replaces the window. The fixed 1/60 second per frame makes the simulated time independent of the
// machine's speed.
bool WindowTest::Open(int width, int height) {
    if (NeedDisplay())
        return false;
    if (!engine_)
        engine_ = std::make_unique<Engine>();
    SdlBackend::Options options;
    options.Width = width;
    options.Height = height;
    options.FrameSeconds = 1.0 / 60.0;
    window_ = std::make_unique<SdlBackend>(*engine_, options);
    return window_->Ok();
}

void WindowTest::Frames(int count) {
    for (int i = 0; i < count; ++i)
        window_->Frame();
}

Picture WindowTest::Grab() const {
    Picture p;
    window_->ReadFrame(p.Rgba, p.Width, p.Height);
    return p;
}

// Without a main camera the answer is (-1, -1). The depth is dropped, so the result does not tell
// whether the point is behind the camera.
Vector2 WindowTest::Project(Vector3 world) const {
    const Camera* camera = Camera::Main();
    if (!camera)
        return {-1, -1};
    const Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

}  // namespace window_test
