/*
 * Produces a repeatable sequence of 32-bit numbers with a PCG generator: a 64-bit state advances
 * linearly and its previous value is scrambled into the output. setSeed derives both start state
 * and increment from one seed, and the integer and float draws share that sequence.
 */
#include "platform/Random.h"

namespace gw {
namespace {
// Spreads a seed over 64 bits so that nearby seeds give unrelated sequences.
std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

Random& Random::Instance() {
    static Random instance;
    return instance;
}

void Random::setSeed(std::uint64_t seed) {
    seed_ = seed;
    std::uint64_t x = seed;
    std::uint64_t initState = splitmix64(x);
    // The increment must be odd for the state to run through its full period.
    inc_ = (splitmix64(x) << 1u) | 1u;
    state_ = 0;
    nextU32();
    state_ += initState;
    nextU32();
}

std::uint32_t Random::nextU32() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ull + inc_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::nextInt(int lo, int hi) {
    if (hi <= lo) return lo;
    // hi is excluded: 2 and 5 give range 3, so 2, 3 or 4. Subtracting in 64 bits avoids int
    // overflow.
    auto range = static_cast<std::uint32_t>(static_cast<std::int64_t>(hi) - lo);
    // Rejects the low values that would make some results more likely than others.
    std::uint32_t threshold = (0u - range) % range;
    for (;;) {
        std::uint32_t r = nextU32();
        if (r >= threshold)
            return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(r % range));
    }
}

float Random::nextFloat() { return static_cast<float>(nextU32() >> 8) * (1.0f / 16777216.0f); }

}  // namespace gw
