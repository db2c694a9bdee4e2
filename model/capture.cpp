// Destruction, capture, surrender and annexation.
#include "model/capture.h"

#include <cstring>

#include "model/alliance.h"
#include "model/builtin_tables.h"
#include "model/economy.h"
#include "model/fog.h"
#include "model/game_data.h"
#include "model/labels.h"
#include "model/move_selection.h"
#include "model/nation_status.h"
#include "model/ui_map_view.h"
#include "model/ui_notices.h"
#include "model/ui_windows.h"

namespace {

constexpr uint8_t kSurrenderedFlag = 128;

const char kCapitalName[] = "\x8e\xf1\x93\x73"; /* 首都 */
const char kCityName[] = "\x93\x73\x8e\x73";    /* 都市 */

// Bit n - 1 set while nation n is being annexed or is surrendering: the
// destruction of its parties breaks its own victory labels, and the defeat
// test they run must not annex it again from inside.
unsigned gNationsGoing = 0;

// The breach notice of a victory label: on the machine of a local game; in a
// network game where this machine's nation sees the label's hex.
void NoticeVictoryLabelBroken(unsigned slot)
{
    const Label& label = GetLabelTable()[slot];
    if (!IsLocalGameMode()) {
        const unsigned own = GetOwnNetworkNation();
        if (own >= static_cast<unsigned>(kNationCount) ||
            !IsHexSeenByNation(label.x, label.y, own + 1))
            return;
    }
    GameNotices()->ShowVictoryLabelBroken(kOwnerMainWindow, slot);
}

// The acting party's nation and hex are the selection's (see move_selection.h).
unsigned SelectionNation()
{
    return gSelection.nation;
}
// 1 with the hex the selected party stands on now, 0 when none.
int SelectionHex(int* x, int* y)
{
    if (!IsHexOnMap(gSelection.currentX, gSelection.currentY))
        return 0;
    *x = gSelection.currentX;
    *y = gSelection.currentY;
    return 1;
}

Nation& NationOf(unsigned nation)
{
    return GetNationTable()[nation - 1];
}

bool IsBuildingKind(unsigned kind)
{
    return kind >= kBuildingCapital && kind <= kBuildingNavalBase;
}

void EmptySlot(Party& p)
{
    ClearParty(&p);
    std::memcpy(p.name, kEmptyPartyName, sizeof p.name);
    p.carrier = 0;
}

// One building of a kind more (delta 1) or fewer (-1) for a nation 1..4;
// other owners keep no counts. Counts stay within a byte.
void AddBuildingCount(unsigned nation, unsigned kind, int delta)
{
    if (!IsNationNumber(nation) || !IsBuildingKind(kind))
        return;
    uint8_t& count = NationOf(nation).buildingCounts[kind - kBuildingCapital];
    if (delta < 0 && count > 0)
        --count;
    else if (delta > 0 && count < 255)
        ++count;
}

void AddHeaderCount(unsigned kind, int delta)
{
    uint8_t& count = GetGameHeader()->buildingCounts[kind - kBuildingCapital];
    if (delta < 0 && count > 0)
        --count;
    else if (delta > 0 && count < 255)
        ++count;
}

uint8_t& CountByte(Nation& n, int i)
{
    return i < kBuildingKindCount ? n.buildingCounts[i]
                                  : n.buildingCountsSpare[i - kBuildingKindCount];
}

bool IsGoing(unsigned nation)
{
    return IsNationNumber(nation) && ((gNationsGoing >> (nation - 1)) & 1u);
}

void SetGoing(unsigned nation, bool going)
{
    unsigned bit = 1u << (nation - 1);
    gNationsGoing = going ? (gNationsGoing | bit) : (gNationsGoing & ~bit);
}

unsigned FindCapitalOf(unsigned nation)
{
    const Building* buildings = GetBuildingTable();
    for (int i = 0; i < kBuildingCount; ++i) {
        if (buildings[i].kind == kBuildingCapital && buildings[i].owner == nation)
            return static_cast<unsigned>(i);
    }
    return kNoBuilding;
}

bool HasLiveVictoryLabel(unsigned nation)
{
    unsigned first = MakeLabelSlot(nation - 1, kLabelKindVictory, 0);
    for (unsigned s = first; s < first + 4; ++s) {
        if (IsLiveVictoryLabel(s))
            return true;
    }
    return false;
}

// A building and its hex change hands. Its automatic victory label was its
// former owner's and stays with that owner's label slots; the new owner has
// none on it.
void HandOverBuilding(Building& b, MapHex* hex, unsigned to)
{
    hex->owner = b.owner = static_cast<uint8_t>(to);
    b.autoLabel = 0;
}

// A capital turns into a city: kind and terrain 11, the city defaults, the
// name "首都" becomes "都市". The capital is counted off fromNation and the
// city onto toNation; the map's counts by kind follow the change of kind.
void MakeCity(unsigned building, unsigned fromNation, unsigned toNation)
{
    Building& b = GetBuildingTable()[building];
    b.kind = kBuildingCity;
    GetMapHex(b.x, b.y)->terrain = kBuildingCity;
    AddBuildingCount(fromNation, kBuildingCapital, -1);
    AddBuildingCount(toNation, kBuildingCity, 1);
    AddHeaderCount(kBuildingCapital, -1);
    AddHeaderCount(kBuildingCity, 1);
    ApplyBuildingKindDefaults(&b);
    if (std::memcmp(b.name, kCapitalName, sizeof kCapitalName) == 0) {
        std::memset(b.name, 0, sizeof b.name);
        std::memcpy(b.name, kCityName, sizeof kCityName - 1);
    }
    // The nations keep their capital positions (Nation bytes 16-17): the
    // computer player marches on a nation's capital hex and guards its own
    // there, also after the capital has fallen, while the nation lives on
    // its victory labels.
}

// A carried party outlives its carrier: it leaves the carrier and takes the
// carrier's last hex when that is a free hex with no building that it may
// enter, else it waits for placement off the map.
void ReleaseCargo(unsigned id, unsigned carrier, int x, int y)
{
    if (!IsPartyId(id))
        return;
    Party& p = GetPartyTable()[id];
    if (p.weapon == kNoWeapon || !(p.flags & kPartyAboard) || p.carrier != carrier)
        return;
    p.flags = static_cast<uint16_t>(p.flags & ~kPartyAboard);
    p.carrier = kNoParty;
    if (IsHexOnMap(x, y)) {
        MapHex* hex = GetMapHex(x, y);
        const Weapon& w = GetWeaponTable()[p.weapon];
        // Cost 255 is impassable; "進入禁止" (no entry) has cost 0.
        uint8_t cost = hex->terrain < kTerrainKinds && w.moveType < 5
                           ? GetTerrainTypeTable()[hex->terrain].cost[w.moveType]
                           : kNone8;
        bool enterable = cost != 0 && cost != kNone8;
        if (enterable && hex->building == kNoBuilding &&
            (hex->party == kNoParty || hex->party == carrier)) {
            hex->party = static_cast<uint8_t>(id);
            p.x = static_cast<uint8_t>(x);
            p.y = static_cast<uint8_t>(y);
            return;
        }
    }
    p.x = p.y = kNone8;
    p.flags = static_cast<uint16_t>(p.flags | kPartyAwaitsPlacement);
}

// Takes a carried party out of its carrier's list.
void DetachFromCarrier(unsigned id)
{
    Party& p = GetPartyTable()[id];
    if (!(p.flags & kPartyAboard) || !IsPartyId(p.carrier))
        return;
    Party& carrier = GetPartyTable()[p.carrier];
    for (uint8_t& cargo : carrier.cargo) {
        if (cargo != id)
            continue;
        cargo = kNoParty;
        if (carrier.cargoCount > 0)
            --carrier.cargoCount;
        if (carrier.cargoCount == 0)
            carrier.flags = static_cast<uint16_t>(carrier.flags & ~kPartyCarriesCargo);
        break;
    }
    p.flags = static_cast<uint16_t>(p.flags & ~kPartyAboard);
    p.carrier = kNoParty;
}

// Step 3 of a destruction: the labels that were on the party.
void DropPartyLabels(unsigned id, const uint8_t labels[4], unsigned nation, uint8_t x, uint8_t y)
{
    Label* table = GetLabelTable();
    for (unsigned group = 0; group < kNationCount; ++group) {
        unsigned slot = labels[group];
        if (slot >= static_cast<unsigned>(kLabelRuleSlots))
            continue;
        Label& label = table[slot];
        uint16_t target = label.target;
        if (label.isHexLabel == 0 && target == id + 1) {
            if (GetLabelKind(slot) == kLabelKindParty) {
                char comment[sizeof label.comment];
                std::memcpy(comment, label.comment, sizeof comment);
                ClearLabel(&label);
                std::memcpy(label.comment, comment, sizeof comment);
            } else if (group == nation - 1) {
                if (label.broken == 0) {
                    label.x = x;
                    label.y = y;
                    label.broken = 1;
                    NoticeVictoryLabelBroken(slot);
                    CheckNationDefeat(nation);
                }
            } else {
                // Another nation's victory label cannot stay live on a slot
                // that a new party may take: it is freed.
                ClearLabel(&label);
            }
        }
        GameWindows()->RefreshLabelWindow();
    }
}

int DestroyPartySlot(unsigned id, bool destroyCargo)
{
    Party& p = GetPartyTable()[id];
    uint8_t labels[4];
    uint8_t cargo[kCargoSlots];
    std::memcpy(labels, p.labels, sizeof labels);
    std::memcpy(cargo, p.cargo, sizeof cargo);
    uint8_t x = p.x, y = p.y;
    unsigned nation = GetPartyNation(id);
    EmptySlot(p);
    // A hex still naming the party (a crash destroys a party in the open
    // without taking it off its hex) lets go of it.
    if (IsHexOnMap(x, y) && GetMapHex(x, y)->party == id)
        GetMapHex(x, y)->party = kNoParty;
    for (uint8_t carried : cargo) {
        if (!IsPartyId(carried) || carried == id)
            continue;
        if (destroyCargo) {
            // A carried party already destroyed is not counted again.
            if (DestroyParty(carried))
                AddWarRecordDestroyed(nation, 1);
        } else {
            ReleaseCargo(carried, id, x, y);
        }
    }
    DropPartyLabels(id, labels, nation, x, y);
    return 1;
}

} // namespace

