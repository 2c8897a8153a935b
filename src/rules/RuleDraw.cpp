/*
 * Maps one or two generator draws to a rule.
 */
#include "rules/RuleDraw.h"

namespace Darts {

RuleInfo DrawRule(Tandrel::Tournaments::RandomGenerator& random, int step) {
    const int n = random.GetInt(0, 20);
    switch (step) {
        case 0: return {BoardTarget::RING_OUTER, n, 0};
        case 1: return {BoardTarget::RING_INNER, n, 1};
        default: break;
    }
    // a is 0..99: 81..99 gives SINGLEBULL, 61..80 MULTIPLY_3, 0..30 DOUBLEBULL and 31..60
    // MULTIPLY_2.
    const int a = random.GetInt(0, 100);
    if (a > 80) return {BoardTarget::SINGLEBULL, 25, 2};
    if (a > 60) return {BoardTarget::MULTIPLY_3, n, 2};
    if (a < 31) return {BoardTarget::DOUBLEBULL, 50, 2};
    return {BoardTarget::MULTIPLY_2, n, 2};
}

}  // namespace Darts
