#pragma once
// The runner every fixture waits with: frames until a condition holds, or a limit.

// Runs `frame()` until `done()` holds; false when `limit` frames pass first. `done` is asked
// before each frame and once more after the last.
template <class Done, class Frame>
bool FramesUntil(int limit, Done&& done, Frame&& frame) {
    for (int i = 0; i < limit; ++i) {
        if (done())
            return true;
        frame();
    }
    return done();
}

// The number of frames of 1/60 s in `seconds`.
inline int FramesIn(double seconds) {
    return static_cast<int>(seconds * 60);
}
