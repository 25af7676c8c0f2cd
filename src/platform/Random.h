// The game's one random source. Every random draw of the game (shuffles, cloud pictures, tree
// pictures, the computer's purchases) goes through Random::Instance(), seeded once from --seed,
// so a battle replays identically. The generator is PCG32 (64-bit state, 32-bit output) with
// integer-only arithmetic, so a seed gives the same sequence on every platform and compiler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gw {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { setSeed(seed); }

    static Random& Instance();

    // Restarts the sequence of the given seed.
    void setSeed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }
    // Where the sequence stands: setState(state()) later goes on with the same draws. The
    // sequence itself (the stream) stays the one of the seed last set.
    std::uint64_t state() const { return state_; }
    void setState(std::uint64_t state) { state_ = state; }

    // The next raw 32-bit value.
    std::uint32_t nextU32();
    // A whole number with lo <= n < hi, every value equally likely (lo when hi <= lo).
    int nextInt(int lo, int hi);
    // A number in [0, 1), a multiple of 2^-24 (exact in single precision).
    float nextFloat();
    // A number in [lo, hi).
    float nextFloat(float lo, float hi) { return lo + (hi - lo) * nextFloat(); }

    // In-place Fisher-Yates shuffle: from the last index down to 1, swap with a random index
    // below the current count.
    template <typename T>
    void shuffle(std::vector<T>& list) {
        for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) {
            int j = nextInt(0, i + 1);
            std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
        }
    }

private:
    std::uint64_t seed_ = 0;
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

}  // namespace gw
