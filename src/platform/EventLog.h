/*
 * Declares three send-only interfaces, for analytics, attribution and social events, so that
 * callers need not know where an event goes. One object may implement all three, as
 * JsonLinesEventLog does. No method returns a result, so a caller cannot learn of a failed send.
 */
#pragma once
// The analytics, attribution and social SDKs the game reports to. The game only
// sends; nothing comes back.
#include <map>
#include <optional>
#include <string>

namespace Darts {

enum class ResourceFlow { Source, Sink };
// JsonLinesEventLog uses these values as indexes into its name table, so a new or moved value must
// be matched there.
enum class Progression { Start, Complete, Fail };

class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    // No value differs from a value of 0. The default belongs to this interface: a call through an
    // overriding class that declares none must pass the argument.
    virtual void DesignEvent(const std::string& name, std::optional<float> value = std::nullopt) = 0;
    virtual void ProgressionEvent(Progression status, const std::string& name) = 0;
    virtual void ResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                               const std::string& itemType, const std::string& itemId) = 0;
    // `amountCents` in hundredths of the currency unit.
    virtual void BusinessEvent(const std::string& currency, int amountCents, const std::string& itemType,
                               const std::string& itemId, const std::string& cart) = 0;
};

class IAttribution {
public:
    virtual ~IAttribution() = default;
    virtual void TrackEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;
};

class ISocialEvents {
public:
    virtual ~ISocialEvents() = default;
    virtual void ActivateApp() = 0;
    virtual void AppEvent(const std::string& name, std::optional<float> value = std::nullopt,
                          const std::map<std::string, std::string>& parameters = {}) = 0;
    virtual void Purchase(double price, const std::string& currency) = 0;
};

}  // namespace Darts
