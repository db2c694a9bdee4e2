// The map's labels: choosing, placing and fitting.
#include "display/view_labels.h"

#include <algorithm>
#include <cstring>

#include "display/hex_geometry.h"
#include "display/text_helpers.h"
#include "display/view_geometry.h"
#include "model/game_data.h"
#include "model/labels.h"
#include "model/move_selection.h"
#include "model/nation_status.h"
#include "model/settings.h"

// Chooses the text each visible hex shows and fits it between its neighbours on the row.
// RunLabelPasses clears the working grids and walks the view twice: the measuring pass stores text
// lengths, and the drawing pass places each text by looking at the lengths to its right and
// leaving start columns for the hexes there. So all measuring must precede drawing, and a row must
// be drawn from left to right. BuildLabelGrid fills the separate grid of map labels, which the
// passes only read.
uint8_t gLabelLength[kMapSize][kMapSize];
// Set in the drawing pass only. Once it is set, party, hex and name labels leave the hex alone.
uint8_t gLabelDrawn[kMapSize][kMapSize];
// The column where this hex's label must start, written while a label to its left is laid out; 255
// when nothing has pushed it.
uint8_t gLabelStart[kMapSize][kMapSize];
// Index into the map label table for each hex, 255 for none.
uint8_t gMapLabelAt[kMapSize][kMapSize];

namespace {

constexpr uint8_t kFree = 255;

// Until a game builds it, no hex has a map label (a grid of zeros would put
// record 0 on every hex).
struct EmptyLabelGrids {
    EmptyLabelGrids()
    {
        std::memset(gMapLabelAt, kFree, sizeof gMapLabelAt);
        std::memset(gLabelStart, kFree, sizeof gLabelStart);
    }
};
// Its constructor does the filling at program start. The other two grids start as zeros, which
// already mean no text and not drawn.
const EmptyLabelGrids gEmptyLabelGrids;
// "☆" in Shift-JIS.
const char kStar[] = "\x81\x99";

constexpr uint32_t Rgb(unsigned r, unsigned g, unsigned b)
{
    // Red is the lowest byte and blue the third, as in a Win32 COLORREF: Rgb(0, 0, 128) is
    // 0x800000.
    return r | g << 8 | b << 16;
}

// DrawHexLabels picks the entry: a victory label its group number, a party label its group + 5, a
// hex label its nation + 8, building names and map labels 13. Nation 1 (group 0) thus uses 5 for
// parties and 9 for hexes.
const LabelColours kColours[14] = {
    {Rgb(0, 255, 255), Rgb(0, 0, 0)},         {Rgb(255, 0, 0), Rgb(0, 0, 0)},
    {Rgb(0, 255, 0), Rgb(0, 0, 0)},           {Rgb(255, 255, 0), Rgb(0, 0, 0)},
    {Rgb(255, 255, 255), Rgb(191, 191, 191)}, {Rgb(255, 255, 255), Rgb(0, 0, 128)},
    {Rgb(255, 255, 255), Rgb(128, 0, 0)},     {Rgb(255, 255, 255), Rgb(0, 128, 0)},
    {Rgb(255, 255, 255), Rgb(128, 128, 0)},   {Rgb(255, 255, 255), Rgb(0, 0, 128)},
    {Rgb(255, 255, 255), Rgb(128, 0, 0)},     {Rgb(255, 255, 255), Rgb(0, 128, 0)},
    {Rgb(255, 255, 255), Rgb(128, 128, 0)},   {Rgb(255, 255, 255), Rgb(0, 0, 0)},
};

// Left pixel of map hex (column, row) in the map window.
int LeftPixel(int column, int row)
{
    int x, y;
    MapHexToClient(column, row, &x, &y);
    return x;
}

// a / b rounded up, for a >= 0 and b > 0.
int CeilDiv(int a, int b)
{
    // 32 / 32 gives 1, 33 / 32 gives 2: a label reaching one pixel into a hex counts that hex.
    return (a + b - 1) / b;
}

// The start column the scan recorded for hex (column + k), when any.
bool ConstrainedByRight(int column, int row, int k)
{
    // k is what ScanLabelRight returned. With 0 no neighbour limits the label, and the test keeps
    // the hex's own start from being taken for a neighbour's.
    return k != 0 && gLabelStart[row][column + k] != kFree;
}

// The text of a label record: its comment, bounded.
void CopyComment(char* out, size_t size, const Label& label)
{
    CopyGameText(out, size, label.comment, sizeof label.comment);
}

// Grid update of one kind: the measuring pass records the text's length, the
// drawing pass that the hex has its label.
void UpdateGrids(int column, int row, bool found, const char* text, int pass)
{
    // Finding nothing leaves the entries alone, so a length stored by an earlier kind of label is
    // not wiped.
    if (!found)
        return;
    if (pass == kLabelPassMeasure) {
        const size_t length = std::strlen(text);
        // The grid holds bytes, so a longer text is stored as 255 instead of wrapping round to a
        // small length.
        gLabelLength[row][column] = static_cast<uint8_t>(length > 255 ? 255 : length);
    } else {
        gLabelDrawn[row][column] = 1;
    }
}

void DrawIfDrawing(LabelPainter* painter, int column, int row, char* text, int size, int colour,
                   int pass)
{
    if (pass == kLabelPassDraw)
        DrawMapLabel(painter, column, row, text, size, colour);
}

bool IsVictorySlot(unsigned slot)
{
    // In each group slots 0-7 are party and hex labels, the rest victory labels. A slot past the
    // table is neither, so this test and the next also guard the indexing of the label table by a
    // party's slots.
    return slot < static_cast<unsigned>(kLabelCount) && slot % kLabelsPerGroup >= 8;
}

bool IsPartyOrHexSlot(unsigned slot)
{
    return slot < static_cast<unsigned>(kLabelCount) && slot % kLabelsPerGroup < 8;
}

// "☆" + comment + "☆".
void MakeVictoryText(char* text, const Label& label)
{
    // Each star is 2 bytes, so text must have room for the comment, 4 more bytes and the
    // terminator.
    char comment[kLabelCommentBytes];
    CopyComment(comment, sizeof comment, label);
    std::strcpy(text, kStar);
    std::strcat(text, comment);
    std::strcat(text, kStar);
}

} // namespace