const char kEmptyPartyName[16] = {'*', '*', '*', '*', '*', '*', '*', '*',
                                  '*', '*', '*', '*', '*', '*', '*', '*'};

void ResetCaptureState()
{
    gNationsGoing = 0;
}

int DestroyParty(unsigned party)
{
    if (!IsPartyId(party) || GetPartyTable()[party].weapon == kNoWeapon)
        return 0;
    // The plain form does not destroy cargo; a carried party still aboard is
    // let go rather than left pointing at an empty slot.
    return DestroyPartySlot(party, false);
}

int DestroyPartyWithCargo(unsigned party, uint8_t keepCargo)
{
    if (!IsPartyId(party))
        return 0;
    return DestroyPartySlot(party, keepCargo == 0);
}

int ClearPartySlot(unsigned party)
{
    if (!IsPartyId(party))
        return 0;
    EmptySlot(GetPartyTable()[party]);
    return 1;
}

int RetireParties(const uint8_t* ids, unsigned nation)
{
    if (!ids || !IsNationNumber(nation))
        return 0;
    int retired = 0;
    for (int i = 0; i < kPartiesPerNation && ids[i] != kNoParty; ++i) {
        const unsigned id = ids[i];
        if (!IsPartyId(id) || GetPartyTable()[id].weapon == kNoWeapon ||
            GetPartyNation(id) != nation)
            continue;
        Party& p = GetPartyTable()[id];
        if (p.flags & kPartyAboard)
            DetachFromCarrier(id);
        else
            RemovePartyFromSite(p.x, p.y, id);
        DestroyPartySlot(id, false);
        ++retired;
    }
    return retired;
}

