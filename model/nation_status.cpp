// Nation status tests, the game-over flag and its declaration, and the winner
// test of the end-of-game sound.
#include "model/nation_status.h"

#include "model/alliance.h"
#include "model/game_data.h"
#include "model/ui_map_view.h"
#include "model/ui_sound.h"
#include "model/ui_windows.h"

namespace {

// 0xFFFFFFFF lies above the highest slot, 3, so the "slot > 3" and "slot <= 3" tests treat a
// machine without a session as playing no network nation.
uint32_t NoOwnPlayerIndex()
{
    return 0xFFFFFFFFu;
}
int NotSessionHost()
{
    return 0;
}
void SendNothing() {}
void SendNoPhaseChange(uint8_t, uint8_t, uint8_t) {}
void RequestNoPhaseChange(uint8_t, uint8_t) {}
int NeverNetWaiting()
{
    return 0;
}
void IgnoreNetBusy(unsigned, int) {}
void SendNoLabelChange(const LabelChangeRecord*, int) {}
int SendNoUnitAction(const PartyAction*)
{
    return 0;
}
void SendNoProduction(uint32_t, uint32_t, uint32_t) {}
void ResetModeBlockToLocal()
{
    // The assignment overwrites the whole block, so localGame has to be set after it, not before.
    GameModeBlock* mode = GetGameModeBlock();
    *mode = GameModeBlock{};
    mode->localGame = 1;
}

bool gGameOverFlag = false;
bool gEndFanfarePlayed = false;

// Turns nation 1..4 into table index 0..3 without a range check. Callers either test
// IsNationNumber first or loop from 1 to kNationCount; nation 0 would wrap to a huge index.
const Nation& NationOf(unsigned nation)
{
    return GetNationTable()[nation - 1];
}

// Looks at the controller only. A defeated nation still takes part by this test, so callers that
// mean "still playing" also check defeatedTurn == 0.
bool TakesPart(const Nation& n)
{
    return n.controller != kControllerAbsent && n.controller != kControllerNotParticipating;
}

} // namespace

// The entries are matched to the fields of NetPlayHooks by position. IsSessionHost and
// IsNetWaiting share one signature, as do the three SendNothing fields, so a swap among those
// would still compile.
NetPlayHooks gNetPlayHooks = {
    NoOwnPlayerIndex,     NotSessionHost,    SendNothing,   SendNoPhaseChange,
    RequestNoPhaseChange, NeverNetWaiting,   IgnoreNetBusy, ResetModeBlockToLocal,
    SendNothing,          SendNoLabelChange, SendNothing,   SendNoUnitAction,
    SendNoProduction,
};

bool IsLocalGameMode()
{
    return GetGameModeBlock()->localGame != 0;
}

bool IsLocalGameOrHost()
{
    return IsLocalGameMode() || gNetPlayHooks.IsSessionHost();
}

bool IsNationAlive(unsigned nation)
{
    if (!IsNationNumber(nation))
        return false;
    const Nation& n = NationOf(nation);
    return TakesPart(n) && n.defeatedTurn == 0;
}

// Counts as opponents only other living nations that are not allied with this one. It does not ask
// whether the nation itself is alive, so a caller that cares tests that separately, as the network
// branch of IsVictoryReached does.
bool HasOpponent(unsigned nation)
{
    for (unsigned other = 1; other <= kNationCount; ++other) {
        if (other != nation && IsNationAlive(other) && !IsAllied(nation, other))
            return true;
    }
    return false;
}

// The result differs by mode. A local game gives the number of living nations not run by the
// computer, while a network game gives 1 or 0 for the first nation played at this machine, and 0
// if there is none.
int IsHumanSideAlive()
{
    if (!IsLocalGameMode()) {
        for (unsigned nation = 1; nation <= kNationCount; ++nation) {
            if (IsNationPlayedHere(nation))
                return NationOf(nation).defeatedTurn == 0 ? 1 : 0;
        }
        return 0;
    }
    int count = 0;
    for (unsigned nation = 1; nation <= kNationCount; ++nation) {
        if (IsNationAlive(nation) && NationOf(nation).controller != kControllerComputer)
            ++count;
    }
    return count;
}

