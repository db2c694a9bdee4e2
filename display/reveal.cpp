// Reveal effects: the interleaved tile reveal of the opening and the centre,
// row and blinds reveals, as steps over 8-bit pictures.
#include "display/reveal.h"

namespace {

// Uncovers a source picture over a destination in small steps, using one of several patterns. The
// Set functions store the pictures, grid, steps and offset in a RevealState; each Step call then
// copies one more part and advances the counters, returning nonzero while steps remain. The call
// that returns 0 may still have drawn the last part. The effects share the same counters, so these
// must be reset between effects, by SetRevealParams or a Start function. The state holds plain
// pointers, so both pictures must outlive the reveal.
void ClearProgress(RevealState* state)
{
    state->columnPhase = 0;
    state->rowPhase = 0;
    state->growColumns = 0;
    state->growRows = 0;
    state->sweepPosition = 0;
    // StepSweepReveal's first pass starts at tile 0 and moves forward 3 tiles a call.
    state->sweepDirection = 3;
    state->sweepState = 0;
}

// Tile sides from the source at this step; false when the grid has no tiles.
bool MeasureTiles(RevealState* state)
{
    // Keeps the divisions below from dividing by zero. A null source still passes, with tiles of
    // size 0.
    if (state->columns < 1 || state->rows < 1)
        return false;
    const int width = state->source ? state->source->Width() : 0;
    const int height = state->source ? state->source->Height() : 0;
    // Rounded down: 640 pixels in 7 columns give tiles of 91 and leave 3 pixels over.
    state->tileWidth = width / state->columns;
    state->tileHeight = height / state->rows;
    return true;
}

// Copies the source rectangle (x, y, width, height) to its place, keyed.
void CopyArea(const RevealState& state, int x, int y, int width, int height)
{
    // Without a picture nothing is copied, but the callers still advance their counters.
    if (!state.destination || !state.source)
        return;
    // The offset moves only the destination; source coordinates stay those of the grid.
    JtDIBitBlt(state.destination, x + state.offsetX, y + state.offsetY, width, height, state.source,
               x, y, state.key);
}

// The end of a span of tiles [first, last] of a grid of count tiles in
// pixels: the last tile of the grid reaches the source's edge, so a grid that
// does not divide the picture still covers it.
int SpanEnd(int last, int count, int tile, int sourceSide)
{
    // With 640 pixels in 7 columns of 91, a span ending at tile 2 ends at 273, and one ending at
    // tile 6 at 640 instead of 637.
    return last >= count - 1 ? sourceSide : (last + 1) * tile;
}

} // namespace

void SetRevealParams(RevealState* state, Image8* destination, const Image8* source, int columns,
                     int rows, int columnStep, int rowStep)
{
    if (!state)
        return;
    SetRevealParamsWithOffset(state, destination, source, columns, rows, columnStep, rowStep, 0, 0);
    // Only this setter restarts the effect; the other two leave the counters as they are.
    ClearProgress(state);
}

void SetRevealParamsWithOffset(RevealState* state, Image8* destination, const Image8* source,
                               int columns, int rows, int columnStep, int rowStep, int offsetX,
                               int offsetY)
{
    if (!state)
        return;
    // Must come before the offsets are stored, because SetRevealImages sets them to 0.
    SetRevealImages(state, destination, source, columns, rows);
    state->columnStep = columnStep;
    state->rowStep = rowStep;
    state->offsetX = offsetX;
    state->offsetY = offsetY;
}

void SetRevealImages(RevealState* state, Image8* destination, const Image8* source, int columns,
                     int rows)
{
    if (!state)
        return;
    state->destination = destination;
    state->source = source;
    state->columns = columns;
    state->rows = rows;
    state->offsetX = 0;
    state->offsetY = 0;
}

// The key survives the other setters and the Start functions, so it need not be set again for each
// effect.
void SetRevealTransparentColor(RevealState* state, uint8_t key)
{
    if (state)
        state->key = key;
}

// Each call draws the tiles whose column and row match the current phases modulo the steps, so a
// full reveal takes columnStep x rowStep calls. With steps 2 and 2 the (column, row) phases run
// (0,0), (0,1), (1,0), (1,1), and the fourth call returns 0.
int StepTileReveal(RevealState* state)
{
    if (!state || state->columnStep < 1 || state->rowStep < 1 || !MeasureTiles(state))
        return 0;
    const int tw = state->tileWidth;
    const int th = state->tileHeight;
    if (tw > 0 && th > 0) {
        // Both loops go one tile past the grid to reach the pixels left over by the division: with
        // 7 columns of 91 in 640 pixels, column 7 starts at 637.
        for (int r = state->rowPhase; r <= state->rows; r += state->rowStep)
            for (int c = state->columnPhase; c <= state->columns; c += state->columnStep)
                CopyArea(*state, c * tw, r * th, tw, th);
    }
    if (++state->rowPhase >= state->rowStep) {
        state->rowPhase = 0;
        ++state->columnPhase;
    }
    return state->columnPhase < state->columnStep;
}

