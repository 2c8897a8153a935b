/*
 * Forwards game events to two borrowed sinks held in file-level pointers, skipping a sink that is
 * null. SetSinks has to run first, or events are dropped silently.
 */
#include "services/GameEvents.h"

#include <cstdlib>

namespace Darts::GameEvents {

namespace {
IAnalytics* analytics = nullptr;
ISocialEvents* social = nullptr;
}  // namespace

void SetSinks(IAnalytics* a, ISocialEvents* s) {
    analytics = a;
    social = s;
}
IAnalytics* Analytics() { return analytics; }
ISocialEvents* Social() { return social; }

void LogEvent(const std::string& name) {
    if (analytics) analytics->DesignEvent(name, std::nullopt);
    if (social) social->AppEvent(name, std::nullopt, {});
}

void LogEvent(const std::string& name, float value) {
    if (analytics) analytics->DesignEvent(name, value);
    if (social) social->AppEvent(name, value, {});
}

// A delta of -50 is reported as a Sink of 50, and 0 as a Sink of 0. Widening to long long before
// abs keeps the lowest int from overflowing.
void LogResourceEvent(int delta, const std::string& type) {
    if (!analytics) return;
    const float amount = static_cast<float>(std::abs(static_cast<long long>(delta)));
    analytics->ResourceEvent(delta > 0 ? ResourceFlow::Source : ResourceFlow::Sink, "cash", amount, type, type);
}

// Analytics gets the ad id inside the event name, the social SDK as a parameter.
void OnCrossPromoClick(const std::string& adId) {
    if (analytics) analytics->DesignEvent("cross_promo:" + adId, std::nullopt);
    if (social) social->AppEvent("cross_promo", std::nullopt, {{"adID", adId}});
}

void Progression(Darts::Progression status, const std::string& name) {
    if (analytics) analytics->ProgressionEvent(status, name);
}

}  // namespace Darts::GameEvents
