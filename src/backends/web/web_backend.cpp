#include "backends/web/web_backend.h"

#include <GLES3/gl3.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/recording_audio.h"
#include "engine/render/png_file.h"
#include "platform/log.h"
#include "platform/time.h"

namespace {

// The canvas's place and size on the page in CSS pixels, and the device's pixel ratio.
EM_JS(void, CanvasLayout, (const char* selector, double* out), {
    var canvas = document.querySelector(UTF8ToString(selector));
    var rect = canvas ? canvas.getBoundingClientRect() : {left : 0, top : 0, width : 1, height : 1};
    HEAPF64[(out >> 3) + 0] = rect.left;
    HEAPF64[(out >> 3) + 1] = rect.top;
    HEAPF64[(out >> 3) + 2] = rect.width;
    HEAPF64[(out >> 3) + 3] = rect.height;
    HEAPF64[(out >> 3) + 4] = window.devicePixelRatio || 1;
});

EM_JS(int, PageHidden, (), { return document.hidden ? 1 : 0; });

}  // namespace

WebBackend::WebBackend(Engine& engine, const Options& options)
    : engine_(engine), options_(options) {
    if (!MakeContext())
        return;
    const char* canvas = options_.Canvas.c_str();
    emscripten_set_touchstart_callback(canvas, this, true, &WebBackend::OnTouch);
    emscripten_set_touchmove_callback(canvas, this, true, &WebBackend::OnTouch);
    emscripten_set_touchend_callback(canvas, this, true, &WebBackend::OnTouch);
    emscripten_set_touchcancel_callback(canvas, this, true, &WebBackend::OnTouch);
    // A drag that leaves the canvas still ends: moves and releases are heard on the whole page.
    emscripten_set_mousedown_callback(canvas, this, true, &WebBackend::OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true,
                                      &WebBackend::OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true,
                                    &WebBackend::OnMouse);
    emscripten_set_visibilitychange_callback(this, true, &WebBackend::OnVisibility);
    emscripten_set_webglcontextlost_callback(canvas, this, true, &WebBackend::OnContextEvent);
    emscripten_set_webglcontextrestored_callback(canvas, this, true, &WebBackend::OnContextEvent);
    hidden_ = PageHidden() != 0;

    UpdateSize();
    Log::Info("Canvas of " + std::to_string(width_) + " x " + std::to_string(height_) +
              " pixels, drawn with " + renderer_->Description());
    engine_.SetScreenSize(width_, height_);
    engine_.SetRenderHook([this] {
        if (renderer_ && !contextLost_)
            renderer_->Render(width_, height_);
    });
    audio_ = std::make_unique<WebAudio>(audio::ClipBank::Game());
    RecordingAudio::Instance().SetOutput(audio_.get());
    if (!options_.FrameSeconds)
        engine_.SetRealtimeSource([this] { return Now(); });
}

WebBackend::~WebBackend() {
    const char* canvas = options_.Canvas.c_str();
    emscripten_set_touchstart_callback(canvas, nullptr, true, nullptr);
    emscripten_set_touchmove_callback(canvas, nullptr, true, nullptr);
    emscripten_set_touchend_callback(canvas, nullptr, true, nullptr);
    emscripten_set_touchcancel_callback(canvas, nullptr, true, nullptr);
    emscripten_set_mousedown_callback(canvas, nullptr, true, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, true, nullptr);
    emscripten_set_webglcontextlost_callback(canvas, nullptr, true, nullptr);
    emscripten_set_webglcontextrestored_callback(canvas, nullptr, true, nullptr);
    engine_.SetRenderHook(nullptr);
    if (audio_) {
        RecordingAudio::Instance().SetOutput(nullptr);
        audio_.reset();
    }
    if (!options_.FrameSeconds)
        engine_.SetRealtimeSource(nullptr);
    renderer_.reset();  // its GL objects go before the context
    if (context_ > 0)
        emscripten_webgl_destroy_context(context_);
}

