#pragma once
// A sound held in memory: interleaved stereo float samples at the mixer's
// rate. Clips are immutable once made and shared between the main thread and
// the audio thread by shared_ptr, so a clip stays alive while a voice plays it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Audio {

// Frames per second of every clip and of the mixer's output.
inline constexpr int SAMPLE_RATE = 44100;

struct AudioClip {
    std::string name;
    std::vector<float> samples;  // interleaved left, right; -1..1

    std::size_t Frames() const { return samples.size() / 2; }
    double Seconds() const { return static_cast<double>(Frames()) / SAMPLE_RATE; }
};

// Reads a RIFF WAVE file: 16-bit PCM or 32-bit float, mono or stereo, at
// SAMPLE_RATE. Anything else gives nothing and `error` says why.
std::optional<AudioClip> ReadWav(const std::string& path, std::string& error);
std::optional<AudioClip> ParseWav(const std::vector<std::uint8_t>& bytes, std::string& error);

// 16-bit PCM stereo at SAMPLE_RATE; samples are clamped to -1..1.
std::vector<std::uint8_t> EncodeWav(const std::vector<float>& interleavedStereo);
bool WriteWav(const std::string& path, const std::vector<float>& interleavedStereo);

}  // namespace Engine::Audio
