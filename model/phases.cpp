// The turn and phase machine, the commands that end a phase and the
// next-party and next-building searches.
#include "model/phases.h"

#include "model/economy.h"
#include "model/fog.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/label_cards.h"
#include "model/move_selection.h"
#include "model/movement.h"
#include "model/nation_status.h"
#include "model/party_commands.h"
#include "model/ui_map_view.h"
#include "model/ui_notices.h"
#include "model/ui_sound.h"
#include "model/ui_windows.h"

namespace {

// Moves the game through its phases, nations and turns by rewriting the phase, nation and turn in
// the game header. NextPhase steps the phase, calls NextNation once production is over, and that
// calls for NextTurn when the nation order has gone round. The commands that end a phase choose
// between a local game, a host, which advances and then sends the new header, and a guest, which
// sends a request. The flags and cursors below last between calls, and IsComputerActing and the
// two searches build on them.
bool gComputerActing = false;
bool gDelegateFlag = false;
bool gTurnStepPending = false;
bool gFrameRunning = false;
bool gTurnStartWaiting = false;
// Slot within the nation, not a party id. The search steps before it looks, so after a reset to 0
// slot 1 is tried first and slot 0 last.
unsigned gNextPartyCursor = 0;
unsigned gNextBuildingCursor = 0;

// Victory-condition labels are slots 8 to 11 of a nation's group of 12.
constexpr int kVictoryLabelFirstSlot = 8;
constexpr int kVictoryLabelSlots = 4;

GameHeader* Header()
{
    return GetGameHeader();
}

// Reads the header at the moment of the call, so NextPhase has to run first or the old phase goes
// out.
void SendCurrentPhase()
{
    const GameHeader* h = Header();
    gNetPlayHooks.SendNetPhaseChange(h->currentNation, h->phase, h->turn);
}

// A building place may hold kNoParty, so the id is checked before it indexes the party table.
bool IsPartyReadyInBuilding(unsigned id, unsigned nation)
{
    if (!IsPartyId(id) || GetPartyNation(id) != nation)
        return false;
    const Party& p = GetPartyTable()[id];
    return p.weapon != kNoWeapon && !(p.flags & kPartyActed);
}

bool DoesBuildingQualify(const Building& b, unsigned nation, unsigned phase)
{
    // The cap keeps the action loop inside the record's 16 places: a capacity of 20 would
    // otherwise index past them.
    unsigned capacity = b.capacity;
    if (capacity > static_cast<unsigned>(kBuildingPartySlots))
        capacity = kBuildingPartySlots;
    if (phase == kPhaseProduction) {
        if (b.kind == kBuildingCity || b.kind < kBuildingCapital || b.kind > kBuildingNavalBase)
            return false;
        unsigned stored = 0;
        for (int i = 0; i < kBuildingPartySlots; ++i) {
            if (b.parties[i] != kNoParty)
                ++stored;
        }
        // Needs a free place: 3 stored with capacity 4 qualifies, 4 stored does not, and a
        // capacity of 0 can never qualify.
        return stored < b.capacity;
    }
    if (phase == kPhaseAction) {
        for (unsigned i = 0; i < capacity; ++i) {
            if (IsPartyReadyInBuilding(b.parties[i], nation))
                return true;
        }
    }
    return false;
}

} // namespace

// A null return does not mean that no place was found: a label sets x and y but still returns
// null. Callers that want the position must test the coordinates, which stay 255, 255 when nothing
// matched.
Building* FindNationCapitalPos(unsigned nation, int* x, int* y)
{
    *x = *y = kNone8;
    if (!IsNationNumber(nation))
        return nullptr;
    Building* buildings = GetBuildingTable();
    for (int i = 0; i < kBuildingCount; ++i) {
        if (buildings[i].kind == kBuildingCapital && buildings[i].owner == nation) {
            *x = buildings[i].x;
            *y = buildings[i].y;
            return &buildings[i];
        }
    }
    // Groups are counted from nation 1, so nation 2's group starts at label 12 and its victory
    // slots are labels 20 to 23.
    const Label* labels = GetLabelTable() + (nation - 1) * kLabelsPerGroup;
    for (int i = 0; i < kVictoryLabelSlots; ++i) {
        const Label& label = labels[kVictoryLabelFirstSlot + i];
        unsigned target = label.target;
        // A hex label that lies off the map is passed over and the next slot is tried; it is not
        // read as a party label.
        if (label.isHexLabel == 1 || target == kLabelTargetHex) {
            if (IsHexOnMap(label.x, label.y)) {
                *x = label.x;
                *y = label.y;
                return nullptr;
            }
        } else if (target >= 1 && IsPartyId(target - 1)) {
            // Label targets hold the party id plus one, so target 1 is party 0 and 0 names no
            // party. A label whose party is gone is skipped.
            const Party& p = GetPartyTable()[target - 1];
            if (p.weapon != kNoWeapon) {
                *x = p.x;
                *y = p.y;
                return nullptr;
            }
        }
    }
    return nullptr;
}