// All limits must be met together: a computer nation, turn 10 or later, at most 10 parties and at
// most 5 buildings over both count arrays. With 10 parties, 4 + 1 buildings on turn 10 give true;
// a sixth building or an eleventh party gives false.
bool ShouldComputerSurrender(unsigned nation)
{
    if (!IsNationNumber(nation))
        return false;
    const Nation& n = NationOf(nation);
    if (n.controller != kControllerComputer || GetGameHeader()->turn < 10)
        return false;
    if (CountPartiesOfNation(nation) >= 11)
        return false;
    unsigned buildings = 0;
    for (int i = 0; i < 5; ++i)
        buildings += n.buildingCounts[i];
    for (int i = 0; i < 3; ++i)
        buildings += n.buildingCountsSpare[i];
    return buildings < 6;
}

int CountPartiesOfNation(unsigned nation)
{
    if (!IsNationNumber(nation))
        return 0;
    // Each nation owns one block of kPartiesPerNation slots, so nation 3 starts at 2 *
    // kPartiesPerNation. A slot counts when it has a weapon, which includes parties stowed in
    // buildings or aboard carriers.
    const Party* parties = GetPartyTable() + (nation - 1) * kPartiesPerNation;
    int count = 0;
    for (int slot = 0; slot < kPartiesPerNation; ++slot) {
        if (parties[slot].weapon != kNoWeapon)
            ++count;
    }
    return count;
}

bool IsCurrentNationComputer()
{
    unsigned nation = GetGameHeader()->currentNation;
    return IsNationNumber(nation) && NationOf(nation).controller == kControllerComputer;
}

bool MayEndPhaseHere()
{
    if (IsLocalGameMode())
        return true;
    const GameHeader* h = GetGameHeader();
    if (!h || !IsNationPlayedHere(h->currentNation))
        return false;
    // The hook pointer itself is tested first, so an unset IsNetWaiting counts as not waiting.
    return !(gNetPlayHooks.IsNetWaiting && gNetPlayHooks.IsNetWaiting());
}

// Returns a zero-based index, unlike the 1..4 numbers used elsewhere here. If this machine has
// slot 0 and nation 3 has controller kControllerNetwork + 0, the result is 2.
unsigned GetOwnNetworkNation()
{
    if (IsLocalGameMode())
        return 255;
    uint32_t slot = gNetPlayHooks.GetOwnPlayerIndex();
    if (slot > 3)
        return 255;
    for (unsigned nation = 1; nation <= kNationCount; ++nation) {
        if (NationOf(nation).controller == kControllerNetwork + slot)
            return nation - 1;
    }
    return 255;
}

uint32_t GetNationNetSlot(unsigned nation)
{
    if (!IsNationNumber(nation))
        return kNoNationNetSlot;
    const unsigned controller = NationOf(nation).controller;
    if (controller >= kControllerNetwork && controller < kControllerNetwork + kNationCount)
        return controller - kControllerNetwork;
    return kNoNationNetSlot;
}

// Human controllers count only in a local game and network controllers only in a network game,
// where the controller must also match this machine's own slot.
bool IsControllerPlayedHere(unsigned controller)
{
    if (controller == kControllerAbsent || controller == kControllerNotParticipating ||
        controller == kControllerComputer)
        return false;
    if (IsLocalGameMode())
        return controller == kControllerHuman || controller == kControllerHuman2;
    uint32_t slot = gNetPlayHooks.GetOwnPlayerIndex();
    return slot <= 3 && controller == kControllerNetwork + slot;
}

bool IsNationPlayedHere(unsigned nation)
{
    if (!IsNationNumber(nation))
        return false;
    return IsControllerPlayedHere(NationOf(nation).controller);
}

bool IsHexSeenByNation(int x, int y, unsigned nation)
{
    if (!IsHexOnMap(x, y) || !IsNationNumber(nation))
        return false;
    // Bit nation - 1 belongs to the nation: visibility 5 (binary 101) means nations 1 and 3 see
    // the hex.
    return (GetMapHex(x, y)->visibility >> (nation - 1)) & 1u;
}

// True without fog, for a nation played here, or when at least one nation played here has its bit
// set in visibilityBits. In a local game with several people, what one of them sees therefore
// counts for all.
bool IsSeenByLocalNation(unsigned visibilityBits, unsigned nation)
{
    if (GetGameHeader()->fogOfWar == 0 || IsNationPlayedHere(nation))
        return true;
    for (unsigned other = 1; other <= kNationCount; ++other) {
        if (((visibilityBits >> (other - 1)) & 1u) && IsNationPlayedHere(other))
            return true;
    }
    return false;
}

