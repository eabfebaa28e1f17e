/*
 * Plays the engine mixer's output through the browser's Web Audio. Control starts in Start(),
 * which opens the context and gives its rate to the mixer. From then on the browser pulls: the
 * node's callback calls beeline_web_audio_render, which reaches the live WebAudio through g_output
 * and has Render() fill block_. The play and loop calls only change the mixer's state, which the
 * next block picks up.
 */
#include "backends/web/web_audio.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/log.h"

namespace {

// The output the audio node plays (one a page).
WebAudio* g_output = nullptr;

// The most clip names Report() keeps of each kind (the latest).
constexpr std::size_t KeptNames = 256;

// Makes the page's audio context and its node the first time, then asks the browser to run it.
// The context's sample rate, or 0 without Web Audio.
EM_JS(int, OpenAudioContext, (int blockFrames), {
    try {
        // The context is stored on Module, so later calls reuse it and only ask for a resume;
        // blockFrames counts just the first time.
        if (!Module.beelineAudio) {
            var Context = window.AudioContext || window.webkitAudioContext;
            if (!Context)
                return 0;
            var context = new Context({latencyHint : 'interactive'});
            var node = context.createScriptProcessor(blockFrames, 0, 2);
            node.onaudioprocess = function(event) {
                var out = event.outputBuffer;
                var frames = out.length;
                // The C++ side returns a byte address; shifting by 2 turns it into an index into
                // HEAPF32, whose elements are 4 bytes: address 4096 is index 1024.
                var at = _beeline_web_audio_render(frames) >> 2;
                var samples = HEAPF32.subarray(at, at + frames);
                // The mixer renders mono, so the same samples go to both channels.
                for (var channel = 0; channel < out.numberOfChannels; ++channel)
                    out.getChannelData(channel).set(samples);
            };
            node.connect(context.destination);
            Module.beelineAudio = {context : context, node : node};
        }
        var running = Module.beelineAudio.context;
        if (running.state != 'running' && running.state != 'closed')
            running.resume().catch(function(){});
        // The rate is returned even while the context is still suspended, so a positive result
        // does not mean that sound is running.
        return running.sampleRate;
    } catch (error) {
        console.warn('Beeline: no sound: ' + error);
        return 0;
    }
});

EM_JS(void, PauseAudioContext, (int paused), {
    var audio = Module.beelineAudio;
    if (!audio || audio.context.state == 'closed')
        return;
    (paused ? audio.context.suspend() : audio.context.resume()).catch(function(){});
});

// The handler is removed first, so the node stops calling into C++ before the WebAudio behind it
// goes. Clearing the Module entry lets a later OpenAudioContext make a new context.
EM_JS(void, CloseAudioContext, (), {
    var audio = Module.beelineAudio;
    if (!audio)
        return;
    audio.node.onaudioprocess = null;
    audio.node.disconnect();
    audio.context.close().catch(function(){});
    Module.beelineAudio = null;
});

// "none" before the context is made.
EM_JS(char*, AudioContextState, (), {
    var audio = Module.beelineAudio;
    return stringToNewUTF8(audio ? audio.context.state : 'none');
});

void Keep(std::vector<std::string>& names, std::string_view clip) {
    // At 256 names the oldest is erased before the new one is added, which keeps the order of
    // play.
    if (names.size() >= KeptNames)
        names.erase(names.begin());
    names.emplace_back(clip);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const float* beeline_web_audio_render(int frames) {
    static float silence[WebAudio::BlockFrames] = {};
    if (!g_output || frames <= 0 || frames > WebAudio::BlockFrames)
        return silence;
    return g_output->Render(frames);
}

WebAudio::WebAudio(const audio::ClipBank& bank)
    : bank_(bank), block_(static_cast<std::size_t>(BlockFrames)) {
    g_output = this;
}

WebAudio::~WebAudio() {
    if (rate_ > 0)
        CloseAudioContext();
    if (g_output == this)
        g_output = nullptr;
}

bool WebAudio::Start() {
    // A failed first try is final: rate_ stayed 0, so later gestures return here without trying or
    // logging again.
    if (tried_ && rate_ == 0)
        return false;
    const bool first = !tried_;
    tried_ = true;
    const int rate = OpenAudioContext(BlockFrames);
    if (rate <= 0) {
        Log::Info("No sound: this browser has no Web Audio");
        return false;
    }
    // Later calls only resume the context; the mixer's rate is set once.
    if (first) {
        rate_ = rate;
        mixer_.SetSampleRate(rate_);
        mixer_.SetMuted(mixer_.Muted(), false);
        Log::Info("Sound output: Web Audio at " + std::to_string(rate_) + " Hz");
    }
    return true;
}

void WebAudio::Pause(bool paused) {
    if (rate_ > 0)
        PauseAudioContext(paused ? 1 : 0);
}

void WebAudio::PlayOneShot(std::string_view clip, float volume, float pitch) {
    const audio::Clip* found = bank_.Find(clip);
    // The test is on rate_, so one-shots are dropped until the context is made, but reach the
    // mixer once it exists, even if suspended.
    if (!found || rate_ == 0)
        return;
    if (mixer_.Play(*found, volume, pitch, false) != 0)
        Keep(oneShots_, clip);
}

LoopId WebAudio::StartLoop(std::string_view clip, float volume, float pitch) {
    const audio::Clip* found = bank_.Find(clip);
    if (!found)
        return 0;
    // No check of rate_ here: a loop started before the context exists is held by the mixer until
    // blocks are asked for.
    const LoopId loop = mixer_.Play(*found, volume, pitch, true);
    if (loop != 0)
        Keep(loops_, clip);
    return loop;
}

void WebAudio::SetLoop(LoopId loop, float volume, float pitch) {
    mixer_.Set(loop, volume, pitch);
}

void WebAudio::StopLoop(LoopId loop) {
    mixer_.Stop(loop);
}

const float* WebAudio::Render(int frames) {
    frames = std::clamp(frames, 0, BlockFrames);
    mixer_.Render(block_.data(), frames, 1);
    for (int i = 0; i < frames; ++i)
        peak_ = std::max(peak_, std::abs(block_[static_cast<std::size_t>(i)]));
    rendered_ += frames;
    // The pointer is into block_, which the next Render() overwrites, so the caller must copy the
    // samples first.
    return block_.data();
}

nlohmann::json WebAudio::Report() const {
    char* state = AudioContextState();
    nlohmann::json report = {{"context", state ? state : "none"},
                             {"sampleRate", rate_},
                             {"muted", mixer_.Muted()},
                             {"oneShots", oneShots_},
                             {"loops", loops_},
                             {"renderedFrames", rendered_},
                             {"peak", peak_}};
    // The state string was allocated on the C heap by stringToNewUTF8; the report already holds
    // its own copy.
    std::free(state);
    return report;
}

void WebAudio::ResetReport() {
    oneShots_.clear();
    loops_.clear();
    rendered_ = 0;
    peak_ = 0;
}
