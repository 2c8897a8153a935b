#pragma once
// Experience and levels: pure arithmetic over the configured curve.
#include "server/src/config/Config.h"

namespace TournamentServer::Progression {

inline constexpr int MAX_LEVEL = 999;

// Experience points that take a player from `level` to the next one.
int XpNeeded(const Config& c, int level);
// Soft currency granted for reaching `level` (nothing for the first level).
int LevelReward(const Config& c, int level);

struct XpState {
    int level = 1;
    int xp = 0;           // points collected inside the current level
    int rewardsSc = 0;    // level rewards earned by this gain, summed
};
XpState AddXp(const Config& c, int level, int xp, int gained);

}  // namespace TournamentServer::Progression