bool WebBackend::MakeContext() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = false;
    // The renderer draws into buffers of its own and copies the frame onto the canvas, which
    // needs a canvas without multisampling; depth and stencil live in those buffers.
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.premultipliedAlpha = false;
    attributes.preserveDrawingBuffer = false;
    attributes.enableExtensionsByDefault = true;
    context_ = emscripten_webgl_create_context(options_.Canvas.c_str(), &attributes);
    if (context_ <= 0) {
        error_ = "this browser cannot draw WebGL2 on the page's canvas";
        context_ = 0;
        return false;
    }
    return StartRenderer();
}

bool WebBackend::StartRenderer() {
    emscripten_webgl_make_context_current(context_);
    // After a lost context the old renderer's deletions of objects that died with it leave
    // errors behind on the restored context; they are not this renderer's.
    while (glGetError() != GL_NO_ERROR) {
    }
    std::string error;
    auto renderer = std::make_unique<render::FrameRenderer>();
    if (!renderer->Initialise(error)) {
        error_ = "the renderer cannot start: " + error;
        return false;
    }
    renderer_ = std::move(renderer);
    contextLost_ = false;
    return true;
}

double WebBackend::Now() const {
    return emscripten_get_now() / 1000.0;
}

void WebBackend::UpdateSize() {
    double layout[5] = {0, 0, 1, 1, 1};
    CanvasLayout(options_.Canvas.c_str(), layout);
    left_ = layout[0];
    top_ = layout[1];
    cssWidth_ = std::max(1.0, layout[2]);
    cssHeight_ = std::max(1.0, layout[3]);
    const double ratio = std::clamp(layout[4], 0.5, options_.MaxPixelRatio);
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth_ * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight_ * ratio)));
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        emscripten_set_canvas_element_size(options_.Canvas.c_str(), width_, height_);
    }
}

Vector2 WebBackend::PagePointToPixels(double clientX, double clientY) const {
    const double x = (clientX - left_) * static_cast<double>(width_) / cssWidth_;
    const double y = (clientY - top_) * static_cast<double>(height_) / cssHeight_;
    return {static_cast<float>(x), static_cast<float>(static_cast<double>(height_) - y)};
}

void WebBackend::SetPointer(bool held, Vector2 position) {
    if (held) {
        Press(position);
    } else {
        Release(position);
    }
}

void WebBackend::MovePointer(Vector2 position) {
    position_ = position;
}

void WebBackend::Press(Vector2 position) {
    position_ = position;
    if (!held_)
        downUnseen_ = true;
    held_ = true;
    releaseLater_ = false;
}

void WebBackend::Release(Vector2 position) {
    position_ = position;
    // A press no frame has seen yet is kept for one frame, so a quick tap is not lost.
    if (held_ && downUnseen_)
        releaseLater_ = true;
    held_ = false;
}

EM_BOOL WebBackend::OnTouch(int type, const EmscriptenTouchEvent* event, void* self) {
    auto& backend = *static_cast<WebBackend*>(self);
    // Sound may start in the handler of a gesture: browsers count a finger's lift, some its
    // landing too.
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART || type == EMSCRIPTEN_EVENT_TOUCHEND)
        backend.StartAudio();
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged)
            continue;
        const Vector2 at = backend.PagePointToPixels(static_cast<double>(touch.clientX),
                                                     static_cast<double>(touch.clientY));
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                if (!backend.finger_) {
                    backend.finger_ = touch.identifier;
                    backend.Press(at);
                }
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                if (backend.finger_ == touch.identifier)
                    backend.position_ = at;
                break;
            default:  // end, cancel
                if (backend.finger_ == touch.identifier) {
                    backend.finger_.reset();
                    backend.Release(at);
                }
                break;
        }
    }
    // Handled: the browser neither scrolls, zooms nor makes mouse events of it.
    return EM_TRUE;
}

