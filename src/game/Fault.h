#pragma once
// The game layer's one way of reporting a fault of the program or of its scene
// content (see README.md beside this file): the message goes to the log as an
// error, then a std::logic_error with the same text is thrown.
#include <string>

namespace Darts {

[[noreturn]] void Fault(const std::string& message);

}  // namespace Darts
