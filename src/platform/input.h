#pragma once
// The primary pointer (the first finger on a phone, the left mouse button on a desktop). The state
// is sampled once at the start of each frame and stays the same for the whole frame. Positions are
// in screen pixels with the origin at the bottom-left corner.

#include "platform/math.h"

namespace Input {
bool PointerDown();         // the pointer went down since the previous frame
bool PointerHeld();         // the pointer is down during this frame
bool PointerUp();           // the pointer was released since the previous frame
Vector2 PointerPosition();  // where the pointer is (or was last seen)
}  // namespace Input
