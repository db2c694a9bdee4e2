// Party commands: target tests and marks, the attack and merge flows, merge,
// transform, entering and leaving buildings and carriers.
#include "model/party_commands.h"

#include "model/alliance.h"
#include "model/attack.h"
#include "model/capture.h"
#include "model/game_data.h"
#include "model/move_selection.h"
#include "model/movement.h"
#include "model/nation_status.h"
#include "model/phases.h"
#include "model/ui_map_view.h"
#include "model/ui_sound.h"
#include "model/ui_windows.h"

namespace {

// Carrier weapon types and the carrier-mask bit each takes.
enum : uint8_t {
    kTypeTransportPlane = 3,
    kTypeCarrier = 13,
    kTypeHelicopterCarrier = 14,
    kTypeLandingShip = 16,
    kTypeTransportShip = 17,
    // Not a carrier type: CanBoardAnyHere uses it to refuse infantry, and CarrierMaskBit has no
    // bit for it.
    kTypeInfantry = 18,
};
enum : uint8_t { kAbilityCapture = 0x01, kAbilityChangeForm = 0x02, kAbilityCarrier = 0x08 };
enum : uint8_t { kWeaponMayMerge = 0x01 };

// Indexes the table unchecked, so callers establish a valid id with IsLivePartyId first.
Party& PartyOf(unsigned id)
{
    return GetPartyTable()[id];
}

// The table is stored row by row, so x and y must be on the map. Only one bit of this byte is the
// target mark; writers change that bit alone and keep the others.
uint8_t& DisplayFlags(int x, int y)
{
    return GetHexDisplayTable()[y * kMapSize + x].bytes[4];
}

void SetTargetMark(int x, int y)
{
    if (IsHexOnMap(x, y))
        DisplayFlags(x, y) = static_cast<uint8_t>(DisplayFlags(x, y) | kDisplayHexTargetMark);
}

// The viewing side sees the hex (what the map view's visible bit stands for).
bool IsHexShownToViewer(int x, int y)
{
    const GameHeader* header = GetGameHeader();
    // Without fog, or with the neutral nation as viewer, the whole map counts as shown. Any other
    // viewer outside 1..4 sees nothing, which also keeps the shift below in range.
    if (header->fogOfWar == 0 || header->viewingNation == kNeutralNation)
        return true;
    const unsigned viewer = header->viewingNation;
    if (!IsNationNumber(viewer))
        return false;
    return (GetMapHex(x, y)->visibility >> (viewer - 1)) & 1u;
}

// Returns null both for a hex without a valid building index and for a table entry whose kind is
// kNone8, so callers need only one null test.
Building* BuildingOfHex(const MapHex* hex)
{
    if (!IsBuildingIndex(hex->building))
        return nullptr;
    Building* b = GetBuildingTable() + hex->building;
    return b->kind == kNone8 ? nullptr : b;
}

Building* BuildingAt(int x, int y)
{
    return IsHexOnMap(x, y) ? BuildingOfHex(GetMapHex(x, y)) : nullptr;
}

// The capacity from the data is capped at the array size, so loops up to this value stay inside
// parties[].
unsigned CapacityOf(const Building* b)
{
    const unsigned slots = kBuildingPartySlots;
    return b->capacity < slots ? b->capacity : slots;
}

unsigned CargoCapacityOf(unsigned carrier)
{
    const unsigned capacity = PartyWeapon(carrier).cargoCapacity;
    const unsigned slots = kCargoSlots;
    return capacity < slots ? capacity : slots;
}

// Searches every slot, not just those within the building's capacity.
bool IsStoredIn(const Building* b, unsigned party)
{
    for (int i = 0; i < kBuildingPartySlots; ++i) {
        if (b->parties[i] == party)
            return true;
    }
    return false;
}

// Removes the first entry equal to id and closes the list up, order kept.
bool RemoveAndCloseUp(uint8_t* list, int count, unsigned id)
{
    for (int i = 0; i < count; ++i) {
        if (list[i] != id)
            continue;
        // Removing 7 from {4, 7, 9} moves 9 forward and clears the last slot, giving {4, 9,
        // kNoParty}. Stopping at j + 1 < count keeps the read of list[j + 1] inside the list.
        for (int j = i; j + 1 < count; ++j)
            list[j] = list[j + 1];
        list[count - 1] = kNoParty;
        return true;
    }
    return false;
}

// Each listed kind houses parties of a single domain. A kind not listed takes none.
bool KindTakesDomain(unsigned kind, unsigned domain)
{
    switch (kind) {
    case kBuildingCapital:
    case kBuildingCity:
    case kBuildingArmyBase:
        return domain == kDomainGround;
    case kBuildingAirBase:
        return domain == kDomainAir;
    case kBuildingNavalBase:
        return domain == kDomainSea;
    default:
        return false;
    }
}

// The bit is tested against carrierKinds of the party that wants to board. A type without a bit
// yields 0, so the test fails for it.
uint8_t CarrierMaskBit(unsigned type)
{
    switch (type) {
    case kTypeCarrier:
        return 0x01;
    case kTypeTransportShip:
        return 0x02;
    case kTypeTransportPlane:
        return 0x04;
    case kTypeLandingShip:
        return 0x08;
    case kTypeHelicopterCarrier:
        return 0x10;
    default:
        return 0;
    }
}

unsigned SelectedParty()
{
    return gSelection.party;
}

} // namespace

