// Reveal effects: the opening's interleaved reveal (first and last step, the
// pixels of each step, 8 steps a page), the key colour, grids that do not
// divide the picture, the centre, blinds, row, sweep and edges reveals, and
// degenerate parameters.
#include <gtest/gtest.h>

#include "display/reveal.h"

namespace {

// A source whose pixel (x, y) is 1 + (x + 3y) mod 200 (never 0, never 250),
// with the key colour at a few places.
Image8 MakeSource(int width, int height)
{
    Image8 source(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *source.PixelAddress(x, y) = static_cast<uint8_t>(1 + (x + 3 * y) % 200);
    return source;
}

int CountCopied(const Image8& dst)
{
    int n = 0;
    for (int y = 0; y < dst.Height(); ++y)
        for (int x = 0; x < dst.Width(); ++x)
            n += dst.Pixel(x, y) != 0;
    return n;
}

TEST(RevealTest, OpeningPageFirstStep)
{
    const Image8 page = MakeSource(640, 480);
    Image8 shown(640, 480);
    RevealState state;
    SetRevealParams(&state, &shown, &page, 640, 480, 2, 4);
    EXPECT_EQ(StepTileReveal(&state), 1);
    EXPECT_EQ(state.tileWidth, 1);
    EXPECT_EQ(state.tileHeight, 1);
    // Every second pixel column of every fourth pixel row.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool copied = y % 4 == 0 && x % 2 == 0;
            ASSERT_EQ(shown.Pixel(x, y), copied ? page.Pixel(x, y) : 0) << x << ", " << y;
        }
    EXPECT_EQ(CountCopied(shown), 320 * 120); // 38,400 pixels a step
    EXPECT_EQ(state.rowPhase, 1);             // the row phase advances first
    EXPECT_EQ(state.columnPhase, 0);
}

TEST(RevealTest, OpeningPageCompletesInEightSteps)
{
    const Image8 page = MakeSource(640, 480);
    Image8 shown(640, 480);
    RevealState state;
    SetRevealParams(&state, &shown, &page, 640, 480, 2, 4);
    for (int step = 1; step <= 7; ++step) {
        EXPECT_EQ(StepTileReveal(&state), 1) << step;
        EXPECT_EQ(CountCopied(shown), step * 38400) << step;
    }
    EXPECT_EQ(StepTileReveal(&state), 0);
    EXPECT_EQ(state.columnPhase, 2);
    EXPECT_EQ(state.rowPhase, 0);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(shown.Pixel(x, y), page.Pixel(x, y)) << x << ", " << y;
}

TEST(RevealTest, StepFiveCopiesOddColumnsOfRowsFourApart)
{
    const Image8 page = MakeSource(64, 48);
    Image8 shown(64, 48);
    RevealState state;
    SetRevealParams(&state, &shown, &page, 64, 48, 2, 4);
    for (int step = 0; step < 4; ++step)
        StepTileReveal(&state);
    Image8 before = shown;
    StepTileReveal(&state);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool fresh = before.Pixel(x, y) == 0 && shown.Pixel(x, y) != 0;
            EXPECT_EQ(fresh, x % 2 == 1 && y % 4 == 0) << x << ", " << y;
        }
}

TEST(RevealTest, KeyPixelsAreNeverCopied)
{
    Image8 page = MakeSource(32, 16);
    *page.PixelAddress(0, 0) = kRevealKeyIndex;
    *page.PixelAddress(5, 3) = kRevealKeyIndex;
    *page.PixelAddress(31, 15) = kRevealKeyIndex;
    Image8 shown(32, 16);
    shown.Fill(9);
    RevealState state;
    SetRevealParams(&state, &shown, &page, 32, 16, 2, 4);
    while (StepTileReveal(&state)) {
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            if (page.Pixel(x, y) == kRevealKeyIndex)
                EXPECT_EQ(shown.Pixel(x, y), 9) << x << ", " << y;
            else
                EXPECT_EQ(shown.Pixel(x, y), page.Pixel(x, y)) << x << ", " << y;
        }

    // Another key: 250 is copied then, the new key is not.
    Image8 other(32, 16);
    SetRevealParams(&state, &other, &page, 32, 16, 1, 1);
    SetRevealTransparentColor(&state, page.Pixel(1, 0));
    EXPECT_EQ(StepTileReveal(&state), 0); // one step with steps of 1
    EXPECT_EQ(other.Pixel(0, 0), kRevealKeyIndex);
    EXPECT_EQ(other.Pixel(1, 0), 0);
}