void RemovePartyFromSite(int x, int y, unsigned party)
{
    if (!IsHexOnMap(x, y))
        return;
    MapHex* hex = GetMapHex(x, y);
    if (IsBuildingIndex(hex->building)) {
        uint8_t* slots = GetBuildingTable()[hex->building].parties;
        for (int i = 0; i < kBuildingPartySlots; ++i) {
            if (slots[i] != party)
                continue;
            std::memmove(slots + i, slots + i + 1, kBuildingPartySlots - 1 - i);
            slots[kBuildingPartySlots - 1] = kNoParty;
            break;
        }
    }
    if (hex->party == party)
        hex->party = kNoParty;
}

void DestroySiteGarrison(unsigned building)
{
    if (!IsBuildingIndex(building))
        return;
    Building& b = GetBuildingTable()[building];
    if (b.capacity == 0)
        return;
    // Every slot, not only the first six: a map may offer more.
    for (int i = 0; i < kBuildingPartySlots; ++i) {
        unsigned id = b.parties[i];
        if (id == kNoParty)
            continue;
        b.parties[i] = kNoParty;
        if (!IsPartyId(id))
            continue;
        const Party& p = GetPartyTable()[id];
        if (p.weapon == kNoWeapon)
            continue;
        unsigned nation = GetPartyNation(id);
        AddWarRecordLosses(nation, p.machines, p.weapon);
        DestroyPartyWithCargo(id, 0);
        AddWarRecordDestroyed(nation, 1);
    }
}

