// Reveal effects: a source picture copied into a destination a few tiles at a
// time, so that it builds up in a pattern over several steps. The source is
// divided into columns x rows tiles (tile sides = source sides / the grid,
// integer division, worked out again at each step); every copy is a keyed
// JtDIBitBlt that leaves the destination alone under source pixels of the key
// colour (250 unless changed) and is clipped at the pictures' edges.
//
// The opening's credits step the interleaved tile reveal themselves (a
// 640 x 480 page in one-pixel tiles, column step 2, row step 4: complete
// after 8 steps). The timer, the repaints and the completion message are the
// Win32 side's; the steps here only copy pixels and keep the progress.
#pragma once

#include <cstdint>

#include "display/image8.h"

constexpr uint8_t kRevealKeyIndex = 250;
// The Win32 side's timer and completion message (wParam 1 on completion).
// The message is the program's private message 2038, WM_USER (0x0400) +
// IDM_ARRANGE_ICONS, as its windows number them all.
enum : int { kRevealTimerId = 2050, kUmRevealDone = 0x0400 + 2038 };

// The reveal parameters and progress.
struct RevealState {
    Image8* destination = nullptr;
    const Image8* source = nullptr;
    int columns = 0, rows = 0;
    int columnStep = 0, rowStep = 0;
    int offsetX = 0, offsetY = 0; // where the source's top-left lands
    int tileWidth = 0, tileHeight = 0;
    int columnPhase = 0, rowPhase = 0;
    int growColumns = 0, growRows = 0; // the centre reveal's half-sizes in tiles
    int sweepPosition = 0, sweepDirection = 3, sweepState = 0;
    uint8_t key = kRevealKeyIndex;
};

// Stores images, grid and steps, sets the offsets to 0, clears the progress
// and sets the sweep direction to 3. The key colour is kept.
void SetRevealParams(RevealState* state, Image8* destination, const Image8* source, int columns,
                     int rows, int columnStep, int rowStep);
// The same with an offset, progress untouched.
void SetRevealParamsWithOffset(RevealState* state, Image8* destination, const Image8* source,
                               int columns, int rows, int columnStep, int rowStep, int offsetX,
                               int offsetY);
// Images and grid, offsets 0; steps and progress untouched.
void SetRevealImages(RevealState* state, Image8* destination, const Image8* source, int columns,
                     int rows);
void SetRevealTransparentColor(RevealState* state, uint8_t key);

// One step of the interleaved reveal: for rows r = row phase, + row step, ...
// while r <= rows, and in each columns c = column phase, + column step, ...
// while c <= columns, the tile (c, r) of the source goes to its place in the
// destination (tiles 0..columns and 0..rows inclusive, beyond-edge copies
// clipped). Then the row phase advances, and when it reaches the row step it
// goes back to 0 and the column phase advances. Returns non-zero while the
// column phase is below the column step (steps remain).
//
// Without a source or destination the copies do nothing and the steps still
// advance and end. A grid or a step below 1 has no tiles and no steps: the call
// returns 0 at once, rather than dividing by zero or never ending.
int StepTileReveal(RevealState* state);

// The centre reveal's progress cleared as its start does: both grow counters
// 1, sweep direction 3.
void StartCentreReveal(RevealState* state);
// One step of the centre reveal (the timer-driven kind 1 without its timer):
// copies the rectangle of tiles centred on the grid, grow counters tiles to
// each side of the centre (the whole grid across when columns is 1, down when
// rows is 1), then grows each side by one tile until it reaches half the
// grid. Returns non-zero while still growing; 0 once the rectangle covers the
// whole grid both ways (that step's copy included).
int StepCentreReveal(RevealState* state);

// The blinds reveal's progress cleared: both stripe widths one tile.
void StartBlindsReveal(RevealState* state);
// One step of the blinds reveal (kind 5): vertical blinds, a stripe of the
// picture's full height every column step pixels, growColumns tiles wide
// (never wider than the step); horizontal blinds likewise with the row step
// and growRows tiles. A grid of one column (one row) leaves out the vertical
// (horizontal) blinds, as does a step or tile side below 1. Each stripe kind
// then grows by one tile. Returns non-zero until both kinds have grown to
// their steps (0 on the step that copies them whole).
int StepBlindsReveal(RevealState* state);

// One step of the row reveal (kind 2): the row of tiles at the sweep position,
// all columns, then the position moves down. Non-zero while rows remain.
int StepRowReveal(RevealState* state);

// The sweep's tiles a tick.
enum : int { kSweepStride = 3 };
// One step of the sweep reveal (kind 3). With one column the band is one
// tile row of the picture's full width and moves over the rows; with more
// columns it is one tile column of the full height and moves over the
// columns. The band is copied at the sweep position, which then moves by the
// sweep direction, kSweepStride tiles: down (right) from tile 0, back up
// (left) from the far end over the tiles one past those, and down again from
// tile 2, so the three passes copy every tile once between them. The sweep
// state counts the passes ended. Returns non-zero until the band has passed
// the far edge the second time (0 on the step that copies the last tile).
// Starts from cleared progress (position 0, direction 3, state 0).
int StepSweepReveal(RevealState* state);

// One step of the edges reveal (kind 6): a band along the top edge (the full
// width) and one along the left edge (the full height), both sweepPosition
// tiles thick, grow outward by a step that is itself one tile longer each
// time (growColumns: 1, 2, 3, ...). Returns non-zero until a band reaches the
// far edge: the top band the bottom or the left band the right, which covers
// the whole picture (0 on that step). Starts from cleared progress.
int StepEdgesReveal(RevealState* state);
