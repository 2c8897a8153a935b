#pragma once
// The facade's process-wide observable state, made anew by each creation of the facade.
#include <memory>
#include <optional>

#include "services/ServerInterface.h"

namespace Darts::Facade {

struct State {
    Engine::Rx::Property<ServerInterface::User> player{ServerInterface::User{}};
    Engine::Rx::Property<std::int64_t> wallet{0};
    Engine::Rx::Property<Tandrel::Tournaments::XP> xp{Tandrel::Tournaments::XP{}};
    Engine::Rx::Property<ServerInterface::StreakProgress> streakProgress{ServerInterface::StreakProgress{0, 0, 0.0f}};
    Engine::Rx::Property<int> winningStreak{0};
    Engine::Rx::Property<int> leagueRank{0};
    Engine::Rx::Property<bool> notification{false};
    // The UTC day (days since 1970) on which the backend refused more ad rewards.
    std::optional<std::int64_t> adCapDay;
};

std::unique_ptr<State>& StatePtr();
State& Get();
void SaveStore();

}  // namespace Darts::Facade