bool GetComputerActingFlag()
{
    return gComputerActing;
}

void SetComputerActingFlag(bool on)
{
    gComputerActing = on;
}

// In a local game the flag alone decides. In a network game the answer is also true for any nation
// not played at this machine, even with the flag clear, so it must not be read as "the flag is
// set".
bool IsComputerActing()
{
    if (IsLocalGameMode())
        return gComputerActing;
    if (gNetPlayHooks.IsSessionHost() && gComputerActing)
        return true;
    // A guest's own nation handed to the computer: its think acts, as on the
    // host, so the rules treat its orders as the computer's everywhere.
    if (gComputerActing && gDelegateFlag && IsNationPlayedHere(Header()->currentNation))
        return true;
    return !IsNationPlayedHere(Header()->currentNation);
}

bool GetDelegateFlag()
{
    return gDelegateFlag;
}

void ClearDelegateFlag()
{
    gDelegateFlag = false;
}

// In a network game the flag stays as it is and the call only reports it.
bool ToggleDelegateFlag()
{
    if (IsLocalGameMode())
        gDelegateFlag = !gDelegateFlag;
    return gDelegateFlag;
}

void ClearTurnStepPending()
{
    gTurnStepPending = false;
}

void SetTurnStepPending(bool value)
{
    gTurnStepPending = value;
}

bool IsTurnStepPending()
{
    return gTurnStepPending;
}

void SetFrameRunning(bool on)
{
    gFrameRunning = on;
}

bool IsFrameRunning()
{
    return gFrameRunning;
}

void SetTurnStartWaiting(bool on)
{
    gTurnStartWaiting = on;
}

bool IsTurnStartWaiting()
{
    return gTurnStartWaiting;
}

unsigned GetNextPartyCursor()
{
    return gNextPartyCursor;
}

unsigned GetNextBuildingCursor()
{
    return gNextBuildingCursor;
}

void ResetSearchCursors()
{
    gNextPartyCursor = 0;
    gNextBuildingCursor = 0;
}

// The frame and turn-start-wait flags are left alone: they follow the main frame and its wait
// loop, not the game being played.
void ResetTurnState()
{
    gComputerActing = false;
    gDelegateFlag = false;
    gTurnStepPending = false;
    ResetSearchCursors();
}

bool ShouldShowMarketPrice(unsigned nation)
{
    const GameHeader* header = GetGameHeader();
    const Nation* nations = GetNationTable();
    if (!IsNationNumber(nation) || !header || !nations)
        return false;
    // The nation number is tested above because nation 0 would index before the table here.
    const unsigned controller = nations[nation - 1].controller;
    return controller != kControllerComputer && IsControllerPlayedHere(controller) &&
           header->turn >= 2;
}

// Expects the header to name the new nation already, since ClearMovedFlags and the position search
// work on the current nation. It returns 1 in every case, so this phase never holds up the
// machine.
int BeginNationTurn()
{
    unsigned nation = Header()->currentNation;
    bool playedHere = IsNationPlayedHere(nation);
    GameSound()->StopMusic();
    if (playedHere)
        GameWindows()->RunTurnStartWait();
    GameMapView()->ResetMapCursor();
    ClearMovedFlags();
    gNetPlayHooks.OnNetTurnStart();
    if (!playedHere)
        GameWindows()->ShowGameWindows(0);
    ResetViewingNation(0);
    ResetReachGrid();
    RecomputeFog();
    ClearTargetMarks();
    UpdateNationRating();
    ApplyTurnIncome();
    if (GetSettings()->torvel == 0) {
        int x, y;
        // Without a capital or a victory label hex: (255, 255), the view's
        // far corner.
        FindNationCapitalPos(nation, &x, &y);
        GameMapView()->ScrollToHex(x, y, 1);
        GameWindows()->RequestFullRefresh();
        GameWindows()->RefreshChildWindows();
    }
    GameWindows()->NotifyToolPhase();
    if (ShouldShowMarketPrice(nation))
        GameNotices()->ShowMarketPrice(nation);
    if (playedHere)
        GameWindows()->ShowGameWindows(1);
    GameSound()->PlayNationMusic();
    if (GameWindows()->IsAppActive())
        GameSound()->ResumeMusic();
    return 1;
}

