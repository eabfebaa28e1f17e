#include "engine/render/frame_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <string_view>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/post_settings.h"
#include "engine/render/primitive_mesh.h"
#include "engine/ui/ui_system.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace render {
namespace {

// ----- shaders (the common subset of GLSL 3.30 core and GLSL ES 3.00) -----

// Lighting is worked out per vertex (the shapes are smooth and simple, and the software
// rasteriser the game often runs on pays for every instruction per pixel); only the fog, which
// changes across a large face like the ground, is worked out per pixel.
constexpr const char* MeshVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aCap;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iTint;
layout(location = 11) in float iCapScale;
uniform mat4 uViewProjection;
uniform vec3 uToLight;
uniform vec3 uSun;
uniform vec3 uAmbient;
uniform vec3 uCamera;
uniform int uPointCount;
uniform vec3 uPointPosition[4];
uniform vec3 uPointColour[4];
uniform float uPointRange[4];
out vec4 vColour;
out vec3 vWorld;
void main() {
    vec3 p = aPosition;
    vec3 n = aNormal;
    if (aCap != 0.0) {
        // Capsule caps stay round: squeeze them along y and let the middle stretch.
        p.y = p.y * iCapScale + aCap * 0.5 * (1.0 - iCapScale);
        n = vec3(n.x, n.y / max(iCapScale, 0.001), n.z);
    }
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(p, 1.0);
    n = normalize(mat3(iNormal0, iNormal1, iNormal2) * n);
    float sky = 0.5 + 0.5 * n.y;
    vec3 light = uAmbient * (0.78 + 0.35 * sky) + uSun * (0.5 * max(dot(n, uToLight), 0.0));
    for (int i = 0; i < 4; ++i) {
        if (i >= uPointCount) break;
        vec3 d = uPointPosition[i] - world.xyz;
        float k = clamp(1.0 - length(d) / uPointRange[i], 0.0, 1.0);
        light += uPointColour[i] * (k * k * max(dot(n, normalize(d)), 0.0));
    }
    vec3 c = iTint.rgb * light;
    vec3 toEye = normalize(uCamera - world.xyz);
    c += vec3(0.16) * pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    vColour = vec4(c, iTint.a);
    vWorld = world.xyz;
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* MeshFragmentShader = R"(
in vec4 vColour;
in vec3 vWorld;
uniform vec3 uCamera;
uniform vec3 uFog;
uniform vec2 uFogRange;
out vec4 oColour;
void main() {
    float fog = clamp((distance(vWorld, uCamera) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    vec3 c = mix(vColour.rgb, uFog, fog * 0.8);
    oColour = vec4(c * vColour.a, vColour.a);
}
)";

constexpr const char* OverlayVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in float aMode;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColour;
out float vMode;
void main() {
    vUv = aUv;
    vColour = aColour;
    vMode = aMode;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* OverlayFragment = R"(
in vec2 vUv;
in vec4 vColour;
in float vMode;
uniform sampler2D uSprites;
uniform sampler2D uFont;
out vec4 oColour;
void main() {
    int mode = int(vMode + 0.5);
    float r = length(vUv);
    if (mode == 0) {
        oColour = texture(uSprites, vUv) * vColour;
    } else if (mode == 1) {
        float d = texture(uFont, vUv).r;
        float w = max(fwidth(d) * 0.7, 0.004);
        oColour = vColour * smoothstep(0.5 - w, 0.5 + w, d);
    } else if (mode == 2) {
        float a = clamp(1.0 - r, 0.0, 1.0);
        oColour = vColour * (a * a * (3.0 - 2.0 * a));
    } else if (mode == 3) {
        oColour = vColour * (1.0 - smoothstep(0.8, 1.0, r));
    } else if (mode == 4) {
        oColour = vColour * (smoothstep(0.72, 0.84, r) * (1.0 - smoothstep(0.9, 1.0, r)));
    } else if (mode == 5) {
        float a = clamp(1.0 - r, 0.0, 1.0);
        oColour = vColour * (a * a + 0.6 * (1.0 - smoothstep(0.0, 0.35, r)));
    } else {
        oColour = vColour;
    }
    if (oColour.a <= 0.0 && dot(oColour.rgb, vec3(1.0)) <= 0.0) discard;
}
)";

constexpr const char* ScreenVertex = R"(
out vec2 vUv;
void main() {
    // One triangle covering the viewport.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* SkyFragment = R"(
in vec2 vUv;
uniform mat4 uInverseViewProjection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 oColour;
void main() {
    vec4 far = uInverseViewProjection * vec4(vUv * 2.0 - 1.0, 1.0, 1.0);
    vec4 near = uInverseViewProjection * vec4(vUv * 2.0 - 1.0, -1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uZenith, pow(dir.y, 0.6))
                          : mix(uHorizon, uGround, clamp(-dir.y * 4.0, 0.0, 1.0));
    oColour = vec4(c, 1.0);
}
)";

// Half-size copy of the scene with the blur circle (as a fraction of the largest blur) in alpha.
constexpr const char* CocFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uDepth;
uniform vec2 uClip;        // near, far
uniform float uFocus;
uniform float uCocPixels;  // blur diameter scale in full-size pixels
uniform float uMaxRadius;  // full-size pixels
out vec4 oColour;
float Depth(vec2 uv) {
    float z = texture(uDepth, uv).r * 2.0 - 1.0;
    return 2.0 * uClip.x * uClip.y / (uClip.y + uClip.x - z * (uClip.y - uClip.x));
}
void main() {
    float d = Depth(vUv);
    float radius = 0.5 * uCocPixels * abs(d - uFocus) / max(d, 0.001);
    oColour = vec4(texture(uScene, vUv).rgb, clamp(radius / uMaxRadius, 0.0, 1.0));
}
)";

// A disc blur gathering neighbours whose own blur reaches this pixel (so sharp things do not
// smear over a blurred background).
constexpr const char* BlurFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
uniform float uMaxRadius;  // in this buffer's pixels
out vec4 oColour;
void main() {
    vec4 centre = texture(uSource, vUv);
    float radius = centre.a * uMaxRadius;
    vec3 sum = centre.rgb;
    float weight = 1.0;
    const float golden = 2.39996323;
    for (int i = 1; i < 24; ++i) {
        float fi = float(i);
        float r = sqrt(fi / 24.0) * radius;
        vec2 offset = vec2(cos(fi * golden), sin(fi * golden)) * r;
        vec4 s = texture(uSource, vUv + offset * uTexel);
        float reach = s.a * uMaxRadius;
        float w = clamp(reach - r + 1.0, 0.0, 1.0);
        sum += s.rgb * w;
        weight += w;
    }
    oColour = vec4(sum / weight, centre.a);
}
)";

constexpr const char* CompositeFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBlur;
uniform sampler2D uDepth;
uniform int uDepthOfField;
uniform vec2 uClip;
uniform float uFocus;
uniform float uCocPixels;
uniform float uExposure;
uniform float uContrast;
uniform float uHue;        // radians
uniform float uSaturation;
uniform vec3 uFilter;
uniform float uPulse;
uniform vec2 uAspect;
out vec4 oColour;
float Depth(vec2 uv) {
    float z = texture(uDepth, uv).r * 2.0 - 1.0;
    return 2.0 * uClip.x * uClip.y / (uClip.y + uClip.x - z * (uClip.y - uClip.x));
}
void main() {
    vec3 c = texture(uScene, vUv).rgb;
    if (uDepthOfField != 0) {
        float d = Depth(vUv);
        float radius = 0.5 * uCocPixels * abs(d - uFocus) / max(d, 0.001);
        c = mix(c, texture(uBlur, vUv).rgb, clamp((radius - 0.6) / 2.0, 0.0, 1.0));
    }
    c *= uExposure;
    c = (c - 0.5) * uContrast + 0.5;
    if (uHue != 0.0) {
        // Rotation about the grey axis.
        vec3 k = vec3(0.57735);
        float cs = cos(uHue);
        c = c * cs + cross(k, c) * sin(uHue) + k * dot(k, c) * (1.0 - cs);
    }
    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = mix(vec3(luma), c, uSaturation) * uFilter;
    if (uPulse > 0.0) {
        vec2 q = (vUv - 0.5) * uAspect;
        float edge = smoothstep(0.25, 0.75, length(q) * 1.25);
        c = mix(c, vec3(1.0, 0.93, 0.6), uPulse * edge);
    }
    oColour = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

constexpr const char* UiVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in float aMode;
layout(location = 4) in vec4 aClip;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
out float vMode;
out vec4 vClip;
void main() {
    vUv = aUv;
    vColour = aColour;
    vMode = aMode;
    vClip = aClip;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* UiFragment = R"(
in vec2 vUv;
in vec4 vColour;
in float vMode;
in vec4 vClip;
uniform sampler2D uSprites;
uniform sampler2D uFont;
uniform sampler2D uPicture;
out vec4 oColour;
void main() {
    vec2 p = gl_FragCoord.xy;
    if (p.x < vClip.x || p.y < vClip.y || p.x > vClip.z || p.y > vClip.w) discard;
    int mode = int(vMode + 0.5);
    if (mode == 0) {
        oColour = texture(uSprites, vUv) * vColour;
    } else if (mode == 1) {
        float d = texture(uFont, vUv).r;
        float w = max(fwidth(d) * 0.7, 0.004);
        oColour = vColour * smoothstep(0.5 - w, 0.5 + w, d);
    } else if (mode == 2) {
        oColour = vec4(texture(uPicture, vUv).rgb, 1.0) * vColour;
    } else {
        oColour = vColour * texture(uSprites, vUv).a;
    }
}
)";

std::string Header() {
    return epoxy_is_desktop_gl()
               ? "#version 330 core\n"
               : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

GLuint CompileStage(GLenum stage, const char* source, std::string& error) {
    const std::string text = Header() + source;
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

// A linked program; 0 with the compiler's message in `error`.
GLuint Program(const char* name, const char* vertex, const char* fragment, std::string& error) {
    std::string message;
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex, message);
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

// Uniform locations looked up once per program.
class Uniforms {
public:
    void Bind(GLuint program) { program_ = program; }
    GLint operator[](const char* name) {
        auto it = cache_.find(name);
        if (it != cache_.end())
            return it->second;
        const GLint location = glGetUniformLocation(program_, name);
        cache_.emplace(name, location);
        return location;
    }

private:
    GLuint program_ = 0;
    std::map<std::string, GLint, std::less<>> cache_;
};

struct Texture2D {
    GLuint Id = 0;
    int Width = 0, Height = 0;
};

// A colour texture with an optional depth texture, drawn into through a framebuffer object.
struct Target {
    GLuint Framebuffer = 0;
    Texture2D Colour;
    Texture2D Depth;
    bool HasDepth = false;

    void Release() {
        if (Framebuffer)
            glDeleteFramebuffers(1, &Framebuffer);
        if (Colour.Id)
            glDeleteTextures(1, &Colour.Id);
        if (Depth.Id)
            glDeleteTextures(1, &Depth.Id);
        *this = Target{};
    }

    // (Re)creates the target at this size; a target already of this size is kept.
    bool Ensure(int width, int height, bool depth) {
        width = std::max(1, width);
        height = std::max(1, height);
        if (Framebuffer && Colour.Width == width && Colour.Height == height && HasDepth == depth) {
            return true;
        }
        Release();
        HasDepth = depth;
        glGenFramebuffers(1, &Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
        glGenTextures(1, &Colour.Id);
        glBindTexture(GL_TEXTURE_2D, Colour.Id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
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
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0,
                         GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, Depth.Id, 0);
            Depth.Width = width;
            Depth.Height = height;
        }
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            Log::Error("A render target of " + std::to_string(width) + " x " +
                       std::to_string(height) + " pixels is not usable by this GL driver");
            Release();
        }
        return complete;
    }
};

// A built-in shape ready to draw.
struct ShapeMesh {
    GLuint Vao = 0, Vertices = 0, Indices = 0;
    GLsizei IndexCount = 0;
};

constexpr int InstanceFloats = 30;  // model (16), normal matrix (9), tint (4), capsule scale (1)

void SetVertexAttribute(GLuint index, GLint size, GLsizei stride, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
}

void SetUniform(GLint location, Color c) {
    glUniform3f(location, c.r, c.g, c.b);
}

Color Scaled(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

Color Mixed(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// The sky of a camera that clears to its skybox.
struct Sky {
    Color Zenith{0.33f, 0.6f, 0.94f, 1};
    Color Horizon{0.8f, 0.9f, 0.99f, 1};
    Color Ground{0.56f, 0.62f, 0.56f, 1};
};

}  // namespace

struct FrameRenderer::Gl {
    GLuint MeshProgram = 0, OverlayProgram = 0, SkyProgram = 0, CocProgram = 0, BlurProgram = 0,
           CompositeProgram = 0, UiProgram = 0;
    Uniforms Mesh, Overlay, SkyU, Coc, Blur, Composite, Ui;
    std::array<ShapeMesh, 6> Shapes;
    GLuint InstanceBuffer = 0;
    GLuint OverlayVao = 0, OverlayBuffer = 0;
    GLuint UiVao = 0, UiBuffer = 0;
    GLuint EmptyVao = 0;
    Texture2D SpriteTexture, FontTexture;
    Target Scene, Frame, HalfA, HalfB;
    std::map<std::string, Target> Pictures;  // camera name -> what it sees
    std::vector<float> InstanceData;
    bool FrameReady = false;

    ~Gl() {
        for (GLuint p : {MeshProgram, OverlayProgram, SkyProgram, CocProgram, BlurProgram,
                         CompositeProgram, UiProgram}) {
            if (p)
                glDeleteProgram(p);
        }
        for (ShapeMesh& s : Shapes) {
            glDeleteVertexArrays(1, &s.Vao);
            glDeleteBuffers(1, &s.Vertices);
            glDeleteBuffers(1, &s.Indices);
        }
        for (GLuint b : {InstanceBuffer, OverlayBuffer, UiBuffer})
            glDeleteBuffers(1, &b);
        for (GLuint v : {OverlayVao, UiVao, EmptyVao})
            glDeleteVertexArrays(1, &v);
        glDeleteTextures(1, &SpriteTexture.Id);
        glDeleteTextures(1, &FontTexture.Id);
        Scene.Release();
        Frame.Release();
        HalfA.Release();
        HalfB.Release();
        for (auto& [name, target] : Pictures)
            target.Release();
    }

    void BuildShape(PrimitiveShape shape) {
        const MeshData mesh = BuildPrimitive(shape);
        ShapeMesh& s = Shapes[static_cast<std::size_t>(shape)];
        glGenVertexArrays(1, &s.Vao);
        glBindVertexArray(s.Vao);
        glGenBuffers(1, &s.Vertices);
        glBindBuffer(GL_ARRAY_BUFFER, s.Vertices);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.Vertices.size() * sizeof(MeshVertex)),
                     mesh.Vertices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        SetVertexAttribute(0, 3, stride, offsetof(MeshVertex, Position));
        SetVertexAttribute(1, 3, stride, offsetof(MeshVertex, Normal));
        SetVertexAttribute(2, 1, stride, offsetof(MeshVertex, Cap));
        glGenBuffers(1, &s.Indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.Indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.Indices.size() * sizeof(std::uint16_t)),
                     mesh.Indices.data(), GL_STATIC_DRAW);
        s.IndexCount = static_cast<GLsizei>(mesh.Indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, InstanceBuffer);
        for (GLuint i = 3; i <= 11; ++i) {
            glEnableVertexAttribArray(i);
            glVertexAttribDivisor(i, 1);
        }
        glBindVertexArray(0);
    }

    // Points the instance attributes of the bound shape at `first` instance of the buffer.
    void PointInstances(std::size_t first) {
        glBindBuffer(GL_ARRAY_BUFFER, InstanceBuffer);
        const GLsizei stride = InstanceFloats * sizeof(float);
        const std::size_t base = first * InstanceFloats * sizeof(float);
        for (GLuint c = 0; c < 4; ++c) {
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + c * 4 * sizeof(float)));
        }
        for (GLuint c = 0; c < 3; ++c) {
            glVertexAttribPointer(
                7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<const void*>(base + (16 + c * 3) * sizeof(float)));
        }
        glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + 25 * sizeof(float)));
        glVertexAttribPointer(11, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + 29 * sizeof(float)));
    }

    void AppendInstance(const MeshInstance& m) {
        const float* model = glm::value_ptr(m.Model);
        InstanceData.insert(InstanceData.end(), model, model + 16);
        const float* normal = glm::value_ptr(m.Normal);
        InstanceData.insert(InstanceData.end(), normal, normal + 9);
        InstanceData.insert(InstanceData.end(), {m.Tint.r, m.Tint.g, m.Tint.b, m.Tint.a});
        InstanceData.push_back(m.CapScale);
    }

    static Texture2D MakeTexture(GLenum internal, GLenum format, int w, int h, const void* data,
                                 bool mipmaps) {
        Texture2D t{0, w, h};
        glGenTextures(1, &t.Id);
        glBindTexture(GL_TEXTURE_2D, t.Id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format,
                     GL_UNSIGNED_BYTE, data);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (mipmaps)
            glGenerateMipmap(GL_TEXTURE_2D);
        return t;
    }
};