EM_BOOL WebBackend::OnMouse(int type, const EmscriptenMouseEvent* event, void* self) {
    auto& backend = *static_cast<WebBackend*>(self);
    if (backend.finger_)
        return EM_FALSE;  // a finger owns the pointer
    const Vector2 at = backend.PagePointToPixels(static_cast<double>(event->clientX),
                                                 static_cast<double>(event->clientY));
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (event->button != 0)
                return EM_FALSE;
            backend.StartAudio();
            backend.Press(at);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (event->button != 0 || !backend.held_)
                return EM_FALSE;
            backend.StartAudio();
            backend.Release(at);
            return EM_TRUE;
        default:  // move
            backend.position_ = at;
            return EM_FALSE;
    }
}

EM_BOOL WebBackend::OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
    static_cast<WebBackend*>(self)->SetHidden(event->hidden);
    return EM_FALSE;
}

EM_BOOL WebBackend::OnContextEvent(int type, const void*, void* self) {
    auto& backend = *static_cast<WebBackend*>(self);
    if (type == EMSCRIPTEN_EVENT_WEBGLCONTEXTLOST) {
        // The GPU was taken away (often on phones in the background): the game runs on undrawn
        // until the browser gives the context back.
        Log::Warning("The WebGL context was lost; drawing waits until the browser restores it");
        backend.contextLost_ = true;
        return EM_TRUE;  // asks the browser to restore it
    }
    // The context is the same, restored empty: everything the renderer made is made again. (Not
    // a new context: destroying the old one would also take the canvas's input handlers.)
    backend.renderer_.reset();
    if (backend.StartRenderer()) {
        Log::Info("The WebGL context is back");
    } else {
        Log::Error("The WebGL context came back but cannot be drawn with: " + backend.error_);
    }
    return EM_TRUE;
}

void WebBackend::StartAudio() {
    // Running already once the context is made: a later gesture only resumes one the browser
    // held back, which Start() does.
    if (audio_ && !hidden_)
        audio_->Start();
}

void WebBackend::SetHidden(bool hidden) {
    if (hidden == hidden_)
        return;
    hidden_ = hidden;
    if (audio_)
        audio_->Pause(hidden);
    if (hidden) {
        // Nothing stays pressed while the player is away.
        finger_.reset();
        Release(position_);
        releaseLater_ = false;
        Log::Info("The page is hidden: the game pauses");
    } else {
        resumed_ = true;
        Log::Info("The page is shown again: the game goes on");
    }
}

bool WebBackend::FrameDue() const {
    if (hidden_)
        return false;
    if (options_.FrameSeconds || frames_ == 0 || resumed_)
        return true;
    // Displays that refresh much faster than the target rate skip animation frames; a display a
    // little faster (90 Hz against 60) runs at its own rate rather than at half of it.
    const int target = Time::TargetFrameRate();
    return target <= 0 || Now() - last_ >= 0.6 / target;
}

void WebBackend::Frame() {
    UpdateSize();
    engine_.SetScreenSize(width_, height_);
    engine_.SetPointer(held_ || releaseLater_, position_);
    downUnseen_ = false;
    releaseLater_ = false;

    double delta = 0;
    if (options_.FrameSeconds) {
        delta = frames_ == 0 ? 0.0 : *options_.FrameSeconds;
    } else {
        const double now = Now();
        if (frames_ == 0) {
            delta = 0;
        } else if (resumed_) {
            // The time away does not count: the first frame back is one frame long.
            const int target = Time::TargetFrameRate();
            delta = 1.0 / (target > 0 ? target : 60);
        } else {
            delta = now - last_;
        }
        last_ = now;
    }
    resumed_ = false;
    realTime_ += delta;
    engine_.Frame(delta);
    ++frames_;
}

bool WebBackend::SaveScreenshot(const std::string& path, std::string& error) const {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    if (!renderer_ || !renderer_->ReadFrame(rgba, width, height)) {
        error = "no frame has been drawn yet";
        return false;
    }
    return render::WritePng(path, rgba, width, height, error);
}

void WebBackend::Pulse(float strength) {
    if (strength <= 0)
        return;
    if (renderer_)
        renderer_->Pulse(strength);
    emscripten_vibrate(static_cast<int>(std::lround(10 + 40 * std::min(strength, 1.0f))));
}