bool GetLabelColours(int index, LabelColours* out)
{
    if (index < 0 || index >= 14)
        return false;
    *out = kColours[index];
    return true;
}

int GetLabelFontSize()
{
    // Also the pixel width of a two-byte character; a one-byte character takes half, 7 or 6
    // pixels. An even size keeps that half exact.
    return gEnvSettings.fontStatus ? 14 : 12;
}

bool AreLabelsSwitchedOn()
{
    return gEnvSettings.partySw || gEnvSettings.buildSw || gEnvSettings.winSw;
}

void ClearLabelGrids()
{
    // gMapLabelAt is left out on purpose of these resets: it belongs to the loaded map, not to one
    // drawing, and RunLabelPasses calls this each time.
    std::memset(gLabelLength, 0, sizeof gLabelLength);
    std::memset(gLabelDrawn, 0, sizeof gLabelDrawn);
    std::memset(gLabelStart, kFree, sizeof gLabelStart);
}

void BuildLabelGrid()
{
    ClearLabelGrids();
    // Emptied before the table is looked for, so without a table no index of an earlier map
    // remains.
    std::memset(gMapLabelAt, kFree, sizeof gMapLabelAt);
    const MapLabel* labels = GetMapLabelTable();
    if (!labels)
        return;
    // Walked from the last record down, so the first record of a hex is the
    // one left standing.
    for (int i = kMapLabelCount - 1; i >= 0; --i) {
        const MapLabel& l = labels[i];
        if (l.x != kNone8 && l.x < kMapSize && l.y < kMapSize)
            gMapLabelAt[l.y][l.x] = static_cast<uint8_t>(i);
    }
}

// Takes the hex's top-left pixel in x and y and replaces it with the label's. Returns 0 when
// centred, 1 when moved to the left edge, 2 when pulled in from the right. At 32 pixels with x =
// 64, w = 60 and size 12, x becomes 64 - 30 + 16 = 50 and y grows by 10.
int CentreLabel(int row, int* x, int* y, int viewWidth, int w, int size)
{
    const int oddShift = (row & 1) ? gHexWidth / 2 : 0;
    *x = *x - w / 2 + gHexWidth / 2;
    *y = *y + (gHexWidth - size) / 2;
    if (*x < 0) {
        *x = oddShift;
        return 1;
    }
    // With a view of 448 pixels and w = 60, an even row gets x = 384. An odd row gets 400 and ends
    // in the half hex by which its hexes stand out past viewWidth.
    if (*x + w >= viewWidth) {
        *x = viewWidth - w + oddShift - 4;
        return 2;
    }
    return 0;
}

