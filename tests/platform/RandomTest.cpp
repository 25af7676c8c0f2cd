#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/Random.h"

namespace gw {
namespace {

// The sequence of a seed is part of the replay format: these values must never change.
TEST(RandomTest, AFixedSeedGivesThePinnedSequence) {
    // One generator serves every step below, so a call that used up more or fewer raw values would
    // shift all the results after it.
    Random r(42);
    std::vector<std::uint32_t> raw;
    for (int i = 0; i < 4; ++i) raw.push_back(r.nextU32());
    EXPECT_EQ(raw, (std::vector<std::uint32_t>{3508393247u, 2846903365u, 3050928809u, 2850731726u}));
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(r.nextInt(0, 10));
    EXPECT_EQ(ints, (std::vector<int>{5, 9, 1, 8, 1, 7, 2, 1}));
    EXPECT_EQ(r.nextFloat(), 0.798035741f);
    std::vector<int> list{0, 1, 2, 3, 4, 5};
    r.shuffle(list);
    EXPECT_EQ(list, (std::vector<int>{1, 0, 2, 3, 5, 4}));
}

TEST(RandomTest, SetSeedRestartsAndSeedsDiffer) {
    Random a(7), b(8);
    std::uint32_t first = a.nextU32();
    EXPECT_NE(first, b.nextU32());
    a.nextU32();
    a.setSeed(7);
    EXPECT_EQ(a.nextU32(), first);
    EXPECT_EQ(a.seed(), 7u);
    Random::Instance().setSeed(7);
    EXPECT_EQ(Random::Instance().nextU32(), first);
    // A saved place in the sequence goes on with the same draws.
    const std::uint64_t at = a.state();
    const std::uint32_t next[] = {a.nextU32(), a.nextU32()};
    a.nextU32();
    a.setState(at);
    EXPECT_EQ(a.nextU32(), next[0]);
    EXPECT_EQ(a.nextU32(), next[1]);
}

TEST(RandomTest, RangesAreHalfOpenAndEveryValueComesUp) {
    Random r(1);
    std::array<int, 7> seen{};
    for (int i = 0; i < 7000; ++i) {
        int v = r.nextInt(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        ++seen[static_cast<size_t>(v + 3)];
    }
    // With 7000 draws over 7 values the spread is about 29, so 850 lies some five deviations below
    // the mean.
    for (int n : seen) EXPECT_GT(n, 850);  // about 1000 each
    EXPECT_EQ(r.nextInt(5, 5), 5);
    // An empty or reversed range gives its lower bound.
    EXPECT_EQ(r.nextInt(5, 2), 5);
    // The widest range does not overflow.
    int wide = r.nextInt(INT32_MIN, INT32_MAX);
    // The span is 4294967295, too large for a signed 32-bit difference.
    EXPECT_LT(wide, INT32_MAX);
    for (int i = 0; i < 1000; ++i) {
        float f = r.nextFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
}

}  // namespace
}  // namespace gw
