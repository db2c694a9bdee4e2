// The replaceable clock: a virtual source moves only by the waits, and the
// built-in one is restored.
#include <gtest/gtest.h>

#include "common/time_source.h"

TEST(TimeSourceTest, VirtualClockMovesByTheWaitsAndTheBuiltInComesBack)
{
    const TimeSource* previous = SetTimeSource(VirtualTimeSource(1000));
    EXPECT_EQ(GetTickMs(), 1000u);
    WaitMilliseconds(2500);
    WaitMilliseconds(500);
    EXPECT_EQ(GetTickMs(), 4000u);
    EXPECT_EQ(VirtualTimeWaited(), 3000u);
    // A source with a missing entry is refused: the built-in one serves.
    const TimeSource broken = {nullptr, nullptr};
    SetTimeSource(&broken);
    const uint32_t a = GetTickMs();
    WaitMilliseconds(2);
    EXPECT_GE(GetTickMs() - a, 2u);
    SetTimeSource(previous);
}
