// The window backend's side of the frame: pointer input as frames see it, frame time, closing.

#include <gtest/gtest.h>

#include <vector>

#include "platform/application.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "window_harness.h"

namespace {

// Records what each frame sees of the pointer and the clocks.
class PointerProbe final : public Component {
public:
    struct Seen {
        bool Down, Held, Up;
        Vector2 At;
        float Delta;
    };
    std::vector<Seen> Frames;

protected:
    void OnUpdate() override {
        Frames.push_back({Input::PointerDown(), Input::PointerHeld(), Input::PointerUp(),
                          Input::PointerPosition(), Time::UnscaledDeltaTime()});
    }
};

using BackendTest = window_test::WindowTest;

}  // namespace

TEST_F(BackendTest, FramesSeeTheWindowSizeAndAFixedFrameTime) {
    OPEN_WINDOW_OR_SKIP(400, 700);
    PointerProbe* probe = GameObject::Create("Probe")->AddComponent<PointerProbe>();
    Frames(3);
    EXPECT_EQ(Screen::Width(), 400);
    EXPECT_EQ(Screen::Height(), 700);
    ASSERT_EQ(probe->Frames.size(), 3u);
    EXPECT_FLOAT_EQ(probe->Frames[1].Delta, 1.0f / 60.0f);
    EXPECT_EQ(window_->FramesRun(), 3);
    EXPECT_DOUBLE_EQ(window_->RealTime(), 2.0 / 60.0);
    EXPECT_TRUE(window_->Interactive());
    EXPECT_FALSE(window_->CloseRequested());
}

// A press and a release that both come before the next frame still make one frame held, then one
// released, so a quick click is never lost.
TEST_F(BackendTest, AQuickClickBetweenTwoFramesIsStillSeen) {
    OPEN_WINDOW_OR_SKIP();
    PointerProbe* probe = GameObject::Create("Probe")->AddComponent<PointerProbe>();
    Frames(1);
    window_->SetPointer(true, {100, 200});
    window_->SetPointer(false, {100, 200});
    EXPECT_FALSE(window_->PointerHeld());
    Frames(2);
    ASSERT_EQ(probe->Frames.size(), 3u);
    EXPECT_TRUE(probe->Frames[1].Down);
    EXPECT_TRUE(probe->Frames[1].Held);
    EXPECT_EQ(probe->Frames[1].At, Vector2(100, 200));
    EXPECT_FALSE(probe->Frames[2].Held);
    EXPECT_TRUE(probe->Frames[2].Up);
    // A held pointer stays held and follows moves.
    window_->SetPointer(true, {10, 20});
    Frames(1);
    window_->MovePointer({30, 40});
    Frames(1);
    EXPECT_TRUE(probe->Frames.back().Held);
    EXPECT_FALSE(probe->Frames.back().Down);
    EXPECT_EQ(probe->Frames.back().At, Vector2(30, 40));
}
