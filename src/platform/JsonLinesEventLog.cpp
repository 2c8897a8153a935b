/*
 * Turns every reported event into one JSON object on its own line of an append-only file. The
 * public methods only choose the SDK and event names and gather the fields; Write adds the time,
 * takes the lock and appends. Optional fields are left out when absent instead of being written as
 * null. A write failure is logged once and never reaches the caller.
 */
#include "platform/JsonLinesEventLog.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

namespace Darts {

using Json = nlohmann::json;

// A folder that cannot be created is not reported here; it shows when the first Write fails to
// open the file.
JsonLinesEventLog::JsonLinesEventLog(std::string p, std::function<std::int64_t()> now)
    : path(std::move(p)), unixNow(std::move(now)) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
}

void JsonLinesEventLog::Write(const char* sdk, const char* event, Json fields) {
    Json line{{"sdk", sdk}, {"event", event}, {"time", unixNow()}};
    // Fields win over the common keys, so an event must not use "sdk", "event" or "time" as a
    // field name of its own.
    line.update(fields);
    std::lock_guard lock(mutex);
    // Opened anew for each event. Being declared after the lock, the stream is destroyed first, so
    // its last flush and close still happen under the mutex.
    std::ofstream out(path, std::ios::app);
    // Without indentation dump gives a single line, and line breaks inside strings are escaped.
    // The replace handler substitutes invalid UTF-8, which would otherwise make dump throw.
    out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    if (!out && !failed) {
        failed = true;  // said once, not at every event
        Engine::Log::Error("EVENT LOG CANNOT WRITE " + path);
    }
}

void JsonLinesEventLog::DesignEvent(const std::string& name, std::optional<float> value) {
    Json f{{"name", name}};
    if (value) f["value"] = *value;
    Write("analytics", "design", std::move(f));
}

void JsonLinesEventLog::ProgressionEvent(Progression status, const std::string& name) {
    // In the order of Progression, which indexes it: Fail is 2 and gives "fail".
    static constexpr const char* NAMES[] = {"start", "complete", "fail"};
    Write("analytics", "progression", {{"status", NAMES[static_cast<int>(status)]}, {"name", name}});
}

void JsonLinesEventLog::ResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                                      const std::string& itemType, const std::string& itemId) {
    Write("analytics", "resource",
          {{"flow", flow == ResourceFlow::Source ? "source" : "sink"}, {"currency", currency}, {"amount", amount},
           {"itemType", itemType}, {"itemId", itemId}});
}

void JsonLinesEventLog::BusinessEvent(const std::string& currency, int amountCents, const std::string& itemType,
                                      const std::string& itemId, const std::string& cart) {
    // The cart carries the receipt: a token that is never written out in full.
    const std::string cartShown = cart.size() > 12 ? cart.substr(0, 12) + "..." : cart;
    // A cart of 40 characters appears as its first 12 followed by "...".
    Write("analytics", "business",
          {{"currency", currency}, {"amount", amountCents}, {"itemType", itemType}, {"itemId", itemId},
           {"cart", cartShown}});
}

void JsonLinesEventLog::TrackEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    Write("attribution", "track", {{"name", name}, {"values", values}});
}

// An empty object rather than a null value, because update in Write throws for anything that is
// not an object.
void JsonLinesEventLog::ActivateApp() { Write("social", "activate", Json::object()); }

void JsonLinesEventLog::AppEvent(const std::string& name, std::optional<float> value,
                                 const std::map<std::string, std::string>& parameters) {
    Json f{{"name", name}};
    if (value) f["value"] = *value;
    // Parameters become a nested object, so their names cannot clash with "name" or "value".
    if (!parameters.empty()) f["parameters"] = parameters;
    Write("social", "app_event", std::move(f));
}

void JsonLinesEventLog::Purchase(double price, const std::string& currency) {
    Write("social", "purchase", {{"price", price}, {"currency", currency}});
}

}  // namespace Darts
