#pragma once
// The three reporting SDKs on a desktop: every event becomes one JSON line in a file
// in the game's state folder ({"sdk": "analytics", "event": "design", "time": unix
// seconds, ...}), so what a phone would send can be read and checked afterwards.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/EventLog.h"

namespace Darts {

class JsonLinesEventLog : public IAnalytics, public IAttribution, public ISocialEvents {
public:
    // Appends to `path` (its folder is created); `unixNow` stamps each line.
    JsonLinesEventLog(std::string path, std::function<std::int64_t()> unixNow);

    void DesignEvent(const std::string& name, std::optional<float> value) override;
    void ProgressionEvent(Progression status, const std::string& name) override;
    void ResourceEvent(ResourceFlow flow, const std::string& currency, float amount, const std::string& itemType,
                       const std::string& itemId) override;
    void BusinessEvent(const std::string& currency, int amountCents, const std::string& itemType,
                       const std::string& itemId, const std::string& cart) override;
    void TrackEvent(const std::string& name, const std::map<std::string, std::string>& values) override;
    void ActivateApp() override;
    void AppEvent(const std::string& name, std::optional<float> value,
                  const std::map<std::string, std::string>& parameters) override;
    void Purchase(double price, const std::string& currency) override;

    const std::string& Path() const { return path; }

private:
    void Write(const char* sdk, const char* event, nlohmann::json fields);

    std::string path;
    std::function<std::int64_t()> unixNow;
    std::mutex mutex;  // the file is shared with no other thread, but a line must never interleave
    bool failed = false;
};

}  // namespace Darts
