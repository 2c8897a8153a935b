/*
 * Loads WAV clips on first request and keeps each outcome by name, so later requests are answered
 * from the map.
 */
#include "engine/audio/ClipLibrary.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

namespace Engine::Audio {

std::shared_ptr<const AudioClip> ClipLibrary::Get(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    std::shared_ptr<const AudioClip> clip;
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
    if (!plain) {
        Log::Error("AUDIO CLIP NAME REFUSED: " + name);
    } else {
        std::string error;
        if (auto read = ReadWav(dir_ + "/audio/" + name + ".wav", error)) {
            read->name = name;
            clip = std::make_shared<const AudioClip>(std::move(*read));
        } else {
            Log::Error("AUDIO CLIP MISSING: " + name + " (" + error + ")");
        }
    }
    // A failure is stored as null, so that name is not read again, and only Add can replace it.
    clips_.emplace(name, clip);
    return clip;
}

void ClipLibrary::Add(AudioClip clip) {
    // Copied first, because the move below takes the name out of `clip`.
    std::string name = clip.name;
    clips_[name] = std::make_shared<const AudioClip>(std::move(clip));
}

}  // namespace Engine::Audio