void DestroyNationParties(unsigned nation)
{
    if (!IsNationNumber(nation))
        return;
    unsigned first = (nation - 1) * kPartiesPerNation;
    for (unsigned id = first; id < first + kPartiesPerNation; ++id) {
        const Party& p = GetPartyTable()[id];
        // A slot emptied earlier in the pass (cargo of a carrier) is not
        // destroyed or counted twice.
        if (p.weapon == kNoWeapon)
            continue;
        DetachFromCarrier(id);
        RemovePartyFromSite(p.x, p.y, id);
        AddWarRecordLosses(nation, p.machines, p.weapon);
        DestroyPartyWithCargo(id, 0);
        AddWarRecordDestroyed(nation, 1);
    }
}

void TransferNationBuildings(unsigned from, unsigned to)
{
    if (to == 0 || to > kNeutralNation)
        return;
    unsigned mask = IsNationNumber(to) ? NationOf(to).allianceMask : 0;
    for (int x = 0; x < kMapSize; ++x) {
        for (int y = 0; y < kMapSize; ++y) {
            MapHex* hex = GetMapHex(x, y);
            if (!IsBuildingIndex(hex->building) || hex->owner != from)
                continue;
            unsigned index = hex->building;
            Building& b = GetBuildingTable()[index];
            if (b.kind == kNone8)
                continue;
            HandOverBuilding(b, hex, to);
            DestroySiteGarrison(index);
            GameMapView()->RedrawBuildingTile(x, y);
            if (to != kNeutralNation)
                RevealAround(x, y, b.vision, mask);
        }
    }
}

int AnnexNation(unsigned nation)
{
    return AnnexNationBy(nation, SelectionNation());
}

int AnnexNationBy(unsigned nation, unsigned conqueror)
{
    if (!IsNationNumber(nation))
        return 0;
    bool toConqueror = IsNationNumber(conqueror) && conqueror != nation;
    bool wasGoing = IsGoing(nation);
    SetGoing(nation, true);
    DestroyNationParties(nation);
    TransferNationBuildings(nation, toConqueror ? conqueror : unsigned{kNeutralNation});
    Nation& n = NationOf(nation);
    // Bytes 24-30 move together: the five kinds and two spare bytes.
    for (int i = 0; i < 7; ++i) {
        uint8_t& from = CountByte(n, i);
        if (toConqueror) {
            uint8_t& to = CountByte(NationOf(conqueror), i);
            unsigned sum = to + from;
            to = static_cast<uint8_t>(sum > 255 ? 255 : sum);
        }
        from = 0;
    }
    n.defeatedTurn = GetGameHeader()->turn;
    n.annexedBy = toConqueror ? static_cast<uint8_t>(conqueror) : 0;
    RecordNationStats(nation);
    SetGoing(nation, wasGoing);
    return 1;
}