// Returns the distance to the next hex on the right that has text, when the two labels would meet,
// else 0. In the first case it also records where that neighbour must start. Hexes not measured
// have length 0 and are passed over.
int ScanLabelRight(int column, int row, int span, int viewWidth, int size)
{
    int k = 1;
    while (column + k < kMapSize && gLabelLength[row][column + k] == 0)
        ++k;
    if (column + k >= kMapSize)
        return 0;
    // A neighbour directly beside this hex, or within the label's span, keeps its own column as
    // its start; this label is the one to be cut.
    if (k == 1 || k <= span) {
        gLabelStart[row][column + k] = static_cast<uint8_t>(column + k);
        return k;
    }
    // A neighbour beyond the span may still reach back, since its text is centred on its hex. r is
    // then span + 1: it has to start just after the last hex this label covers.
    const int r = NextLabelStart(column, row, span, column + k, size);
    if (r == -1)
        return 0;
    gLabelStart[row][column + k] = static_cast<uint8_t>(column + r);
    return k;
}

int NextLabelStart(int column, int row, int span, int nextColumn, int size)
{
    const int n = gLabelLength[row][nextColumn];
    if (n == 0)
        return -1;
    int px, py;
    MapHexToClient(nextColumn, row, &px, &py);
    // Places the neighbour as if it stood alone. One held at the left edge is not pushed.
    if (CentreLabel(row, &px, &py, gVisibleCols * gHexWidth, n * (size / 2), size) == 1)
        return -1;
    int cx, cy;
    if (!PixelToHex(GetViewHexOrigin(), px, py, &cx, &cy))
        return -1;
    cx += gViewOrigin[0];
    // With column 10 and span 2, after is 13. A neighbour at 15 whose centred text would begin in
    // column 12 gives 3 and must start at 13; one beginning in 13 or later gives -1 and stays
    // centred.
    const int after = column + span + 1;
    return cx < after ? span + 1 : -1;
}

// Cuts before the first character that does not fit whole, so a two-byte character is not split.
// At size 12 a width of 40 keeps three of them (36 pixels). A width of 0 or less empties the text.
void CutLabelText(char* text, int width, int size)
{
    int position = 0;
    for (int i = 0; text[i] != '\0';) {
        const int bytes = SjisCharBytes(text + i);
        const int w = bytes == 2 ? size : size / 2;
        if (position + w > width) {
            text[i] = '\0';
            return;
        }
        position += w;
        i += bytes;
    }
}

bool IsPartyGliding(unsigned party)
{
    return gPartyMoving && gSelection.party == party;
}