TEST(RevealTest, UndividedGridLeavesTheRemainder)
{
    // A 13 x 10 source in a 3 x 2 grid: tiles of 4 x 5; tiles 0..3 across
    // and 0..2 down reach 16 x 15, past the picture: everything is copied.
    const Image8 source = MakeSource(13, 10);
    Image8 dst(13, 10);
    RevealState state;
    SetRevealParams(&state, &dst, &source, 3, 2, 1, 1);
    EXPECT_EQ(StepTileReveal(&state), 0);
    EXPECT_EQ(state.tileWidth, 4);
    EXPECT_EQ(state.tileHeight, 5);
    EXPECT_EQ(CountCopied(dst), 13 * 10);

    // A 5 x 5 grid of a 13 x 12 source: tiles of 2 x 2; tiles 0..5 reach
    // 12 x 12, so column 12 is never copied.
    const Image8 wide = MakeSource(13, 12);
    Image8 out(13, 12);
    SetRevealParams(&state, &out, &wide, 5, 5, 1, 1);
    StepTileReveal(&state);
    for (int y = 0; y < 12; ++y) {
        EXPECT_EQ(out.Pixel(11, y), wide.Pixel(11, y));
        EXPECT_EQ(out.Pixel(12, y), 0);
    }
}

TEST(RevealTest, OffsetMovesThePicture)
{
    const Image8 source = MakeSource(8, 8);
    Image8 dst(16, 16);
    RevealState state;
    SetRevealParams(&state, &dst, &source, 8, 8, 1, 1);
    SetRevealParamsWithOffset(&state, &dst, &source, 8, 8, 1, 1, 4, 6);
    EXPECT_EQ(StepTileReveal(&state), 0);
    EXPECT_EQ(dst.Pixel(4, 6), source.Pixel(0, 0));
    EXPECT_EQ(dst.Pixel(11, 13), source.Pixel(7, 7));
    EXPECT_EQ(dst.Pixel(3, 6), 0);
    EXPECT_EQ(CountCopied(dst), 64);
}

TEST(RevealTest, DegenerateParametersEndAtOnce)
{
    const Image8 source = MakeSource(8, 8);
    Image8 dst(8, 8);
    RevealState state;
    SetRevealParams(&state, &dst, &source, 0, 8, 2, 4);
    EXPECT_EQ(StepTileReveal(&state), 0);
    SetRevealParams(&state, &dst, &source, 8, 8, 0, 4);
    EXPECT_EQ(StepTileReveal(&state), 0);
    SetRevealParams(&state, &dst, &source, 8, 8, 2, -1);
    EXPECT_EQ(StepTileReveal(&state), 0);
    EXPECT_EQ(CountCopied(dst), 0);
    EXPECT_EQ(StepTileReveal(nullptr), 0);

    // Null pictures: nothing copied, the steps still advance and end.
    SetRevealParams(&state, nullptr, &source, 8, 8, 2, 4);
    int steps = 1;
    while (StepTileReveal(&state))
        ++steps;
    EXPECT_EQ(steps, 8);
    SetRevealParams(&state, &dst, nullptr, 8, 8, 2, 4);
    steps = 1;
    while (StepTileReveal(&state))
        ++steps;
    EXPECT_EQ(steps, 8);
    EXPECT_EQ(CountCopied(dst), 0);
    // A grid finer than the source: tiles of 0 pixels copy nothing.
    SetRevealParams(&state, &dst, &source, 16, 16, 1, 1);
    EXPECT_EQ(StepTileReveal(&state), 0);
    EXPECT_EQ(CountCopied(dst), 0);
}

