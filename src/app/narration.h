#pragma once
// A frame driver that tells, line by line, what a player would see: the screens' texts when a
// screen appears, the level and the people left to sting, every sting, slow motion and the end of
// the level. It wraps the driver that really runs the frames and, after each frame, reads the game
// through the automation interface's introspection and the texts the interface draws.

#include <optional>
#include <ostream>
#include <string>

#include "app/introspection.h"
#include "backends/frame_driver.h"

class NarratedDriver final : public FrameDriver {
public:
    NarratedDriver(FrameDriver& inner, Introspection introspection, std::ostream& out);

    void SetPointer(bool held, Vector2 position) override { inner_.SetPointer(held, position); }
    void MovePointer(Vector2 position) override { inner_.MovePointer(position); }
    bool PointerHeld() const override { return inner_.PointerHeld(); }
    Vector2 PointerPosition() const override { return inner_.PointerPosition(); }
    void Frame() override;
    int FramesRun() const override { return inner_.FramesRun(); }
    double RealTime() const override { return inner_.RealTime(); }
    bool Interactive() const override { return inner_.Interactive(); }
    bool CloseRequested() const override { return inner_.CloseRequested(); }

private:
    void Say(const std::string& line);
    void Observe();

    FrameDriver& inner_;
    Introspection look_;
    std::ostream& out_;
    std::optional<std::string> state_;
    std::string scene_;
    std::string screen_;     // the texts last told
    double screenDue_ = -1;  // when to tell the texts of a new screen
    int eliminated_ = -1, wrong_ = 0, total_ = 0;
    bool slow_ = false;
    bool endTold_ = false;
};
