/*
 * Turns a gain of experience into level-ups and summed rewards, with AddXp taking each level's
 * price from XpNeeded and its payout from LevelReward.
 */
#include "server/src/services/Progression.h"

#include <algorithm>

namespace TournamentServer::Progression {

int XpNeeded(const Config& c, int level) {
    long need = c.baseXp + static_cast<long>(c.xpIncrease) * (std::max(level, 1) - 1);
    return static_cast<int>(std::clamp(need, 1L, 1'000'000'000L));
}

int LevelReward(const Config& c, int level) {
    if (level <= 1) return 0;
    long reward = c.levelRewardBase + static_cast<long>(c.levelRewardIncrease) * (level - 2);
    return static_cast<int>(std::clamp(reward, 0L, 1'000'000'000L));
}

XpState AddXp(const Config& c, int level, int xp, int gained) {
    XpState s{level, xp + std::max(gained, 0), 0};
    // With a price of 100 at level 1 and 150 at level 2, 290 points at level 1 leave 40 at level
    // 3.
    while (s.level < MAX_LEVEL && s.xp >= XpNeeded(c, s.level)) {
        s.xp -= XpNeeded(c, s.level);
        ++s.level;
        s.rewardsSc += LevelReward(c, s.level);
    }
    if (s.level >= MAX_LEVEL) s.xp = std::min(s.xp, XpNeeded(c, s.level) - 1);
    return s;
}

}  // namespace TournamentServer::Progression
