#pragma once
// Until the tournament screens exist, the tap on the start screen plays: when the UI
// enters the tournament view, the first open tournament of the backend is entered
// through the match session (fee, the backend's seed, the match), and a refusal or a
// failure shows its box and leads back to the start screen. Main thread.
#include <functional>

#include "engine/rx/Subscription.h"

namespace Darts {

class IMatchFlowScreens;
class MatchSession;

class FirstTournamentEntry {
public:
    // Both borrowed for the entry's life.
    FirstTournamentEntry(MatchSession& session, IMatchFlowScreens& screens);
    ~FirstTournamentEntry();

    // Fetches the tournaments and enters the first one.
    void Enter();
    bool Entering() const { return entering; }

private:
    void Refused(const std::string& text);

    MatchSession& session;
    IMatchFlowScreens& screens;
    bool entering = false;
    Engine::Rx::Subscription watch;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace Darts
