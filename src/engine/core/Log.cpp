/*
 * Passes level and listener calls to the shared log, tying each listener's id to a subscription
 * that removes it when it ends.
 */
#include "engine/core/Log.h"

namespace Engine::Log {

void SetErrorsOnly(bool errorsOnly) { Logging::SetMinimumLevel(errorsOnly ? Level::Error : Level::Info); }

bool ErrorsOnly() { return Logging::MinimumLevel() >= Level::Error; }

Rx::Subscription AddListener(std::function<void(Level, const std::string&)> listener) {
    const auto id = Logging::AddListener(std::move(listener));
    return Rx::Subscription([id] { Logging::RemoveListener(id); });
}

}  // namespace Engine::Log
