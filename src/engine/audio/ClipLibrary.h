#pragma once
// Sound clips by name: "throw_1" is the file audio/throw_1.wav in the asset
// folder, read once and kept. Main thread only.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioClip.h"

namespace Engine::Audio {

class ClipLibrary {
public:
    explicit ClipLibrary(std::string assetDir) : dir_(std::move(assetDir)) {}

    // The clip, or null (logged once per name) when it is missing or unreadable.
    // Names are plain: letters, digits, '_' and '-'; anything else is refused.
    std::shared_ptr<const AudioClip> Get(const std::string& name);
    // Puts a clip made in memory under `clip.name` (tests, generated tones).
    void Add(AudioClip clip);

private:
    std::string dir_;
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
};

}  // namespace Engine::Audio
