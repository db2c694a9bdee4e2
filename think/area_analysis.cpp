// Area analysis of the computer player.
#include "think/area_analysis.h"

#include <cstring>

#include "model/game_data.h"
#include "model/movement.h"
#include "think/think_driver.h"

namespace {

// Filled by BuildAreaAnalysis and read by ChooseTargetArea, so a build has to come before a
// choice.
AreaRecord gAreas[kAreaCount];
uint8_t gAreaPoints[kAreaPointCount][2];

} // namespace

int AllocAreaAnalysis()
{
    ClearAreaAnalysis();
    return 1;
}

void FreeAreaAnalysis() {}

AreaRecord* GetAreaRecords()
{
    return gAreas;
}

// Integer division gives column and row: hex (20, 9) lies in column 2, row 1, so area 8. The
// result is not range-checked, so callers test the hex with IsHexOnMap first.
int GetHexArea(int x, int y)
{
    return (y / kAreaSide) * kAreasPerRow + x / kAreaSide;
}

void ClearAreaAnalysis()
{
    std::memset(gAreas, 0, sizeof gAreas);
    // Two 0xFF bytes read back through GetAreaPoint as 0xFFFF, no point.
    std::memset(gAreaPoints, 0xFF, sizeof gAreaPoints);
}

int BuildAreaAnalysis()
{
    // The counts below are increments, so a rebuild must start from zero. This also drops the area
    // points of all nations until ChooseTargetArea runs for them again.
    ClearAreaAnalysis();
    const Building* buildings = GetBuildingTable();
    for (int i = 0; i < kBuildingCount; ++i) {
        const Building& b = buildings[i];
        if (b.kind == kNoBuilding || b.owner == 0 || b.owner > kNeutralNation ||
            !IsHexOnMap(b.x, b.y))
            continue;
        ++gAreas[GetHexArea(b.x, b.y)].buildings[b.owner - 1];
    }
    const Party* parties = GetPartyTable();
    for (int id = 0; id < kPartyCount; ++id) {
        const Party& p = parties[id];
        if (p.weapon == kNoWeapon || p.machines == 0 || !IsHexOnMap(p.x, p.y))
            continue;
        // Zero-based, taken from the block of ids the party falls in.
        const unsigned nation = static_cast<unsigned>(id) / kPartiesPerNation;
        AreaRecord& area = gAreas[GetHexArea(p.x, p.y)];
        area.strength[nation] = static_cast<uint16_t>(area.strength[nation] + p.machines);
        ++area.parties[nation];
        // A party of another domain still counts in strength and parties.
        const unsigned domain = GetWeaponTable()[p.weapon].domain;
        if (domain <= kDomainSea)
            ++area.domains[nation][domain];
    }
    return 1;
}

uint16_t ChooseTargetArea()
{
    const ThinkContext& c = *GetThinkContext();
    if (!IsNationNumber(c.nation))
        return 0xFFFF;
    // Without a target nation the corners are compared by their distance
    // from the nation's own capital.
    int tx = c.capitalX, ty = c.capitalY;
    if (IsNationNumber(c.targetNation)) {
        tx = c.targetX;
        ty = c.targetY;
    }
    unsigned best = 0;
    int chosen = -1;
    for (int i = 0; i < kAreaCount; ++i) {
        const unsigned count = gAreas[i].parties[c.nation - 1];
        const int cx = (i % kAreasPerRow) * kAreaSide;
        const int cy = (i / kAreasPerRow) * kAreaSide;
        // Party counts decide, not machines.
        if (count > best) {
            best = count;
            // A tie goes to the area whose corner is nearer the reference hex; at equal distance
            // the lower index stays. A nonzero best means chosen is already set.
            chosen = i;
        } else if (count == best && best != 0) {
            const int ox = (chosen % kAreasPerRow) * kAreaSide;
            const int oy = (chosen / kAreasPerRow) * kAreaSide;
            if (GetHexDistance(cx, cy, tx, ty) < GetHexDistance(ox, oy, tx, ty))
                chosen = i;
        }
    }
    // Without a party nothing is written, and the point stored before is returned.
    if (chosen >= 0) {
        // Area 8 gives x = 2 * 8 + 3 = 19 and y = 1 * 8 + 3 = 11, returned as 0x0B13.
        gAreaPoints[c.nation - 1][0] =
            static_cast<uint8_t>((chosen % kAreasPerRow) * kAreaSide + 3);
        gAreaPoints[c.nation - 1][1] =
            static_cast<uint8_t>((chosen / kAreasPerRow) * kAreaSide + 3);
    }
    return GetAreaPoint(c.nation);
}

uint16_t GetAreaPoint(unsigned nation)
{
    if (nation < 1 || nation > static_cast<unsigned>(kAreaPointCount))
        return 0xFFFF;
    return static_cast<uint16_t>(gAreaPoints[nation - 1][0] | (gAreaPoints[nation - 1][1] << 8));
}

int AreaAnalysisReturnOne()
{
    return 1;
}
