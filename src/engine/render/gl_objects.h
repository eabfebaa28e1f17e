#pragma once
// Small owners of GL objects for the renderer: shader programs with their uniform locations,
// textures, and render targets (a colour texture with an optional depth texture behind a
// framebuffer). A GL context must be current for every call.

#include <epoxy/gl.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/math.h"

namespace render {

// A linked program from GLSL without a #version line (the context's own is put in front); 0 with
// the compiler's or linker's message in `error`.
GLuint LinkProgram(const char* name, const char* vertex, const char* fragment, std::string& error);

// Uniform locations of one program, looked up once each.
class Uniforms {
public:
    void Bind(GLuint program) { program_ = program; }
    GLint operator[](const char* name);

private:
    GLuint program_ = 0;
    std::map<std::string, GLint, std::less<>> cache_;
};

struct Texture2D {
    GLuint Id = 0;
    int Width = 0, Height = 0;
};

// A texture of `w` x `h` texels of `data` (tightly packed bytes), clamped at its edges.
Texture2D MakeTexture(GLenum internal, GLenum format, int w, int h, const void* data, bool mipmaps);
// The same with its mipmap chain given: level i + 1 of `levels` is w >> (i + 1) texels wide.
Texture2D MakeTexture(GLenum internal, GLenum format, int w, int h, const void* data,
                      const std::vector<const void*>& levels);

// A colour texture with an optional depth texture, drawn into through a framebuffer object.
struct RenderTarget {
    GLuint Framebuffer = 0;
    Texture2D Colour;
    Texture2D Depth;
    bool HasDepth = false;

    void Release();
    // (Re)creates the target at this size; a target already of this size is kept. False (logged)
    // when the driver cannot draw into it.
    bool Ensure(int width, int height, bool depth);
};

// Float vertex attribute `index` of `size` components at `offset` bytes into each vertex.
void SetVertexAttribute(GLuint index, GLint size, GLsizei stride, std::size_t offset);

// A vec3 uniform from a colour's red, green and blue.
void SetUniform(GLint location, Color c);

}  // namespace render
