// The think driver: context set-up, target choice and the idle-step loop.
#include "think/think_driver.h"
#include "model/ui_windows.h"

#include "model/alliance.h"
#include "model/game_data.h"
#include "model/game_random.h"
#include "model/nation_status.h"
#include "model/phases.h"
#include "think/party_action.h"
#include "think/think_letters.h"
#include "think/turn_planning.h"

namespace {

// The one context of the acting nation. SetupThinkContext fills it at the start of a phase,
// StepThink moves its command position forward, and the letter handlers read it through
// GetThinkContext, so a change here is seen by all of them at once.
ThinkContext gContext;
MoveQueue gThinkQueue;
RouteStep gThinkRoute[kRouteCapacity];
// Holds the marks of one flood while the next flood overwrites the score grid, so that two floods
// can be compared cell by cell.
uint8_t gThinkKindGrid[kHexCount];

// Start value of the two fallback searches in ChooseTargetNation, above any distance a 48 x 48 map
// can give.
constexpr uint16_t kFarDistance = 10000;

// The target each nation's last phase ended with.
struct KeptTarget {
    uint8_t nation = kNoTargetNation;
    uint8_t x = kNone8, y = kNone8;
    uint8_t reachable = 0;
};
KeptTarget gKeptTargets[kNationCount];

// ChooseTargetNation calls this after each choice, so a target changed in the middle of a phase is
// kept too. Nations count from 1 and the array from 0.
void KeepTarget()
{
    const ThinkContext& c = gContext;
    if (IsNationNumber(c.nation))
        gKeptTargets[c.nation - 1] = {c.targetNation, c.targetX, c.targetY, c.targetReachable};
}

// True when a party of a nation not allied to the acting one stands within
// the given distance of the capital (hidden parties count too).
bool IsEnemyNearCapital(int radius)
{
    const int cx = gContext.capitalX;
    const int cy = gContext.capitalY;
    if (!IsHexOnMap(cx, cy))
        return false;
    // The loops cover a square and the distance test cuts it to a hex disc: radius 8 looks at 17 x
    // 17 cells and drops the corners.
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if (!IsHexOnMap(x, y) || GetHexDistance(cx, cy, x, y) > radius)
                continue;
            const unsigned party = GetMapHex(x, y)->party;
            if (!IsPartyId(party))
                continue;
            if (!IsAllied(gContext.nation, GetPartyNation(party)))
                return true;
        }
    }
    return false;
}

// Reads whatever flood ran last, so the answer holds only until the next ThinkFlood call.
unsigned FloodDistanceAt(int x, int y)
{
    if (!IsHexOnMap(x, y))
        return kUnreached;
    return gContext.scoreGrid->cells[y * kMapSize + x].total;
}

} // namespace

ThinkContext* GetThinkContext()
{
    return &gContext;
}

MoveQueue* GetThinkMoveQueue()
{
    return &gThinkQueue;
}

RouteStep* GetThinkRouteBuffer()
{
    return gThinkRoute;
}

uint8_t* GetThinkKindGrid()
{
    return gThinkKindGrid;
}

const Weapon* GetTemplateWeapon()
{
    return GetWeaponTable() + kTemplateWeaponId;
}

void ThinkFlood(int x, int y, const Weapon* weapon, int movePoints, unsigned nation,
                int markTargets, int ignoreZoneOfControl)
{
    MoveRequest request{};
    request.grid = gContext.scoreGrid;
    request.queue = &gThinkQueue;
    request.x = static_cast<int16_t>(IsHexOnMap(x, y) ? x : -1);
    request.y = static_cast<int16_t>(IsHexOnMap(x, y) ? y : -1);
    request.weapon = weapon;
    // The clamp has to come before the cast: 40000 cast straight to 16 bits would turn into
    // -25536.
    if (movePoints > 32767)
        movePoints = 32767;
    if (movePoints < 0)
        movePoints = 0;
    request.movePoints = static_cast<int16_t>(movePoints);
    request.nation = static_cast<int16_t>(nation);
    request.markTargets = static_cast<int16_t>(markTargets);
    request.ignoreZoneOfControl = ignoreZoneOfControl ? 1u : 0u;
    CalcMoveRange(&request);
}

Nation* GetThinkNationRecord()
{
    return GetNationTable() + (gContext.nation - 1);
}

bool IsNationInPlay(unsigned nation)
{
    if (!IsNationNumber(nation))
        return false;
    const Nation& n = GetNationTable()[nation - 1];
    return n.controller != kControllerAbsent && n.controller != kControllerNotParticipating &&
           n.defeatedTurn == 0;
}

// Says nothing about whether the nation still plays; ChooseTargetNation pairs it with
// IsNationInPlay.
bool IsEnemyNation(unsigned nation)
{
    return IsNationNumber(nation) && nation != gContext.nation &&
           !IsAllied(gContext.nation, nation);
}

