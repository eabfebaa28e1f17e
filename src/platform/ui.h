#pragma once
// The user-interface layer: canvases and rectangle transforms (ui_layout.h), images, texts,
// outlines, canvas groups and clipping (ui_graphics.h), the pointer hit test, buttons and scroll
// views (ui_controls.h), and tween shortcuts on widgets (ui_tweens.h).

#include "platform/ui_controls.h"
#include "platform/ui_graphics.h"
#include "platform/ui_layout.h"
#include "platform/ui_tweens.h"