// While nonzero, CanAttackTarget and FindMergeTargets also mark the hexes they accept. Code that
// only wants an answer sets it to 0 and puts the old value back; ClearTargetMarks switches it off.
int gMarkTargets = 0;

// A slot is in use while it has a weapon. The id check comes first because it protects the table
// access.
bool IsLivePartyId(unsigned party)
{
    return IsPartyId(party) && GetPartyTable()[party].weapon != kNoWeapon;
}

int HasTargetMark(int x, int y)
{
    if (!IsHexOnMap(x, y))
        return 0;
    return (DisplayFlags(x, y) & kDisplayHexTargetMark) ? 1 : 0;
}

// Decides whether the attacker could strike from the selection's current hex, not from its stored
// position, so it fits only the selected party. When gMarkTargets is set, an accepted target is
// also marked on the map.
int CanAttackTarget(unsigned attacker, unsigned target)
{
    if (!IsLivePartyId(attacker) || !IsLivePartyId(target) || attacker == target)
        return 0;
    if (IsAllied(GetPartyNation(attacker), GetPartyNation(target)))
        return 0;
    const Party& a = PartyOf(attacker);
    const Party& t = PartyOf(target);
    const unsigned domain = PartyWeapon(target).domain;
    // The domain is checked here because it indexes attacks[] below. No morale or no ammunition
    // rules out an attack altogether.
    if (domain > kDomainSea || a.morale == 0 || a.ammunition == 0)
        return 0;
    const AttackSlot& slot = PartyWeapon(attacker).attacks[domain];
    if (slot.attack == 0)
        return 0;
    if (!IsHexOnMap(gSelection.currentX, gSelection.currentY) || !IsHexOnMap(t.x, t.y))
        return 0;
    // The weapon slot is chosen by the target's domain, so range depends on what is attacked. A
    // slot of range 3 reaches a target 3 hexes away but not 4, and only if the party has not
    // moved; a slot of range 1 may still be used after moving.
    const unsigned d = GetHexDistance(gSelection.currentX, gSelection.currentY, t.x, t.y);
    if (slot.range < d)
        return 0;
    // A party that moved this turn cannot use a ranged weapon.
    if (slot.range >= 2 && gSelection.moveState == kMoveStateMoved)
        return 0;
    // Indirect fire never hits an adjacent hex.
    if (d == 1 && slot.indirect == 1)
        return 0;
    // The mark is held back on a hex the viewer cannot see, so that it does not reveal a hidden
    // party. The attack itself is still reported as possible.
    if (gMarkTargets && IsHexShownToViewer(t.x, t.y))
        SetTargetMark(t.x, t.y);
    return 1;
}

namespace {

// A party the target search looks at on hex (x, y): another nation's, on a
// hex the acting nation sees.
bool IsSearchedTarget(unsigned attacker, unsigned target, int x, int y)
{
    // Own parties are dropped here; allied nations pass this test and are refused by
    // CanAttackTarget.
    if (!IsLivePartyId(target) || GetPartyNation(target) == GetPartyNation(attacker))
        return false;
    return IsHexVisibleToNation(x, y, GetGameHeader()->currentNation) != 0;
}

} // namespace

