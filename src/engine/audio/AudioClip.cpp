/*
 * Converts between WAV bytes and the interleaved stereo floats the mixer plays. Reading goes from
 * ReadWav, which loads the file, to ParseWav, which walks all the chunks before it checks the
 * format and converts the samples; writing goes from WriteWav to EncodeWav. Nothing is resampled,
 * so a file at another rate is refused. Integers are put together byte by byte, low byte first,
 * whatever the machine's own byte order.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Engine::Audio {
namespace {

// The top byte is widened to unsigned first, because shifting it by 24 as an int could reach the
// sign bit.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

std::optional<AudioClip> ParseWav(const std::vector<std::uint8_t>& bytes, std::string& error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return std::nullopt;
    }
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + pos;
        const std::size_t size = U32(chunk + 4);
        const std::size_t body = pos + 8;
        // pos + 8 is within the buffer here, so the subtraction cannot wrap, and a huge size in
        // the file cannot overflow a sum.
        if (size > bytes.size() - body) {
            error = "chunk runs past the end of the file";
            return std::nullopt;
        }
        // The fields below reach to byte 15 of the chunk's body, hence the 16; extra bytes of a
        // longer one are skipped.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            format = U16(chunk + 8);
            channels = U16(chunk + 10);
            rate = U32(chunk + 12);
            bits = U16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = size;
        }
        // Chunks are padded to an even length: a body of 5 bytes takes up 6.
        pos = body + size + (size & 1);
    }
    // Zero channels also stands for a fmt chunk never seen, and refusing it keeps the division
    // below from dividing by zero.
    if (!data || channels == 0) {
        error = "no fmt or data chunk";
        return std::nullopt;
    }
    if (rate != static_cast<std::uint32_t>(SAMPLE_RATE)) {
        error = "sample rate " + std::to_string(rate) + " (the mixer runs at " + std::to_string(SAMPLE_RATE) + ")";
        return std::nullopt;
    }
    if (channels > 2) {
        error = std::to_string(channels) + " channels (mono or stereo only)";
        return std::nullopt;
    }
    const bool pcm16 = format == 1 && bits == 16;
    const bool float32 = format == 3 && bits == 32;
    if (!pcm16 && !float32) {
        error = "sample format " + std::to_string(format) + "/" + std::to_string(bits) + " bits (16-bit PCM or 32-bit float only)";
        return std::nullopt;
    }
    const std::size_t bytesPerSample = bits / 8;
    // A partial frame at the end is dropped: 10 bytes of 16-bit stereo give 2 frames of 4 bytes.
    const std::size_t frames = dataSize / (bytesPerSample * channels);
    AudioClip clip;
    clip.samples.resize(frames * 2);
    for (std::size_t f = 0; f < frames; ++f) {
        for (std::size_t c = 0; c < 2; ++c) {
            // For mono, both sides read channel 0.
            const std::uint8_t* s = data + (f * channels + std::min<std::size_t>(c, channels - 1)) * bytesPerSample;
            float v;
            if (pcm16) {
                v = static_cast<std::int16_t>(U16(s)) / 32768.0f;
            } else {
                std::uint32_t u = U32(s);
                std::memcpy(&v, &u, 4);
                // A NaN would otherwise stay in the mixer's filter history, which feeds back into
                // itself.
                if (!std::isfinite(v)) v = 0;
            }
            clip.samples[f * 2 + c] = v;
        }
    }
    return clip;
}

std::optional<AudioClip> ReadWav(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseWav(bytes, error);
}

std::vector<std::uint8_t> EncodeWav(const std::vector<float>& interleavedStereo) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(interleavedStereo.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The 36 bytes are 4 for WAVE, 24 for the fmt chunk and 8 for the data chunk's header.
    Put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 2);
    Put32(out, SAMPLE_RATE);
    Put32(out, SAMPLE_RATE * 4);
    Put16(out, 4);
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    for (float v : interleavedStereo) {
        const float c = std::clamp(v, -1.0f, 1.0f);
        // Scaling by 32767 keeps +1 within 16 bits; ParseWav divides by 32768, so 1 comes back as
        // about 0.99997.
        Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))));
    }
    return out;
}

bool WriteWav(const std::string& path, const std::vector<float>& interleavedStereo) {
    const auto bytes = EncodeWav(interleavedStereo);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also ends up here as false, since writing to a failed stream does nothing.
    return static_cast<bool>(out);
}

}  // namespace Engine::Audio
