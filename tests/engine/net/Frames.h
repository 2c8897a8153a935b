#pragma once
// Drives a headless runtime's frames until something has happened, bounded by
// wall-clock time: loopback answers take real milliseconds, frames take none.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/HeadlessRuntime.h"

namespace Testing {

template <class Done>
bool RunFramesUntil(Engine::HeadlessRuntime& runtime, Done done, std::chrono::seconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    runtime.RunUntil([&] { return done() || std::chrono::steady_clock::now() > deadline; }, 36000.0f);
    return done();
}

// A data folder of its own for the running test, removed afterwards.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& area) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        path = std::filesystem::temp_directory_path() /
               ("darts-" + area + "-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace Testing