int HasTargetInRange(unsigned attacker)
{
    if (!IsLivePartyId(attacker))
        return 0;
    int found = 0;
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            const unsigned p = GetMapHex(x, y)->party;
            // The scan goes on after the first hit, because each CanAttackTarget call may mark its
            // own target. Stopping early would leave the remaining targets unmarked.
            if (IsSearchedTarget(attacker, p, x, y) && CanAttackTarget(attacker, p))
                found = 1;
        }
    }
    return found;
}

// Applies the same tests as the map search to one named target, without changing any marks.
int IsAttackTargetAllowed(unsigned attacker, unsigned target)
{
    if (!IsLivePartyId(attacker) || !IsLivePartyId(target))
        return 0;
    const Party& t = PartyOf(target);
    if (!IsHexOnMap(t.x, t.y) || !IsSearchedTarget(attacker, target, t.x, t.y))
        return 0;
    // CanAttackTarget marks as a side effect, so marking is off during the call and restored
    // afterwards.
    const int marking = gMarkTargets;
    gMarkTargets = 0;
    const int allowed = CanAttackTarget(attacker, target);
    gMarkTargets = marking;
    return allowed;
}

// Rebuilds the list of FindMergeTargets with marking off and looks the target up in it, so the
// chooser and this check follow the same rules.
int IsMergeTargetAllowed(unsigned party, unsigned target)
{
    if (!IsLivePartyId(target))
        return 0;
    uint8_t listed[6];
    const int marking = gMarkTargets;
    gMarkTargets = 0;
    const int any = FindMergeTargets(party, listed);
    gMarkTargets = marking;
    for (int i = 0; any && i < 6; ++i) {
        if (listed[i] == target)
            return 1;
    }
    return 0;
}

// Lists neighbours of the selection's current hex that can absorb machines: same weapon, same
// nation, merging allowed and fewer than 10 machines. Entries are packed from the front and the
// rest stay kNoParty, even when the function returns 0.
int FindMergeTargets(unsigned party, uint8_t out[6])
{
    for (int i = 0; i < 6; ++i)
        out[i] = kNoParty;
    if (!IsLivePartyId(party) || !(PartyWeapon(party).flags & kWeaponMayMerge))
        return 0;
    if (!IsHexOnMap(gSelection.currentX, gSelection.currentY))
        return 0;
    HexInfo around[kDirectionCount];
    GetNeighbourHexes(gSelection.currentX, gSelection.currentY, around);
    int count = 0;
    for (int d = 0; d < kDirectionCount; ++d) {
        const unsigned other = around[d].party;
        if (!IsLivePartyId(other) || other == party)
            continue;
        const Party& o = PartyOf(other);
        if (o.weapon != PartyOf(party).weapon || GetPartyNation(other) != GetPartyNation(party) ||
            !(PartyWeapon(other).flags & kWeaponMayMerge) || o.machines >= 10)
            continue;
        if (gMarkTargets)
            SetTargetMark(around[d].x, around[d].y);
        out[count++] = static_cast<uint8_t>(other);
    }
    return count > 0 ? 1 : 0;
}

// Tests the terrain against the movement type of the other form, not the present one. A cost of
// 255 means that form cannot stand there.
int CanTransformHere(unsigned party)
{
    if (!IsLivePartyId(party))
        return 0;
    const Weapon& w = PartyWeapon(party);
    if (!(w.abilityFlags & kAbilityChangeForm) || w.alternate >= kWeaponRecords)
        return 0;
    const unsigned moveType = GetWeaponTable()[w.alternate].moveType;
    const unsigned terrain = GetSelectionSavedHex()->terrain;
    // Both values index the cost table, so they are checked before the lookup.
    if (terrain >= kTerrainKinds || moveType >= 5)
        return 0;
    return GetTerrainTypeTable()[terrain].cost[moveType] != 255 ? 1 : 0;
}

int CanEnterBuilding(unsigned party)
{
    if (!IsLivePartyId(party))
        return 0;
    const Building* b = BuildingOfHex(GetSelectionSavedHex());
    if (!b)
        return 0;
    const unsigned nation = GetPartyNation(party);
    // An ally's building is as good as the nation's own; LeaveContainer accepts the same owners.
    if (b->owner != nation && !IsAllied(nation, b->owner))
        return 0;
    const unsigned capacity = CapacityOf(b);
    if (capacity == 0)
        return 0;
    unsigned occupied = 0;
    for (int i = 0; i < 6; ++i) {
        if (b->parties[i] != kNoParty)
            ++occupied;
    }
    // A party already stored here does not need another slot, so a full building still accepts it.
    if (occupied >= capacity && !IsStoredIn(b, party))
        return 0;
    return KindTakesDomain(b->kind, PartyWeapon(party).domain) ? 1 : 0;
}

