/*
 * Records each audio request as one line of text in call order, and only counts the requests to
 * hide the banner.
 */
#include "services/PendingAudioAndAds.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace Darts {

void PendingAudioSettings::Note(std::string request) {
    // Logged first, because the next line moves the text away.
    Engine::Log::Info("AUDIO NOT AVAILABLE YET, ASKED: " + request);
    requests_.push_back(std::move(request));
}

// Rounded to two decimals: 0.756 is noted as "effects volume 0.76".
void PendingAudioSettings::SetEffectsVolume(float linear) { Note(fmt::format("effects volume {:.2f}", linear)); }
void PendingAudioSettings::SetMusicVolume(float linear) { Note(fmt::format("music volume {:.2f}", linear)); }
void PendingAudioSettings::SetMute(bool mute) { Note(mute ? "mute on" : "mute off"); }

void PendingBannerAds::HideBanner() {
    ++hides_;
    Engine::Log::Info("ADS NOT AVAILABLE YET, ASKED: hide banner");
}

}  // namespace Darts
