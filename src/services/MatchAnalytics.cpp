/*
 * Adapts the match's analytics port to the shared GameEvents helpers, holding no state of its own.
 */
#include "services/MatchAnalytics.h"

#include "services/GameEvents.h"

namespace Darts {

void MatchAnalytics::LogEvent(const std::string& name) { GameEvents::LogEvent(name); }

void MatchAnalytics::LogEvent(const std::string& name, float value) { GameEvents::LogEvent(name, value); }

void MatchAnalytics::Progression(ProgressionStatus status, const std::string& name) {
    // The two enums are mapped by name rather than cast, so their orders may differ. Anything but
    // Start or Complete is reported as Fail.
    const Darts::Progression p = status == ProgressionStatus::Start      ? Darts::Progression::Start
                                 : status == ProgressionStatus::Complete ? Darts::Progression::Complete
                                                                         : Darts::Progression::Fail;
    GameEvents::Progression(p, name);
}

}  // namespace Darts