bool MarkNationGoing(unsigned nation, bool going)
{
    if (!IsNationNumber(nation))
        return false;
    const bool was = IsGoing(nation);
    SetGoing(nation, going);
    return was;
}

int HasNationBase(unsigned nation)
{
    if (!IsNationNumber(nation))
        return 0;
    const Nation& n = NationOf(nation);
    if (n.controller == kControllerAbsent || n.controller == kControllerNotParticipating ||
        n.defeatedTurn != 0)
        return 0;
    const Building* buildings = GetBuildingTable();
    for (int i = 0; i < kBuildingCount; ++i) {
        const Building& b = buildings[i];
        if (b.kind == kNone8 || b.owner != nation)
            continue;
        if (b.kind == kBuildingCapital || (b.victoryTarget && !b.lost))
            return 1;
    }
    unsigned first = MakeLabelSlot(nation - 1, kLabelKindVictory, 0);
    for (unsigned s = first; s < first + 4; ++s) {
        if (IsLiveVictoryLabel(s) && GetLabelTable()[s].isHexLabel == 0)
            return 1;
    }
    return 0;
}

int CheckNationDefeat(unsigned nation)
{
    // A nation on its way out (being annexed or surrendering) is not annexed
    // from inside; the test runs once it is out. A nation that never took
    // part (not alive, never defeated) has nothing to lose.
    if (!IsNationNumber(nation) || IsGoing(nation))
        return 0;
    const bool alive = IsNationAlive(nation);
    if (!alive && NationOf(nation).defeatedTurn == 0)
        return 0;
    if (alive) {
        if (FindCapitalOf(nation) != kNoBuilding || HasLiveVictoryLabel(nation))
            return 0;
        AnnexNation(nation);
        GameNotices()->ShowRuinDialog(kOwnerMapViewFrame, nation);
    }
    // Out of the game, annexed just now or taken out before (a surrender, an
    // elimination): every way a nation leaves ends here, and the game is over
    // when that leaves the victory reached.
    if (IsVictoryReached())
        DeclareGameOver();
    return 0;
}

int OccupyTargetSite()
{
    int x = 0, y = 0;
    if (!SelectionHex(&x, &y) || !IsHexOnMap(x, y))
        return 0;
    unsigned capturer = SelectionNation();
    unsigned index = GetMapHex(x, y)->building;
    if (!IsNationNumber(capturer) || !IsBuildingIndex(index))
        return 0;
    Building& b = GetBuildingTable()[index];
    unsigned owner = b.owner;
    if (b.kind == kNone8 || owner == capturer || IsAllied(capturer, owner))
        return 0;
    bool fogOff = GetGameHeader()->fogOfWar == 0;
    bool notice;
    if (IsLocalGameMode()) {
        notice = fogOff || IsNationPlayedHere(capturer);
    } else {
        unsigned own = GetOwnNetworkNation();
        notice = fogOff || (own < kNationCount && IsHexSeenByNation(x, y, own + 1));
    }
    if (notice) {
        Building shown = b;
        GameNotices()->ShowOccupationDialog(kOwnerMapViewFrame, &shown, index);
    }
    unsigned slot = FindBuildingLabel(index);
    if (slot != kNoLabelSlot) {
        GetLabelTable()[slot].broken = 1;
        NoticeVictoryLabelBroken(slot);
        CheckNationDefeat(owner);
    }
    CaptureSiteBy(index, capturer);
    GameMapView()->RedrawBuildingTile(x, y);
    return 1;
}

void CaptureSite(unsigned building, MapHex* hex)
{
    (void)hex; // the building's own position names its hex
    CaptureSiteBy(building, SelectionNation());
}