// Checks where the carrier stands first, then its room, then whether this kind of party fits this
// kind of carrier. The location tests use the selection's saved hex.
int CanBoardCarrier(unsigned party, unsigned carrier)
{
    if (!IsLivePartyId(party) || !IsLivePartyId(carrier) || party == carrier)
        return 0;
    if (GetPartyNation(party) != GetPartyNation(carrier))
        return 0;
    const Weapon& k = PartyWeapon(carrier);
    const MapHex* saved = GetSelectionSavedHex();
    const Building* b = BuildingOfHex(saved);
    switch (k.weaponType) {
    case kTypeCarrier:
    case kTypeHelicopterCarrier:
        // These two types can be boarded on any hex, except that on a naval base they must be
        // stored in the base itself.
        if (b && b->kind == kBuildingNavalBase && !IsStoredIn(b, carrier))
            return 0;
        break;
    case kTypeTransportShip:
        // A transport ship loads only while stored in a naval base; the transport plane below
        // follows the same rule with an air base.
        if (!b || b->kind != kBuildingNavalBase || !IsStoredIn(b, carrier))
            return 0;
        break;
    case kTypeTransportPlane:
        if (!b || b->kind != kBuildingAirBase || !IsStoredIn(b, carrier))
            return 0;
        break;
    case kTypeLandingShip:
        if (saved->terrain != kTerrainShallows && saved->terrain != kBuildingNavalBase)
            return 0;
        break;
    default:
        return 0;
    }
    if (!(k.abilityFlags & kAbilityCarrier) || k.cargoCapacity == 0)
        return 0;
    const Party& kp = PartyOf(carrier);
    if (kp.cargoCount > k.cargoCapacity)
        return 0;
    // A full carrier is refused unless the party is already among its cargo. With capacity 2 and
    // cargo {5, 8}, party 8 passes and party 9 does not.
    if (kp.cargoCount == k.cargoCapacity) {
        bool aboard = false;
        for (int i = 0; i < kCargoSlots; ++i)
            aboard = aboard || kp.cargo[i] == party;
        if (!aboard)
            return 0;
    }
    return (PartyWeapon(party).carrierKinds & CarrierMaskBit(k.weaponType)) ? 1 : 0;
}

int CanBoardAnyHere(unsigned party)
{
    if (!IsLivePartyId(party) || PartyWeapon(party).weaponType == kTypeInfantry)
        return 0;
    const MapHex* saved = GetSelectionSavedHex();
    const Building* b = BuildingOfHex(saved);
    // Without a building, the only possible carrier is the party on the hex itself, and only the
    // three types that can load away from a base are considered.
    if (!b) {
        const unsigned k = saved->party;
        if (!IsLivePartyId(k) || GetPartyNation(k) != GetPartyNation(party))
            return 0;
        const unsigned type = PartyWeapon(k).weaponType;
        if (type != kTypeCarrier && type != kTypeHelicopterCarrier && type != kTypeLandingShip)
            return 0;
        return CanBoardCarrier(party, k);
    }
    if (b->kind != kBuildingAirBase && b->kind != kBuildingNavalBase)
        return 0;
    const unsigned capacity = CapacityOf(b);
    // In a base, every party within the usable capacity is tried. Empty slots need no separate
    // test, because CanBoardCarrier rejects ids that are not live.
    for (unsigned i = 0; i < capacity; ++i) {
        if (CanBoardCarrier(party, b->parties[i]))
            return 1;
    }
    return 0;
}

// Tells RunBattleAtTarget whether the target check may be skipped. In a local game any acting
// computer player qualifies.
int IsComputerPlayersOrder()
{
    if (!IsComputerActing())
        return 0;
    if (IsLocalGameMode())
        return 1;
    // In a network game only a computer nation's: its orders come from the
    // host's computer player alone (carried out there, replayed from the
    // host's records elsewhere). A nation a person holds keeps the target
    // search on every machine, handed to the computer or not: the others
    // cannot tell its orders from the person's.
    const unsigned nation = GetGameHeader()->currentNation;
    return IsNationNumber(nation) && GetNationTable()[nation - 1].controller == kControllerComputer
               ? 1
               : 0;
}

