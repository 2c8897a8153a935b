#pragma once
// A real-time message told as one line of JSON: its opcode name and every
// field that is present ("invalid" for bytes that are no message).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Servers {

// `direction` is "sent" or "received"; the line has no newline.
std::string MessageJsonLine(std::string_view direction, std::span<const std::uint8_t> bytes);

}  // namespace Servers