namespace {

// The surrender of owner to capturer, who took building.
void AcceptSurrender(unsigned building, unsigned capturer, unsigned owner)
{
    Building& b = GetBuildingTable()[building];
    MapHex* hex = GetMapHex(b.x, b.y);
    bool wasGoing = IsGoing(owner);
    SetGoing(owner, true);
    unsigned capital = FindCapitalOf(owner);
    if (capital != kNoBuilding)
        GameMapView()->DrawNeutralCityTile(GetBuildingTable()[capital].x,
                                           GetBuildingTable()[capital].y);
    HandOverBuilding(b, hex, capturer);
    // The captured building is counted over like any other capture.
    AddBuildingCount(owner, b.kind, -1);
    AddBuildingCount(capturer, b.kind, 1);
    DestroyNationParties(owner);
    capital = FindCapitalOf(owner);
    if (capital != kNoBuilding) {
        MakeCity(capital, owner, owner);
        DestroySiteGarrison(capital);
    }
    ClearNationLabels(owner);
    TransferNationBuildings(owner, kNeutralNation);
    Nation& n = NationOf(owner);
    // Everything it still had went to the neutral owner.
    std::memset(n.buildingCounts, 0, sizeof n.buildingCounts);
    std::memset(n.buildingCountsSpare, 0, sizeof n.buildingCountsSpare);
    n.defeatedTurn = GetGameHeader()->turn;
    n.annexedBy = static_cast<uint8_t>(capturer + kSurrenderedFlag);
    DestroySiteGarrison(building);
    RecordNationStats(owner);
    SetGoing(owner, wasGoing);
}

unsigned AskSurrender(unsigned capturer, unsigned owner)
{
    if (IsLocalGameMode() || IsNationPlayedHere(capturer)) {
        unsigned answer = GameNotices()->ShowSurrender(kOwnerMapViewFrame, capturer, owner) ? 1 : 0;
        gSelection.gSurrenderAnswer = static_cast<uint16_t>(answer);
        return answer;
    }
    return gSelection.gSurrenderAnswer ? 1 : 0;
}

} // namespace

void CaptureSiteBy(unsigned building, unsigned capturer)
{
    if (!IsBuildingIndex(building) || !IsNationNumber(capturer))
        return;
    Building& b = GetBuildingTable()[building];
    if (!IsBuildingKind(b.kind) || !IsHexOnMap(b.x, b.y))
        return;
    // An annexation just before (the owner's last victory label broken on
    // this building) may already have handed it to the capturer: the capture
    // goes on all the same, so a victory target is marked lost.
    unsigned owner = b.owner;
    MapHex* hex = GetMapHex(b.x, b.y);
    // A building of no owner is not on the map's counts until it has one.
    if (owner == 0)
        AddHeaderCount(b.kind, 1);
    if (b.kind == kBuildingCapital) {
        GameMapView()->DrawNeutralCityTile(b.x, b.y);
        MakeCity(building, owner, capturer);
        HandOverBuilding(b, hex, capturer);
        DestroySiteGarrison(building);
    } else {
        bool accepted = false;
        if (!IsNationNumber(owner)) {
            AddBuildingCount(capturer, b.kind, 1);
        } else if (NationOf(owner).controller == kControllerComputer &&
                   ShouldComputerSurrender(owner) &&
                   NationOf(capturer).controller != kControllerComputer &&
                   AskSurrender(capturer, owner)) {
            AcceptSurrender(building, capturer, owner);
            accepted = true;
        } else {
            AddBuildingCount(owner, b.kind, -1);
            AddBuildingCount(capturer, b.kind, 1);
            DestroySiteGarrison(building);
        }
        if (b.victoryTarget && !b.lost)
            b.lost = 1;
        if (!accepted) {
            HandOverBuilding(b, hex, capturer);
            RevealAround(b.x, b.y, b.vision, NationOf(capturer).allianceMask);
        }
    }
    if (IsNationNumber(owner))
        CheckNationDefeat(owner);
}
