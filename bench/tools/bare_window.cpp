// A bare SDL2 + OpenGL window, the limit bench/run holds the game's window against. It asks for
// the context the game asks for (OpenGL 3.3 core, else OpenGL ES 3.0) at 540 x 960.
//   bare_window MARKER
//       opens the window, clears it, shows it, writes MARKER and ends (the start's limit)
//   bare_window --fps FRAMES TRIANGLES DRAWS
//       draws lit spheres, TRIANGLES in all in DRAWS instanced draw calls, with a depth buffer,
//       FRAMES frames as fast as they go (after a few to warm up), and prints
//       fps=<frames per second> triangles=<per frame> draws=<per frame>

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr int kRings = 12, kSegments = 16;  // a sphere of 2 * 12 * 16 = 384 triangles
constexpr int kSphereTriangles = 2 * kRings * kSegments;

// Tries a desktop core context first and OpenGL ES second, and returns true at the first that
// works, with `es` telling Program which shader dialect to write. The caller then owns both the
// window and the context and has to delete them, context first. After false, neither output may be
// used. SDL's video must already be started.
bool OpenWindow(SDL_Window*& window, SDL_GLContext& context, bool& es) {
    struct Kind {
        int Profile, Major, Minor;
    };
    for (const Kind kind :
         {Kind{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, Kind{SDL_GL_CONTEXT_PROFILE_ES, 3, 0}}) {
        // SDL reads these attributes when it creates the window and the context, so they have to
        // be set before both. The reset keeps the second attempt from inheriting anything from the
        // first.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kind.Profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind.Major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.Minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                  kHeight, SDL_WINDOW_OPENGL);
        if (!window)
            continue;
        context = SDL_GL_CreateContext(window);
        if (context) {
            es = kind.Profile == SDL_GL_CONTEXT_PROFILE_ES;
            return true;
        }
        // The window was made for this kind's attributes, so the next kind gets a new window
        // instead of reusing this one.
        SDL_DestroyWindow(window);
    }
    return false;
}

// Needs a current context. A shader that does not compile ends the whole process with status 1
// after printing the driver's log, cut to 1023 characters, so callers never get a failed shader
// back.
GLuint Compile(GLenum type, const std::string& source) {
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        std::fprintf(stderr, "bare_window: shader: %s\n", log);
        std::exit(1);
    }
    return shader;
}