// Fights the selected party against the selection's target and returns 0 if the orders are invalid
// or the attack is refused. Both parties stand on the selection's hexes only for the duration of
// the battle.
int RunBattleAtTarget()
{
    const unsigned a = SelectedParty();
    const unsigned t = gSelection.targetParty;
    if (!IsLivePartyId(a) || !IsLivePartyId(t) || a == t)
        return 0;
    if (!IsHexOnMap(gSelection.currentX, gSelection.currentY) ||
        !IsHexOnMap(gSelection.targetX, gSelection.targetY))
        return 0;
    if (GetPartyNation(a) == GetPartyNation(t))
        return 0;
    Party& ap = PartyOf(a);
    Party& tp = PartyOf(t);
    // The stored positions are saved because the checks and the battle must see the hexes named in
    // the selection; CanAttackTarget, for one, reads the target's own x and y.
    const uint8_t ax = ap.x, ay = ap.y, tx = tp.x, ty = tp.y;
    ap.x = gSelection.currentX;
    ap.y = gSelection.currentY;
    tp.x = gSelection.targetX;
    tp.y = gSelection.targetY;
    // The computer player fights the target it names; any other order only a
    // target the target search offers, whoever sent it.
    const int allowed = IsComputerPlayersOrder() || IsAttackTargetAllowed(a, t);
    const int result = allowed ? ExecuteAttack(a, t, 1) : 0;
    // Destroyed parties keep their emptied slots.
    if (IsLivePartyId(a)) {
        // Only survivors get their old position back; writing to a destroyed party would put
        // coordinates into an emptied slot.
        PartyOf(a).x = ax;
        PartyOf(a).y = ay;
    }
    if (IsLivePartyId(t)) {
        PartyOf(t).x = tx;
        PartyOf(t).y = ty;
    }
    return result;
}

int ExecuteAttackCommand()
{
    // On failure the player is returned to attack mode with the selection and the marks kept, so
    // another target can be picked.
    if (!RunBattleAtTarget()) {
        gSelection.commandMode = kCommandAttack;
        GameSound()->SetMoveSound(SelectedParty(), 1);
        return 0;
    }
    // RunBattleAtTarget restored the attacker's old position, so the hex it fought from becomes
    // the destination before the move is finished. The result is shared before ClearSelection,
    // while gSelection still describes the action.
    gSelection.destX = gSelection.currentX;
    gSelection.destY = gSelection.currentY;
    FinishMoveQuiet();
    ShareNetActionResult();
    GameMapView()->PlayBattleAnimation(&gBattleRecord);
    ClearSelection(1);
    ClearTargetMarks();
    GameMapView()->RedrawMapView();
    return 1;
}

// Checks the orders, moves both parties to the selection's hexes, takes the selected party out of
// its container and merges it into the target.
int MergeSelectedParties()
{
    const unsigned s = SelectedParty();
    const unsigned t = gSelection.targetParty;
    if (!IsLivePartyId(s) || !IsLivePartyId(t) || s == t)
        return 0;
    if (!IsHexOnMap(gSelection.currentX, gSelection.currentY) ||
        !IsHexOnMap(gSelection.targetX, gSelection.targetY))
        return 0;
    // Only a neighbour the merge chooser lists, whoever named it.
    if (!IsMergeTargetAllowed(s, t))
        return 0;
    Party& sp = PartyOf(s);
    Party& tp = PartyOf(t);
    const uint8_t sx = sp.x, sy = sp.y, tx = tp.x, ty = tp.y;
    sp.x = gSelection.currentX;
    sp.y = gSelection.currentY;
    tp.x = gSelection.targetX;
    tp.y = gSelection.targetY;
    if (GetPartyNation(s) != GetPartyNation(t)) {
        sp.x = sx;
        sp.y = sy;
        tp.x = tx;
        tp.y = ty;
        return 0;
    }
    // This must come before the merge: MergeParties may destroy the party, and LeaveContainer does
    // nothing for one that is no longer live, so its old entry would remain. The coordinates set
    // above do not disturb it, as it looks for the building at the selection's start hex.
    LeaveContainer();
    return MergeParties(s, t);
}