bool IsVictoryReached()
{
    // A network game needs every living nation to be without an opponent, while a local game asks
    // only about the nation whose turn it is. Failing that, the loop below still ends the game
    // once no undefeated human nation is left, even if computer nations are still at war.
    if (!IsLocalGameMode()) {
        int withOpponent = 0;
        for (unsigned nation = 1; nation <= kNationCount; ++nation) {
            if (IsNationAlive(nation) && HasOpponent(nation))
                ++withOpponent;
        }
        if (withOpponent == 0)
            return true;
    } else if (!HasOpponent(GetGameHeader()->currentNation)) {
        return true;
    }
    // Human nations, played here or elsewhere, that are still in the game.
    for (unsigned nation = 1; nation <= kNationCount; ++nation) {
        const Nation& n = NationOf(nation);
        if (TakesPart(n) && n.controller != kControllerComputer && n.defeatedTurn == 0)
            return false;
    }
    return true;
}

void SetGameOverFlag()
{
    gGameOverFlag = true;
}

void ClearGameOverFlag()
{
    gGameOverFlag = false;
}

bool GetGameOverFlag()
{
    return gGameOverFlag;
}

// Sets the flag and redraws, but does not notify the windows; FinishGameIfOver does that once it
// finds the flag set.
void MarkGameOver()
{
    SetGameOverFlag();
    GameMapView()->RedrawMapView();
}

void DeclareGameOver()
{
    SetGameOverFlag();
    // A local game notifies the windows at once and skips the redraw. In a network game the host
    // sends the message and each machine calling this only redraws, leaving the notice to
    // FinishGameIfOver.
    if (IsLocalGameMode()) {
        GameWindows()->NotifyGameOver();
        return;
    }
    if (gNetPlayHooks.IsSessionHost())
        gNetPlayHooks.SendGameOver();
    GameMapView()->RedrawMapView();
}

bool FinishGameIfOver()
{
    if (gGameOverFlag) {
        GameMapView()->RedrawMapView();
        GameWindows()->NotifyGameOver();
    }
    return gGameOverFlag;
}

int DidHumanSideWin()
{
    const GameHeader* header = GetGameHeader();
    int allAllied = 1;
    // Before the turn limit allAllied stays 1, so a surviving human side wins outright. From the
    // limit on, it wins only if all living nations are allied with each other: nations 1, 2 and 4
    // alive with 4 not allied to 1 gives 0.
    if (header->turn >= header->turnLimit) {
        for (unsigned a = 1; a <= kNationCount && allAllied; ++a) {
            if (!IsNationAlive(a))
                continue;
            for (unsigned b = a + 1; b <= kNationCount; ++b) {
                if (!IsNationAlive(b))
                    continue;
                if (((NationOf(b).allianceMask >> (a - 1)) & 1u) == 0) {
                    allAllied = 0;
                    break;
                }
            }
        }
    }
    // The first undefeated nation held by a person here decides the result. If there is none, the
    // side has lost whatever the alliances are.
    for (unsigned nation = 1; nation <= kNationCount; ++nation) {
        const Nation& n = NationOf(nation);
        if (n.defeatedTurn != 0)
            continue;
        bool human = IsLocalGameMode()
                         ? (n.controller == kControllerHuman || n.controller == kControllerHuman2)
                         : IsNationPlayedHere(nation);
        if (human)
            return allAllied;
    }
    return 0;
}

void PlayEndOfGameFanfare()
{
    // Later calls do nothing until ClearEndFanfarePlayed resets the flag, so the sound and music
    // start once per game end.
    if (gEndFanfarePlayed)
        return;
    GameSound()->PlayResultSound(DidHumanSideWin());
    GameSound()->StartResultMusic();
    gEndFanfarePlayed = true;
}

bool GetEndFanfarePlayed()
{
    return gEndFanfarePlayed;
}

void ClearEndFanfarePlayed()
{
    gEndFanfarePlayed = false;
}

void ShareResultWithAllies(uint32_t results[4], unsigned nation, unsigned mask, uint32_t code)
{
    for (unsigned i = 1; i <= kNationCount; ++i) {
        // A result already decided is kept. With nation 1 and mask 6 (binary 110), only results[1]
        // and results[2] can change, for nations 2 and 3.
        if (i == nation || results[i - 1] != kResultUndecided)
            continue;
        const Nation& n = NationOf(i);
        if (TakesPart(n) && n.defeatedTurn == 0 && ((mask >> (i - 1)) & 1u))
            results[i - 1] = code;
    }
}
