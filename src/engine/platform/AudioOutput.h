#pragma once
// The device's sound output: a stream of interleaved float samples pulled by
// the device. The mixer fills it; the platform only moves samples out.
#include <functional>
#include <string>

namespace Engine {

struct AudioFormat {
    int sampleRate = 48000;  // frames per second
    int channels = 2;
    int bufferFrames = 1024;  // frames per pull; the latency is bufferFrames / sampleRate seconds
};

class AudioOutput {
public:
    // Fills `frames` frames of `channels` interleaved samples in [-1, 1].
    // Called on the device's audio thread, never on the main thread: it must
    // not touch the scene, and must not block.
    using Source = std::function<void(float* interleaved, int frames)>;

    virtual ~AudioOutput() = default;
    // Starts pulling from `source` (main thread). False, with `error` set, when
    // the device cannot play; the game then runs silent.
    virtual bool Open(const AudioFormat& wanted, Source source, std::string* error = nullptr) = 0;
    // Stops pulling; after it returns `source` is no longer called (main thread).
    virtual void Close() = 0;
    // The format the device agreed to; meaningful while open.
    virtual AudioFormat Format() const = 0;
    virtual bool IsOpen() const = 0;
};

// Plays nothing and accepts every format: headless runs and tests.
class NullAudioOutput : public AudioOutput {
public:
    bool Open(const AudioFormat& wanted, Source, std::string* = nullptr) override {
        format_ = wanted;
        open_ = true;
        return true;
    }
    void Close() override { open_ = false; }
    AudioFormat Format() const override { return format_; }
    bool IsOpen() const override { return open_; }

private:
    AudioFormat format_;
    bool open_ = false;
};

}  // namespace Engine