int NextPhase()
{
    GameHeader* h = Header();
    // Fuel burns on leaving the action phase, while the header still shows it. A guest also runs
    // NextPhase when it ends its action phase, and this test keeps it from burning fuel itself.
    if (h->phase == kPhaseAction && IsLocalGameOrHost())
        BurnFlightFuel();
    int result = 0;
    int wrapped = 0;
    int newRound = 0;
    // Computed as unsigned, not in the header's byte, so kPhaseAwaitHost (255) gives 256 and takes
    // the wrap branch instead of becoming phase 0 of the same nation.
    unsigned phase = h->phase + 1u;
    if (phase > kPhaseProduction) {
        h->phase = kPhaseTurnStart;
        wrapped = 1;
        result = 1;
        // The header already holds phase 0 here. From nation 2 to 3 the result stays 1; from 4 to
        // 1 NextTurn runs and the result is 2, or 3 when it reports a turn above 100.
        if (NextNation()) {
            newRound = 1;
            result = NextTurn() ? 3 : 2;
        }
    } else {
        h->phase = static_cast<uint8_t>(phase);
    }
    GameWindows()->BroadcastPhaseChanged(wrapped, newRound);
    return result;
}

// Returns true when the order has gone round. With nation 3 current and 4 dead, the search tries
// 4, then 1, and 1 <= 3 reports a new round. A sole survivor comes back to itself after four
// steps, which also counts as a round.
bool NextNation()
{
    GameHeader* h = Header();
    unsigned old = h->currentNation;
    // An invalid current nation is replaced by the last one, so the search begins at nation 1.
    unsigned nation = IsNationNumber(old) ? old : unsigned{kNationCount};
    for (int step = 0; step < kNationCount; ++step) {
        nation = nation % kNationCount + 1;
        if (IsNationAlive(nation))
            break;
    }
    h->currentNation = static_cast<uint8_t>(nation);
    return nation <= old;
}

bool NextTurn()
{
    GameHeader* h = Header();
    if (h->turn < h->turnLimit) {
        ++h->turn;
    } else {
        // The turn stays at the limit rather than passing it. A guest goes no further than this
        // and clearing the flag; declaring the end is left to the local game or the host.
        h->turn = h->turnLimit;
        gComputerActing = false;
        if (IsLocalGameMode()) {
            DeclareGameOver();
        } else if (gNetPlayHooks.IsSessionHost()) {
            // Over before the change goes out, so that the send that follows
            // it also ends the game here: the host runs no phase of a turn
            // beyond the limit that the others never see.
            DeclareGameOver();
            gNetPlayHooks.SendNetPhaseChange(h->currentNation, kPhaseIdle, 0);
        }
    }
    // Tested after the step, so going from turn 100 to 101 already returns true.
    return h->turn > 100;
}

// Counts parties on hand that are not waiting to be placed; those that have already acted are
// included.
int CountReadyParties(unsigned nation)
{
    if (!IsNationNumber(nation))
        return 0;
    const Party* parties = GetPartyTable() + (nation - 1) * kPartiesPerNation;
    int count = 0;
    for (int slot = 0; slot < kPartiesPerNation; ++slot) {
        if (parties[slot].weapon != kNoWeapon && !(parties[slot].flags & kPartyAwaitsPlacement))
            ++count;
    }
    return count;
}

// Touches only the current nation's parties, so it must run after the header has moved on to the
// nation whose turn begins.
void ClearMovedFlags()
{
    unsigned nation = Header()->currentNation;
    if (!IsNationNumber(nation))
        return;
    Party* parties = GetPartyTable() + (nation - 1) * kPartiesPerNation;
    for (int slot = 0; slot < kPartiesPerNation; ++slot) {
        if (parties[slot].weapon != kNoWeapon)
            parties[slot].flags = static_cast<uint16_t>(parties[slot].flags & ~kPartyActed);
    }
}

void EndActionPhase()
{
    GameHeader* h = Header();
    unsigned nation = h->currentNation;
    // A repeated command finds the phase already changed and does nothing.
    if (h->phase != kPhaseAction || !IsNationNumber(nation) ||
        !IsControllerPlayedHere(GetNationTable()[nation - 1].controller))
        return;
    if (IsLocalGameMode()) {
        NextPhase();
        return;
    }
    // The reminder's answer does not stop the command.
    CheckVictoryLabelPasted(0);
    // This step goes from 4 to 5 and never wraps, so nation still names the acting nation below
    // and a guest's request carries phase 5, the phase it has just entered itself.
    NextPhase();
    if (gNetPlayHooks.IsSessionHost())
        SendCurrentPhase();
    else
        gNetPlayHooks.RequestNetPhaseChange(static_cast<uint8_t>(nation), h->phase);
}

