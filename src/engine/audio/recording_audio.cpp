// The recording sound service.

#include "engine/audio/recording_audio.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/time.h"

namespace {

// Records the sounds that would be heard and forwards the requests to an optional output. A new
// sound is first looked up in the clip bank, then its volume and pitch are brought into range, and
// the same values are recorded and passed on. The table of loops pairs this service's ids with
// those of the output. From it, running loops are restarted when an output is plugged in and
// recorded again when the mute is lifted.
float CleanVolume(float volume) {
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

// A pitch that is not finite becomes the normal 1 rather than a bound.
float CleanPitch(float pitch) {
    return std::isfinite(pitch) ? std::clamp(pitch, 0.05f, 4.0f) : 1.0f;
}

}  // namespace

const char* ToString(PlayedSound::Kind kind) {
    return kind == PlayedSound::Kind::Loop ? "loop" : "oneshot";
}

// The first call also builds the game's clip bank, so makers must be registered and the cache file
// set before it.
RecordingAudio& RecordingAudio::Instance() {
    static RecordingAudio instance(audio::ClipBank::Game());
    return instance;
}

AudioService& Audio::Service() {
    return RecordingAudio::Instance();
}

float Audio::PitchForTimeScale(float timeScale) {
    // Written as a negation so that NaN also gives 0, like a stopped or negative time scale.
    if (!(timeScale > 0))
        return 0;
    // The square root softens the change: 0.25 gives 0.5. A scale of 0.01 is held at 0.35 and one
    // of 9 at 2.
    return std::clamp(std::sqrt(timeScale), 0.35f, 2.0f);
}

bool RecordingAudio::HasClip(std::string_view clip) const {
    return bank_.Find(clip) != nullptr;
}

bool RecordingAudio::Known(std::string_view clip) {
    if (HasClip(clip))
        return true;
    // The insertion succeeds only for a new name, so a sound requested every frame logs one error
    // until Reset.
    if (reportedUnknown_.insert(std::string(clip)).second)
        Log::Error("Audio: there is no sound named '" + std::string(clip) + "'");
    return false;
}

void RecordingAudio::Record(std::string_view clip, PlayedSound::Kind kind, float volume,
                            float pitch) {
    PlayedSound sound;
    sound.Clip = std::string(clip);
    sound.What = kind;
    sound.Time = Time::RealtimeSinceStartup();
    sound.Volume = volume;
    sound.Pitch = pitch;
    sound.Frame = Time::FrameCount();
    played_.push_back(std::move(sound));
}

void RecordingAudio::PlayOneShot(std::string_view clip, float volume, float pitch) {
    if (!Known(clip))
        return;
    volume = CleanVolume(volume);
    pitch = CleanPitch(pitch);
    // The mute is tested after the name, so an unknown sound is reported even while muted.
    if (muted_)
        return;
    Record(clip, PlayedSound::Kind::OneShot, volume, pitch);
    if (output_)
        output_->PlayOneShot(clip, volume, pitch);
}

LoopId RecordingAudio::StartLoop(std::string_view clip, float volume, float pitch) {
    if (!Known(clip))
        return 0;
    Loop loop;
    loop.State.Id = nextLoop_++;
    loop.State.Clip = std::string(clip);
    loop.State.Volume = CleanVolume(volume);
    loop.State.Pitch = CleanPitch(pitch);
    // A loop started while muted still gets an id and goes to the output; SetMuted records it once
    // it becomes audible.
    if (!muted_)
        Record(clip, PlayedSound::Kind::Loop, loop.State.Volume, loop.State.Pitch);
    if (output_)
        loop.OutputId = output_->StartLoop(clip, loop.State.Volume, loop.State.Pitch);
    const LoopId id = loop.State.Id;
    loops_.emplace(id, std::move(loop));
    return id;
}

void RecordingAudio::SetLoop(LoopId id, float volume, float pitch) {
    auto it = loops_.find(id);
    if (it == loops_.end())
        return;
    // Only the state changes here: a new volume or pitch is not another played sound.
    it->second.State.Volume = CleanVolume(volume);
    it->second.State.Pitch = CleanPitch(pitch);
    // An output id of 0 means the output runs no such loop, so there is nothing to pass on.
    if (output_ && it->second.OutputId)
        output_->SetLoop(it->second.OutputId, it->second.State.Volume, it->second.State.Pitch);
}

void RecordingAudio::StopLoop(LoopId id) {
    auto it = loops_.find(id);
    if (it == loops_.end())
        return;
    if (output_ && it->second.OutputId)
        output_->StopLoop(it->second.OutputId);
    loops_.erase(it);
}

void RecordingAudio::SetMuted(bool muted) {
    // Without this return, unmuting twice would record every running loop a second time.
    if (muted == muted_)
        return;
    muted_ = muted;
    if (output_)
        output_->SetMuted(muted);
    if (!muted) {
        for (const auto& [id, loop] : loops_)
            Record(loop.State.Clip, PlayedSound::Kind::Loop, loop.State.Volume, loop.State.Pitch);
    }
}

void RecordingAudio::SetOutput(AudioService* output) {
    if (output_) {
        // Output ids mean something only to the output that gave them, so its loops are stopped
        // and the ids cleared before it is replaced.
        for (auto& [id, loop] : loops_) {
            if (loop.OutputId)
                output_->StopLoop(loop.OutputId);
            loop.OutputId = 0;
        }
    }
    output_ = output;
    if (!output_)
        return;
    // The mute goes first, so that loops started on a muted output are not heard for a moment.
    output_->SetMuted(muted_);
    for (auto& [id, loop] : loops_) {
        loop.OutputId = output_->StartLoop(loop.State.Clip, loop.State.Volume, loop.State.Pitch);
    }
}

std::vector<RunningLoop> RecordingAudio::Loops() const {
    std::vector<RunningLoop> running;
    for (const auto& [id, loop] : loops_)
        running.push_back(loop.State);
    return running;
}

// Ids grow with each start and the map is sorted by them, so the last match is the newest loop.
// The pointer holds until that loop is stopped or Reset is called.
const RunningLoop* RecordingAudio::FindLoop(std::string_view clip) const {
    const RunningLoop* found = nullptr;
    for (const auto& [id, loop] : loops_) {
        if (loop.State.Clip == clip)
            found = &loop.State;
    }
    return found;
}

void RecordingAudio::Reset() {
    if (output_) {
        // The output's loops must end before the table is cleared, as their ids are kept only
        // there.
        for (auto& [id, loop] : loops_) {
            if (loop.OutputId)
                output_->StopLoop(loop.OutputId);
        }
        output_->SetMuted(false);
    }
    loops_.clear();
    played_.clear();
    reportedUnknown_.clear();
    muted_ = false;
    // Ids begin at 1 again, so callers must drop the ones they got before a Reset.
    nextLoop_ = 1;
}
