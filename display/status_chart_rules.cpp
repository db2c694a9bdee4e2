// The status table's arithmetic (see status_chart_rules.h).
#include "display/status_chart_rules.h"

#include <algorithm>
#include <cstring>

#include "model/game_data.h"
#include "model/records.h"

namespace {

// Works out the numbers behind the status pages: axis scales, pixel positions of points and bars,
// share segments, and the counts and names read from the game tables. The scales live in a
// caller's StatusChartScales, which must be reset first because the growing functions start from
// its present values. The largest count or value picks the scale, and the scale then gives the
// factor that places each value. The tables are fetched again at each call, with a neutral result
// when there is no game.
const int kLineScaleSteps[] = {100, 200, 400, 600, 800, 1000, 1500, 2000, 3000, 5000, 6000};
const int kLineScaleStepCount = sizeof kLineScaleSteps / sizeof kLineScaleSteps[0];
const int kSiteRangeLimit = 200;
const int kTurnRangeLimit = 100;
const int kRangeStep = 50;
// The scale at which the line factor turns from a multiplier into a divisor.
const int kLineFactorTurn = 100;

// Count index of the building kinds shown, in row order.
const int SitePageKinds[kSiteRowCount] = {2, 3, 4, 1};

} // namespace

void ResetStatusChartScales(StatusChartScales* scales)
{
    scales->siteRange = 50;
    scales->siteLabelEvery = 10;
    scales->siteTickStep = 5;
    scales->lineScale = 100;
    scales->turnRange = 50;
    scales->turnLabelEvery = 10;
    scales->turnTickStep = 5;
}

void GrowSiteScale(StatusChartScales* scales, int largestCount)
{
    // For a count of 120 the range goes 50, 100, 200, the label distance 25, then 50, and the
    // ticks change to 10 at 200. A count of 500 also ends at 200, through the second condition.
    while (largestCount > scales->siteRange && scales->siteRange < kSiteRangeLimit) {
        scales->siteRange = std::min(scales->siteRange * 2, kSiteRangeLimit);
        scales->siteLabelEvery = scales->siteRange / 4;
        if (scales->siteRange >= kSiteRangeLimit)
            scales->siteTickStep = 10;
    }
}

int GetLineScaleStep(int index)
{
    return index >= 0 && index < kLineScaleStepCount ? kLineScaleSteps[index] : 0;
}

int LineScaleFor(uint32_t largestValue)
{
    // The steps must stay in ascending order for the first match to be the smallest: 0 and 100
    // give 100, 101 gives 200, 6001 falls through to 0.
    for (int step : kLineScaleSteps)
        if (static_cast<uint32_t>(step) >= largestValue)
            return step;
    return 0;
}

void ComputeLineScales(StatusChartScales* scales, int turn, uint32_t largestValue)
{
    // A single step is enough, since the range starts at 50 and its limit is 100; the labels then
    // go every 25 turns.
    if (scales->turnRange < turn && scales->turnRange < kTurnRangeLimit) {
        scales->turnRange += kRangeStep;
        scales->turnLabelEvery = scales->turnRange / 4;
    }
    // Past the last step the scale keeps the value it had.
    if (const int scale = LineScaleFor(largestValue))
        scales->lineScale = scale;
}

int LineFactor(int lineScale)
{
    if (lineScale <= 0)
        return 0;
    // Scale 100 gives 2 to multiply by and scale 400 gives 2 to divide by, so a caller must repeat
    // this comparison to know which is meant. Division rounds down: 1500 gives 7.
    return lineScale <= kLineFactorTurn ? kLineChartHeight / lineScale
                                        : lineScale / kLineChartHeight;
}

uint32_t StatusLineValue(const WarRecord& record, int page)
{
    switch (page) {
    case kStatusPageIncome:
        return record.income / 100;
    case kStatusPageKills:
        return record.kills;
    default:
        return record.losses;
    }
}

uint32_t LargestLineValue(int page)
{
    const GameHeader* header = GetGameHeader();
    const WarRecord* records = GetWarRecordTable();
    if (!header || !records)
        return 0;
    // Held to one nation's share of the table; a later turn would otherwise read on into the next
    // nation's records.
    const int turns = std::min<int>(header->turn, kWarRecordTurns);
    uint32_t largest = 0;
    // Every nation's records count, whether it takes part or not.
    for (int n = 0; n < kNationCount; ++n)
        for (int t = 0; t < turns; ++t)
            largest = std::max(largest, StatusLineValue(records[n * kWarRecordTurns + t], page));
    return largest;
}

int ChartPixelsPerUnit(int start, int end, int range)
{
    // Rounding down keeps the whole range inside the span: (244 - 43) / 50 is 4, and 50 units take
    // 200 of the 201 pixels.
    return range > 0 ? (end - start) / range : 0;
}