void EndTurnPhase()
{
    GameHeader* h = Header();
    unsigned nation = h->currentNation;
    if (h->phase == kPhaseProduction && IsNationPlayedHere(nation)) {
        bool host = gNetPlayHooks.IsSessionHost() != 0;
        if (IsLocalGameMode()) {
            NextPhase();
        } else if (!CheckVictoryLabelPasted(1)) {
            // The nation surrenders: it goes in both nibbles of the request;
            // the host eliminates it when it sends the change.
            if (!host) {
                // Nation 3 sends 3 * 16 + 3 = 51, hex 33. The guest leaves its own header
                // unchanged here.
                gNetPlayHooks.RequestNetPhaseChange(static_cast<uint8_t>(nation * 16 + nation),
                                                    kPhaseEndTurnRequest);
            } else {
                NextPhase();
                // The high nibble keeps the nation that gave up, saved before NextPhase, and the
                // low one names its successor: 3 followed by 4 gives 52, hex 34.
                gNetPlayHooks.SendNetPhaseChange(
                    static_cast<uint8_t>(nation * 16 + h->currentNation), h->phase, h->turn);
            }
        } else {
            GameWindows()->ShowGameWindows(0);
            if (!host) {
                gNetPlayHooks.RequestNetPhaseChange(static_cast<uint8_t>(nation),
                                                    kPhaseEndTurnRequest);
            } else {
                NextPhase();
                SendCurrentPhase();
            }
        }
    }
    // Runs even when the test above failed, so the call starts the next turn step and resets the
    // cursors in any phase.
    GameWindows()->StartNextTurn();
    ResetSearchCursors();
}

// The order matters: the send reads the header that NextPhase has just changed.
void AdvancePhaseAndNotify()
{
    NextPhase();
    SendCurrentPhase();
}

void AdvancePhaseAndStartTurn()
{
    NextPhase();
    SendCurrentPhase();
    GameWindows()->StartNextTurn();
    ResetSearchCursors();
}

void FindNextParty()
{
    const GameHeader* h = Header();
    unsigned nation = h->currentNation;
    if (!IsNationNumber(nation))
        return;
    unsigned slots = GetNationTable()[nation - 1].partySlots;
    if (slots > kPartiesPerNation)
        slots = kPartiesPerNation;
    const Party* parties = GetPartyTable() + (nation - 1) * kPartiesPerNation;
    // One try per slot covers the whole ring and ends on the party shown last. With 5 slots and
    // the cursor at 3 the order is 4, 0, 1, 2, 3, so a lone candidate is shown again.
    for (unsigned tries = 0; tries < slots; ++tries) {
        if (++gNextPartyCursor >= slots)
            gNextPartyCursor = 0;
        const Party& p = parties[gNextPartyCursor];
        if (p.weapon == kNoWeapon)
            continue;
        // Only the action phase skips parties that have acted or are aboard a carrier; in other
        // phases they can be shown too.
        if (h->phase == kPhaseAction && (p.flags & (kPartyActed | kPartyAboard)))
            continue;
        // A party with no hex on the map cannot be shown.
        if (!IsHexOnMap(p.x, p.y))
            continue;
        GameMapView()->SetCursorHex(p.x, p.y, 1);
        // The cursor is a slot, while the map view is given an id in the table shared by the
        // nations, hence the nation's offset.
        GameMapView()->SetCursorParty((nation - 1) * kPartiesPerNation + gNextPartyCursor);
        GameMapView()->ShowAndBlinkHex(p.x, p.y, 0);
        return;
    }
}

void FindNextBuilding()
{
    const GameHeader* h = Header();
    unsigned nation = h->currentNation;
    if (!IsNationNumber(nation))
        return;
    const Building* buildings = GetBuildingTable();
    for (int tries = 0; tries < kBuildingCount + 1; ++tries) {
        if (++gNextBuildingCursor >= static_cast<unsigned>(kBuildingCount))
            gNextBuildingCursor = 0;
        const Building& b = buildings[gNextBuildingCursor];
        if (b.kind == kNone8 || b.owner != nation || !IsHexOnMap(b.x, b.y))
            continue;
        // Outside the action and production phases no building qualifies, and the search ends
        // without moving the map cursor.
        if (!DoesBuildingQualify(b, nation, h->phase))
            continue;
        GameMapView()->SetCursorHex(b.x, b.y, 1);
        GameMapView()->ShowAndBlinkHex(b.x, b.y, 0);
        return;
    }
}

void FinishGame()
{
    gComputerActing = false;
    GameNotices()->ShowGameEffectDialog();
}
