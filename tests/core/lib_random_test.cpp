// The network random generator: its sequence is what every machine of a
// network game must draw alike.
#include "common/lib_random.h"

#include <gtest/gtest.h>

namespace {

// The generator keeps its whole state in the global gNetworkRandomSeed, so the fixture saves it
// before each test and puts it back afterwards; otherwise one test's seeding would carry over into
// the next.
class LibRandomTest : public ::testing::Test {
protected:
    void SetUp() override { saved = gNetworkRandomSeed; }
    void TearDown() override { gNetworkRandomSeed = saved; }
    uint32_t saved = 0;
};

TEST_F(LibRandomTest, SeedOneGivesTheKnownSequence)
{
    SeedRandom(1);
    // 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 is 41.
    EXPECT_EQ(NextRandom(), 41);
    EXPECT_EQ(NextRandom(), 18467);
    EXPECT_EQ(NextRandom(), 6334);
    EXPECT_EQ(NextRandom(), 26500);
    EXPECT_EQ(NextRandom(), 19169);
}

TEST_F(LibRandomTest, SeedKeepsTheFullStepModulo2To32)
{
    SeedRandom(0xFFFFFFFFu);
    // 0xFFFFFFFF * 214013 + 2531011 = 2531011 - 214013 (mod 2^32) = 2316998.
    EXPECT_EQ(NextRandom(), (2316998 >> 16) & 0x7FFF);
    EXPECT_EQ(gNetworkRandomSeed, 2316998u);
}

TEST_F(LibRandomTest, ResultTakesBits16To30OnlyAndMatchesAWideReference)
{
    // The reference is 64 bits wide, so the product stays below 2^50 and is reduced only by the
    // explicit modulo. Starting with the top bit set shows up a sign-extending shift or a missing
    // mask.
    uint64_t reference = 0x80000000u;
    SeedRandom(0x80000000u);
    for (int i = 0; i < 1000; ++i) {
        reference = (reference * 214013u + 2531011u) % 0x100000000ull;
        int value = NextRandom();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
        ASSERT_EQ(value, static_cast<int>((reference >> 16) & 0x7FFF)) << "draw " << i;
        ASSERT_EQ(gNetworkRandomSeed, static_cast<uint32_t>(reference));
    }
}

TEST_F(LibRandomTest, SameSeedReplaysTheSameDraws)
{
    SeedRandom(1234567);
    int first[10];
    for (int& value : first)
        value = NextRandom();
    SeedRandom(1234567);
    for (int value : first)
        EXPECT_EQ(NextRandom(), value);
}

} // namespace