void StartCentreReveal(RevealState* state)
{
    if (!state)
        return;
    ClearProgress(state);
    // Starting at 0 would make the first rectangle of an even grid empty: 8 columns would give
    // left 4 and right 3.
    state->growColumns = 1;
    state->growRows = 1;
}

int StepCentreReveal(RevealState* state)
{
    if (!state || !MeasureTiles(state))
        return 0;
    // The rectangle spans tiles [centre - grow, count - 1 - (centre - grow)]
    // each way: symmetric about the grid's middle, the whole grid once grow
    // reaches count / 2 (at once for a grid one tile across).
    const int halfColumns = state->columns / 2;
    const int halfRows = state->rows / 2;
    // Each axis stops at its own half, so the shorter one stays fully open while the longer one
    // catches up.
    const int grownColumns = state->growColumns < halfColumns ? state->growColumns : halfColumns;
    const int grownRows = state->growRows < halfRows ? state->growRows : halfRows;
    // For 8 columns and grow 1, left is 3 and right 4, the two middle tiles; for 7 columns they
    // are 2 and 4, three tiles.
    const int left = halfColumns - grownColumns;
    const int top = halfRows - grownRows;
    const int right = state->columns - 1 - left;
    const int bottom = state->rows - 1 - top;
    const int sourceWidth = state->source ? state->source->Width() : 0;
    const int sourceHeight = state->source ? state->source->Height() : 0;
    const int x0 = left * state->tileWidth;
    const int y0 = top * state->tileHeight;
    const int x1 = SpanEnd(right, state->columns, state->tileWidth, sourceWidth);
    const int y1 = SpanEnd(bottom, state->rows, state->tileHeight, sourceHeight);
    CopyArea(*state, x0, y0, x1 - x0, y1 - y0);
    // The whole picture has just been copied. The counters stay put, so a further call copies it
    // again and returns 0.
    if (left == 0 && top == 0)
        return 0;
    if (state->growColumns < halfColumns)
        ++state->growColumns;
    if (state->growRows < halfRows)
        ++state->growRows;
    return 1;
}

void StartBlindsReveal(RevealState* state)
{
    // The slats also need to start one tile wide.
    StartCentreReveal(state);
}

// Here columnStep and rowStep are pixel distances between slats, not tile counts as in
// StepTileReveal. Every slat opens by one tile side a call until it meets the next: columnStep 32
// with tiles 10 wide gives widths 10, 20, 30 and 32, and the fourth call returns 0.
int StepBlindsReveal(RevealState* state)
{
    if (!state || !MeasureTiles(state))
        return 0;
    const int sourceWidth = state->source ? state->source->Width() : 0;
    const int sourceHeight = state->source ? state->source->Height() : 0;
    // A step below 1 would keep the loop from advancing, and a zero tile width would never fill
    // the slat, so such an axis is left out. If both are out, the call draws nothing and returns
    // 0.
    const bool vertical = state->columns > 1 && state->columnStep >= 1 && state->tileWidth >= 1;
    const bool horizontal = state->rows > 1 && state->rowStep >= 1 && state->tileHeight >= 1;
    bool growing = false;
    if (vertical) {
        // Multiplied in 64 bits so that the product cannot overflow before it is capped at the
        // step.
        const int64_t grown = int64_t{state->growColumns} * state->tileWidth;
        const int width = grown < state->columnStep ? static_cast<int>(grown) : state->columnStep;
        for (int x = 0; x < sourceWidth; x += state->columnStep)
            CopyArea(*state, x, 0, width, sourceHeight);
        if (width < state->columnStep) {
            ++state->growColumns;
            growing = true;
        }
    }
    if (horizontal) {
        const int64_t grown = int64_t{state->growRows} * state->tileHeight;
        const int height = grown < state->rowStep ? static_cast<int>(grown) : state->rowStep;
        for (int y = 0; y < sourceHeight; y += state->rowStep)
            CopyArea(*state, 0, y, sourceWidth, height);
        if (height < state->rowStep) {
            ++state->growRows;
            growing = true;
        }
    }
    // A finished axis is copied again at full width until the other has finished too.
    return growing;
}

