#pragma once
namespace Darts {
// The kind of a message box, which picks its title.
enum class MessageBoxType : int { INFO = 0, CONFIRMATION = 1, ERROR = 2 };
}  // namespace Darts
