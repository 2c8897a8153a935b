#pragma once
// The game's analytics helpers: design events to analytics and the social SDK,
// soft-currency movements as resource events in the currency "cash". Reporting SDKs
// that are not set are skipped. Main thread.
#include <string>

#include "platform/EventLog.h"

namespace Darts::GameEvents {

// Borrowed; both must outlive their use (the app owns them for the whole run). Null: not reported.
void SetSinks(IAnalytics* analytics, ISocialEvents* social);
IAnalytics* Analytics();
ISocialEvents* Social();

void LogEvent(const std::string& name);
void LogEvent(const std::string& name, float value);
// Flow "source" when `delta` > 0, "sink" otherwise; amount |delta|; item type and id `type`.
void LogResourceEvent(int delta, const std::string& type);
void OnCrossPromoClick(const std::string& adId);
void Progression(Darts::Progression status, const std::string& name);

}  // namespace Darts::GameEvents