// Besides filling out, this may shorten text in place and, through ScanLabelRight, write the start
// column of a neighbour to the right. It therefore affects labels laid out later, even if the
// caller paints nothing.
bool LayOutMapLabel(int column, int row, char* text, int size, int colour, LabelPlacement* out)
{
    LabelColours colours;
    if (!IsHexOnMap(column, row) || !GetLabelColours(colour, &colours))
        return false;
    int px, py;
    MapHexToClient(column, row, &px, &py);
    const int ox = px;
    const int viewW = gVisibleCols * gHexWidth;
    const int len = static_cast<int>(std::strlen(text));
    if (len == 0)
        return false;
    int w = len * (size / 2);
    // Hexes covered to the right of its own by a centred label. At 32 pixels w = 60 gives (1 + 1)
    // / 2 = 1 and w = 100 gives (3 + 1) / 2 = 2.
    int span = (w / gHexSize + 1) / 2;
    int avail = w;
    const int clamp = CentreLabel(row, &px, &py, viewW, w, size);
    const uint8_t start = gLabelStart[row][column];

    // A label pushed by its left neighbour starts at the pushed column; its
    // span counts the hexes from its own centre to there.
    auto startPushed = [&]() {
        const int qx = LeftPixel(start, row);
        // With w = 100, a centred px of 50 and a pushed start at 96, span is 4 / 2 = 2 plus 2 for
        // the 46 pixels between them, so 4.
        span = CeilDiv(w, gHexSize) / 2;
        if (px < qx)
            span += CeilDiv(qx - px, gHexSize);
        else if (qx < px)
            span += CeilDiv(px - qx, gHexSize);
        px = qx;
        const int k = ScanLabelRight(column, row, span, viewW, size);
        if (ConstrainedByRight(column, row, k))
            avail = LeftPixel(gLabelStart[row][column + k], row) - px;
    };

    if (clamp == 1 || column == 0) {
        // Text at the left edge runs only to the right, so its whole width counts: w = 100 spans 4
        // hexes here, not 2.
        span = CeilDiv(w, gHexSize);
        if (start == kFree) {
            const int k = ScanLabelRight(column, row, span, viewW, size);
            if (ConstrainedByRight(column, row, k))
                avail = LeftPixel(gLabelStart[row][column + k], row) - px;
        } else {
            startPushed();
        }
    } else if (clamp == 2) {
        if (start == kFree) {
            const int k = ScanLabelRight(column, row, span, viewW, size);
            if (ConstrainedByRight(column, row, k))
                avail = LeftPixel(gLabelStart[row][column + k], row) - px;
        } else {
            const int k = ScanLabelRight(column, row, span, viewW, size);
            px = LeftPixel(start, row);
            // A pushed label near the right edge gets the rest of the view, or a single hex when
            // another label follows.
            avail = k == 0 ? viewW - px : gHexSize;
        }
    } else {
        if (start == kFree) {
            const int k = ScanLabelRight(column, row, span, viewW, size);
            if (ConstrainedByRight(column, row, k)) {
                // With a neighbour in the way the label gives up centring and starts at its own
                // hex's left pixel, which leaves the most room. From 64 to a neighbour starting at
                // 128 there are 64 pixels, ten one-byte characters at size 12.
                avail = LeftPixel(gLabelStart[row][column + k], row) - ox;
                px = ox;
            }
        } else {
            startPushed();
        }
    }
    // avail can also be larger than w; nothing is cut then, but the placement takes the larger
    // width.
    if (avail != w) {
        CutLabelText(text, avail, size);
        w = avail;
    }
    if (w <= 0 || text[0] == '\0')
        return false;
    *out = LabelPlacement{px, py, w};
    return true;
}

void DrawMapLabel(LabelPainter* painter, int column, int row, char* text, int size, int colour)
{
    LabelPlacement at;
    LabelColours colours;
    if (!painter || !GetLabelColours(colour, &colours) ||
        !LayOutMapLabel(column, row, text, size, colour, &at))
        return;
    const int px = at.left, py = at.top, w = at.width;
    // Shadow first, so the text covers it. Each is painted twice, one pixel apart, which thickens
    // the strokes.
    painter->DrawLabelText(px + 3, py + 1, px + 3 + w, py + 1 + size, text, size, colours.shadow);
    painter->DrawLabelText(px + 2, py + 1, px + 1 + w, py + 1 + size, text, size, colours.shadow);
    painter->DrawLabelText(px + 1, py, px + 1 + w, py + size, text, size, colours.text);
    painter->DrawLabelText(px, py, px + w, py + size, text, size, colours.text);
}

