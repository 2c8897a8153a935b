#pragma once
// The match's analytics (its design and progression events) into the game's
// event log and the social SDK, as every other screen reports them. Main thread.
#include "game/MatchPorts.h"

namespace Darts {

class MatchAnalytics : public IMatchAnalytics {
public:
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, float value) override;
    void Progression(ProgressionStatus status, const std::string& name) override;
};

}  // namespace Darts