int LineChartY(uint32_t value, int lineScale)
{
    const int factor = LineFactor(lineScale);
    if (factor <= 0)
        return kLineChartBottom;
    // The product is formed in 64 bits so that a large value cannot wrap round to a low point.
    // With scale 1500 the factor is 7: 700 gives height 100 and y 101, while 1500 gives 214 and is
    // held at 200, y 1.
    const uint64_t height = lineScale <= kLineFactorTurn ? static_cast<uint64_t>(value) * factor
                                                         : value / static_cast<uint32_t>(factor);
    // A value past the scale's top (a scale kept below a larger value, or
    // the rounding of the factor) stays on the top line.
    return kLineChartBottom - static_cast<int>(std::min<uint64_t>(height, kLineChartHeight));
}

int LineChartX(int turn, int pixelsPerUnit)
{
    return std::min<int>(kLineChartLeft + turn * pixelsPerUnit, kLineAxisEnd - 1);
}

int BarEndX(int x0, int count, int pixelsPerUnit, int limit)
{
    // A negative count, such as the -1 GetNationValue returns without a game, gives an empty bar
    // ending at x0.
    return std::min(x0 + std::max(count, 0) * pixelsPerUnit, limit);
}

int PartyClassOfWeaponType(unsigned weaponType)
{
    switch (weaponType) {
    case 0:
    case 1:
    case 2:
    case 3:
        return 0;
    case 4:
        return 1;
    case 6:
    case 9:
    case 10:
        return 2;
    case 8:
    case 11:
        return 3;
    case 5:
    case 12:
    case 18:
        return 4;
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
        return 5;
    default:
        return -1;
    }
}

void CountPartiesByWeaponType(unsigned nation, int counts[kPartyClassCount])
{
    // Cleared before the checks, so a bad nation number or a missing table leaves zeros and not
    // old counts.
    for (int c = 0; c < kPartyClassCount; ++c)
        counts[c] = 0;
    const Party* parties = GetPartyTable();
    const Weapon* weapons = GetWeaponTable();
    if (!IsNationNumber(nation) || !parties || !weapons)
        return;
    for (int i = 0; i < kPartiesPerNation; ++i) {
        // Nations count from 1 here, unlike the 0-based index of GetNationValue and GetNationName.
        const Party& party = parties[(nation - 1) * kPartiesPerNation + i];
        // An empty slot must be skipped before its weapon number is used as a table index.
        if (party.weapon == kNone8)
            continue;
        const int c = PartyClassOfWeaponType(weapons[party.weapon].weaponType);
        if (c >= 0)
            ++counts[c];
    }
}

int SiteKindOfRow(int row)
{
    return row >= 0 && row < kSiteRowCount ? SitePageKinds[row] : 0;
}

int GetNationValue(int nation, int n)
{
    if (n < 0 || n > 4)
        return -1;
    // Tested before the range check, which would reject -1.
    if (nation == -1) {
        const GameHeader* header = GetGameHeader();
        return header ? header->buildingCounts[n] : -1;
    }
    const Nation* nations = GetNationTable();
    if (nation < 0 || nation >= kNationCount || !nations)
        return -1;
    return nations[nation].buildingCounts[n];
}

void GetTurnNumber(int* out)
{
    const GameHeader* header = GetGameHeader();
    *out = header ? header->turn : 0;
}

void GetNationName(int nation, char* buffer)
{
    buffer[0] = '\0';
    const Nation* nations = GetNationTable();
    if (nation < 0 || nation >= kNationCount || !nations)
        return;
    std::memcpy(buffer, nations[nation].name, sizeof nations[nation].name);
    // The stored name may fill its field without a NUL, so the end is written one byte after it;
    // the buffer needs that extra byte.
    buffer[sizeof nations[nation].name] = '\0';
}

int LargestSiteCount()
{
    const Nation* nations = GetNationTable();
    if (!nations)
        return 0;
    int largest = 0;
    for (int n = 0; n < kNationCount; ++n)
        for (int kind = 1; kind < kBuildingKindCount; ++kind)
            largest = std::max<int>(largest, nations[n].buildingCounts[kind]);
    return largest;
}

void ComputeShareSegments(const int totals[kSiteRowCount], ShareSegment out[kSiteRowCount])
{
    int sum = 0;
    for (int r = 0; r < kSiteRowCount; ++r)
        sum += std::max(totals[r], 0);
    int a = 0;
    for (int r = 0; r < kSiteRowCount; ++r) {
        out[r].left = out[r].right = 0;
        // A map without any of the four kinds draws no share bar.
        if (sum == 0 || totals[r] <= 0)
            continue;
        // Multiplied before dividing to keep the fraction. Totals 5, 3, 2, 0 give parts of 121, 72
        // and 48 pixels, and so the segments 0-121, 120-192 and 191-239.
        const int part = totals[r] * kShareBarWidth / sum;
        out[r].left = a;
        out[r].right = std::min<int>(a + part, kShareBarWidth);
        // The next segment starts on this one's last pixel, so neighbours share a border column.
        a += part - 1;
    }
}