FrameRenderer::FrameRenderer() = default;

FrameRenderer::~FrameRenderer() = default;

bool FrameRenderer::Initialise(std::string& error) {
    auto gl = std::make_unique<Gl>();
    struct ProgramSource {
        GLuint* Id;
        Uniforms* Table;
        const char* Name;
        const char* Vertex;
        const char* Fragment;
    };
    const ProgramSource programs[] = {
        {&gl->MeshProgram, &gl->Mesh, "mesh", MeshVertexShader, MeshFragmentShader},
        {&gl->OverlayProgram, &gl->Overlay, "overlay", OverlayVertexShader, OverlayFragment},
        {&gl->SkyProgram, &gl->SkyU, "sky", ScreenVertex, SkyFragment},
        {&gl->CocProgram, &gl->Coc, "blur circle", ScreenVertex, CocFragment},
        {&gl->BlurProgram, &gl->Blur, "blur", ScreenVertex, BlurFragment},
        {&gl->CompositeProgram, &gl->Composite, "composite", ScreenVertex, CompositeFragment},
        {&gl->UiProgram, &gl->Ui, "interface", UiVertexShader, UiFragment},
    };
    for (const ProgramSource& source : programs) {
        *source.Id = Program(source.Name, source.Vertex, source.Fragment, error);
        if (!*source.Id)
            return false;
        source.Table->Bind(*source.Id);
    }

    glGenBuffers(1, &gl->InstanceBuffer);
    for (PrimitiveShape shape :
         {PrimitiveShape::Box, PrimitiveShape::Sphere, PrimitiveShape::Capsule,
          PrimitiveShape::Cylinder, PrimitiveShape::Cone, PrimitiveShape::Plane}) {
        gl->BuildShape(shape);
    }

    glGenVertexArrays(1, &gl->OverlayVao);
    glBindVertexArray(gl->OverlayVao);
    glGenBuffers(1, &gl->OverlayBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, gl->OverlayBuffer);
    {
        const auto stride = static_cast<GLsizei>(sizeof(OverlayVertex));
        SetVertexAttribute(0, 3, stride, offsetof(OverlayVertex, Position));
        SetVertexAttribute(1, 2, stride, offsetof(OverlayVertex, Uv));
        SetVertexAttribute(2, 4, stride, offsetof(OverlayVertex, Colour));
        SetVertexAttribute(3, 1, stride, offsetof(OverlayVertex, Mode));
    }
    glGenVertexArrays(1, &gl->UiVao);
    glBindVertexArray(gl->UiVao);
    glGenBuffers(1, &gl->UiBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, gl->UiBuffer);
    {
        const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
        SetVertexAttribute(0, 2, stride, offsetof(UiVertex, Position));
        SetVertexAttribute(1, 2, stride, offsetof(UiVertex, Uv));
        SetVertexAttribute(2, 4, stride, offsetof(UiVertex, Colour));
        SetVertexAttribute(3, 1, stride, offsetof(UiVertex, Mode));
        SetVertexAttribute(4, 4, stride, offsetof(UiVertex, Clip));
    }
    glGenVertexArrays(1, &gl->EmptyVao);
    glBindVertexArray(0);

    gl->SpriteTexture = Gl::MakeTexture(GL_RGBA8, GL_RGBA, SpriteAtlas::Size, SpriteAtlas::Size,
                                        sprites_.Pixels().data(), true);
    std::string fontError;
    if (!font_.Load(FontPath, fontError)) {
        Log::Error("Texts cannot be drawn: " + fontError);
    }
    static const std::uint8_t blank = 0;
    gl->FontTexture = font_.Loaded()
                          ? Gl::MakeTexture(GL_R8, GL_RED, FontAtlas::Width, FontAtlas::Height,
                                            font_.Pixels().data(), false)
                          : Gl::MakeTexture(GL_R8, GL_RED, 1, 1, &blank, false);
    int first = 0, last = 0;
    font_.TakeDirtyRows(first, last);  // the whole atlas went up with the texture

    if (const GLenum status = glGetError(); status != GL_NO_ERROR) {
        error = "the GL driver reported error " + std::to_string(status) + " while setting up";
        return false;
    }
    gl_ = std::move(gl);
    return true;
}

