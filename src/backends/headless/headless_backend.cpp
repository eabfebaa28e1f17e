#include "backends/headless/headless_backend.h"

HeadlessBackend::HeadlessBackend(Engine& engine, double frameSeconds)
    : engine_(engine), frameSeconds_(frameSeconds) {}

void HeadlessBackend::SetPointer(bool held, Vector2 position) {
    held_ = held;
    position_ = position;
}

void HeadlessBackend::MovePointer(Vector2 position) {
    position_ = position;
}

void HeadlessBackend::Frame() {
    engine_.SetPointer(held_, position_);
    // The first frame has no delta; every later one is exactly one frame long.
    const double delta = frames_ == 0 ? 0.0 : frameSeconds_;
    realTime_ += delta;
    engine_.Frame(delta);
    ++frames_;
}
