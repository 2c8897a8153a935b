#pragma once
// What desktop and phone builds share below the window: HTTP(S) through
// libcurl and the key-value store in an SQLite file. Headless programs and
// tests that talk to a real server or keep real files run on this platform.
#include "engine/platform/headless/HeadlessPlatform.h"

namespace Engine::Native {

class NativePlatform : public HeadlessPlatform {
public:
    std::unique_ptr<HttpTransport> CreateHttpTransport() override;
    std::unique_ptr<KeyValueBackend> OpenKeyValueBackend(const std::string& filePath) override;
};

}  // namespace Engine::Native
