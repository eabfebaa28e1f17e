/*
 * Builds the GL objects the renderer draws with and hands them back as plain GL names. Shader
 * sources pass through compiling and linking, and a failure comes back as 0 with a message that
 * names the program. Textures and render targets are created by binding them, so a call that
 * creates one changes the current texture binding. Nothing here frees objects by destructor:
 * whoever holds a name must delete it, or call Release on a target, while the context is current.
 */
#include "engine/render/gl_objects.h"

#include <algorithm>

#include "platform/log.h"

namespace render {
namespace {

// GLSL wants #version first, so this goes in front of the source. ES fragment shaders have no
// default float precision, hence the extra lines there.
std::string VersionLine() {
    return epoxy_is_desktop_gl()
               ? "#version 330 core\n"
               : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

GLuint CompileStage(GLenum stage, const char* source, std::string& error) {
    const std::string text = VersionLine() + source;
    const char* sources[] = {text.c_str()};
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, sources, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint LinkProgram(const char* name, const char* vertex, const char* fragment, std::string& error) {
    std::string message;
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex, message);
    // Skipped when the vertex stage failed, so `message` keeps the first error.
    const GLuint fs = vs ? CompileStage(GL_FRAGMENT_SHADER, fragment, message) : 0;
    if (!vs || !fs) {
        if (vs)
            glDeleteShader(vs);
        error = std::string("shader '") + name + "' does not compile: " + message;
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion; GL frees it once the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("shader '") + name + "' does not link: " + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// A name the program does not use gives -1, which is cached too and which glUniform calls ignore.
// Bind does not empty the cache, so it belongs before the first lookup.
GLint Uniforms::operator[](const char* name) {
    auto it = cache_.find(name);
    if (it != cache_.end())
        return it->second;
    const GLint location = glGetUniformLocation(program_, name);
    cache_.emplace(name, location);
    return location;
}

Texture2D MakeTexture(GLenum internal, GLenum format, int w, int h, const void* data,
                      bool mipmaps) {
    Texture2D t{0, w, h};
    glGenTextures(1, &t.Id);
    glBindTexture(GL_TEXTURE_2D, t.Id);
    // Rows are packed without padding. With GL's default of 4, a row of 5 one-byte texels would be
    // read as 8 bytes. The setting stays in force for later uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE,
                 data);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (mipmaps)
        glGenerateMipmap(GL_TEXTURE_2D);
    return t;
}

Texture2D MakeTexture(GLenum internal, GLenum format, int w, int h, const void* data,
                      const std::vector<const void*>& levels) {
    // Leaves the texture bound and the alignment at 1, which the uploads below rely on.
    Texture2D t = MakeTexture(internal, format, w, h, data, false);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const int level = static_cast<int>(i) + 1;
        // Sides halve and stop at 1: for 8 x 2, level 1 is 4 x 1 and level 2 is 2 x 1.
        glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(internal), std::max(1, w >> level),
                     std::max(1, h >> level), 0, format, GL_UNSIGNED_BYTE, levels[i]);
    }
    // Without this limit, a chain that stops before 1 x 1 would leave the texture incomplete for
    // mipmapped sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    levels.empty() ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
    return t;
}

// Resetting to zeros makes a second call do nothing. Copies of the struct share the same GL names.
void RenderTarget::Release() {
    if (Framebuffer)
        glDeleteFramebuffers(1, &Framebuffer);
    if (Colour.Id)
        glDeleteTextures(1, &Colour.Id);
    if (Depth.Id)
        glDeleteTextures(1, &Depth.Id);
    *this = RenderTarget{};
}

bool RenderTarget::Ensure(int width, int height, bool depth) {
    // Clamped before the comparison, so repeated 0 x 0 requests keep the same 1 x 1 target.
    width = std::max(1, width);
    height = std::max(1, height);
    if (Framebuffer && Colour.Width == width && Colour.Height == height && HasDepth == depth)
        return true;
    Release();
    // Set after Release, which resets every field.
    HasDepth = depth;
    glGenFramebuffers(1, &Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    glGenTextures(1, &Colour.Id);
    glBindTexture(GL_TEXTURE_2D, Colour.Id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Colour.Id, 0);
    Colour.Width = width;
    Colour.Height = height;
    if (depth) {
        glGenTextures(1, &Depth.Id);
        glBindTexture(GL_TEXTURE_2D, Depth.Id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // ES 3.0 cannot filter depth textures linearly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, Depth.Id, 0);
        Depth.Width = width;
        Depth.Height = height;
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Reached only after a rebuild; a kept target leaves the binding alone. Callers bind
    // Framebuffer themselves.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::Error("A render target of " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels is not usable by this GL driver");
        // Leaves Framebuffer at 0, so the next call tries again.
        Release();
    }
    return complete;
}

// Reads from the buffer bound to GL_ARRAY_BUFFER at this moment, so bind that and the vertex array
// first.
void SetVertexAttribute(GLuint index, GLint size, GLsizei stride, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
}

// Alpha is dropped. Acts on the program in use.
void SetUniform(GLint location, Color c) {
    glUniform3f(location, c.r, c.g, c.b);
}

}  // namespace render
