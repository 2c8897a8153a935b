#pragma once
// Marsaglia's multiply-with-carry generator that draws the match rules.
// The backend hands every match a 64-bit seed; the game and the server's bot
// must draw the exact same sequence from it, so this stays bit-exact.
#include <cstdint>

namespace Tandrel::Tournaments {

class RandomGenerator {
public:
    static constexpr std::uint32_t INITIAL_W = 521288629u;
    static constexpr std::uint32_t INITIAL_Z = 362436069u;

    RandomGenerator() = default;
    explicit RandomGenerator(std::int64_t seed) { SetSeed(seed); }

    // Takes m_w from bits 16..47 and m_z from bits 0..31; a zero half keeps the current word.
    void SetSeed(std::int64_t seed);
    // Back to the generator's initial state, as at process start.
    void Reset();

    std::uint32_t NextUInt();
    // Uniform in [min, max); returns min when max <= min.
    int GetInt(int min, int max);

    std::uint32_t W() const { return m_w; }
    std::uint32_t Z() const { return m_z; }

private:
    std::uint32_t m_w = INITIAL_W;
    std::uint32_t m_z = INITIAL_Z;
};

}  // namespace Tandrel::Tournaments
