// darts-synth OUT_DIR: writes every sound of the game as OUT_DIR/<name>.wav,
// mixed to similar loudness, and lists what it wrote.
#include <cstdio>
#include <filesystem>

#include "Synth.h"
#include "engine/audio/AudioClip.h"

// Gathers effects and music into one list, then normalizes and writes each clip in turn. Exits
// with 2 on wrong usage and 1 at the first failure, leaving earlier files in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: darts-synth OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    // An existing directory is no error here, so reruns work.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "darts-synth: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    auto clips = Synth::MakeEffects();
    for (auto& m : Synth::MakeMusic()) clips.push_back(std::move(m));
    for (auto& c : clips) {
        // Changes the samples in place, so it must run before Interleaved() copies them. The -1
        // dBFS peak limit can leave a spiky clip below its rmsDb.
        Synth::Normalize(c.buffer, c.rmsDb, -1.0);
        const auto path = dir / (c.name + ".wav");
        if (!Engine::Audio::WriteWav(path.string(), c.buffer.Interleaved())) {
            std::fprintf(stderr, "darts-synth: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("darts-synth: %zu sounds in %s\n", clips.size(), dir.c_str());
    return 0;
}