int ExecuteMergeCommand()
{
    // A refused merge drops the marks and goes back to the command choice, unlike a refused
    // attack, which stays in its own mode.
    if (!MergeSelectedParties()) {
        ClearTargetMarks();
        gSelection.commandMode = kCommandMove;
        GameWindows()->ShowCommandWindow(1);
        return 0;
    }
    gSelection.destX = gSelection.currentX;
    gSelection.destY = gSelection.currentY;
    FinishMove();
    ClearTargetMarks();
    ShareNetActionResult();
    ClearSelection(1);
    GameMapView()->RedrawMapView();
    return 1;
}

// Moves as many machines as fit into a party of at most 10. With 6 machines in the target and 7 in
// the source, 4 move over and the source lives on with 3.
int MergeParties(unsigned from, unsigned into)
{
    if (!IsLivePartyId(from) || !IsLivePartyId(into) || from == into)
        return 0;
    // Called first, while the source party still exists; it may be destroyed below.
    GameSound()->SetMoveSound(from, 0);
    Party& s = PartyOf(from);
    Party& t = PartyOf(into);
    const unsigned n = t.machines < 10 ? t.machines : 10;
    const unsigned room = 10 - n;
    const unsigned k = s.machines < room ? s.machines : room;
    const unsigned total = n + k;
    t.machines = static_cast<uint8_t>(total);
    // The values become averages weighted by machines, rounded down: 6 machines with fuel 40 and 4
    // with fuel 20 give (240 + 80) / 10 = 32. The weights use n because t.machines already holds
    // the new total, and the test avoids dividing by zero.
    if (total > 0) {
        t.fuel = static_cast<uint16_t>((n * t.fuel + k * s.fuel) / total);
        t.experience = static_cast<uint8_t>((n * t.experience + k * s.experience) / total);
        t.morale = static_cast<uint8_t>((n * t.morale + k * s.morale) / total);
        t.ammunition = static_cast<uint8_t>((n * t.ammunition + k * s.ammunition) / total);
    }
    // Both parties have acted, even if the source keeps some machines.
    s.flags = static_cast<uint16_t>(s.flags | kPartyActed);
    t.flags = static_cast<uint16_t>(t.flags | kPartyActed);
    s.machines = static_cast<uint8_t>(s.machines - k);
    // An emptied source is taken off its site before it is destroyed. A source with machines left
    // keeps its own fuel, experience, morale and ammunition.
    if (s.machines == 0) {
        RemovePartyFromSite(s.x, s.y, from);
        DestroyPartyWithCargo(from, 0);
    }
    return 1;
}

// Switches the selected party to its other form. Terrain and the ability to change are not tested
// here; CanTransformHere answers that beforehand.
void TransformParty()
{
    const unsigned id = SelectedParty();
    if (!IsLivePartyId(id))
        return;
    Party& p = PartyOf(id);
    // Read before p.weapon changes, since PartyWeapon looks up the party's present weapon.
    const unsigned alternate = PartyWeapon(id).alternate;
    if (alternate >= kWeaponRecords)
        return;
    p.weapon = static_cast<uint8_t>(alternate);
    // The flag is toggled, so a second change of form clears it again.
    p.flags = static_cast<uint16_t>(p.flags ^ kPartyAlternateForm);
    // The test uses the new form's abilities: a party that gains the capture ability by changing
    // takes the site straight away.
    if (GetWeaponTable()[alternate].abilityFlags & kAbilityCapture)
        OccupyTargetSite();
}

// Puts the selected party into the first free slot of the building at the current hex and returns
// 0 if there is none. Owner and domain are not examined here; CanEnterBuilding covers them.
int EnterBuilding()
{
    const unsigned id = SelectedParty();
    if (!IsLivePartyId(id))
        return 0;
    Building* b = BuildingAt(gSelection.currentX, gSelection.currentY);
    if (!b)
        return 0;
    const unsigned capacity = CapacityOf(b);
    for (unsigned i = 0; i < capacity; ++i) {
        if (b->parties[i] != kNoParty)
            continue;
        b->parties[i] = static_cast<uint8_t>(id);
        Party& p = PartyOf(id);
        uint16_t flags = static_cast<uint16_t>(p.flags | kPartyStowed);
        // Such a building sets a second flag besides kPartyStowed. LeaveContainer tests for either
        // flag and clears both.
        if (b->housing & 2)
            flags = static_cast<uint16_t>(flags | kPartyStowedHousing2);
        p.flags = flags;
        return 1;
    }
    return 0;
}