TEST(RevealTest, CentreRevealGrowsToThePicture)
{
    const Image8 source = MakeSource(40, 20);
    Image8 dst(40, 20);
    RevealState state;
    SetRevealParams(&state, &dst, &source, 10, 5, 1, 1); // tiles 4 x 4
    StartCentreReveal(&state);
    EXPECT_EQ(StepCentreReveal(&state), 1);
    // Columns 4..5 (pixels 16..23), rows 1..3 (pixels 4..15).
    EXPECT_EQ(CountCopied(dst), 8 * 12);
    EXPECT_NE(dst.Pixel(16, 4), 0);
    EXPECT_NE(dst.Pixel(23, 15), 0);
    EXPECT_EQ(dst.Pixel(15, 4), 0);
    EXPECT_EQ(dst.Pixel(16, 3), 0);
    EXPECT_EQ(StepCentreReveal(&state), 1); // columns 3..6, rows 0..4
    EXPECT_EQ(CountCopied(dst), 16 * 20);
    int steps = 2;
    while (StepCentreReveal(&state))
        ++steps;
    EXPECT_EQ(steps, 4); // the fifth call covers columns 0..9 and ends
    EXPECT_EQ(CountCopied(dst), 40 * 20);

    // One column: held at the edges across from the start.
    Image8 tall(6, 30);
    const Image8 narrow = MakeSource(6, 30);
    SetRevealParams(&state, &tall, &narrow, 1, 6, 1, 1);
    StartCentreReveal(&state);
    EXPECT_EQ(StepCentreReveal(&state), 1);
    EXPECT_EQ(CountCopied(tall), 6 * 10); // rows 2..3 of 5 pixels, full width
}

TEST(RevealTest, BlindsReveal)
{
    // 24 x 12 pixels, 12 x 6 tiles of 2 x 2; vertical stripes every 6
    // pixels, horizontal ones every 4.
    const Image8 source = MakeSource(24, 12);
    Image8 dst(24, 12);
    RevealState state;
    SetRevealParams(&state, &dst, &source, 12, 6, 6, 4);
    StartBlindsReveal(&state);
    EXPECT_EQ(StepBlindsReveal(&state), 1);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 24; ++x) {
            const bool copied = x % 6 < 2 || y % 4 < 2;
            EXPECT_EQ(dst.Pixel(x, y) != 0, copied) << x << ", " << y;
        }
    // Horizontal stripes are whole after the second step (4 pixels), the
    // vertical ones after the third (6 pixels), which ends the effect.
    EXPECT_EQ(StepBlindsReveal(&state), 1);
    EXPECT_EQ(CountCopied(dst), 24 * 12);
    EXPECT_EQ(StepBlindsReveal(&state), 0);

    // One column: horizontal blinds only.
    Image8 rowsOnly(24, 12);
    SetRevealParams(&state, &rowsOnly, &source, 1, 6, 6, 4);
    StartBlindsReveal(&state);
    EXPECT_EQ(StepBlindsReveal(&state), 1);
    EXPECT_EQ(CountCopied(rowsOnly), 24 * 6);
    EXPECT_EQ(StepBlindsReveal(&state), 0);
    EXPECT_EQ(CountCopied(rowsOnly), 24 * 12);

    // One column and one row: nothing to do.
    SetRevealParams(&state, &rowsOnly, &source, 1, 1, 6, 4);
    StartBlindsReveal(&state);
    EXPECT_EQ(StepBlindsReveal(&state), 0);
}

TEST(RevealTest, RowReveal)
{
    Image8 source = MakeSource(12, 10);
    *source.PixelAddress(3, 0) = kRevealKeyIndex;
    Image8 dst(12, 10);
    RevealState state;
    SetRevealParams(&state, &dst, &source, 4, 3, 1, 1); // rows of 3 pixels, the last 4
    EXPECT_EQ(StepRowReveal(&state), 1);
    EXPECT_EQ(CountCopied(dst), 12 * 3 - 1);
    EXPECT_EQ(StepRowReveal(&state), 1);
    EXPECT_EQ(StepRowReveal(&state), 0);
    EXPECT_EQ(CountCopied(dst), 12 * 10 - 1);
    EXPECT_EQ(StepRowReveal(&state), 0);
}

