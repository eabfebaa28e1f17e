// export_sounds [FOLDER]: writes every sound of the game as a WAV file (mono, 16 bit, 44.1 kHz)
// into FOLDER (default "sounds") and prints each one's length, peak and loudness, to listen to
// the synthesiser's work and to check its levels.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/audio/clip_bank.h"
#include "platform/audio_synth.h"

namespace {

// Writes the low byte first, as RIFF files need, whatever the machine's own byte order: 44100
// (0xAC44) goes out as 44 AC 00 00.
void Put32(std::ofstream& out, std::uint32_t v) {
    const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    out.write(bytes, 4);
}

void Put16(std::ofstream& out, std::uint16_t v) {
    const char bytes[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(bytes, 2);
}

bool WriteWav(const std::filesystem::path& path, const audio::Clip& clip) {
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return false;
    // Two bytes per sample: one second at 44100 Hz makes 88200.
    const auto bytes = static_cast<std::uint32_t>(clip.Samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of
    // data header, then the samples.
    Put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<std::uint32_t>(clip.SampleRate));
    // Bytes per second, then bytes per sample frame and bits per sample; these must agree with the
    // 16-bit mono data below.
    Put32(out, static_cast<std::uint32_t>(clip.SampleRate * 2));
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, bytes);
    for (float s : clip.Samples) {
        // Clamping comes before scaling so that the value fits 16 bits: 1.5 would become 49151 and
        // wrap round to -16385.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return static_cast<bool>(out);
}

// Full scale (1.0) is 0 dB and 0.5 about -6 dB; silence gives minus infinity.
double Decibels(float amplitude) {
    return amplitude > 0 ? 20 * std::log10(amplitude) : -INFINITY;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : "sounds";
    // A folder that already exists is no error here.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::cerr << "export_sounds: cannot make " << folder << ": " << error.message() << "\n";
        return 1;
    }
    std::printf("%-10s %-5s %8s %10s %10s\n", "sound", "loop", "seconds", "peak dBFS", "RMS dBFS");
    int status = 0;
    for (const audio::Clip& clip : audio::ClipBank::Game().All()) {
        // A failed file only sets the exit status; its row is still printed, from the samples in
        // memory, and the loop goes on.
        if (!WriteWav(folder / (clip.Name + ".wav"), clip)) {
            std::cerr << "export_sounds: cannot write " << clip.Name << ".wav\n";
            status = 1;
        }
        std::printf("%-10s %-5s %8.3f %10.1f %10.1f\n", clip.Name.c_str(),
                    clip.Loopable ? "yes" : "no", clip.Seconds(),
                    Decibels(audio::PeakOf(clip.Samples)), Decibels(audio::RmsOf(clip.Samples)));
    }
    return status;
}
