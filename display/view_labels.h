// The map's labels: which text each visible hex shows (victory-condition
// labels framed by "☆", party labels, hex labels, building names and the
// map's own labels), and where each is placed: centred on its hex, kept
// inside the view, cut where the next label to its right on the row begins,
// and pushed right when it would start inside its left neighbour's text.
// A measuring pass over the visible hexes records each hex's text length; a
// drawing pass then places and draws them from left to right.
//
// Drawing itself is the window side's (fonts): it receives each label as four
// rectangles and colours (two shadow layers, two text layers) through a
// LabelPainter. Widths follow the fixed-pitch rule of the game's fonts: every
// byte half the font size, a double-byte character the full size.
#pragma once

#include <cstdint>

#include "model/records.h"

// Per-hex grids, [row][column]. The first three live only during one drawing
// of the labels; gMapLabelAt is built when a game is opened or started.
extern uint8_t gLabelLength[kMapSize][kMapSize]; // text length chosen by the measuring pass
extern uint8_t gLabelDrawn[kMapSize][kMapSize];  // 1 once a label was drawn on the hex
extern uint8_t gLabelStart[kMapSize][kMapSize];  // column the label must start at, 255 free
extern uint8_t gMapLabelAt[kMapSize][kMapSize];  // first MapLabel record of the hex, 255 none

enum : int {
    kLabelTextBytes = 160, // the buffer a hex's text is built in
    kLabelKindsVictory = 0,
    kLabelKindsPartyAndHex = 1,
    kLabelKindsNames = 2,
    kLabelKindsAll = 255,
    kLabelPassMeasure = 0,
    kLabelPassDraw = 1,
};

// Colour index -> text and shadow colours (0x00BBGGRR): 0-3 victory labels
// of groups Blue, Red, Green, Yellow; 4 white on light grey; 5-8 party labels
// and 9-12 hex labels (white on navy, maroon, dark green, olive); 13 white on
// black (building names and map labels). false for any other index.
struct LabelColours {
    uint32_t text;
    uint32_t shadow;
};
bool GetLabelColours(int index, LabelColours* out);

// Receives one layer of a label: the text drawn single-line, vertically
// centred, in the label font of that size, into the rectangle.
class LabelPainter {
public:
    virtual ~LabelPainter() = default;
    virtual void DrawLabelText(int left, int top, int right, int bottom, const char* text, int size,
                               uint32_t colour) = 0;
};

// The label font's size: 14 pixels while FontStatus is set, else 12.
int GetLabelFontSize();
// Whether any of PartySw, BuildSw and WinSw is on.
bool AreLabelsSwitchedOn();

// The three per-hex grids cleared (gLabelStart to 255).
void ClearLabelGrids();
// ClearLabelGrids, then gMapLabelAt: for each hex the first of the 245 map
// label records placed there (x not 255), 255 when none.
void BuildLabelGrid();

// Centres a text of width w on the hex whose top-left pixel is (*x, *y) in
// map row `row`: 0 centred, 1 held at the left edge (x 0, or half a hex on
// odd rows), 2 held at the right edge (4 pixels short of viewWidth, half a
// hex further right on odd rows).
int CentreLabel(int row, int* x, int* y, int viewWidth, int w, int size);
// The distance k >= 1 to the next hex of the row with a measured label, or 0;
// records where that label must start (its own column when it lies within
// span hexes, else NextLabelStart's answer).
int ScanLabelRight(int column, int row, int span, int viewWidth, int size);
// span + 1 when the label of hex nextColumn, centred, would start left of
// column + span + 1 (it is then pushed to start just after this label's
// span); -1 when it starts exactly there or further right, when it is held at
// the left edge, or when its start lies off the grid.
int NextLabelStart(int column, int row, int span, int nextColumn, int size);
// Cuts the text in place at the first character whose end would pass width
// pixels; a double-byte character is never split.
void CutLabelText(char* text, int width, int size);
// True while the party is the selected party gliding along its route.
bool IsPartyGliding(unsigned party);

// Where a label goes: its rectangle's left and top and width in the map
// window, after the fitting (the text may have been cut).
struct LabelPlacement {
    int left;
    int top;
    int width;
};
// Places and fits one label of map hex (column, row); text is cut in place.
// false when nothing is to be drawn (an empty text, an unknown colour, no
// width left).
bool LayOutMapLabel(int column, int row, char* text, int size, int colour, LabelPlacement* out);
// LayOutMapLabel, then the four layers: shadow at (+3, +1) and (+2, +1) (the
// second one pixel narrower), text at (+1, 0) and (0, 0).
void DrawMapLabel(LabelPainter* painter, int column, int row, char* text, int size, int colour);
// Chooses (and in the drawing pass draws) the labels of one hex; kinds
// selects the label kinds (kLabelKinds...), pass measures (0) or draws (1).
void DrawHexLabels(LabelPainter* painter, int column, int row, int size, int kinds, int pass);
// Both passes over the visible hexes, rows from the origin row down, columns
// from the origin column right; the grids are cleared first.
void RunLabelPasses(LabelPainter* painter, int size);
