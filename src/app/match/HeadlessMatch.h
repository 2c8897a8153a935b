#pragma once
// One whole match played by the bot on the headless runtime, told as JSON
// lines: each rule as it is drawn, each evaluated hit, each finished round
// and the end. The same seed plays the same match.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/GameController.h"

namespace Darts {

struct HeadlessMatchOptions {
    std::int64_t seed = 0;
    float accuracy = 1.0f;  // 0..1; below 1 the bot scatters its aim
    float frameTime = 1.0f / 60.0f;
    float maxSeconds = 600.0f;  // of game time; a match that has not ended by then fails
    std::string dataDir;        // empty: a fresh temporary folder, removed afterwards
    // When set, receives the wall time of every frame of the match, in seconds (benchmarks).
    std::vector<double>* frameSeconds = nullptr;
};

struct HeadlessMatchResult {
    bool finished = false;
    int total = 0;
    GameController::GameOverType gameOver = GameController::GameOverType::NONE;
    int frames = 0;
};

// `emit` hears every JSON line (without the newline).
HeadlessMatchResult RunHeadlessMatch(const HeadlessMatchOptions& options,
                                     const std::function<void(const std::string&)>& emit);

}  // namespace Darts