// Uncovers one full-width grid row a call from the top; 5 rows take five calls, the fifth
// returning 0 after drawing.
int StepRowReveal(RevealState* state)
{
    if (!state || !MeasureTiles(state) || state->sweepPosition >= state->rows)
        return 0;
    const int r = state->sweepPosition;
    const int sourceWidth = state->source ? state->source->Width() : 0;
    const int sourceHeight = state->source ? state->source->Height() : 0;
    const int y0 = r * state->tileHeight;
    const int y1 = SpanEnd(r, state->rows, state->tileHeight, sourceHeight);
    CopyArea(*state, 0, y0, sourceWidth, y1 - y0);
    ++state->sweepPosition;
    return state->sweepPosition < state->rows;
}

namespace {

// The sweep's first tile of a pass: down from tile 0 or 2, up from the last
// tile one past a multiple of the stride (-1 when the pass has no tile).
int SweepPassStart(int pass, int count)
{
    if (pass == 1) {
        const int last = count - 1;
        if (last < 1)
            return -1;
        // With a stride of 3, 10 tiles give 9 - 8 % 3 = 7, so the upward pass visits 7, 4 and 1,
        // the tiles the two downward passes miss.
        return last - (last - 1) % kSweepStride;
    }
    return pass == 0 ? 0 : 2;
}

} // namespace

// Draws one strip a call in three interleaved passes: rows when the grid has one column, otherwise
// full-height columns, ignoring the row count. Ten tiles appear in the order 0, 3, 6, 9, then 7,
// 4, 1, then 2, 5, 8.
int StepSweepReveal(RevealState* state)
{
    if (!state || !MeasureTiles(state) || state->sweepState >= 3)
        return 0;
    const bool down = state->columns == 1;
    const int count = down ? state->rows : state->columns;
    const int sourceWidth = state->source ? state->source->Width() : 0;
    const int sourceHeight = state->source ? state->source->Height() : 0;
    const int at = state->sweepPosition;
    // SetRevealImages keeps the position, so a grid made smaller in mid-sweep can leave it
    // outside; the step then only moves on.
    if (at >= 0 && at < count) {
        if (down) {
            const int y0 = at * state->tileHeight;
            CopyArea(*state, 0, y0, sourceWidth,
                     SpanEnd(at, count, state->tileHeight, sourceHeight) - y0);
        } else {
            const int x0 = at * state->tileWidth;
            CopyArea(*state, x0, 0, SpanEnd(at, count, state->tileWidth, sourceWidth) - x0,
                     sourceHeight);
        }
    }
    state->sweepPosition += state->sweepDirection;
    // Past an end: the next pass, skipping passes without a tile.
    while (state->sweepPosition < 0 || state->sweepPosition >= count) {
        if (++state->sweepState >= 3)
            return 0;
        state->sweepDirection = state->sweepState == 1 ? -kSweepStride : kSweepStride;
        // May itself lie outside a small grid: with one tile, pass 1 gives -1 and pass 2 gives 2,
        // so the loop runs on to the end.
        state->sweepPosition = SweepPassStart(state->sweepState, count);
    }
    return 1;
}

// Grows a band along the top and one along the left edge, faster each call, because the increment
// itself rises by one. From cleared counters a 16 x 10 grid reaches thickness 1, 3, 6 and 10, and
// the fourth call returns 0.
int StepEdgesReveal(RevealState* state)
{
    if (!state || !MeasureTiles(state))
        return 0;
    const int shorter = state->rows < state->columns ? state->rows : state->columns;
    if (state->sweepPosition >= shorter)
        return 0;
    ++state->growColumns;
    const int grown = state->sweepPosition + state->growColumns;
    // Capped at the shorter side, where that axis's band reaches the source's far edge and covers
    // the whole picture by itself.
    state->sweepPosition = grown < shorter ? grown : shorter;
    const int thick = state->sweepPosition;
    const int sourceWidth = state->source ? state->source->Width() : 0;
    const int sourceHeight = state->source ? state->source->Height() : 0;
    const int bandHeight = SpanEnd(thick - 1, state->rows, state->tileHeight, sourceHeight);
    const int bandWidth = SpanEnd(thick - 1, state->columns, state->tileWidth, sourceWidth);
    CopyArea(*state, 0, 0, sourceWidth, bandHeight);
    CopyArea(*state, 0, 0, bandWidth, sourceHeight);
    return thick < shorter;
}
