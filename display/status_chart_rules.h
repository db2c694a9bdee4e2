// The status table's arithmetic: the scales of its five chart pages (sites,
// turns, line values), where a value lands in the chart, the party classes
// of the forces page and the share bar's segments. The line scale steps
// through a fixed table and stays where it was for values past its last
// step; a line point past the scale's top is held on the top line, so the
// lines never leave the chart. No windows here (frame/status_table draws).
#pragma once

#include <cstdint>

struct WarRecord;

enum : int {
    kStatusPageSites = 0,
    kStatusPageIncome = 1,
    kStatusPageForces = 2,
    kStatusPageKills = 3,
    kStatusPageLosses = 4,
    kStatusPageCount = 5,
    kPartyClassCount = 6,
    kSiteRowCount = 4,
    kLineChartLeft = 3,     // x of turn 0
    kLineChartTop = 3,      // y of the chart panel's top edge
    kLineChartBottom = 201, // y of value 0
    kLineChartHeight = 200, // pixels from value 0 to the scale's top value
    kLineChartScaleTop = kLineChartBottom - kLineChartHeight, // y of the top value
    kLineAxisEnd = 204,
    kBarChartLeft = 43,
    kBarAxisEnd = 244,
    kBarChartRight = 243, // the dotted end line of the bar pages
    kShareBarWidth = 243,
    kForcesRange = 40,
};

struct StatusChartScales {
    int siteRange;
    int siteLabelEvery;
    int siteTickStep;
    int lineScale;
    int turnRange;
    int turnLabelEvery;
    int turnTickStep;
};

// The start values (50, 10, 5, 100, 50, 10, 5).
void ResetStatusChartScales(StatusChartScales* scales);

// Page 0: the site range doubles while the largest count exceeds it, labels
// every quarter; at 200 the doubling stops and ticks go every 10. Only grows.
void GrowSiteScale(StatusChartScales* scales, int largestCount);
// Pages 1, 3 and 4: the turn axis grows by 50 (to 100 at most) while the
// game's turn is past it; the line scale becomes the first of 100, 200, 400,
// 600, 800, 1000, 1500, 2000, 3000, 5000, 6000 not below the largest value,
// and stays as it was for a largest value above 6000.
void ComputeLineScales(StatusChartScales* scales, int turn, uint32_t largestValue);
// The top-of-chart values the line scales step through, in order.
int GetLineScaleStep(int index); // 0 beyond the table
// The first step not below the value; 0 (no step) above 6000.
int LineScaleFor(uint32_t largestValue);
// The whole-number line factor of a scale: 200 / scale for a scale up to
// 100 (a multiplier), scale / 200 above (a divisor); 0 for no scale.
int LineFactor(int lineScale);
// The value a line page draws from a war record: page 1 the income / 100,
// page 3 the kills, page 4 (and any other) the losses.
uint32_t StatusLineValue(const WarRecord& record, int page);
// The largest value of the page over every nation's war records of the
// turns played (entries 0 to turn - 1).
uint32_t LargestLineValue(int page);

// (end - start) / range, integer; 0 for a range that is not positive.
int ChartPixelsPerUnit(int start, int end, int range);
// y of a value in a line chart of that scale, with the scale's whole-number
// factor: 201 - value x factor up to a scale of 100, 201 - value / factor
// above; 201 at 0, a value past the scale's top held at y 1, 201 without a
// scale.
int LineChartY(uint32_t value, int lineScale);
// x of turn index t on the turn axis, never right of the axis end.
int LineChartX(int turn, int pixelsPerUnit);
// Right end of a bar of count units from x0, never past the chart's end line.
int BarEndX(int x0, int count, int pixelsPerUnit, int limit);

// Party class 0-5 of the forces page for a weapon type (air 0-3, attack
// helicopters 4, fighting vehicles 6, 9, 10, other vehicles 8, 11, mobile
// infantry 5, 12, 18, ships 13-17); -1 for type 7 and any other.
int PartyClassOfWeaponType(unsigned weaponType);
// Every occupied party slot of the nation (1-4) counted into its class.
void CountPartiesByWeaponType(unsigned nation, int counts[kPartyClassCount]);

// Building kind (Nation/GameHeader count index) of row r of page 0: air
// base, army base, naval base, city.
int SiteKindOfRow(int row);
// Count n (0-4: capital, city, air, army, naval base) of nation index 0-3's
// buildings, or with nation -1 the map's totals; -1 for any other n (or a
// nation index out of range, or no game).
int GetNationValue(int nation, int n);
// The game's current turn into *out (0 without a game).
void GetTurnNumber(int* out);
// The 16-byte name of nation index 0-3 into buffer (17 bytes), ended at byte
// 16; an empty buffer for another index or without a game.
void GetNationName(int nation, char* buffer);
// Largest count of the four shown kinds over the four nations.
int LargestSiteCount();

// Share bar: per row, [left, right) of its segment (left == right for a kind
// the map has none of), from the map's totals of the four kinds.
struct ShareSegment {
    int left;
    int right;
};
void ComputeShareSegments(const int totals[kSiteRowCount], ShareSegment out[kSiteRowCount]);