int CountLiveParties(unsigned nation)
{
    if (!IsNationNumber(nation))
        return 0;
    // Parties lie in one block per nation: nation 3 starts at 2 * kPartiesPerNation.
    const Party* parties = GetPartyTable() + (nation - 1) * kPartiesPerNation;
    int count = 0;
    for (int i = 0; i < kPartiesPerNation; ++i) {
        if (parties[i].weapon != kNoWeapon)
            ++count;
    }
    return count;
}

Party* GetNationFirstParty(unsigned nation)
{
    if (!IsNationNumber(nation))
        return nullptr;
    return GetPartyTable() + (nation - 1) * kPartiesPerNation;
}

Party* GetPartyById(unsigned id)
{
    return IsPartyId(id) ? GetPartyTable() + id : nullptr;
}

Building* GetBuildingById(unsigned index)
{
    return IsBuildingIndex(index) ? GetBuildingTable() + index : nullptr;
}

// The smaller of fuel and move: fuel 3 with move 6 gives 3, and an empty tank gives 0.
unsigned GetPartyMoveRange(const Party* party, const Weapon* weapon)
{
    const unsigned fuel = party->fuel;
    const unsigned move = weapon->move;
    return fuel < move ? fuel : move;
}

void SetupThinkContext(ReachCell* reachGrid, uint8_t* /*workGrid*/)
{
    ThinkContext& c = gContext;
    c.header = GetGameHeader();
    c.buildings = GetBuildingTable();
    c.nations = GetNationTable();
    c.hexes = GetMapHexTable();
    c.parties = GetPartyTable();
    c.warRecords = GetWarRecordTable();
    c.weapons = GetWeaponTable();
    c.scoreGrid = reinterpret_cast<MoveGrid*>(reachGrid);
    c.nation = c.header->currentNation;
    // The nation number becomes an array index just below, so a number outside the valid range is
    // replaced by 1 first.
    if (!IsNationNumber(c.nation))
        c.nation = 1;
    const Nation& own = c.nations[c.nation - 1];
    // Think levels come from saved games and peers: anything outside 1-3 is
    // clamped rather than indexing past the three programs.
    c.level = own.thinkLevel < 1 ? 1 : (own.thinkLevel > 3 ? 3 : own.thinkLevel);
    c.capitalX = own.capitalX;
    c.capitalY = own.capitalY;
    // IsEnemyNearCapital reads the nation and the capital from the context, so both must be set
    // before this call. The two flags are not refreshed during the phase.
    c.enemyNear8 = IsEnemyNearCapital(8) ? 1 : 0;
    c.enemyNear16 = IsEnemyNearCapital(16) ? 1 : 0;
    // The acting nation's own target of its previous turn, which stays when
    // no enemy nation is in play now.
    const KeptTarget& kept = gKeptTargets[c.nation - 1];
    c.targetNation = kept.nation;
    c.targetX = kept.x;
    c.targetY = kept.y;
    c.targetReachable = kept.reachable;
    ChooseTargetNation();
}

// Leaves the target already in the context alone; the emptied entries take effect at the next
// SetupThinkContext.
void ForgetThinkTargets()
{
    for (KeptTarget& kept : gKeptTargets)
        kept = KeptTarget{};
}

void ChooseTargetNation()
{
    ThinkContext& c = gContext;
    // Floods from the own capital with zones of control ignored. The reachability tests below read
    // this flood, so no other flood may run before the end of the function.
    ThinkFlood(c.capitalX, c.capitalY, GetTemplateWeapon(), kWholeMapMovePoints, c.nation, 0, 1);

    // Indexed by nation number, slot 0 unused. kUnreached marks a nation that is no candidate.
    unsigned dist[kNationCount + 1];
    int candidates = 0;
    unsigned only = 0;
    for (unsigned n = 1; n <= kNationCount; ++n) {
        dist[n] = kUnreached;
        if (IsNationInPlay(n) && IsEnemyNation(n)) {
            const Nation& other = c.nations[n - 1];
            dist[n] = GetHexDistance(c.capitalX, c.capitalY, other.capitalX, other.capitalY);
            ++candidates;
            only = n;
        }
    }
    if (candidates == 0)
        return;

    // A single enemy is taken at once, without a distance test or a random draw.
    unsigned target = only;
    if (candidates > 1) {
        // Masking with 3 leaves 0 to 3, so the limit is 12 to 15: a draw of 57 gives 1 and a limit
        // of 13. The nearest capital within it wins, reachable or not, and a tie goes to the lower
        // nation number.
        const unsigned limit = (GetRandom100() & 3u) + 12u;
        target = 0;
        unsigned best = limit + 1;
        for (unsigned n = 1; n <= kNationCount; ++n) {
            if (dist[n] != kUnreached && dist[n] <= limit && dist[n] < best) {
                best = dist[n];
                target = n;
            }
        }
        // Nobody is close: take the nearest capital that the flood reached over land.
        if (target == 0) {
            best = kFarDistance;
            for (unsigned n = 1; n <= kNationCount; ++n) {
                const Nation& other = c.nations[n - 1];
                if (dist[n] != kUnreached && dist[n] < best &&
                    FloodDistanceAt(other.capitalX, other.capitalY) != kUnreached) {
                    best = dist[n];
                    target = n;
                }
            }
        }
        // No capital was reached either: take the nearest one by plain distance.
        if (target == 0) {
            best = kFarDistance;
            for (unsigned n = 1; n <= kNationCount; ++n) {
                if (dist[n] != kUnreached && dist[n] < best) {
                    best = dist[n];
                    target = n;
                }
            }
        }
        if (target == 0)
            return;
    }
    const Nation& chosen = c.nations[target - 1];
    c.targetNation = static_cast<uint8_t>(target);
    c.targetX = chosen.capitalX;
    c.targetY = chosen.capitalY;
    c.targetReachable = FloodDistanceAt(chosen.capitalX, chosen.capitalY) != kUnreached ? 1 : 0;
    KeepTarget();
}

