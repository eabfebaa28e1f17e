#pragma once
// The renderer's GL header in the web builds: OpenGL ES 3.0, which emscripten maps onto WebGL2,
// with the one libepoxy query the renderer makes. Only the web builds see this folder.

#include <GLES3/gl3.h>

// A WebGL2 context is OpenGL ES 3.0 (shaders say "#version 300 es"), never desktop GL.
inline bool epoxy_is_desktop_gl() {
    return false;
}
