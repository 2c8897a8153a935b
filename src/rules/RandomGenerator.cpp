/*
 * Two 16-bit multiply-with-carry words, seeded or reset together, are stepped and combined into
 * one 32-bit value per draw.
 */
#include "rules/RandomGenerator.h"

namespace Tandrel::Tournaments {

void RandomGenerator::SetSeed(std::int64_t seed) {
    // Arithmetic shift, as the backend's signed 64-bit seed is shifted there.
    const auto w = static_cast<std::uint32_t>(static_cast<std::uint64_t>(seed >> 16) & 0xFFFFFFFFu);
    const auto z = static_cast<std::uint32_t>(static_cast<std::uint64_t>(seed) & 0xFFFFFFFFu);
    if (w != 0) m_w = w;
    if (z != 0) m_z = z;
}

void RandomGenerator::Reset() {
    m_w = INITIAL_W;
    m_z = INITIAL_Z;
}

std::uint32_t RandomGenerator::NextUInt() {
    m_z = 36969u * (m_z & 0xFFFFu) + (m_z >> 16);
    m_w = 18000u * (m_w & 0xFFFFu) + (m_w >> 16);
    return (m_z << 16) + m_w;
}

// An empty range returns before NextUInt and uses up no draw. The width is taken in 64 bits, so
// even INT_MIN to INT_MAX does not overflow.
int RandomGenerator::GetInt(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t range = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    const std::uint64_t value = NextUInt();
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(value % range));
}

}  // namespace Tandrel::Tournaments