// Four records have to agree: the carrier's cargo list, its cargoCount and kPartyCarriesCargo
// flag, and the party's own carrier field with kPartyAboard. ReleaseFromCarrier undoes the same
// set.
int BoardCarrier(unsigned carrier)
{
    const unsigned id = SelectedParty();
    if (!IsLivePartyId(id) || !IsLivePartyId(carrier) || id == carrier)
        return 0;
    Party& k = PartyOf(carrier);
    const unsigned capacity = CargoCapacityOf(carrier);
    for (unsigned i = 0; i < capacity; ++i) {
        if (k.cargo[i] != kNoParty)
            continue;
        k.cargo[i] = static_cast<uint8_t>(id);
        Party& p = PartyOf(id);
        p.carrier = static_cast<uint8_t>(carrier);
        p.flags = static_cast<uint16_t>(p.flags | kPartyAboard);
        ++k.cargoCount;
        k.flags = static_cast<uint16_t>(k.flags | kPartyCarriesCargo);
        return 1;
    }
    return 0;
}

// Returns 1 only when the party came off a carrier. Leaving a building gives 0, just like having
// been in no container, so the result does not show whether a building was left.
int LeaveContainer()
{
    const unsigned id = SelectedParty();
    if (!IsLivePartyId(id))
        return 0;
    Party& p = PartyOf(id);
    const unsigned nation = GetPartyNation(id);
    if (p.flags & (kPartyStowed | kPartyStowedHousing2)) {
        // The building is looked up at the start hex, where the order began, because the current
        // hex may already be a different one.
        Building* b = BuildingAt(gSelection.startX, gSelection.startY);
        if (b && (b->owner == nation || IsAllied(nation, b->owner)) && b->capacity > 0) {
            RemoveAndCloseUp(b->parties, kBuildingPartySlots, id);
            p.flags = static_cast<uint16_t>(p.flags & ~(kPartyStowed | kPartyStowedHousing2));
        }
        return 0;
    }
    return ReleaseFromCarrier(id);
}

int ReleaseFromCarrier(unsigned party)
{
    if (!IsLivePartyId(party))
        return 0;
    Party& p = PartyOf(party);
    if (!(p.flags & kPartyAboard))
        return 0;
    const unsigned carrier = p.carrier;
    if (IsLivePartyId(carrier)) {
        Party& k = PartyOf(carrier);
        // The count drops only if the party was really found in the list, and not below zero.
        // Closing the gap keeps the remaining cargo at the front in its old order.
        if (RemoveAndCloseUp(k.cargo, kCargoSlots, party) && k.cargoCount > 0)
            --k.cargoCount;
        if (k.cargoCount == 0)
            k.flags = static_cast<uint16_t>(k.flags & ~kPartyCarriesCargo);
    }
    // The party is freed even if its carrier no longer exists.
    p.flags = static_cast<uint16_t>(p.flags & ~kPartyAboard);
    p.carrier = kNoParty;
    return 1;
}

// Gives everything aboard the selection's destination coordinates. Only the party records change,
// not the map hexes.
void MoveCargoWithCarrier(unsigned carrier)
{
    if (!IsLivePartyId(carrier) || !IsHexOnMap(gSelection.destX, gSelection.destY))
        return;
    const Party& k = PartyOf(carrier);
    for (int i = 0; i < kCargoSlots; ++i) {
        const unsigned c = k.cargo[i];
        if (!IsLivePartyId(c) || c == carrier)
            continue;
        PartyOf(c).x = gSelection.destX;
        PartyOf(c).y = gSelection.destY;
    }
}

// Clears just the mark bit on every hex and also ends marking, so gMarkTargets must be set again
// before the next search that is to show its targets.
void ClearTargetMarks()
{
    DisplayHex* hexes = GetHexDisplayTable();
    for (int i = 0; i < kHexCount; ++i)
        hexes[i].bytes[4] = static_cast<uint8_t>(hexes[i].bytes[4] & ~kDisplayHexTargetMark);
    gMarkTargets = 0;
}
