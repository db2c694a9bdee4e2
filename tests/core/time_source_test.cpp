// The replaceable clock: a virtual source moves only by the waits, and the
// built-in one is restored.
#include <gtest/gtest.h>

#include "common/time_source.h"

TEST(TimeSourceTest, VirtualClockMovesByTheWaitsAndTheBuiltInComesBack)
{
    const TimeSource* previous = SetTimeSource(VirtualTimeSource(1000));
    EXPECT_EQ(GetTickMs(), 1000u);
    EXPECT_EQ(WaitMilliseconds(2500), 3500u); // the tick count at the end
    EXPECT_EQ(WaitMilliseconds(500), 4000u);
    EXPECT_EQ(GetTickMs(), 4000u);
    EXPECT_EQ(VirtualTimeWaited(), 3000u);
    // A source with a missing entry is refused: the built-in one serves.
    const TimeSource broken = {nullptr, nullptr};
    SetTimeSource(&broken);
    const uint32_t a = GetTickMs();
    const uint32_t end = WaitMilliseconds(2);
    EXPECT_GE(end - a, 2u);
    SetTimeSource(previous);
}
