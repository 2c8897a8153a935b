// Cost of mixing: one device block (1024 frames, 23 ms of sound) with the
// match's usual load - two music layers, one behind the bonus low-pass, and
// N effects playing at once with pan and pitch. A block is due every 23.2 ms,
// so the time per block over 23.2 ms is the share of one core the sound takes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace {

using namespace Engine::Audio;

std::shared_ptr<const AudioClip> Tone(double hz, double seconds) {
    auto c = std::make_shared<AudioClip>();
    const auto n = static_cast<std::size_t>(seconds * SAMPLE_RATE);
    c->samples.resize(n * 2);
    for (std::size_t i = 0; i < n; ++i)
        c->samples[i * 2] = c->samples[i * 2 + 1] = static_cast<float>(0.3 * std::sin(2 * 3.14159265 * hz * i / SAMPLE_RATE));
    return c;
}

void BM_MixBlock(benchmark::State& state) {
    AudioMixer mixer;
    const int music = mixer.AddGroup("MusicVolume");
    const int sfx = mixer.AddGroup("SfxVolume");
    const int main = mixer.AddVoice(music, "MusicChannel0");
    const int bonus = mixer.AddVoice(music, "MusicChannel2", "MusicChannelBonusCutoff");
    mixer.SetFloat("MusicChannelBonusCutoff", 1200);
    auto loop = Tone(220, 16);
    mixer.Play(main, loop, true, 1, 0, 1);
    mixer.Play(bonus, loop, true, 1, 0, 1);
    const int effects = static_cast<int>(state.range(0));
    auto effect = Tone(880, 60);
    for (int i = 0; i < effects; ++i) mixer.Play(mixer.AddVoice(sfx), effect, true, 0.8f, -0.5f + 0.1f * i, 0.9f + 0.05f * i);
    std::vector<float> out(1024 * 2);
    for (auto _ : state) {
        mixer.Render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixBlock)->Arg(0)->Arg(4)->Arg(10);

}  // namespace