// Both shaders share one body for the two dialects and differ only in this prefix. The #version
// directive has to come before the rest of the source, and ES fragment shaders have no default
// float precision, hence the extra line there.
GLuint Program(bool es) {
    const std::string prefix = es ? "#version 300 es\nprecision highp float;\n" : "#version 330\n";
    const GLuint program = glCreateProgram();
    // The mesh is a unit sphere around the origin, so a vertex's position is also its normal. Each
    // instance scales it by w and moves it to xyz.
    glAttachShader(program, Compile(GL_VERTEX_SHADER, prefix + R"(
        layout(location = 0) in vec3 aPosition;
        layout(location = 1) in vec4 aPlace;  // xyz centre, w radius
        uniform mat4 uViewProjection;
        out vec3 vNormal;
        void main() {
            vNormal = aPosition;
            gl_Position = uViewProjection * vec4(aPlace.xyz + aPosition * aPlace.w, 1.0);
        })"));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, prefix + R"(
        in vec3 vNormal;
        out vec4 colour;
        void main() {
            float light = max(dot(normalize(vNormal), normalize(vec3(0.4, 0.8, 0.5))), 0.0);
            colour = vec4(vec3(0.2) + vec3(0.7, 0.6, 0.5) * light, 1.0);
        })"));
    glLinkProgram(program);
    return program;
}

// An orthographic view of the box the spheres fill, seen from the front.
void ViewProjection(float out[16]) {
    std::fill(out, out + 16, 0.0f);
    const float aspect = static_cast<float>(kWidth) / kHeight;
    out[0] = 1.0f / (10.0f * aspect);
    out[5] = 1.0f / 10.0f;
    out[10] = -1.0f / 20.0f;
    out[15] = 1.0f;
}

// Builds one sphere mesh and a buffer of places, then draws that mesh many times per frame through
// instancing. Returns 1 when no window opens, else 0 after printing the result.
int DrawFrames(int frames, long triangles, int draws) {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool es = false;
    if (!OpenWindow(window, context, es)) {
        std::fprintf(stderr, "bare_window: no OpenGL window: %s\n", SDL_GetError());
        return 1;
    }
    // Asks for swaps that do not wait for the display's refresh; otherwise the frame rate would be
    // held to the screen's instead of showing the drawing speed.
    SDL_GL_SetSwapInterval(0);
    std::vector<float> vertices;
    for (int r = 0; r <= kRings; ++r) {
        const float phi = 3.14159265f * static_cast<float>(r) / kRings;
        // Runs to kSegments inclusive, so the last column repeats the first one's positions. The
        // index loop can then use a + 1 without wrapping. That makes 13 * 17 = 221 vertices, well
        // within unsigned short indices.
        for (int s = 0; s <= kSegments; ++s) {
            const float theta = 2 * 3.14159265f * static_cast<float>(s) / kSegments;
            vertices.insert(vertices.end(), {std::sin(phi) * std::cos(theta), std::cos(phi),
                                             std::sin(phi) * std::sin(theta)});
        }
    }
    std::vector<unsigned short> indices;
    for (int r = 0; r < kRings; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            // `a` is a corner in ring r and `b` the one below it in ring r + 1, a full row of 17
            // vertices later: r = 1, s = 2 gives a = 19 and b = 36. Each patch becomes two
            // triangles; in the first and last rows one of them collapses at the pole but still
            // counts among the 384.
            const auto a = static_cast<unsigned short>(r * (kSegments + 1) + s);
            const auto b = static_cast<unsigned short>(a + kSegments + 1);
            indices.insert(indices.end(), {a, b, static_cast<unsigned short>(a + 1), b,
                                           static_cast<unsigned short>(b + 1),
                                           static_cast<unsigned short>(a + 1)});
        }
    }
    // Rounds up to whole spheres, with at least one: 1000 triangles become (1000 + 383) / 384 = 3
    // spheres, so 1152 triangles are drawn, and that is the number printed.
    const long spheres = std::max(1L, (triangles + kSphereTriangles - 1) / kSphereTriangles);
    // With no more draws than spheres, each draw call gets at least one instance.
    draws = static_cast<int>(std::clamp<long>(draws, 1, spheres));
    std::vector<float> places;
    // Sizes a grid for the tall window, 0.56 being close to its aspect of 540 / 960. For 100
    // spheres, sqrt(56) rounds up to 8 across, and 13 rows then give 104 cells, enough for all.
    const int across = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(spheres) * 0.56)));
    const int down = static_cast<int>((spheres + across - 1) / across);
    const float aspect = static_cast<float>(kWidth) / kHeight;
    for (long i = 0; i < spheres; ++i) {
        // Puts the sphere in the middle of its cell, in a box 20 high and 20 * aspect wide that
        // matches ViewProjection. Depth cycles through -3 to 3, and the diameter is 0.6 of a
        // cell's width.
        const float x =
            (static_cast<float>(i % across) + 0.5f) / across * 20 * aspect - 10 * aspect;
        const float y = (static_cast<float>(i / across) + 0.5f) / down * 20 - 10;
        places.insert(places.end(), {x, y, static_cast<float>(i % 7) - 3,
                                     0.6f * 10 * aspect / static_cast<float>(across)});
    }
    GLuint vao = 0, buffers[3] = {};
    glGenVertexArrays(1, &vao);
    // The vertex array records the attribute setup and the index buffer binding, so it has to be
    // bound before those calls.
    glBindVertexArray(vao);
    glGenBuffers(3, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned short)), indices.data(),
                 GL_STATIC_DRAW);
    // This buffer stays bound to GL_ARRAY_BUFFER from here on, because the glVertexAttribPointer
    // calls in the frame loop take their data from whichever buffer is bound there.
    glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(places.size() * sizeof(float)),
                 places.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(1);
    // Advances aPlace once per instance instead of once per vertex.
    glVertexAttribDivisor(1, 1);
    const GLuint program = Program(es);
    glUseProgram(program);
    float viewProjection[16];
    ViewProjection(viewProjection);
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProjection"), 1, GL_FALSE,
                       viewProjection);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glViewport(0, 0, kWidth, kHeight);

    const int warmUp = 10;
    std::chrono::steady_clock::time_point start;
    for (int frame = 0; frame < warmUp + frames; ++frame) {
        // The clock starts as the first counted frame begins, so the ten warm-up frames are not in
        // the measured time.
        if (frame == warmUp)
            start = std::chrono::steady_clock::now();
        SDL_Event event;
        // Drains the queue so that events do not pile up; they are discarded, so closing the
        // window does not end the run.
        while (SDL_PollEvent(&event)) {
        }
        glClearColor(0.5f, 0.7f, 0.9f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int d = 0; d < draws; ++d) {
            // Splits the spheres into adjoining ranges whose sizes differ by at most one: 10
            // spheres in 3 draws start at 0, 3 and 6, with counts 3, 3 and 4. Multiplying before
            // dividing makes the last range end exactly at `spheres`.
            const long first = spheres * d / draws;
            const long count = spheres * (d + 1) / draws - first;
            // The instanced call used here has no first-instance argument, so each draw moves the
            // attribute's start to its own range, four floats per sphere.
            glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                                  reinterpret_cast<const void*>(first * 4 * sizeof(float)));
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indices.size()),
                                    GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(count));
        }
        SDL_GL_SwapWindow(window);
    }
    // Swaps can return before the GPU is done; waiting here puts the remaining work inside the
    // measured time.
    glFinish();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("fps=%.1f triangles=%ld draws=%d\n", frames / seconds, spheres * kSphereTriangles,
                draws);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    return 0;
}

// Writes the marker only after the swap, so whoever waits for the file sees it no earlier than the
// first frame was handed over.
int ShowOnce(const char* marker) {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool es = false;
    if (!OpenWindow(window, context, es)) {
        std::fprintf(stderr, "bare_window: no OpenGL window: %s\n", SDL_GetError());
        return 1;
    }
    glClearColor(0.5f, 0.7f, 0.9f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    std::FILE* file = std::fopen(marker, "w");
    // Text may sit in the stream's buffer until fclose, so the marker counts as written only when
    // closing succeeds too.
    const bool written = file && std::fputs("ready\n", file) >= 0 && std::fclose(file) == 0;
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window: cannot start SDL's video: %s\n", SDL_GetError());
        return 1;
    }
    // Stays 2 when the arguments fit neither form, which tells wrong usage apart from the 1 of a
    // failed run.
    int status = 2;
    if (argc == 5 && std::strcmp(argv[1], "--fps") == 0) {
        status = DrawFrames(std::atoi(argv[2]), std::atol(argv[3]), std::atoi(argv[4]));
    } else if (argc == 2) {
        status = ShowOnce(argv[1]);
    } else {
        std::fprintf(stderr,
                     "usage: bare_window MARKER | bare_window --fps FRAMES TRIANGLES DRAWS\n");
    }
    SDL_Quit();
    return status;
}
