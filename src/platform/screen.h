#pragma once
// The size of the screen (the window, or the headless frame) in pixels, set by the backend.

namespace Screen {
int Width();   // 1080 on the headless backend unless set otherwise
int Height();  // 1920 on the headless backend unless set otherwise
}  // namespace Screen