std::string FrameRenderer::Description() const {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer ? renderer : "unknown renderer") + ", " +
           (version ? version : "unknown version");
}

void FrameRenderer::Pulse(float strength) {
    pulse_ = std::max(pulse_, std::clamp(strength, 0.0f, 1.0f));
}

void FrameRenderer::Render(int width, int height) {
    if (!gl_)
        return;
    Gl& gl = *gl_;
    width = std::max(1, width);
    height = std::max(1, height);
    if (!gl.Scene.Ensure(width, height, true) || !gl.Frame.Ensure(width, height, true))
        return;

    // The interface first: it lays out the canvases and names the cameras images show.
    const std::vector<ui::DrawItem> items = ui::CollectDrawList();
    BuildUi(items, font_, sprites_, ui_);
    scene_.Gather();

    // Glyphs met for the first time go up to the texture.
    auto uploadFont = [&] {
        int first = 0, last = 0;
        if (font_.Loaded() && font_.TakeDirtyRows(first, last)) {
            glBindTexture(GL_TEXTURE_2D, gl.FontTexture.Id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(
                GL_TEXTURE_2D, 0, 0, first, FontAtlas::Width, last - first + 1, GL_RED,
                GL_UNSIGNED_BYTE,
                font_.Pixels().data() + static_cast<std::size_t>(first) * FontAtlas::Width);
        }
    };

    std::vector<Camera*> cameras = Camera::AllCameras();
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->Depth < b->Depth; });
    // A camera an image has ever shown draws into its picture only, also while no image shows it.
    for (const CameraImage& image : ui_.CameraImages)
        pictureCameras_.insert(image.Camera);
    auto isPicture = [&](const Camera* camera) {
        return pictureCameras_.count(camera->Name()) > 0;
    };

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    // Draws one camera into the bound framebuffer at the viewport given.
    auto drawCamera = [&](const Camera& camera, int x, int y, int w, int h) {
        const View view = View::Of(camera, w, h);
        scene_.Build(view, font_, sprites_, draw_);
        uploadFont();
        glViewport(x, y, w, h);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        const Sky sky;
        Color fog = camera.BackgroundColor;
        switch (camera.ClearFlags) {
            case CameraClearFlags::Skybox: {
                glClear(GL_DEPTH_BUFFER_BIT);
                glDisable(GL_DEPTH_TEST);
                glDisable(GL_BLEND);
                glUseProgram(gl.SkyProgram);
                const glm::mat4 inverse = glm::inverse(view.Projection * view.ViewMatrix);
                glUniformMatrix4fv(gl.SkyU["uInverseViewProjection"], 1, GL_FALSE,
                                   glm::value_ptr(inverse));
                SetUniform(gl.SkyU["uZenith"], sky.Zenith);
                SetUniform(gl.SkyU["uHorizon"], sky.Horizon);
                SetUniform(gl.SkyU["uGround"], sky.Ground);
                glBindVertexArray(gl.EmptyVao);
                glDrawArrays(GL_TRIANGLES, 0, 3);
                glEnable(GL_DEPTH_TEST);
                fog = sky.Horizon;
                break;
            }
            case CameraClearFlags::SolidColor:
                glClearColor(fog.r, fog.g, fog.b, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::DepthOnly:
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::Nothing:
                break;
        }
        const glm::mat4 viewProjection = view.Projection * view.ViewMatrix;

        // Lit shapes: opaque ones instanced per shape, then see-through ones back to front.
        glUseProgram(gl.MeshProgram);
        glUniformMatrix4fv(gl.Mesh["uViewProjection"], 1, GL_FALSE, glm::value_ptr(viewProjection));
        const Lighting& light = draw_.Light;
        const Vector3 toLight = Vec3::Normalize(light.ToLight);
        glUniform3f(gl.Mesh["uToLight"], toLight.x, toLight.y, toLight.z);
        SetUniform(gl.Mesh["uSun"], light.Sun);
        SetUniform(gl.Mesh["uAmbient"], Mixed(light.Ambient, Scaled(fog, 0.7f), 0.25f));
        glUniform3f(gl.Mesh["uCamera"], view.Position.x, view.Position.y, view.Position.z);
        SetUniform(gl.Mesh["uFog"], fog);
        const float fogEnd = std::min(view.Far, 180.0f);
        glUniform2f(gl.Mesh["uFogRange"], std::min(25.0f, fogEnd * 0.5f), fogEnd);
        const int points = static_cast<int>(light.Points.size());
        glUniform1i(gl.Mesh["uPointCount"], points);
        for (int i = 0; i < points; ++i) {
            const auto& p = light.Points[static_cast<std::size_t>(i)];
            const std::string index = "[" + std::to_string(i) + "]";
            glUniform3f(gl.Mesh[("uPointPosition" + index).c_str()], p.Position.x, p.Position.y,
                        p.Position.z);
            SetUniform(gl.Mesh[("uPointColour" + index).c_str()], p.Tint);
            glUniform1f(gl.Mesh[("uPointRange" + index).c_str()], p.Range);
        }
        gl.InstanceData.clear();
        std::array<std::size_t, 6> firsts{};
        for (std::size_t s = 0; s < 6; ++s) {
            firsts[s] = gl.InstanceData.size() / InstanceFloats;
            for (const MeshInstance& m : draw_.Opaque[s])
                gl.AppendInstance(m);
        }
        const std::size_t transparentFirst = gl.InstanceData.size() / InstanceFloats;
        for (const auto& [shape, m] : draw_.Transparent)
            gl.AppendInstance(m);
        if (!gl.InstanceData.empty()) {
            glBindBuffer(GL_ARRAY_BUFFER, gl.InstanceBuffer);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(gl.InstanceData.size() * sizeof(float)),
                         gl.InstanceData.data(), GL_STREAM_DRAW);
        }
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        for (std::size_t s = 0; s < 6; ++s) {
            if (draw_.Opaque[s].empty())
                continue;
            ShapeMesh& mesh = gl.Shapes[s];
            // Planes are seen from both sides.
            if (s == static_cast<std::size_t>(PrimitiveShape::Plane))
                glDisable(GL_CULL_FACE);
            glBindVertexArray(mesh.Vao);
            gl.PointInstances(firsts[s]);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.IndexCount, GL_UNSIGNED_SHORT, nullptr,
                                    static_cast<GLsizei>(draw_.Opaque[s].size()));
            glEnable(GL_CULL_FACE);
        }
        if (!draw_.Transparent.empty()) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            std::size_t i = 0;
            while (i < draw_.Transparent.size()) {
                std::size_t j = i + 1;
                while (j < draw_.Transparent.size() &&
                       draw_.Transparent[j].first == draw_.Transparent[i].first) {
                    ++j;
                }
                ShapeMesh& mesh = gl.Shapes[static_cast<std::size_t>(draw_.Transparent[i].first)];
                glBindVertexArray(mesh.Vao);
                gl.PointInstances(transparentFirst + i);
                glDrawElementsInstanced(GL_TRIANGLES, mesh.IndexCount, GL_UNSIGNED_SHORT, nullptr,
                                        static_cast<GLsizei>(j - i));
                i = j;
            }
        }
        glDisable(GL_CULL_FACE);

        // Trails, particles, sprites and world text.
        if (!draw_.Overlay.empty()) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            glUseProgram(gl.OverlayProgram);
            glUniformMatrix4fv(gl.Overlay["uViewProjection"], 1, GL_FALSE,
                               glm::value_ptr(viewProjection));
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, gl.SpriteTexture.Id);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, gl.FontTexture.Id);
            glUniform1i(gl.Overlay["uSprites"], 0);
            glUniform1i(gl.Overlay["uFont"], 1);
            glBindVertexArray(gl.OverlayVao);
            glBindBuffer(GL_ARRAY_BUFFER, gl.OverlayBuffer);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(draw_.Overlay.size() * sizeof(OverlayVertex)),
                         draw_.Overlay.data(), GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(draw_.Overlay.size()));
            glActiveTexture(GL_TEXTURE0);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
    };

    // 2. The cameras whose pictures the interface shows.
    for (const CameraImage& image : ui_.CameraImages) {
        const auto found = std::find_if(cameras.begin(), cameras.end(),
                                        [&](const Camera* c) { return c->Name() == image.Camera; });
        if (found == cameras.end())
            continue;
        Target& target = gl.Pictures[image.Camera];
        const int w = std::clamp(image.Width, 16, 2048), h = std::clamp(image.Height, 16, 2048);
        if (!target.Ensure(w, h, true))
            continue;
        glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawCamera(**found, 0, 0, w, h);
    }

    // 3. The cameras that draw on the screen. Post-processing follows the main camera (the one
    // tagged so, else the first); without any, the cameras draw straight into the frame.
    const Camera* mainCamera = nullptr;
    for (const Camera* camera : cameras) {
        if (isPicture(camera))
            continue;
        if (!mainCamera ||
            (camera->CompareTag("MainCamera") && !mainCamera->CompareTag("MainCamera"))) {
            mainCamera = camera;
        }
    }
    PostSettings post;
    View mainView;
    if (mainCamera) {
        post = ResolvePost(*mainCamera, scene_.Volumes());
        mainView = View::Of(*mainCamera, width, height);
    }
    const float cocPixels = post.CocScale * static_cast<float>(height);
    const float maxRadius = std::max(2.0f, static_cast<float>(height) / 45.0f);
    const bool blur = post.DepthOfField && cocPixels > 1.5f;
    const bool composite = blur || post.AdjustsColour() || pulse_ > 0;
    glBindFramebuffer(GL_FRAMEBUFFER, composite ? gl.Scene.Framebuffer : gl.Frame.Framebuffer);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A camera that clears the whole screen hides every camera drawn before it: start there.
    std::size_t firstShown = 0;
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        const Camera& c = *cameras[i];
        const bool clears = c.ClearFlags == CameraClearFlags::Skybox ||
                            c.ClearFlags == CameraClearFlags::SolidColor;
        const bool whole = c.Rect.X <= 0 && c.Rect.Y <= 0 && c.Rect.X + c.Rect.Width >= 1 &&
                           c.Rect.Y + c.Rect.Height >= 1;
        if (!isPicture(&c) && clears && whole)
            firstShown = i;
    }
    for (std::size_t i = firstShown; i < cameras.size(); ++i) {
        const Camera* camera = cameras[i];
        if (isPicture(camera))
            continue;
        const ViewportRect& r = camera->Rect;
        const int x = static_cast<int>(std::lround(std::clamp(r.X, 0.0f, 1.0f) * width));
        const int y = static_cast<int>(std::lround(std::clamp(r.Y, 0.0f, 1.0f) * height));
        const int w = std::min(width - x, static_cast<int>(std::lround(r.Width * width)));
        const int h = std::min(height - y, static_cast<int>(std::lround(r.Height * height)));
        if (w <= 0 || h <= 0)
            continue;
        drawCamera(*camera, x, y, w, h);
    }

    // 4. Post-processing into the frame.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(gl.EmptyVao);
    if (composite && blur && gl.HalfA.Ensure(width / 2, height / 2, false) &&
        gl.HalfB.Ensure(width / 2, height / 2, false)) {
        glBindFramebuffer(GL_FRAMEBUFFER, gl.HalfA.Framebuffer);
        glViewport(0, 0, gl.HalfA.Colour.Width, gl.HalfA.Colour.Height);
        glUseProgram(gl.CocProgram);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, gl.Scene.Colour.Id);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, gl.Scene.Depth.Id);
        glUniform1i(gl.Coc["uScene"], 0);
        glUniform1i(gl.Coc["uDepth"], 1);
        glUniform2f(gl.Coc["uClip"], mainView.Near, mainView.Far);
        glUniform1f(gl.Coc["uFocus"], post.FocusDistance);
        glUniform1f(gl.Coc["uCocPixels"], cocPixels);
        glUniform1f(gl.Coc["uMaxRadius"], maxRadius);
        glDrawArrays(GL_TRIANGLES, 0, 3);

        glBindFramebuffer(GL_FRAMEBUFFER, gl.HalfB.Framebuffer);
        glUseProgram(gl.BlurProgram);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, gl.HalfA.Colour.Id);
        glUniform1i(gl.Blur["uSource"], 0);
        glUniform2f(gl.Blur["uTexel"], 1.0f / static_cast<float>(gl.HalfA.Colour.Width),
                    1.0f / static_cast<float>(gl.HalfA.Colour.Height));
        glUniform1f(gl.Blur["uMaxRadius"], maxRadius * 0.5f);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    if (composite) {
        glBindFramebuffer(GL_FRAMEBUFFER, gl.Frame.Framebuffer);
        glViewport(0, 0, width, height);
        glUseProgram(gl.CompositeProgram);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, gl.Scene.Colour.Id);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, blur ? gl.HalfB.Colour.Id : gl.Scene.Colour.Id);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, gl.Scene.Depth.Id);
        glUniform1i(gl.Composite["uScene"], 0);
        glUniform1i(gl.Composite["uBlur"], 1);
        glUniform1i(gl.Composite["uDepth"], 2);
        glUniform1i(gl.Composite["uDepthOfField"], blur ? 1 : 0);
        glUniform2f(gl.Composite["uClip"], mainView.Near, mainView.Far);
        glUniform1f(gl.Composite["uFocus"], post.FocusDistance);
        glUniform1f(gl.Composite["uCocPixels"], cocPixels);
        glUniform1f(gl.Composite["uExposure"], post.Exposure);
        glUniform1f(gl.Composite["uContrast"], post.Contrast);
        glUniform1f(gl.Composite["uHue"], post.HueShiftDegrees * 3.14159265f / 180.0f);
        glUniform1f(gl.Composite["uSaturation"], std::clamp(post.Saturation, 0.0f, 2.0f));
        glUniform3f(gl.Composite["uFilter"], post.Filter.r, post.Filter.g, post.Filter.b);
        glUniform1f(gl.Composite["uPulse"], pulse_ * 0.4f);
        glUniform2f(gl.Composite["uAspect"], 1.0f,
                    static_cast<float>(height) / static_cast<float>(width));
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    pulse_ = std::max(0.0f, pulse_ - Time::UnscaledDeltaTime() / 0.18f);

    // 5. The interface over everything.
    uploadFont();
    if (!ui_.Vertices.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(gl.UiProgram);
        glUniform2f(gl.Ui["uScreen"], static_cast<float>(width), static_cast<float>(height));
        glUniform1i(gl.Ui["uSprites"], 0);
        glUniform1i(gl.Ui["uFont"], 1);
        glUniform1i(gl.Ui["uPicture"], 2);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, gl.SpriteTexture.Id);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, gl.FontTexture.Id);
        glBindVertexArray(gl.UiVao);
        glBindBuffer(GL_ARRAY_BUFFER, gl.UiBuffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(ui_.Vertices.size() * sizeof(UiVertex)),
                     ui_.Vertices.data(), GL_STREAM_DRAW);
        for (const UiBatch& batch : ui_.Batches) {
            glActiveTexture(GL_TEXTURE2);
            const auto picture = gl.Pictures.find(batch.Camera);
            glBindTexture(GL_TEXTURE_2D, !batch.Camera.empty() && picture != gl.Pictures.end()
                                             ? picture->second.Colour.Id
                                             : gl.SpriteTexture.Id);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.First),
                         static_cast<GLsizei>(batch.Count));
        }
        glActiveTexture(GL_TEXTURE0);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);

    // Onto the window.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl.Frame.Framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.FrameReady = true;
}

bool FrameRenderer::ReadFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    if (!gl_ || !gl_->FrameReady)
        return false;
    width = gl_->Frame.Colour.Width;
    height = gl_->Frame.Colour.Height;
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_->Frame.Framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    rgba.resize(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::copy_n(&bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row,
                    &rgba[static_cast<std::size_t>(y) * row]);
    }
    return true;
}

}  // namespace render
