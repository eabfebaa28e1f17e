#pragma once
// What the window tests share: a display to open windows on (the one there is, or an Xvfb server
// started for the test program), a window with the engine's renderer, and questions about the
// pictures it draws.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/sdl/sdl_backend.h"
#include "engine/render/art.h"
#include "engine/render/font_atlas.h"
#include "engine/scene/engine.h"
#include "platform/math.h"

namespace window_test {

// The atlases take a while to make; the tests of the program share one of each. The font is
// empty (Loaded() false) when the DejaVu font is not installed. The art is the shipped content's
// (the sprite sheet, body styles and motion names of the source tree's assets).
render::FontAtlas& SharedFont();
const render::Art& SharedArt();
const render::SpriteAtlas& SharedSprites();  // SharedArt().Sprites
// The text of a file of the source tree's assets folder ("art/sprites.json"); empty if unreadable.
std::string ShippedAsset(const std::string& relative);

// Makes sure windows can be opened: keeps DISPLAY when set, else starts Xvfb (stopped when the
// program ends). Returns why not when there is no way (the tests then skip).
std::optional<std::string> NeedDisplay();

// A picture read back from the renderer: RGBA, top row first, addressed with y up like the screen.
struct Picture {
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Rgba;

    Color At(int x, int y) const;  // (0, 0) is the bottom-left pixel
    // The share of pixels in the rectangle (pixels, y up, clipped to the picture) close to
    // `colour` (each channel within `tolerance` of 0..1).
    float Share(int x0, int y0, int x1, int y1, Color colour, float tolerance) const;
    // The share of pixels in the rectangle that differ from `colour` by more than `tolerance`.
    float ShareNot(int x0, int y0, int x1, int y1, Color colour, float tolerance) const;
    // How many distinct colours (quantised to 4 bits a channel) the rectangle holds.
    int Colours(int x0, int y0, int x1, int y1) const;
    // Mean absolute difference between horizontally neighbouring pixels (sharpness).
    float Detail(int x0, int y0, int x1, int y1) const;
    Color Mean(int x0, int y0, int x1, int y1) const;
};

// An engine with a window (540 x 960 unless asked) and a fixed frame time of 1/60 s.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens the window (and the engine, unless there is one); false when it cannot open.
    bool Open(int width = 540, int height = 960);

    void Frames(int count);
    Picture Grab() const;
    // Where a world point appears on the screen (pixels, y up) through the main camera.
    Vector2 Project(Vector3 world) const;

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<SdlBackend> window_;
};

}  // namespace window_test

// Opens the test's window, or skips the test when there is no display to open it on.
#define OPEN_WINDOW_OR_SKIP(...)                                                        \
    do {                                                                                \
        if (const auto reason = ::window_test::NeedDisplay())                           \
            GTEST_SKIP() << *reason;                                                    \
        ASSERT_TRUE(Open(__VA_ARGS__)) << (window_ ? window_->Error() : std::string()); \
    } while (false)