// Needs the nation and level that SetupThinkContext stores. Returns 0 when the nation has no live
// party or its program is empty.
int BeginThinkProgram()
{
    ThinkContext& c = gContext;
    if (CountLiveParties(c.nation) == 0)
        return 0;
    const ThinkProgram* program = GetThinkProgramTable() + (c.level - 1);
    c.command = program->commands;
    c.current = *c.command;
    if (c.current.letter == 0)
        return 0;
    // Counted only as the divisor of ThinkProgress; the run itself stops at the first letter 0.
    c.count = 0;
    while (c.count < kThinkCommandsPerProgram && program->commands[c.count].letter != 0)
        ++c.count;
    c.index = 0;
    c.firstParty = static_cast<int16_t>((c.nation - 1) * kPartiesPerNation);
    // One past the nation's last party, so the cursor loop tests with less-than.
    c.endParty = static_cast<int16_t>(c.firstParty + kPartiesPerNation);
    gThinkAction->party = static_cast<uint16_t>(c.firstParty);
    return 1;
}

int StartThinkProgram(ReachCell* reachGrid, uint8_t* workGrid)
{
    SetupThinkContext(reachGrid, workGrid);
    return BeginThinkProgram();
}

namespace {

int ThinkProgress()
{
    const ThinkContext& c = gContext;
    if (c.count <= 0)
        return 100;
    // With 20 commands, index 5 gives 25. Repeats do not count, so the figure stands still while a
    // command repeats.
    return c.index * 100 / c.count;
}

// The next command; past the 64th the program counts as ended (the copy
// then holds letter 0 and nothing past the program is read).
void AdvanceCommand()
{
    ThinkContext& c = gContext;
    ++c.index;
    if (c.index >= kThinkCommandsPerProgram) {
        c.current = ThinkCommand{};
        return;
    }
    ++c.command;
    c.current = *c.command;
}

// The return value cannot tell that the turn ended: 100 also comes back when the game is over and
// when the last command has just finished.
bool gStepEndedTurn = false;

} // namespace

int StepThink()
{
    ThinkContext& c = gContext;
    gStepEndedTurn = false;
    // A game that ended inside the last order takes no further orders.
    if (GetGameOverFlag())
        return 100;
    const uint8_t letter = c.current.letter;
    if (letter == 0) {
        gStepEndedTurn = true;
        SetThinkEnd();
        return 100;
    }
    // The letter indexes a 26-entry table, so any other value is skipped as a whole command,
    // whatever its repeat count.
    if (letter < 'A' || letter > 'Z') {
        AdvanceCommand();
        gThinkAction->party = static_cast<uint16_t>(c.firstParty);
        return ThinkProgress();
    }

    // The cursor lives in the action record between steps; each step resumes from it.
    unsigned cursor = gThinkAction->party;
    if (cursor < static_cast<unsigned>(c.firstParty))
        cursor = c.firstParty;
    while (cursor < static_cast<unsigned>(c.endParty)) {
        const Party& p = c.parties[cursor];
        if (p.weapon != kNoWeapon && !(p.flags & kPartyActed))
            break;
        ++cursor;
    }
    if (cursor < static_cast<unsigned>(c.endParty)) {
        // Stored before the call because the handlers find their party through this field.
        gThinkAction->party = static_cast<uint16_t>(cursor);
        LetterHandlerTable[letter - 'A']();
        // The cursor moves on even when the handler gave no order, so a party gets one call per
        // pass at most.
        ++cursor;
    }
    gThinkAction->party = static_cast<uint16_t>(cursor);
    if (cursor < static_cast<unsigned>(c.endParty))
        return ThinkProgress();

    // One pass over the parties is done: a repeat of 3 makes three passes, then the next command
    // starts. Both cases begin again at the first party.
    --c.current.repeat;
    if (c.current.repeat == 0)
        AdvanceCommand();
    gThinkAction->party = static_cast<uint16_t>(c.firstParty);
    return ThinkProgress();
}

int ThinkIdleStep()
{
    const int progress = StepThink();
    if (!gStepEndedTurn)
        GameWindows()->UpdateThinkProgress(progress);
    return progress;
}
