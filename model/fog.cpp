// Fog of war: visibility bits and their recomputation.
#include "model/fog.h"

#include "model/game_data.h"
#include "model/movement.h"
#include "model/nation_status.h"
#include "model/phases.h"
#include "model/ui_map_view.h"

namespace {

bool IsFogOn()
{
    return GetGameHeader()->fogOfWar != 0;
}

} // namespace

// The loops scan the square of 2 x radius + 1 hexes a side around (x, y), 25 for radius 2, and the
// distance test drops the corners beyond reach. Bits are only added, so sight that has been lost
// goes away only when a caller clears it first.
void RevealAround(int x, int y, int radius, unsigned mask)
{
    if (!IsFogOn())
        return;
    for (int row = y - radius; row <= y + radius; ++row) {
        for (int column = x - radius; column <= x + radius; ++column) {
            // Near an edge the square runs past the map, so this test must come before the hex is
            // looked up.
            if (!IsHexOnMap(column, row))
                continue;
            if (GetHexDistance(x, y, column, row) <= radius)
                GetMapHex(column, row)->visibility |= static_cast<uint8_t>(mask);
        }
    }
}

// Only adds bits: the two callers below clear the old ones first, otherwise hexes no longer in
// sight would stay visible.
void RecomputeFogForNation(unsigned nation)
{
    if (!IsNationAlive(nation))
        return;
    const Nation& n = GetNationTable()[nation - 1];
    unsigned mask = n.allianceMask;
    const Building* buildings = GetBuildingTable();
    for (int i = 0; i < kBuildingCount; ++i) {
        const Building& b = buildings[i];
        if (b.kind != kNone8 && b.owner == nation)
            RevealAround(b.x, b.y, b.vision, mask);
    }
    // The slot count comes from the file; a nation never has more than 40.
    int slots = n.partySlots < kPartiesPerNation ? int{n.partySlots} : int{kPartiesPerNation};
    // Each nation has its own block of 40 records, so nation 2 starts at party 40.
    const Party* parties = GetPartyTable() + (nation - 1) * kPartiesPerNation;
    const Weapon* weapons = GetWeaponTable();
    for (int slot = 0; slot < slots; ++slot) {
        const Party& p = parties[slot];
        // The empty-slot test also keeps kNoWeapon from being used as an index into the weapon
        // table.
        if (p.weapon == kNoWeapon ||
            (p.flags & (kPartyAboard | kPartyStowed | kPartyStowedHousing2)))
            continue;
        RevealAround(p.x, p.y, weapons[p.weapon].vision, mask);
    }
}

void RecomputeFog()
{
    MapHex* hexes = GetMapHexTable();
    if (!IsFogOn()) {
        // The low four bits belong to nations 1 to 4; the upper four are left as they are.
        for (int i = 0; i < kHexCount; ++i)
            hexes[i].visibility |= 0x0F;
        return;
    }
    for (int i = 0; i < kHexCount; ++i)
        hexes[i].visibility &= 0xF0;
    for (unsigned nation = 1; nation <= kNationCount; ++nation)
        RecomputeFogForNation(nation);
}

void RecomputeFogForAlliance()
{
    if (!IsFogOn())
        return;
    unsigned current = GetGameHeader()->currentNation;
    if (!IsNationNumber(current))
        return;
    unsigned mask = GetNationTable()[current - 1].allianceMask & 0x0F;
    MapHex* hexes = GetMapHexTable();
    // Only the alliance's bits are cleared: mask 0x05 clears bits 0 and 2, and the loop below
    // rebuilds nations 1 and 3.
    for (int i = 0; i < kHexCount; ++i)
        hexes[i].visibility &= static_cast<uint8_t>(~mask);
    for (unsigned nation = 1; nation <= kNationCount; ++nation) {
        if ((mask >> (nation - 1)) & 1u)
            RecomputeFogForNation(nation);
    }
}

void ResetViewingNation(int redraw)
{
    GameHeader* h = GetGameHeader();
    if (!h)
        return;
    // 0 stands for no choice: on a computer's turn in a local game the previous viewing nation
    // stays.
    unsigned nation = 0;
    if (IsLocalGameMode()) {
        const unsigned current = h->currentNation;
        if (IsNationNumber(current) &&
            GetNationTable()[current - 1].controller != kControllerComputer)
            nation = current;
    } else {
        nation = GetOwnNetworkNation() + 1;
    }
    if (IsNationNumber(nation))
        h->viewingNation = static_cast<uint8_t>(nation);
    RecomputeFog();
    if (redraw)
        GameMapView()->RedrawMapView();
}

bool IsHexVisibleToViewer(const MapHex* hex)
{
    const unsigned viewer = GetGameHeader()->viewingNation;
    if (!IsNationNumber(viewer))
        return true;
    if (hex->visibility & (1u << (viewer - 1)))
        return true;
    // The id is checked before it indexes the party table.
    return IsPartyId(hex->party) && (GetPartyTable()[hex->party].flags & kPartySelectionMark) &&
           !IsComputerActing();
}