TEST(RevealTest, SweepRevealThreePasses)
{
    // One column: a full-width band of one tile row (2 pixels) over 7 rows:
    // down over rows 0, 3, 6; up over 4, 1; down over 2, 5.
    const Image8 source = MakeSource(10, 14);
    Image8 dst(10, 14);
    RevealState state;
    SetRevealParams(&state, &dst, &source, 1, 7, 1, 1);
    const int order[] = {0, 3, 6, 4, 1, 2, 5};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(StepSweepReveal(&state), i < 6 ? 1 : 0) << i;
        EXPECT_EQ(CountCopied(dst), 10 * 2 * (i + 1)) << i;
        const int y = order[i] * 2;
        EXPECT_EQ(dst.Pixel(0, y), source.Pixel(0, y)) << i;
        EXPECT_EQ(dst.Pixel(9, y + 1), source.Pixel(9, y + 1)) << i;
    }
    EXPECT_EQ(state.sweepState, 3);
    EXPECT_EQ(StepSweepReveal(&state), 0);

    // More columns: a full-height band moving across; the last column
    // reaches the picture's edge when the grid does not divide it.
    const Image8 wide = MakeSource(11, 4);
    Image8 across(11, 4);
    SetRevealParams(&state, &across, &wide, 5, 2, 1, 1); // tiles 2 x 2
    EXPECT_EQ(StepSweepReveal(&state), 1);               // column 0
    EXPECT_EQ(CountCopied(across), 2 * 4);
    EXPECT_EQ(state.sweepDirection, kSweepStride);
    EXPECT_EQ(StepSweepReveal(&state), 1); // column 3, then up from column 4
    EXPECT_EQ(state.sweepDirection, -kSweepStride);
    EXPECT_EQ(state.sweepPosition, 4);
    int steps = 2;
    while (StepSweepReveal(&state))
        ++steps;
    EXPECT_EQ(steps, 4); // five columns, one a step
    EXPECT_EQ(CountCopied(across), 11 * 4);

    // A single tile ends on the first step; a grid of none at once.
    Image8 one(4, 4);
    SetRevealParams(&state, &one, &wide, 1, 1, 1, 1);
    EXPECT_EQ(StepSweepReveal(&state), 0);
    EXPECT_EQ(CountCopied(one), 4 * 4);
    SetRevealParams(&state, &one, &wide, 0, 1, 1, 1);
    EXPECT_EQ(StepSweepReveal(&state), 0);
}

TEST(RevealTest, EdgesRevealGrowsFromTheTopLeft)
{
    // 10 x 6 tiles of 2 x 2: bands 1, 3, 6 tiles thick.
    const Image8 source = MakeSource(20, 12);
    Image8 dst(20, 12);
    RevealState state;
    SetRevealParams(&state, &dst, &source, 10, 6, 1, 1);
    EXPECT_EQ(StepEdgesReveal(&state), 1);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(dst.Pixel(x, y) != 0, x < 2 || y < 2) << x << ", " << y;
    EXPECT_EQ(StepEdgesReveal(&state), 1);
    EXPECT_EQ(CountCopied(dst), 20 * 6 + 6 * 6);
    EXPECT_EQ(state.sweepPosition, 3);
    EXPECT_EQ(StepEdgesReveal(&state), 0); // the top band reaches the bottom
    EXPECT_EQ(CountCopied(dst), 20 * 12);
    EXPECT_EQ(StepEdgesReveal(&state), 0);

    // Without pictures the steps still end.
    SetRevealParams(&state, nullptr, nullptr, 4, 4, 1, 1);
    int steps = 1;
    while (StepEdgesReveal(&state) && steps < 100)
        ++steps;
    EXPECT_EQ(steps, 3); // 1, 3, then 4 of 4
}

} // namespace
