/*
 * Listens to the engine log from construction on and keeps each line at any level, so that a test
 * can count the lines containing a given text.
 */
#pragma once
// Collects the log lines written while a test runs.
#include <string>
#include <vector>

#include "engine/core/Log.h"

struct LogLines {
    std::vector<std::string> lines;
    Engine::Rx::Subscription sub = Engine::Log::AddListener(
        [this](Engine::Log::Level, const std::string& l) { lines.push_back(l); });
    int Count(const std::string& text) const {
        int n = 0;
        for (auto& l : lines)
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }
    bool Has(const std::string& text) const { return Count(text) > 0; }
};
