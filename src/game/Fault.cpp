/*
 * Logs a fault before throwing it, so the text is recorded even if the exception is swallowed.
 */
#include "game/Fault.h"

#include <stdexcept>

#include "engine/core/Log.h"

namespace Darts {

void Fault(const std::string& message) {
    Engine::Log::Error(message);
    throw std::logic_error(message);
}

}  // namespace Darts