void DrawHexLabels(LabelPainter* painter, int column, int row, int size, int kinds, int pass)
{
    if (!IsHexOnMap(column, row) || !GetMapHexTable())
        return;
    const MapHex* hex = GetMapHex(column, row);
    const Party* p = IsPartyId(hex->party) ? &GetPartyTable()[hex->party] : nullptr;
    const bool gliding = p && IsPartyGliding(hex->party);
    const unsigned b = IsBuildingIndex(hex->building) ? hex->building : kNoBuilding;
    const unsigned viewer = GetGameHeader()->viewingNation;
    const bool visible = IsHexVisibleToNation(column, row, viewer) != 0;
    const Label* labels = GetLabelTable();
    const bool all = kinds == kLabelKindsAll;
    char text[kLabelTextBytes];

    // Victory-condition labels: the party's own first, else the building's.
    if ((all || kinds == kLabelKindsVictory) && gEnvSettings.winSw) {
        text[0] = '\0';
        bool found = false;
        // The first usable slot wins. A null p ends the loop at once, and a gliding party shows
        // none of its labels.
        for (int i = 0; p && i < 4 && !found; ++i) {
            const unsigned s = p->labels[i];
            if (gliding || !IsVictorySlot(s) || labels[s].broken != 0 || !visible)
                continue;
            MakeVictoryText(text, labels[s]);
            DrawIfDrawing(painter, column, row, text, size, static_cast<int>(s / kLabelsPerGroup),
                          pass);
            found = true;
        }
        if (b != kNoBuilding && !found) {
            // Every matching record of the building is drawn.
            for (int i = 0; i < kLabelCount; ++i) {
                const Label& l = labels[i];
                if (!IsVictorySlot(i) || l.x != column || l.y != row || l.broken != 0 ||
                    l.target != b || !visible)
                    continue;
                MakeVictoryText(text, l);
                DrawIfDrawing(painter, column, row, text, size, i / kLabelsPerGroup, pass);
                found = true;
            }
        }
        UpdateGrids(column, row, found, text, pass);
    }

    // Read after the victory block, since UpdateGrids may just have set it in the drawing pass.
    bool drawn = gLabelDrawn[row][column] != 0;
    if (all || kinds == kLabelKindsPartyAndHex) {
        // Party labels: the viewing nation's own, when it is played here.
        if (gEnvSettings.partySw) {
            text[0] = '\0';
            for (int i = 0; p && i < 4 && !drawn; ++i) {
                const unsigned s = p->labels[i];
                if (gliding || !IsPartyOrHexSlot(s))
                    continue;
                const unsigned group = s / kLabelsPerGroup;
                // Group 0 belongs to nation 1, so a slot of group 2 shows only while nation 3 is
                // the viewer.
                if (viewer != group + 1 || !IsNationPlayedHere(group + 1) || !visible)
                    continue;
                CopyComment(text, sizeof text, labels[s]);
                DrawIfDrawing(painter, column, row, text, size, static_cast<int>(group + 5), pass);
                drawn = true;
            }
            UpdateGrids(column, row, drawn, text, pass);
        }
        // Hex labels of the viewing nation, when no party label was drawn.
        if (gEnvSettings.buildSw && !drawn) {
            text[0] = '\0';
            for (int i = 0; i < kLabelCount; ++i) {
                const Label& l = labels[i];
                const unsigned nation = static_cast<unsigned>(i / kLabelsPerGroup) + 1;
                // Unlike party labels, these do not depend on visible: the nation's hex labels
                // show on hexes it cannot see too. The first match ends the search.
                if (!IsPartyOrHexSlot(i) || l.x != column || l.y != row ||
                    !IsNationPlayedHere(nation) || viewer != nation)
                    continue;
                CopyComment(text, sizeof text, l);
                DrawIfDrawing(painter, column, row, text, size, static_cast<int>(nation + 8), pass);
                drawn = true;
                break;
            }
            UpdateGrids(column, row, drawn, text, pass);
        }
    }

    // Building names, then the map's own labels.
    if ((all || kinds == kLabelKindsNames) && gEnvSettings.buildSw) {
        drawn = gLabelDrawn[row][column] != 0;
        text[0] = '\0';
        if (b != kNoBuilding) {
            const Building& site = GetBuildingTable()[b];
            // A building that is a victory target does not show its name here.
            if (site.named && site.nameShown && site.victoryTarget == 0 && !drawn) {
                CopyGameText(text, sizeof text, site.name, sizeof site.name);
                DrawIfDrawing(painter, column, row, text, size, 13, pass);
                drawn = true;
            }
        }
        const unsigned at = gMapLabelAt[row][column];
        // A building name has set drawn by now, so a map label on the same hex gives way to it.
        if (at < static_cast<unsigned>(kMapLabelCount) && !drawn) {
            const MapLabel& l = GetMapLabelTable()[at];
            CopyGameText(text, sizeof text, l.text, sizeof l.text);
            DrawIfDrawing(painter, column, row, text, size, 13, pass);
            drawn = true;
        }
        UpdateGrids(column, row, drawn, text, pass);
    }
}

void RunLabelPasses(LabelPainter* painter, int size)
{
    // Start columns and drawn marks left from an earlier run would push or suppress labels in this
    // one.
    ClearLabelGrids();
    if (!GetMapHexTable())
        return;
    // Kept within the map because the grids have no entries past it. Hexes outside the view keep
    // length 0 and do not limit the labels shown.
    const int lastRow = std::min(gViewOrigin[1] + gVisibleRows, static_cast<int>(kMapSize));
    const int lastColumn = std::min(gViewOrigin[0] + gVisibleCols, static_cast<int>(kMapSize));
    for (int pass = kLabelPassMeasure; pass <= kLabelPassDraw; ++pass)
        for (int row = gViewOrigin[1]; row < lastRow; ++row)
            for (int column = gViewOrigin[0]; column < lastColumn; ++column)
                DrawHexLabels(painter, column, row, size, kLabelKindsAll, pass);
}
