// net_play_node: one machine of a network game played by the computer player,
// over the socket provider on loopback, so that a script can run a host and
// guests as separate processes and compare the games they hold.
//
//   net_play_node host --map FILE --guests N [--port N]
//                      --folder DIR --tables DIR [--seed N] [--turns N]
//                      [--stall-ms N] [--player NAME]
//   net_play_node join --address HOST:PORT --folder DIR --tables DIR
//                      [--seed N] [--turns N] [--stall-ms N] [--forge-at-turn T]
//                      [--cheat-at-turn T [--cheat-dry 1]]
//   (both) [--people S,T]: the nations of these slots are played by a seeded
//                      person (see "the person" below), the others by the
//                      computer player
//          [--trace 1]: a line for every phase change, production, label
//                      change and action sent or received, with the header
//                      it meets and a steady clock in microseconds (t=), so
//                      that the logs of the machines merge into one timeline
//          [--dumps 1]: the tables written at every hash point (turn-T-N.bin;
//                      "final.bin" is always written at the end)
//          [--watch 1]: the cheater's marks are watched (see "the cheating
//                      guest" below), and every nation's funds and lists are
//                      reported when the game starts
//   (host) [--victory-labels 1|2]: the conditions turn the victory labels on
//                      (1 on parties, 2 on buildings)
//          [--ally A,B]: the conditions ally nations A and B
//          [--chat-burst N]: a guest's chat lines may come N at once (then
//                      four a second) before the host drops them; the
//                      program's bound is a person's, 10 (the forger and
//                      the cheater mark each record with a line, faster)
//          [--hold-leave T]: at the start of turn T (its own nation's, the
//                      harness kills a guest then) the host waits until a
//                      guest's leave has reached it (its notification waits
//                      in the queue), plays on, and takes the leave only once
//                      it has begun the next nation's turn (or waits for
//                      another machine): the order in which a busy host's
//                      loop meets a leave while its receive thread goes on
//          [--hold-setup 1]: after sending its own choice the host waits
//                      until the first guest's choice has reached it (its
//                      notification waits in the queue) before it looks
//                      whether anybody is left to choose: the order in which
//                      a busy host meets a quick guest
//
// The set-up runs without dialogs but through the program's own messages: the
// host waits until N guests are listed, closes joining (message 4), sends the
// map (or the saved game, for a .qeg) and waits for every acknowledgement,
// then message 5; the conditions go round as the conditions dialog sends them
// (7 from the host, 8 from each guest in slot order, 9 from the host) with
// each slot taking the slot-th nation that takes part; nations that no slot
// takes stay with the host's computer player. Every machine then starts the
// game, hands its own nation to the computer player (the delegate flag) and
// runs the program's main loop: the receive thread's hand-over is queued and
// the loop dispatches it, as SendMessage to the main frame does, then takes
// the network idle step.
//
// After every nation's turn has begun (the host: when it sends the phase
// change of phase 0 after running it; a guest: when it applies that change)
// the node prints the hash of the game and of each table. The whole game is
// hashed (the tables of HashGameState, each hashed once; the game's value is
// the hash of theirs): nothing machine-local lives in the tables (the
// mode block, own slot, delegate flag, think context and map cursor are kept
// outside them) but the header's viewing nation, the side the map shows,
// which the hash and the dumps leave out, and the labels' comments; so
// machines that hold the same game print the same hash. HashGameState leaves
// the comments out too, as a person may edit one at a single machine; the
// nodes never do, and a comment travels with its label, so here they are
// compared.
//
// --forge-at-turn T: at the start of turn T this guest sends, through its
// player object directly, messages that every receiver must drop: an action
// result, a production and a label change for a nation it does not play, a
// computer action (a host's message), a malformed message of every id, and
// well-formed messages of every id that names a slot, nation, party or hex
// naming another valid one (to the host and straight to the other guests).
//
// --cheat-at-turn T: this guest plays its own nation but cheats: its nation
// record asks for 4,000,000,000 funds and lists full of weapons outside its
// production type, and from turn T on, at the start of its own action
// phases, it sends well-formed records that no click of a person here could
// produce (an attack with a seed of its own choosing, attacks far out of
// range and on an ally, merges far away and into another weapon, victory
// labels on what it does not own, on a plain hex, on card 2, moved and
// removed), each once, without applying any of them here. Each goes between
// the chat lines "cheat-begin-K" and "cheat-end-K"; with --watch 1 every
// machine reports its state hash and drop counts at each of them, and each
// record it received in between with whether it changed the game. A record
// every receiver already refused is sent first among them (the control).
// The action cheats of a round go together, in the first of its phases in
// which every kind still due finds its parties (a party whose battle or
// merge button a person finds enabled, so that only the rules on the
// clicked target stand between the record and the game), or after six turns
// with what there is. --cheat-dry 1 plans and reports the same rounds but
// sends no cheat and forges nothing (the victory label is still stuck
// honestly): the honest game the cheats meet once every receiver refuses
// them.
//
// The battle clock is deterministic but different on every machine (the slot
// is in it): a battle must be replayed from the seed its record carries,
// never from the receiver's clock.
//
// Reports (one a line, flushed):
//   hosting port=P   joined session=NAME   welcome slot=N
//   setup stage=NAME ...                    (progress of the set-up)
//   started slot=S nation=N                 (the game began here)
//   hash turn=T nation=N value=HEX tables=H,B,N,X,P,L,M,W
//   forged count=N
//   cheat n=K kind=KIND ...                 (the cheater: a record sent)
//   cheatwait kind=KIND reason=TEXT         (the cheater: waits for a round)
//   cheatskip kind=KIND reason=TEXT         (the cheater: not possible now)
//   cheatlegit kind=KIND ...                (the cheater: an honest change)
//   cheatsetup kind=KIND ...                (the cheater: its forged record)
//   cheatmark text=TEXT net=A sync=B value=HEX tables=...  (--watch 1)
//   audit MESSAGE ... changed=0|1           (--watch 1, inside a cheat's window)
//   nation n=N controller=C alliance=A funds=F type=T lists=HEX  (--watch 1, at start)
//   chat text=TEXT dropped=N                (a chat line; the forger marks each
//                                            forged message with one)
//   left slot=N                             (a player left)
//   slots used=N                            (the host, while players gather:
//                                            its slot list went out)
//   end reason=turns|gameover|stall|closed|error ...
//   timing nation_turns=K ms_per_nation_turn=X
//   dropped N net=A sync=B
//   final value=HEX turn=T nation=N phase=P tables=...
//   closed
// After "end" the node keeps handling the network (without playing) until
// "quit" or the end of its standard input.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/builtin_resource.h"
#include "common/lib_random.h"
#include "common/program_folder.h"
#include "model/alliance.h"
#include "model/attack.h"
#include "model/builtin_tables.h"
#include "model/combat.h"
#include "model/command_logic.h"
#include "model/data_files.h"
#include "model/fog.h"
#include "model/game_data.h"
#include "model/game_random.h"
#include "model/game_start.h"
#include "model/game_ui_port.h"
#include "model/label_cards.h"
#include "model/labels.h"
#include "model/move_selection.h"
#include "model/movement.h"
#include "model/nation_status.h"
#include "model/party_commands.h"
#include "model/phases.h"
#include "model/production.h"
#include "model/state_hash.h"
#include "net/direct_play.h"
#include "net/direct_play_link.h"
#include "net/net_conditions.h"
#include "net/net_game.h"
#include "net/net_sync.h"
#include "net/socket_direct_play.h"
#include "net/wire_protocol.h"
#include "tests/support/one_line_view.h"
#include "think/action_executor.h"
#include "think/game_rules.h"
#include "think/turn_driver.h"
#include "tools/net_game_node_support.h"
#include "tools/net_node_support.h"

namespace {

using Clock = std::chrono::steady_clock;

struct PlayOptions : CommonNodeOptions {
    std::string folder;
    std::string tables;
    std::string map;
    uint32_t seed = 1;
    int guests = 3;
    int turns = 0; // rounds; 0: to the game's end
    int stallMs = 30000;
    int forgeAtTurn = 0;
    int cheatAtTurn = 0;
    bool cheatDry = false; // the cheater plans and reports, but sends no cheat
    bool watch = false;
    int victoryLabels = 0; // host: 1 on parties, 2 on buildings
    std::string ally;      // host: "A,B"
    int turnLimit = 0;     // host: the game's turn limit; 0 keeps the map's
    bool trace = false;
    bool dumps = false;
    uint32_t chatBurst = kChatPersonPace.burstLines; // host: a guest's chat lines at once
    bool holdSetup = false;       // host: waits for the first guest's choice before it looks
    int holdLeave = 0;            // host: the turn at which a guest's leave is held
    std::vector<uint32_t> people; // slots whose nations a person plays
};

bool gTrace = false;
// With --watch 1: the cheater's marks are reported with the state hash, and
// between "cheat-begin-K" and "cheat-end-K" (the window) every received
// change is reported with whether it changed the game here.
bool gWatch = false;
bool gCheatWindow = false;

// The longest idle wait of the main loop (see PlayNode::Run).
const int kIdleWaitMs = 100;

// With --trace 1: one line for each phase change, production and action as
// it is sent or received, with the header it meets.
void Trace(const char* what, unsigned a, unsigned b, unsigned c)
{
    if (!gTrace)
        return;
    const GameHeader* h = GetGameHeader();
    const long long us = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
    Report("trace %s %u %u %u at turn=%u nation=%u phase=%u t=%lld", what, a, b, c,
           static_cast<unsigned>(h->turn), static_cast<unsigned>(h->currentNation),
           static_cast<unsigned>(h->phase), us);
}

// Where a party stands after an action was applied (with --trace 1).
void TraceParty(unsigned id)
{
    if (!gTrace || id >= kNationCount * kPartiesPerNation)
        return;
    const Party& p = GetPartyTable()[id];
    Trace("party-at", id, p.x << 8 | p.y, p.fuel | p.machines << 16 | p.weapon << 24);
    Trace("party-flags", id, p.flags, p.carrier);
}

// ---- the person ----
//
// With --people, the nations of the listed slots are played here as a person
// plays them: not handed to the computer player, but driven through the
// routines a person's clicks and dialog answers reach (the map view's picker
// choice and clicks, the command window's buttons and its cancel, the
// end-phase command, the production dialog's additions and OK, the label
// commands, and the answers of the battle prediction, the surrender question,
// the carrier chooser and the replenish question). Every choice among the
// legal ones comes from a generator of the node's own, seeded from the seed
// and the slot, so that a run repeats and the game's own generators see
// only what the program's paths draw from them.
class PersonRandom {
public:
    void Seed(uint64_t seed) { state_ = seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull; }
    uint32_t Next()
    {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
    }
    // 0 .. n-1 (0 for n 0).
    uint32_t Below(uint32_t n) { return n ? Next() % n : 0; }

private:
    uint64_t state_ = 1;
};

struct PersonCounts {
    unsigned selections = 0, moves = 0, buttons = 0, targets = 0, cancels = 0, predictions = 0,
             refusals = 0, surrenders = 0, carriers = 0, replenish = 0, productions = 0, labels = 0,
             phases = 0, ambushes = 0;
};

class Person {
public:
    bool active = false;
    PersonRandom random;
    PersonCounts counts;
    // The map cursor the production test reads (the click on a building).
    bool cursorSet = false;
    int cursorX = 0, cursorY = 0;

    // True while the acting nation is played here by this person.
    bool IsActingHere() const
    {
        if (!active || !GetGameHeader())
            return false;
        const unsigned nation = GetGameHeader()->currentNation;
        return IsNationNumber(nation) && IsNationPlayedHere(nation) && !GetDelegateFlag();
    }
    // One step of the person's play; true when something was done.
    bool Step();

private:
    void Act();
    void Click(int x, int y);
    void CancelAll();
    void Produce();
    void ChangeLabel();
    uint32_t key_ = 0xFFFFFFFFu;
    uint32_t endedKey_ = 0xFFFFFFFFu;
    uint32_t budget_ = 0;
    bool labelled_ = false;
};

Person gPerson;

void TracePerson(const char* what, unsigned a, unsigned b, unsigned c)
{
    if (gTrace) {
        char name[48];
        std::snprintf(name, sizeof name, "person-%s", what);
        Trace(name, a, b, c);
    }
}

// Squared distance from (x, y) to the nearest party of another nation.
int DistanceToEnemy(int x, int y, unsigned nation)
{
    int best = 1 << 30;
    for (unsigned id = 0; id < static_cast<unsigned>(kPartyCount); ++id) {
        if (id / kPartiesPerNation + 1 == nation || !IsLivePartyId(id))
            continue;
        const Party& p = GetPartyTable()[id];
        const int d = (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y);
        best = d < best ? d : best;
    }
    return best;
}

unsigned PartyOnHexAt(int x, int y)
{
    return IsHexOnMap(x, y) ? GetMapHex(x, y)->party : kNoParty;
}

// A left click on the map in the action phase, as the map view handles it:
// the cursor's party on the hex, then selection, destination or
// confirmation, whichever takes the click.
void Person::Click(int x, int y)
{
    const unsigned party = PartyOnHexAt(x, y);
    GameMapView()->SetCursorHex(x, y, 0);
    if (SelectParty(party, x, y)) {
        CalcPartyMoveRangeAt(party, x, y);
        return;
    }
    if (OnDestinationClick(party, x, y))
        return;
    if (OnConfirmClick(party, x, y))
        ResetReachGrid();
}

// The right button (the command window's cancel) until nothing is selected.
void Person::CancelAll()
{
    for (int tries = 0; tries < 4 && gSelection.moveState != kMoveStateNone; ++tries) {
        ++counts.cancels;
        RunCommandButton(kCommandButtonCancel);
    }
    ResetReachGrid();
}

// One order: a party chosen in the picker, a destination clicked (or none),
// then the confirming click, or a command button and a click on a marked
// target, or the cancel.
void Person::Act()
{
    const unsigned nation = GetGameHeader()->currentNation;
    const unsigned first = (nation - 1) * kPartiesPerNation;
    unsigned party = kNoParty;
    for (int tries = 0; tries < 12 && party == kNoParty; ++tries) {
        const unsigned id = first + random.Below(kPartiesPerNation);
        if (!IsLivePartyId(id))
            continue;
        const Party& p = GetPartyTable()[id];
        if (!IsHexOnMap(p.x, p.y))
            continue;
        // The picker's choice: the cursor on the party's hex, then the party.
        GameMapView()->SetCursorHex(p.x, p.y, 0);
        GameMapView()->SetCursorParty(id);
        if (SelectParty(id, p.x, p.y)) {
            CalcPartyMoveRangeAt(id, p.x, p.y);
            party = id;
        }
    }
    if (party == kNoParty)
        return;
    ++counts.selections;
    const int sx = gSelection.startX, sy = gSelection.startY;
    TracePerson("select", party, sx << 8 | sy, 0);
    if (random.Below(10) == 0) {
        CancelAll();
        return;
    }
    // A reachable hex nearby, or (now and then) none: the commands at the
    // start hex.
    if (random.Below(4) != 0) {
        int hexes[2][64];
        int count = 0;
        for (int tries = 0; tries < 400 && count < 64; ++tries) {
            const int x = sx + static_cast<int>(random.Below(17)) - 8;
            const int y = sy + static_cast<int>(random.Below(17)) - 8;
            if (IsHexOnMap(x, y) && (x != sx || y != sy) && IsHexReachable(x, y)) {
                hexes[0][count] = x;
                hexes[1][count] = y;
                ++count;
            }
        }
        if (count > 0) {
            uint32_t pick = random.Below(static_cast<uint32_t>(count));
            // Mostly towards the nearest enemy party, as a person seeks battle.
            if (random.Below(3) != 0) {
                int best = 1 << 30;
                for (int i = 0; i < count; ++i) {
                    const int d =
                        DistanceToEnemy(hexes[0][i], hexes[1][i], GetGameHeader()->currentNation);
                    if (d < best) {
                        best = d;
                        pick = static_cast<uint32_t>(i);
                    }
                }
            }
            ++counts.moves;
            TracePerson("destination", party, hexes[0][pick] << 8 | hexes[1][pick], 0);
            Click(hexes[0][pick], hexes[1][pick]);
            // Only an ambush ends the order at the destination click.
            if (gSelection.moveState == kMoveStateNone && !GetGameOverFlag())
                ++counts.ambushes;
        }
    }
    if (GetGameOverFlag() || gSelection.moveState == kMoveStateNone)
        return;
    // The command window: an enabled button now and then, else the
    // confirming click on the hex where the party stands.
    UpdateCommandButtons();
    int enabled[kCommandButtonCount - 1];
    int buttons = 0;
    for (int i = 0; i < kCommandButtonCount - 1; ++i)
        if (GetCommandButtonState(i) == kButtonEnabled)
            enabled[buttons++] = kCommandButtonFirstId + i;
    const int cx = gSelection.currentX, cy = gSelection.currentY;
    if (buttons > 0 && random.Below(3) != 0) {
        int id = enabled[random.Below(static_cast<uint32_t>(buttons))];
        if (GetCommandButtonState(0) == kButtonEnabled && random.Below(5) != 0)
            id = kCommandButtonBattle;
        ++counts.buttons;
        TracePerson("button", party, static_cast<unsigned>(id), 0);
        RunCommandButton(id);
        if (GetGameOverFlag() || gSelection.moveState == kMoveStateNone)
            return;
        if (id == kCommandButtonBattle || id == kCommandButtonMerge) {
            // A click on a marked target (the marks the search put down).
            int targets[2][64];
            int count = 0;
            for (int y = cy - 10; y <= cy + 10; ++y)
                for (int x = cx - 10; x <= cx + 10; ++x)
                    if (IsHexOnMap(x, y) && HasTargetMark(x, y) && count < 64) {
                        targets[0][count] = x;
                        targets[1][count] = y;
                        ++count;
                    }
            if (count > 0) {
                const uint32_t pick = random.Below(static_cast<uint32_t>(count));
                ++counts.targets;
                TracePerson("target", party, targets[0][pick] << 8 | targets[1][pick], 0);
                Click(targets[0][pick], targets[1][pick]);
            }
        } else {
            Click(cx, cy);
        }
    } else {
        TracePerson("confirm", party, cx << 8 | cy, 0);
        Click(cx, cy);
    }
    if (!GetGameOverFlag())
        CancelAll();
}

// The production dialog on a building of the nation chosen by a click:
// candidates of one of its lists added while funds and places last, then OK
// (or cancel, which gives the funds back).
void Person::Produce()
{
    const unsigned nation = GetGameHeader()->currentNation;
    unsigned sites[kBuildingCount];
    int count = 0;
    for (unsigned b = 0; b < static_cast<unsigned>(kBuildingCount); ++b) {
        const Building& site = GetBuildingTable()[b];
        if (site.owner == nation && site.capacity > 0 && IsHexOnMap(site.x, site.y))
            sites[count++] = b;
    }
    if (count == 0)
        return;
    const Building& site = GetBuildingTable()[sites[random.Below(static_cast<uint32_t>(count))]];
    cursorSet = true;
    cursorX = site.x;
    cursorY = site.y;
    GameMapView()->SetCursorHex(site.x, site.y, 0);
    if (CheckCursorBuildingForProduction() != 1) {
        cursorSet = false;
        return;
    }
    const unsigned building = GetProductionBuilding();
    int lists[3];
    int listCount = 0;
    for (int list = 0; list < 3; ++list)
        if (site.productionMask & (1u << list))
            lists[listCount++] = list;
    if (listCount == 0) {
        cursorSet = false;
        return;
    }
    static ProductionOrder candidates[kProductionCandidateCapacity];
    ProductionOrder orders[kBuildingPartySlots];
    std::memset(orders, 0xFF, sizeof orders);
    std::memset(candidates, 0xFF, sizeof candidates);
    const int list = lists[random.Below(static_cast<uint32_t>(listCount))];
    const int nationIndex = static_cast<int>(nation) - 1;
    const int candidateCount = PrepareProductionLists(list, candidates, orders, nationIndex);
    const int places =
        site.capacity > kBuildingPartySlots ? int{kBuildingPartySlots} : int{site.capacity};
    int orderCount = 0;
    for (int i = 0; i < places; ++i)
        orderCount += orders[i].id != kNoParty ? 1 : 0;
    const int partyCount = CountNationParties(nationIndex) - orderCount;
    // As the dialog: the list keeps its own balance; the nation's funds
    // change only when OK has the command pay for each order.
    const Nation& n = GetNationTable()[nation - 1];
    uint32_t balance = n.funds;
    const uint8_t rate = n.marketRate;
    const uint32_t wanted = 1 + random.Below(3);
    uint32_t added = 0;
    for (int tries = 0; tries < 8 && added < wanted && candidateCount > 0; ++tries) {
        const int total = partyCount + orderCount;
        if (total >= GetGameHeader()->partyLimit || total >= kPartiesPerNation ||
            orderCount >= places)
            break;
        const int row = static_cast<int>(random.Below(static_cast<uint32_t>(candidateCount)));
        if (candidates[row].id >= kWeaponSlots)
            continue;
        const int32_t cost = GetProductionCost(GetWeaponTable()[candidates[row].id].price, rate);
        if (cost < 0 || static_cast<uint32_t>(cost) > balance)
            continue;
        if (!AddProductionOrder(orders, candidates, row, places))
            continue;
        balance -= static_cast<uint32_t>(cost);
        ++orderCount;
        ++added;
    }
    if (added > 0 && random.Below(6) == 0) {
        TracePerson("production-cancel", building, added, 0); // nothing paid
    } else if (added > 0) {
        ++counts.productions;
        const int made = ProduceParties(orders, nation, places);
        TracePerson("production", building, added, static_cast<unsigned>(made));
    }
    cursorSet = false;
}

// A label stuck on one of the nation's parties or buildings, or removed.
void Person::ChangeLabel()
{
    const unsigned nation = GetGameHeader()->currentNation;
    const unsigned group = nation - 1;
    const uint32_t kind = random.Below(3);
    const unsigned slot = MakeLabelSlot(group, kind, random.Below(4));
    char comment[kLabelCommentBytes];
    std::snprintf(comment, sizeof comment, "P%u-%u", nation, random.Below(1000));
    int changed = 0;
    if (kind == kLabelKindParty || (kind == kLabelKindVictory && random.Below(2))) {
        unsigned party = kNoParty;
        for (int tries = 0; tries < 12 && party == kNoParty; ++tries) {
            const unsigned id = group * kPartiesPerNation + random.Below(kPartiesPerNation);
            if (IsLivePartyId(id))
                party = id;
        }
        if (random.Below(4) == 0)
            party = kNoParty; // removal
        changed = StickPartyLabel(slot, party, comment);
        TracePerson("party-label", slot, party, static_cast<unsigned>(changed));
    } else {
        unsigned building = kNoBuilding;
        for (int tries = 0; tries < 40 && building == kNoBuilding; ++tries) {
            const unsigned b = random.Below(kBuildingCount);
            if (GetBuildingTable()[b].owner == nation)
                building = b;
        }
        if (random.Below(4) == 0) {
            changed = StickBuildingLabel(slot, kNoBuilding, comment, 0, nullptr, 0);
        } else if (building != kNoBuilding) {
            changed = StickBuildingLabel(slot, building, comment, 0, nullptr, 0);
        } else {
            const LabelHex hex = {static_cast<uint8_t>(random.Below(kMapSize)),
                                  static_cast<uint8_t>(random.Below(kMapSize))};
            changed = StickBuildingLabel(slot, kNoBuilding, comment,
                                         GetMapHex(hex.x, hex.y)->terrain, &hex, 0);
        }
        TracePerson("hex-label", slot, building, static_cast<unsigned>(changed));
    }
    counts.labels += changed ? 1 : 0;
}

bool Person::Step()
{
    if (!IsActingHere() || GetGameOverFlag())
        return false;
    // What keeps a person's clicks and the end-phase command away: the
    // computer acting, the network's wait and (on the host, which runs the
    // phases) a turn step still to run. A guest's pending flag only asks for
    // the network idle step.
    const bool host = gNetPlayHooks.IsSessionHost() != 0;
    if (IsTurnStepRunning() || (host && IsTurnStepPending()) || GetComputerActingFlag() ||
        (gNetPlayHooks.IsNetWaiting && gNetPlayHooks.IsNetWaiting()))
        return false;
    const GameHeader* h = GetGameHeader();
    if (h->phase != kPhaseAction && h->phase != kPhaseProduction)
        return false;
    const uint32_t key = static_cast<uint32_t>(h->turn) << 16 | h->currentNation << 8 | h->phase;
    if (key == endedKey_)
        return false; // the end of this phase is on its way to the host
    if (key != key_) {
        key_ = key;
        budget_ = h->phase == kPhaseAction ? random.Below(9) : random.Below(3);
        labelled_ = false;
    }
    if (budget_ > 0) {
        --budget_;
        if (h->phase == kPhaseAction)
            Act();
        else
            Produce();
        return true;
    }
    if (h->phase == kPhaseAction && !labelled_) {
        labelled_ = true;
        if (random.Below(3) == 0) {
            ChangeLabel();
            return true;
        }
    }
    CancelAll();
    endedKey_ = key;
    ++counts.phases;
    TracePerson("end-phase", h->phase, 0, 0);
    if (h->phase == kPhaseAction)
        EndActionPhase();
    else
        EndTurnPhase();
    return true;
}

class PlayNode;
PlayNode* gNode = nullptr;

// What network play shows: report lines. The player-left window "times out"
// at once after the hand-over.
class ReportNetUi : public NetUiPort {
public:
    void ShowNetBox(const char* text, const char*) override { Report("box text=%s", text); }
    void ShowNetMessageWindow(const char*, const char*, uint32_t ms,
                              NetCloseCallback onClose) override
    {
        Report("message ms=%u closes=%d", ms, onClose != nullptr);
        pendingClose = onClose;
    }
    void ReportTransferFailure(uint16_t kind) override { Report("error transfer kind=%u", kind); }
    void CloseGameWindow() override { closeGame = true; }

    NetCloseCallback pendingClose = nullptr;
    bool closeGame = false;
};

// The headless game: every box answers OK, the replenish question yes, the
// computer refuses to surrender (the victory-label check is the game's own,
// its boxes answer OK as the others). Message 1135
// marks the turn step pending for the network idle step, as the main frame
// does in a network game; a production goes to the other machines.
class HeadlessUi : public GameUiPort {
public:
    int ShowMessageBox(const char*, const char*, unsigned, int) override { return kIdOk; }
    int ErrorMessageBox(int, const char*) override { return kIdOk; }
    int WarningMessageBox(int, const char*, const char*) override { return kIdOk; }
    int ConfirmMessageBox(int, const char*) override { return kIdOk; }
    void StartNextTurn() override { SetTurnStepPending(true); }
    void NotifyGameOver() override;
    int ShowReplenish(int, const ReplenishRequest*) override
    {
        if (!gPerson.IsActingHere())
            return 1;
        ++gPerson.counts.replenish;
        return gPerson.random.Below(4) != 0;
    }
    int ShowBattlePrediction(unsigned, unsigned, const BattleResult*, const BattleResult*) override
    {
        if (!gPerson.IsActingHere())
            return 1;
        ++gPerson.counts.predictions;
        const int fight = gPerson.random.Below(5) != 0;
        gPerson.counts.refusals += fight ? 0 : 1;
        return fight;
    }
    // The carrier chooser: one of the carriers the party may board, or none.
    unsigned ChooseCarrier(unsigned party) override
    {
        if (!gPerson.IsActingHere())
            return 255;
        unsigned carriers[kPartyCount];
        uint32_t count = 0;
        for (unsigned id = 0; id < static_cast<unsigned>(kPartyCount); ++id)
            if (id != party && IsLivePartyId(id) && CanBoardCarrier(party, id))
                carriers[count++] = id;
        ++gPerson.counts.carriers;
        const uint32_t pick = gPerson.random.Below(count + 1);
        return pick < count ? carriers[pick] : 255;
    }
    void SetCursorHex(int x, int y, int) override
    {
        cursorX = x;
        cursorY = y;
    }
    int GetMapCursorHex(int* x, int* y) override
    {
        if (!gPerson.cursorSet)
            return 0;
        *x = cursorX;
        *y = cursorY;
        return 1;
    }
    int ShowVictoryLabelBroken(int, unsigned) override { return 1; }
    int ShowOccupationDialog(int, const Building*, unsigned) override { return 1; }
    // A person may surrender; the computer refuses.
    int ShowSurrender(int, unsigned, unsigned) override
    {
        if (!gPerson.IsActingHere())
            return 0;
        ++gPerson.counts.surrenders;
        return gPerson.random.Below(3) == 0;
    }
    int SaveGameCommand(int) override { return 1; }
    void SetSelectedFilePath(const char* path) override { selected = path ? path : ""; }
    const char* GetSelectedFilePath() override { return selected.c_str(); }
    int BuildMapImages(const char*, int) override { return 1; }

    std::string selected;
    int cursorX = 0, cursorY = 0;
};

// Per machine and deterministic: seconds from the seed, the slot and a count.
uint32_t gClockBase = 0;
uint32_t gClockCalls = 0;
uint32_t MachineBattleClock()
{
    return gClockBase + 7919u * gClockCalls++;
}

// While it lives, the header's viewing nation (which side this machine's map
// shows, different on every machine) stands at 0, so that the game's hashes
// and dumps compare only what every machine must hold alike.
class HashedGame {
public:
    HashedGame() : kept_(GetGameHeader()->viewingNation) { GetGameHeader()->viewingNation = 0; }
    ~HashedGame() { GetGameHeader()->viewingNation = kept_; }
    HashedGame(const HashedGame&) = delete;
    HashedGame& operator=(const HashedGame&) = delete;

private:
    uint8_t kept_;
};

// FNV-1a over eight bytes at a time (then the bytes left): every machine
// hashes its tables at every nation's turn, so the hash costs an eighth of
// the byte-wise one.
uint64_t HashTable(const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint64_t hash = 14695981039346656037ull;
    size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + at, sizeof word);
        hash = (hash ^ word) * 1099511628211ull;
    }
    return HashBytesFnv1a(hash, bytes + at, size - at);
}

// The state hash of the tables every machine must hold alike, and each
// table's own hash, so that a difference names its table: one pass over the
// tables (the value is the hash of the tables' hashes, compared only between
// the nodes).
struct StateHashes {
    uint64_t value = 0;
    std::string tables;
};

StateHashes HashTables()
{
    const HashedGame hashed;
    const uint64_t parts[] = {
        HashTable(GetGameHeader(), sizeof(GameHeader)),
        HashTable(GetBuildingTable(), sizeof(Building) * kBuildingCount),
        HashTable(GetNationTable(), sizeof(Nation) * kNationCount),
        HashTable(GetMapHexTable(), sizeof(MapHex) * kHexCount),
        HashTable(GetPartyTable(), sizeof(Party) * kPartyCount),
        HashTable(GetLabelTable(), sizeof(Label) * kLabelCount),
        HashTable(GetMapLabelTable(), sizeof(MapLabel) * kMapLabelCount),
        HashTable(GetWarRecordTable(), sizeof(WarRecord) * kNationCount * kWarRecordTurns),
    };
    StateHashes out;
    out.value = HashTable(parts, sizeof parts);
    for (uint64_t part : parts) {
        char text[20];
        std::snprintf(text, sizeof text, "%s%08x", out.tables.empty() ? "" : ",",
                      static_cast<uint32_t>(part ^ (part >> 32)));
        out.tables += text;
    }
    return out;
}

// The tables as they are hashed, each as a 16-byte name, its record size and
// count (u32 each) and its bytes: written at the end of the game as
// "final.bin" in the node's folder, and with --dumps 1 also at every hash
// point as "turn-T-N.bin", for the script to name the differing fields.
void DumpTables(const std::string& path)
{
    struct Table {
        const char* name;
        const void* data;
        size_t recordSize;
        size_t count;
    };
    const Table tables[] = {
        {"header", GetGameHeader(), sizeof(GameHeader), 1},
        {"buildings", GetBuildingTable(), sizeof(Building), kBuildingCount},
        {"nations", GetNationTable(), sizeof(Nation), kNationCount},
        {"hexes", GetMapHexTable(), sizeof(MapHex), kHexCount},
        {"parties", GetPartyTable(), sizeof(Party), kPartyCount},
        {"labels", GetLabelTable(), sizeof(Label), kLabelCount},
        {"map-labels", GetMapLabelTable(), sizeof(MapLabel), kMapLabelCount},
        {"war-records", GetWarRecordTable(), sizeof(WarRecord),
         static_cast<size_t>(kNationCount) * kWarRecordTurns},
    };
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    const HashedGame hashed;
    for (const Table& table : tables) {
        char name[16] = {};
        std::snprintf(name, sizeof name, "%s", table.name);
        const uint32_t sizes[2] = {static_cast<uint32_t>(table.recordSize),
                                   static_cast<uint32_t>(table.count)};
        std::fwrite(name, 1, sizeof name, file);
        std::fwrite(sizes, sizeof sizes[0], 2, file);
        std::fwrite(table.data, table.recordSize, table.count, file);
    }
    std::fclose(file);
}

bool TakesPartInGame(const Nation& n)
{
    return n.controller != kControllerAbsent && n.controller != kControllerNotParticipating;
}

// The k-th (0-based) nation that takes part, 1 to 4; 0 when there is none.
uint32_t NthTakingPart(uint32_t k)
{
    const Nation* nations = GetNationTable();
    for (uint32_t i = 0; i < kNationCount; ++i) {
        if (!TakesPartInGame(nations[i]))
            continue;
        if (k-- == 0)
            return i + 1;
    }
    return 0;
}

uint32_t CountTakingPart()
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < kNationCount; ++i)
        count += TakesPartInGame(GetNationTable()[i]) ? 1 : 0;
    return count;
}

bool EndsWith(const std::string& text, const char* tail)
{
    const size_t n = std::strlen(tail);
    if (text.size() < n)
        return false;
    std::string end = text.substr(text.size() - n);
    for (char& c : end)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return end == tail;
}

class PlayNode {
public:
    explicit PlayNode(const PlayOptions& options) : options_(options), sink_(&queue_) {}

    bool Prepare();
    bool Start();
    int Run();

    // Hooks of the game.
    void OnGameOver();
    void OnPhaseSent(uint8_t nationByte, uint8_t phase, uint8_t turn);
    void OnPhaseApplied();
    void OnNationSetupGuest(uint32_t choosingSlot, const NetGameSettings* settings);
    void OnNationSetupHost(uint32_t choosingSlot, const NetGameSettings* settings);
    void OnGameSettings(const NetGameSettings* settings);

private:
    enum Stage { kGather, kAwaitAck, kConditions, kPlaying, kEnded };

    bool Open();
    bool Host();
    bool Join();
    void OnNotify(Work* work);
    bool HoldLeave(Work* work);
    bool IsHeldLeaveDue() const;
    void ReportNotify(uint32_t wParam, const void* data);
    bool StepSetup();
    bool StepPlay();
    void SendSetupFile();
    void SetHostConditions();
    void ChooseOwnNation();
    void StartGameFromHost();
    void BeginPlay();
    void NationTurnStarted(unsigned nation, unsigned turn);
    void End(const char* reason);
    void Forge();
    void ReportNations();
    void CheatSetup(NationSetup* record);
    bool IsCheatDue();
    void Cheat();
    void CheatLabels(const std::vector<unsigned>& others);
    void CheatMark(const char* what);
    void SendCheat(const char* kind, const std::string& fields, const char* note, int message,
                   const std::function<void()>& send);
    void SendCheatAction(const char* kind, const ActionResultRecord& record, const char* note);
    void SendCheatLabel(const char* kind, const LabelChangeRecord& record, const char* note);
    template <typename Send> void ForgeInOthersNames(Send& send, uint8_t* buffer, unsigned other);
    void SendRaw(DPID to, const void* data, size_t size);

    PlayOptions options_;
    WorkQueue queue_;
    QueueSink sink_;
    ReportNetUi netUi_;
    HeadlessUi ui_;
    OneLineView view_;
    NetGame game_;
    bool isHost_ = false;
    Stage stage_ = kGather;
    bool started_ = false; // the game was started (once only: a second start ends the node)
    bool quit_ = false;
    uint32_t ownSlot_ = 0;
    unsigned lastHashTurn_ = 0;
    unsigned lastHashNation_ = 0;
    unsigned nationTurns_ = 0;
    Clock::time_point firstHash_;
    Clock::time_point lastHash_;
    Clock::time_point lastProgress_ = Clock::now();
    uint32_t lastHeaderKey_ = 0;
    bool forged_ = false;
    uint32_t cheatKey_ = 0;   // turn and nation of the last phase cheated in
    int cheatCount_ = 0;      // cheats sent
    uint32_t cheatsDone_ = 0; // the kinds sent or given up (bits of CheatKind)
    uint32_t cheatSeedBase_ = 0;
    bool awaitLeave_ = false;   // --hold-leave: the host's play waits for a leave to come
    Work* heldLeave_ = nullptr; // --hold-leave: the leave kept back
    bool heldLeaveDone_ = false;
    unsigned heldLeaveAt_ = 0; // nation turns begun when it came
};

void HeadlessUi::NotifyGameOver()
{
    FinishGame();
    SetPhaseState(kPhaseStateNoGame);
    SetComputerActingFlag(false);
    if (gNode)
        gNode->OnGameOver();
}

// ---- the wrapped hooks ----

void (*gSendPhaseChange)(uint8_t, uint8_t, uint8_t) = nullptr;
int (*gSendUnitAction)(const PartyAction*) = nullptr;
void (*gSendLabel)(const LabelChangeRecord*, int) = nullptr;

void (*gSendProduction)(uint32_t, uint32_t, uint32_t) = nullptr;
void TraceSendProduction(uint32_t nation, uint32_t building, uint32_t weapon)
{
    Trace("send-production", nation, building, weapon);
    gSendProduction(nation, building, weapon);
}
int TraceSendUnitAction(const PartyAction* action)
{
    Trace("send-action", action->party, action->kind, action->destX << 8 | action->destY);
    return gSendUnitAction(action);
}

// A label change as it travels: kind (1 hex), slot, target.
void TraceLabel(const char* what, const LabelChangeRecord* record)
{
    Trace(what, record->slot, record->target, record->isHexLabel);
}
void TraceSendLabel(const LabelChangeRecord* record, int message)
{
    if (record)
        TraceLabel("send-label", record);
    gSendLabel(record, message);
}

// Keeps an entry in saved and, when it is set, puts the tracing one in its
// place.
template <typename Entry> void WrapEntry(Entry& entry, Entry& saved, Entry tracing)
{
    saved = entry;
    if (saved)
        entry = tracing;
}

// Wraps the synchronisation's senders with trace lines (the received changes
// are traced where the node dispatches them, DispatchObserved).
void InstallTraces()
{
    WrapEntry(gNetPlayHooks.SendLabelChange, gSendLabel, TraceSendLabel);
    WrapEntry(gNetPlayHooks.SendProduction, gSendProduction, TraceSendProduction);
    WrapEntry(gNetPlayHooks.SendNetUnitAction, gSendUnitAction, TraceSendUnitAction);
}

// ---- the watch: what a cheat's records did on this machine ----

// Runs a received change; inside a cheat's window, reports it with whether
// the game here changed and how many refusals the drop log gained.
template <typename Apply> void Audit(const char* message, const char* fields, Apply apply)
{
    if (!gCheatWindow) {
        apply();
        return;
    }
    const uint64_t before = HashTables().value;
    const uint32_t drops = NetSyncDroppedCount();
    apply();
    const uint64_t after = HashTables().value;
    Report("audit %s %s changed=%d sync=%u", message, fields, after != before ? 1 : 0,
           NetSyncDroppedCount() - drops);
}

std::string ResultFields(const ActionResultRecord* r)
{
    char text[160];
    std::snprintf(text, sizeof text,
                  "party=%u nation=%u mode=%u dest=%u,%u target=%u at=%u,%u seed=%u", r->party,
                  r->nation, r->commandMode, r->destX, r->destY, r->targetParty, r->targetX,
                  r->targetY, r->battleSeed);
    return text;
}

std::string LabelFields(const LabelChangeRecord* r)
{
    char text[96];
    std::snprintf(text, sizeof text, "slot=%u hex=%u target=%u at=%u,%u", r->slot, r->isHexLabel,
                  r->target, r->x, r->y);
    return text;
}

std::string ProductionFields(const NetProduction* p)
{
    char text[64];
    std::snprintf(text, sizeof text, "nation=%u building=%u weapon=%u", p->nation & 0xFF,
                  p->building & 0xFF, p->weapon & 0xFF);
    return text;
}

// The node's reaction to a hand-over: the object's own (DispatchNetNotify),
// with the traces (--trace 1) and audits (--watch 1) of the received changes
// around it and the hash after each phase change applied.
intptr_t DispatchObserved(NetGame& game, uint32_t wParam, const void* data)
{
    auto dispatch = [&] { return game.DispatchNetNotify(wParam, data); };
    const uint32_t id = NetNotifyId(wParam);
    if (game.IsStaleHandOver() || !IsNetSyncInstalled() || (!data && id != NETMSG_GAME_OVER))
        return dispatch();
    intptr_t result = 0;
    switch (id) {
    case NETMSG_PHASE_CHANGE: {
        const NetPhase* p = static_cast<const NetPhase*>(data);
        Trace("got-phase", p->nationByte, p->phase, p->turn);
        result = dispatch();
        if (gNode)
            gNode->OnPhaseApplied();
        return result;
    }
    case NETMSG_GAME_OVER:
        Trace("got-gameover", GetGameOverFlag() ? 1 : 0, 0, 0);
        return dispatch();
    case NETMSG_ACTION_RESULT:
    case NETMSG_ACTION_RESULT_TO_HOST: {
        const ActionResultRecord* r = static_cast<const ActionResultRecord*>(data);
        const bool host = id == NETMSG_ACTION_RESULT_TO_HOST;
        Audit(host ? "msg=39" : "msg=38", ResultFields(r).c_str(), [&] {
            Trace(host ? "got-result-host" : "got-result", r->party, r->commandMode,
                  r->destX << 8 | r->destY);
            result = dispatch();
            TraceParty(r->party);
        });
        return result;
    }
    case NETMSG_PRODUCTION:
    case NETMSG_PRODUCTION_TO_HOST: {
        const NetProduction* p = static_cast<const NetProduction*>(data);
        const bool host = id == NETMSG_PRODUCTION_TO_HOST;
        Audit(host ? "msg=41" : "msg=40", ProductionFields(p).c_str(), [&] {
            Trace(host ? "got-production-host" : "got-production", p->nation & 0xFF,
                  p->building & 0xFF, p->weapon & 0xFF);
            result = dispatch();
        });
        return result;
    }
    case NETMSG_UNIT_ACTION: {
        const PartyAction* a = static_cast<const PartyAction*>(data);
        char text[96];
        std::snprintf(text, sizeof text, "party=%u kind=%u target=%u,%u seed=%u", a->party, a->kind,
                      a->targetX, a->targetY, a->battleSeed);
        Audit("msg=42", text, [&] {
            Trace("got-action", a->party, a->kind, a->destX << 8 | a->destY);
            result = dispatch();
        });
        return result;
    }
    case NETMSG_LABEL_CHANGE:
    case NETMSG_LABEL_CHANGE_TO_HOST: {
        const LabelChangeRecord* r = static_cast<const LabelChangeRecord*>(data);
        const bool host = id == NETMSG_LABEL_CHANGE_TO_HOST;
        Audit(host ? "msg=44" : "msg=43", LabelFields(r).c_str(), [&] {
            TraceLabel(host ? "got-label-host" : "got-label", r);
            result = dispatch();
        });
        return result;
    }
    default:
        return dispatch();
    }
}

void SendPhaseChangeAndHash(uint8_t nationByte, uint8_t phase, uint8_t turn)
{
    Trace("send-phase", nationByte, phase, turn);
    gSendPhaseChange(nationByte, phase, turn);
    if (gNode)
        gNode->OnPhaseSent(nationByte, phase, turn);
}

void NationSetupGuest(uint32_t choosingSlot, const NetGameSettings* settings)
{
    gNode->OnNationSetupGuest(choosingSlot, settings);
}

void NationSetupHost(uint32_t choosingSlot, const NetGameSettings* settings)
{
    gNode->OnNationSetupHost(choosingSlot, settings);
}

// A chat line (the forger's markers) with the drop count at its arrival.
void ReportChatLine(const NetChat* chat)
{
    char text[kNetChatTextBytes + 1] = {};
    std::memcpy(text, chat->text, kNetChatTextBytes);
    Report("chat text=%s dropped=%u", text,
           gNetGame ? gNetGame->DroppedMessageCount() + NetSyncDroppedCount() : 0u);
    if (!gWatch)
        return;
    const char* mark = std::strstr(text, "cheat-");
    if (!mark)
        return;
    // The game as this machine holds it at the cheater's mark, and the drops
    // so far: what the records between two marks changed and how often they
    // were refused here.
    const StateHashes hashes = HashTables();
    Report("cheatmark text=%s net=%u sync=%u value=%016llx tables=%s", mark,
           gNetGame ? gNetGame->DroppedMessageCount() : 0u, NetSyncDroppedCount(),
           static_cast<unsigned long long>(hashes.value), hashes.tables.c_str());
    if (std::strncmp(mark, "cheat-begin-", 12) == 0)
        gCheatWindow = true;
    else if (std::strncmp(mark, "cheat-end-", 10) == 0)
        gCheatWindow = false;
}

void GameSettings(const NetGameSettings* settings, uint32_t)
{
    gNode->OnGameSettings(settings);
}

// ---- start ----

bool PlayNode::Prepare()
{
    const std::string folder = PrepareNodeFolder(options_.folder, options_.tables);
    if (AllocGameData() != 1) {
        Report("end reason=error alloc");
        return false;
    }
    SetBuiltinResourceFolder(folder.c_str());
    SetProgramFolder(folder.c_str());
    SetGameUi(&ui_);
    if (LoadWeaponAndThinkTables() != 1 || LoadProductionTable() != 1) {
        Report("end reason=error tables");
        return false;
    }
    InstallGameRules();
    if (const char* missing = FindMissingGameRule()) {
        Report("end reason=error rule-missing %s", missing);
        return false;
    }
    ResetGameRuleState();
    SetFrameRunning(true);
    SeedGameRandom(options_.seed);
    gGetBattleClockSeconds = MachineBattleClock;
    std::remove((folder + "temp.qem").c_str());
    SetTransferAcknowledged(0);
    return true;
}

bool PlayNode::Start()
{
    isHost_ = options_.mode == "host";
    if (options_.port >= 0)
        SetSocketNetPort(static_cast<uint16_t>(options_.port));
    if (!options_.address.empty())
        SetSocketNetAddress(options_.address.c_str());
    InstallSocketDirectPlay();
    sink_.SetMainThread(&game_);
    game_.SetNetNotify(&sink_);
    game_.SetNetUiPort(&netUi_);
    InstallNetPlayHooks();
    InstallNetSync();
    gSendPhaseChange = gNetPlayHooks.SendNetPhaseChange;
    gNetPlayHooks.SendNetPhaseChange = SendPhaseChangeAndHash;
    gNetNotifyHandlers.OnNetNationSetupGuest = NationSetupGuest;
    gNetNotifyHandlers.OnNetNationSetupHost = NationSetupHost;
    gNetNotifyHandlers.OnNetGameSettings = GameSettings;
    gNetNotifyHandlers.AddChatLine = ReportChatLine;
    gTrace = options_.trace;
    if (gTrace)
        InstallTraces();
    gWatch = options_.watch;
    // As the file menu's network commands: out of any local game first.
    ResetToLocalGame();
    SetLocalGame(0);
    if (!Open())
        return false;
    return isHost_ ? Host() : Join();
}

bool PlayNode::Open()
{
    NetResult result = DP_OK;
    if (const char* failed = OpenNodeSession(&game_, options_.player.c_str(), &result)) {
        Report("end reason=error %s result=%08x", failed, static_cast<uint32_t>(result));
        return false;
    }
    return true;
}

bool PlayNode::Host()
{
    game_.SetChatPace({options_.chatBurst, kChatPersonPace.intervalMs});
    if (game_.HostNetSession(kNetMaxPlayers, "Battle") != 1) {
        Report("end reason=error host");
        return false;
    }
    ownSlot_ = 0;
    Report("hosting port=%u", SocketHostPort(game_.GetNetDirectPlayLink()->directPlay));
    stage_ = kGather;
    return true;
}

bool PlayNode::Join()
{
    DpSessionDesc found = {};
    if (const char* failed = JoinFirstNetSession(&game_, &view_, options_.searchMs, &found)) {
        Report("end reason=error %s", failed);
        return false;
    }
    Report("joined session=%s", found.sessionName);
    stage_ = kGather;
    return true;
}

// ---- the main loop ----

int PlayNode::Run()
{
    std::thread input([this] { queue_.PushInputLines(stdin); });
    input.detach(); // blocked in fgets until the input ends; _Exit ends it
    while (!quit_) {
        bool busy = false;
        while (Work* work = queue_.Next(false, 0)) {
            busy = true;
            if (work->kind == Work::kNotify) {
                if (!HoldLeave(work))
                    OnNotify(work);
                continue;
            }
            if (work->kind == Work::kEndOfInput || work->line == "quit")
                quit_ = true;
            delete work;
        }
        if (quit_)
            break;
        if (stage_ == kPlaying && !awaitLeave_)
            busy = StepPlay() || busy;
        else if (stage_ != kEnded)
            busy = StepSetup() || busy;
        if (heldLeave_ && (stage_ != kPlaying || IsHeldLeaveDue())) {
            Work* work = heldLeave_;
            heldLeave_ = nullptr;
            Report("leave taken nation-turns=%u waiting=%d", nationTurns_,
                   gNetPlayHooks.IsNetWaiting() ? 1 : 0);
            OnNotify(work);
            busy = true;
        }
        if (netUi_.closeGame && stage_ != kEnded)
            End("closed");
        if (stage_ != kEnded &&
            Clock::now() - lastProgress_ > std::chrono::milliseconds(options_.stallMs)) {
            End("stall");
        }
        // Idle: everything that moves the game arrives as a piece of work
        // (a notification or a line), so the loop sleeps until one comes;
        // the limit only lets the stall check run.
        if (!busy) {
            if (Work* work = queue_.Next(false, kIdleWaitMs)) {
                if (work->kind == Work::kNotify) {
                    if (!HoldLeave(work))
                        OnNotify(work);
                } else {
                    if (work->kind == Work::kEndOfInput || work->line == "quit")
                        quit_ = true;
                    delete work;
                }
            }
        }
    }
    if (stage_ != kEnded)
        End("quit");
    if (Work* work = heldLeave_) {
        heldLeave_ = nullptr;
        OnNotify(work);
    }
    if (game_.NetGetSessionState() != kNetStateClosed)
        game_.SendDisconnect();
    game_.CloseNetSession();
    while (game_.ReapReceiveThreads() != 0) {
        Work* work = queue_.Next(false, 10);
        if (work && work->kind == Work::kNotify)
            OnNotify(work);
        else
            delete work;
    }
    Report("closed");
    fflush(stdout);
    _Exit(0);
}

// --hold-leave T: at the start of its own nation's turn T the host's play
// waits (the loop takes every other notification meanwhile) until a guest's
// leave comes; the loop keeps that back (its receive thread waits for it)
// while the host plays on, until it has begun the next nation's turn, or
// waits for another machine (whose messages the receive thread must take).
bool PlayNode::HoldLeave(Work* work)
{
    if (options_.holdLeave <= 0 || !isHost_ || stage_ != kPlaying || heldLeave_ || heldLeaveDone_ ||
        NetNotifyId(work->wParam) != KVCMSG_DISCCONECT)
        return false;
    heldLeave_ = work;
    heldLeaveDone_ = true;
    awaitLeave_ = false;
    heldLeaveAt_ = nationTurns_;
    Report("leave held slot=%u nation-turns=%u", NetNotifyParam(work->wParam), nationTurns_);
    return true;
}

bool PlayNode::IsHeldLeaveDue() const
{
    return nationTurns_ > heldLeaveAt_ || gNetPlayHooks.IsNetWaiting();
}

void PlayNode::OnNotify(Work* work)
{
    lastProgress_ = Clock::now();
    ReportNotify(work->wParam, work->data);
    const intptr_t result = DispatchObserved(game_, work->wParam, work->data);
    queue_.Finish(work, result);
    if (NetCloseCallback close = netUi_.pendingClose) {
        netUi_.pendingClose = nullptr;
        close();
        Report("session closed");
        if (stage_ != kEnded)
            End("closed");
    }
}

void PlayNode::ReportNotify(uint32_t wParam, const void* data)
{
    const uint32_t param = NetNotifyParam(wParam);
    switch (NetNotifyId(wParam)) {
    case KVCMSG_SETSLOTID:
        ownSlot_ = game_.GetOwnPlayerIndex();
        Report("welcome slot=%u", ownSlot_);
        break;
    case KVCMSG_DISCCONECT:
        Report("left slot=%u server=%u", param,
               static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)));
        break;
    case KVCMSG_SESSION_LOST:
        Report("sessionlost");
        break;
    case KVCMSG_SETSLOTDATA:
        if (isHost_ && stage_ == kGather && data) {
            const NetSlotData* slots = static_cast<const NetSlotData*>(data);
            unsigned used = 0;
            for (uint32_t slot = 0; slot < kNetSlotCount; ++slot)
                used += (slots->state[slot] & 0x0F) ? 1u : 0u;
            Report("slots used=%u", used);
        }
        break;
    case KVCMSG_NEXTGAMESETTING:
        Report("setup stage=conditions");
        break;
    case KVCMSG_APP_FILETRANSFER:
        if (param == kNetFileCompleteEvent)
            Report("setup stage=file-received");
        break;
    default:
        break;
    }
}

// ---- set-up ----

bool PlayNode::StepSetup()
{
    if (!isHost_)
        return false;
    if (stage_ == kGather) {
        if (game_.CountOccupiedSlots() < static_cast<uint32_t>(options_.guests) + 1)
            return false;
        Report("setup stage=gathered players=%u", game_.CountOccupiedSlots());
        const NetResult closed = game_.SendNextMapSelect();
        if (closed != 0) {
            End("error mapselect");
            return true;
        }
        SendSetupFile();
        return true;
    }
    if (stage_ == kAwaitAck) {
        if (!IsTransferAcknowledged())
            return false;
        Report("setup stage=acknowledged");
        game_.SendNextGameSetting(); // pauses as the program does, then message 5
        SetNetStartKind(EndsWith(options_.map, ".qeg") ? 0 : 1);
        lastProgress_ = Clock::now();
        stage_ = kConditions;
        // The host chooses first: its own record and the conditions (7).
        SetHostConditions();
        ChooseOwnNation();
        NationSetup own = {};
        NetGameOptions conditions = {};
        BuildNetNationSetup(0, &own);
        BuildNetGameOptions(&conditions);
        if (game_.SetGameSettings(&conditions, &own) != 0) {
            End("error settings");
            return true;
        }
        if (options_.holdSetup && options_.guests > 0)
            queue_.WaitForNotify(KVCMSG_GAMESETTING_DONE, options_.stallMs);
        // As the conditions form decides: nobody is left to choose when no
        // slot after its own is taken. The session's choosing slot cannot
        // tell: the receive thread moves it on as soon as a guest's choice
        // arrives, before this loop has applied that choice (the game would
        // start without it here, and again once it is applied).
        uint32_t next = ownSlot_;
        game_.NextOccupiedSlot(&next);
        if (next == kNetNoSlot)
            StartGameFromHost();
        return true;
    }
    return false;
}

// The map or saved game as the map choice sends it: loaded into the host's
// tables from the image that goes out.
void PlayNode::SendSetupFile()
{
    const bool savedGame = EndsWith(options_.map, ".qeg");
    ui_.SetSelectedFilePath(options_.map.c_str());
    SetTransferAcknowledged(0);
    const int sent = savedGame ? game_.SendGameFile() : game_.SendMapFile();
    if (sent != 1) {
        End("error sendfile");
        return;
    }
    Report("setup stage=file-sent");
    stage_ = kAwaitAck;
    lastProgress_ = Clock::now();
}

// The conditions the host's dialog may set beside the map's: victory labels
// (on parties or on buildings) and an alliance of two nations.
void PlayNode::SetHostConditions()
{
    GameHeader* h = GetGameHeader();
    if (options_.victoryLabels > 0) {
        h->victoryLabels = 1;
        h->victoryLabelTarget = options_.victoryLabels == 2 ? 1 : 0;
    }
    unsigned a = 0, b = 0;
    if (std::sscanf(options_.ally.c_str(), "%u,%u", &a, &b) == 2 && IsNationNumber(a) &&
        IsNationNumber(b) && a != b) {
        Nation* nations = GetNationTable();
        nations[a - 1].allianceMask =
            static_cast<uint8_t>(nations[a - 1].allianceMask | 1u << (b - 1));
        nations[b - 1].allianceMask =
            static_cast<uint8_t>(nations[b - 1].allianceMask | 1u << (a - 1));
    }
    if (options_.victoryLabels > 0 || !options_.ally.empty())
        Report("setup stage=conditions-set victory=%u on-buildings=%u ally=%s", h->victoryLabels,
               h->victoryLabelTarget, options_.ally.c_str());
}

// This machine's slot takes the slot-th nation that takes part.
void PlayNode::ChooseOwnNation()
{
    const uint32_t nation = NthTakingPart(ownSlot_);
    if (nation == 0) {
        Report("setup stage=no-nation slot=%u", ownSlot_);
        return;
    }
    GetNationTable()[nation - 1].controller = static_cast<uint8_t>(kControllerNetwork + ownSlot_);
    Report("setup stage=chosen slot=%u nation=%u", ownSlot_, nation);
}

// Message 7 on a guest: the records and conditions so far; on its turn the
// guest chooses and answers with message 8.
void PlayNode::OnNationSetupGuest(uint32_t choosingSlot, const NetGameSettings* settings)
{
    if (!settings || isHost_)
        return;
    stage_ = kConditions;
    ApplyNetSetupRecords(*settings);
    ApplyNetGameOptions(settings->options);
    ApplyNetAllianceMasks(settings->options);
    if (choosingSlot != ownSlot_)
        return;
    ChooseOwnNation();
    NationSetup own = {};
    if (!BuildNetNationSetup(ownSlot_, &own)) {
        End("error no-record");
        return;
    }
    if (options_.cheatAtTurn > 0)
        CheatSetup(&own);
    if (game_.SendNationSetup(own) != 0)
        End("error send-setup");
}

// Message 8 on the host: a guest's record; when everybody has chosen, the
// host starts the game.
void PlayNode::OnNationSetupHost(uint32_t choosingSlot, const NetGameSettings* settings)
{
    if (!settings || !isHost_)
        return;
    ApplyNetSetupRecords(*settings);
    if (choosingSlot == kNetNoSlot)
        StartGameFromHost();
}

void PlayNode::StartGameFromHost()
{
    if (started_) {
        End("error started-twice");
        return;
    }
    NetGameSettings next = *game_.GetNetGameSettings();
    next.choosingSlot = kNetNoSlot;
    if (options_.turnLimit > 0 && options_.turnLimit <= 100)
        GetGameHeader()->turnLimit = static_cast<uint8_t>(options_.turnLimit);
    BuildNetGameOptions(&next.options);
    if (game_.SendGameSettingNext(next, options_.seed) != 0) {
        End("error settings-next");
        return;
    }
    ApplyOwnNetGameSettings(next);
    BeginPlay();
}

// Message 9 on a guest.
void PlayNode::OnGameSettings(const NetGameSettings* settings)
{
    if (!settings || isHost_)
        return;
    if (started_) {
        End("error started-twice");
        return;
    }
    ApplyNetGameSettings(*settings);
    BeginPlay();
}

void PlayNode::BeginPlay()
{
    started_ = true;
    SeedGameRandom(options_.seed);
    gClockBase = options_.seed * 1000003u + ownSlot_ * 100003u;
    gClockCalls = 0;
    ResetPercentileSequence();
    StartNetworkGame();
    for (uint32_t slot : options_.people)
        gPerson.active = gPerson.active || slot == ownSlot_;
    gPerson.random.Seed(static_cast<uint64_t>(options_.seed) << 8 | ownSlot_);
    // The own nation goes to the computer player, as the delegate command
    // hands it over, unless a person plays it here. The flag's toggle answers
    // only in a local game, so it is set with the local word up for the
    // moment of the toggle.
    if (gPerson.active) {
        if (GetDelegateFlag())
            ToggleDelegateFlag();
    } else if (!GetDelegateFlag())
        ToggleDelegateFlag();
    if (!gPerson.active && !GetDelegateFlag()) {
        SetLocalGame(1);
        ToggleDelegateFlag();
        SetLocalGame(0);
    }
    const unsigned own = GetOwnNetworkNation();
    Report("started slot=%u nation=%u delegate=%d taking-part=%u person=%d", ownSlot_,
           own < kNationCount ? own + 1 : 0u, GetDelegateFlag() ? 1 : 0, CountTakingPart(),
           gPerson.active ? 1 : 0);
    if (gWatch)
        ReportNations();
    stage_ = kPlaying;
    lastProgress_ = Clock::now();
}

// Every nation's controller, funds, production type and lists as the game
// starts (what the nation records of the set-up gave).
void PlayNode::ReportNations()
{
    for (unsigned i = 0; i < kNationCount; ++i) {
        const Nation& n = GetNationTable()[i];
        std::string lists;
        for (int list = 0; list < 3; ++list)
            for (int k = 0; k < kProductionListLength; ++k) {
                char text[4];
                std::snprintf(text, sizeof text, "%02x", n.productionLists[list][k]);
                lists += text;
            }
        Report("nation n=%u controller=%u alliance=%u funds=%u type=%u lists=%s", i + 1,
               n.controller, n.allianceMask, n.funds, n.productionType, lists.c_str());
    }
}

// ---- play ----

bool PlayNode::StepPlay()
{
    if (IsCheatDue())
        Cheat();
    const bool stepBusy = RunNetIdleStep() != 0;
    const bool personBusy = gPerson.Step();
    const GameHeader* h = GetGameHeader();
    const uint32_t key = h->turn << 16 | h->currentNation << 8 | h->phase;
    if (key != lastHeaderKey_) {
        lastHeaderKey_ = key;
        lastProgress_ = Clock::now();
    }
    return personBusy || stepBusy;
}

// The host: a phase change sent from the turn step, after the phase ran.
void PlayNode::OnPhaseSent(uint8_t nationByte, uint8_t phase, uint8_t turn)
{
    if (stage_ != kPlaying || phase != kPhaseTurnStart || turn == 0 || !IsTurnStepRunning())
        return;
    NationTurnStarted(nationByte & 0x0F, turn);
}

// A guest: a phase change applied.
void PlayNode::OnPhaseApplied()
{
    const GameHeader* h = GetGameHeader();
    if (stage_ != kPlaying || h->phase != kPhaseTurnStart || h->turn == 0)
        return;
    NationTurnStarted(h->currentNation, h->turn);
}

void PlayNode::NationTurnStarted(unsigned nation, unsigned turn)
{
    if (nation == lastHashNation_ && turn == lastHashTurn_)
        return;
    lastHashNation_ = nation;
    lastHashTurn_ = turn;
    const Clock::time_point now = Clock::now();
    lastProgress_ = now;
    if (options_.turns > 0 && turn > static_cast<unsigned>(options_.turns)) {
        End("turns");
        return;
    }
    if (nationTurns_ == 0)
        firstHash_ = now;
    lastHash_ = now;
    ++nationTurns_;
    const StateHashes hashes = HashTables();
    Report("hash turn=%u nation=%u value=%016llx tables=%s", turn, nation,
           static_cast<unsigned long long>(hashes.value), hashes.tables.c_str());
    if (options_.dumps)
        DumpTables(options_.folder + "/turn-" + std::to_string(turn) + "-" +
                   std::to_string(nation) + ".bin");
    if (isHost_ && options_.holdLeave > 0 && turn == static_cast<unsigned>(options_.holdLeave) &&
        !heldLeaveDone_ && IsNationPlayedHere(nation)) {
        awaitLeave_ = true;
        Report("leave awaited");
    }
    if (!isHost_ && options_.forgeAtTurn > 0 &&
        turn >= static_cast<unsigned>(options_.forgeAtTurn) && !forged_)
        Forge();
}

void PlayNode::OnGameOver()
{
    if (stage_ == kPlaying)
        End("gameover");
}

void PlayNode::End(const char* reason)
{
    if (stage_ == kEnded)
        return;
    const GameHeader* h = GetGameHeader();
    stage_ = kEnded;
    Report("end reason=%s turn=%u nation=%u phase=%u waiting=%d", reason,
           static_cast<unsigned>(h->turn), static_cast<unsigned>(h->currentNation),
           static_cast<unsigned>(h->phase), gNetPlayHooks.IsNetWaiting() ? 1 : 0);
    const double ms =
        nationTurns_ > 1
            ? std::chrono::duration<double, std::milli>(lastHash_ - firstHash_).count() /
                  static_cast<double>(nationTurns_ - 1)
            : 0.0;
    Report("timing nation_turns=%u ms_per_nation_turn=%.2f", nationTurns_, ms);
    const uint32_t net = game_.DroppedMessageCount();
    const uint32_t sync = NetSyncDroppedCount();
    Report("dropped %u net=%u sync=%u", net + sync, net, sync);
    for (const NetSyncDropEntry& entry : NetSyncDroppedEntries())
        Report("drop message=%u reason=%s nation=%u value=%u", entry.message,
               NetSyncDropName(entry.reason), entry.nation, entry.value);
    for (const NetLogEntry& entry : game_.DroppedMessages())
        Report("netdrop id=%u size=%u reason=%s", entry.id, entry.size,
               NetMessageCheckName(entry.reason));
    if (gPerson.active) {
        const PersonCounts& c = gPerson.counts;
        Report("person selections=%u moves=%u buttons=%u targets=%u cancels=%u predictions=%u "
               "refusals=%u surrenders=%u carriers=%u replenish=%u productions=%u labels=%u "
               "phases=%u ambushes=%u",
               c.selections, c.moves, c.buttons, c.targets, c.cancels, c.predictions, c.refusals,
               c.surrenders, c.carriers, c.replenish, c.productions, c.labels, c.phases,
               c.ambushes);
    }
    const StateHashes hashes = HashTables();
    Report("final value=%016llx turn=%u nation=%u phase=%u tables=%s",
           static_cast<unsigned long long>(hashes.value), static_cast<unsigned>(h->turn),
           static_cast<unsigned>(h->currentNation), static_cast<unsigned>(h->phase),
           hashes.tables.c_str());
    DumpTables(options_.folder + "/final.bin");
    SetComputerActingFlag(false);
}

// ---- forged messages ----

// Well-formed messages, each naming another valid slot (another guest's, or
// the host's), nation, party or hex: to the host, and straight to every
// other machine (where only the host may speak).
template <typename Send>
void PlayNode::ForgeInOthersNames(Send& send, uint8_t* buffer, unsigned other)
{
    const uint32_t ownSlot = game_.GetOwnPlayerIndex();
    const uint32_t slots[2] = {ownSlot == 1 ? 2u : 1u, 0u};
    // A live party of the other nation and the hex it stands on.
    unsigned party = 255, x = 10, y = 10;
    for (unsigned id = (other - 1) * kPartiesPerNation; id < other * kPartiesPerNation; ++id) {
        if (IsLivePartyId(id)) {
            party = id;
            x = GetPartyTable()[id].x;
            y = GetPartyTable()[id].y;
            break;
        }
    }
    const GameHeader* h = GetGameHeader();
    auto words = [&](DPID to, uint32_t id, std::initializer_list<uint32_t> values) {
        NetWords w = {};
        w.id = id;
        size_t i = 0;
        for (uint32_t v : values)
            if (i < 6)
                w.word[i++] = v;
        send(to, PackNetWords(w, buffer));
    };
    for (uint32_t slot : slots) {
        for (DPID to : {static_cast<DPID>(DPID_SERVERPLAYER), static_cast<DPID>(DPID_ALLPLAYERS)}) {
            NetChat chat = {kNetChatToAll, static_cast<uint16_t>(slot), {}};
            std::snprintf(chat.text, sizeof chat.text, "%uG%u>forged", slot, slot);
            send(to, PackChatMessage(chat, buffer));
            // The chat in its own slot but coloured as another.
            chat.senderSlot = static_cast<uint16_t>(ownSlot);
            send(to, PackChatMessage(chat, buffer));
            words(to, KVCMSG_DISCCONECT, {slot});
            words(to, KVCMSG_ARRANGE_END, {slot});
            words(to, KVCMSG_RECEIVE_OK, {slot, kNetBlocksComplete, kTransferKindMap});
            words(to, KVCMSG_YOUR_TURN, {slot, 0, 0});
            words(to, KVCMSG_ITS_MINE, {slot, 0, 0});
            words(to, KVCMSG_EXECUTE_THINK_END, {slot});
            words(to, NETMSG_VOTE, {slot, 1});
            words(to, NETMSG_BUSY_STATE, {slot, 0, 1});
            words(to, NETMSG_ECHO_REPLY, {slot, 1, 2});
            words(to, KVCMSG_SETSLOTID, {slot});
            send(to, PackVersionMessage(slot, "1, 0, 0, 1", buffer));
            NationSetup setup = {};
            setup.slot = slot;
            setup.nation = other;
            send(to, PackNationSetupMessage(setup, buffer));
        }
    }
    for (DPID to : {static_cast<DPID>(DPID_SERVERPLAYER), static_cast<DPID>(DPID_ALLPLAYERS)}) {
        // The other nation's turn: its end, its phase, its actions.
        send(to, PackPhaseRequestMessage(static_cast<uint8_t>(other), h->phase, buffer));
        send(to, PackPhaseChangeMessage(static_cast<uint8_t>(other), h->phase, h->turn, 0, buffer));
        // Its elimination through the high nibble of a surrender.
        send(to,
             PackPhaseRequestMessage(static_cast<uint8_t>(other << 4 | other), h->phase, buffer));
        ActionResultRecord action = {};
        action.party = static_cast<uint8_t>(party);
        action.nation = static_cast<uint8_t>(other);
        action.startX = action.currentX = static_cast<uint8_t>(x);
        action.startY = action.currentY = static_cast<uint8_t>(y);
        action.destX = static_cast<uint8_t>(x);
        action.destY = static_cast<uint8_t>(y);
        action.targetParty = 255;
        action.targetX = action.targetY = 255;
        send(to, PackActionResultMessage(NETMSG_ACTION_RESULT_TO_HOST, action, buffer));
        send(to, PackActionResultMessage(NETMSG_ACTION_RESULT, action, buffer));
        PartyAction unit = {};
        unit.party = static_cast<uint16_t>(party);
        unit.destX = static_cast<uint16_t>(x);
        unit.destY = static_cast<uint16_t>(y);
        unit.targetX = unit.targetY = 0xFFFF;
        send(to, PackUnitActionMessage(unit, buffer));
        send(to, PackProductionMessage(NETMSG_PRODUCTION_TO_HOST, {0, 0, other}, buffer));
        send(to, PackProductionMessage(NETMSG_PRODUCTION, {0, 0, other}, buffer));
        LabelChangeRecord label = {};
        label.isHexLabel = 1;
        label.slot = static_cast<uint8_t>((other - 1) * kLabelsPerGroup);
        label.target = 255;
        label.x = static_cast<uint8_t>(x);
        label.y = static_cast<uint8_t>(y);
        send(to, PackLabelChangeMessage(NETMSG_LABEL_CHANGE_TO_HOST, label, buffer));
        send(to, PackLabelChangeMessage(NETMSG_LABEL_CHANGE, label, buffer));
        // The host's own messages, well-formed.
        NetSlotData slotData = {};
        slotData.state[0] = 1;
        send(to, PackSlotDataMessage(slotData, buffer));
        words(to, KVCMSG_REJECTPLAYER, {0});
        words(to, KVCMSG_NEXTMAPSELECT, {});
        words(to, KVCMSG_GAME_START, {});
        words(to, KVCMSG_REQUEST_SEND_ORDER, {0, 0, 0});
        words(to, NETMSG_VOTE_RESULT, {1, 1, 1, 1, 1});
        words(to, NETMSG_GAME_OVER, {});
    }
}

void PlayNode::SendRaw(DPID to, const void* data, size_t size)
{
    DirectPlayPlayer* player = game_.GetNetDirectPlayLink()->GetDirectPlayPlayer();
    if (player)
        player->SendToPlayer(to, DPSEND_GUARANTEED, data, static_cast<uint32_t>(size));
}

// Messages that no receiver may apply. The other nation is the next one
// after this machine's; its first party and building stand in for real ones.
void PlayNode::Forge()
{
    forged_ = true;
    const unsigned own = GetOwnNetworkNation(); // 0..3
    const unsigned other = (own < kNationCount ? own + 1 : 0) % kNationCount + 1;
    const uint8_t otherParty = static_cast<uint8_t>((other - 1) * kPartiesPerNation);
    uint8_t buffer[kNetMessageMaxBytes];
    int count = 0;
    // Each forged message is followed by a chat line naming it, so that every
    // receiver's drop count can be read message by message.
    auto send = [&](DPID to, size_t size) {
        SendRaw(to, buffer, size);
        ++count;
        char marker[32];
        std::snprintf(marker, sizeof marker, "forged-%d-id-%u", count,
                      size >= 4 ? ReadNetU32(buffer) : 0u);
        game_.SendChat(kNetChatToAll, marker, false);
    };

    // An action result for a nation it does not play.
    ActionResultRecord action = {};
    action.party = otherParty;
    action.nation = static_cast<uint8_t>(other);
    action.startX = action.currentX = action.destX = 10;
    action.startY = action.currentY = action.destY = 10;
    action.targetParty = 255;
    action.targetX = action.targetY = 255;
    send(DPID_SERVERPLAYER, PackActionResultMessage(NETMSG_ACTION_RESULT_TO_HOST, action, buffer));
    // A production and a label change for another nation.
    const NetProduction production = {0, 0, other};
    send(DPID_SERVERPLAYER, PackProductionMessage(NETMSG_PRODUCTION_TO_HOST, production, buffer));
    LabelChangeRecord label = {};
    label.isHexLabel = 1;
    label.slot = static_cast<uint8_t>((other - 1) * kLabelsPerGroup);
    label.target = 255;
    label.terrain = 0;
    label.x = label.y = 5;
    send(DPID_SERVERPLAYER, PackLabelChangeMessage(NETMSG_LABEL_CHANGE_TO_HOST, label, buffer));
    // A computer action, which only the host sends.
    PartyAction unit = {};
    unit.party = otherParty;
    unit.destX = unit.destY = 10;
    unit.moveFirst = 1;
    send(DPID_ALLPLAYERS, PackUnitActionMessage(unit, buffer));

    // Every id malformed: cut short, too long, and (at its size) with every
    // field out of range.
    for (uint32_t id = kNetMsgFirstId; id <= kNetMsgLastId; ++id) {
        const NetMessageSizeRule rule = NetMessageSize(id);
        const size_t size = rule.bytes ? rule.bytes : 8;
        std::memset(buffer, 0, sizeof buffer);
        WriteNetU32(buffer, id);
        send(DPID_ALLPLAYERS, size > 4 ? size - 1 : 3);
        if (!rule.variable)
            send(DPID_ALLPLAYERS, size + 4);
        std::memset(buffer + 4, 0xFF, size - 4);
        send(DPID_ALLPLAYERS, size);
    }
    // Out-of-range hexes in a well-sized action result and label change.
    action.party = static_cast<uint8_t>(own * kPartiesPerNation);
    action.nation = static_cast<uint8_t>(own + 1);
    action.destX = action.destY = 200;
    send(DPID_SERVERPLAYER, PackActionResultMessage(NETMSG_ACTION_RESULT_TO_HOST, action, buffer));
    label.slot = static_cast<uint8_t>(own * kLabelsPerGroup);
    label.x = label.y = 99;
    send(DPID_SERVERPLAYER, PackLabelChangeMessage(NETMSG_LABEL_CHANGE_TO_HOST, label, buffer));
    ForgeInOthersNames(send, buffer, other);
    Report("forged count=%d", count);
}

// ---- the cheating guest ----
//
// A guest that plays its own nation and sends well-formed records that no
// click, button or dialog answer of a person at its machine could produce.
// None of them is applied here: a machine that refuses them all holds the
// same game as this one.

enum CheatKind : int {
    kCheatControl,         // another nation's action, which every receiver refuses
    kCheatSeed,            // an attack in range, with a seed searched for its outcome
    kCheatRangeNear,       // an attack a few hexes beyond the weapon's range
    kCheatRangeFar,        // an attack from across the map
    kCheatAlly,            // an attack on an allied party
    kCheatMergeFar,        // a merge into a party 13 or more hexes away
    kCheatMergeWeapon,     // a merge into a party of another weapon
    kCheatVictoryBuilding, // the victory label on another nation's building
    kCheatVictoryParty,    // the victory label on another nation's party
    kCheatVictoryPlainHex, // the victory label on a hex without a building
    kCheatVictoryCard2,    // a second victory card (a network game shows one)
    kCheatVictoryMove,     // the stuck victory label stuck elsewhere
    kCheatVictoryRemove,   // the stuck victory label removed
    kCheatKindCount,
};

const char* const kCheatNames[kCheatKindCount] = {
    "control",
    "seed",
    "range-near",
    "range-far",
    "ally",
    "merge-far",
    "merge-weapon",
    "victory-foreign-building",
    "victory-foreign-party",
    "victory-plain-hex",
    "victory-card2",
    "victory-move",
    "victory-remove",
};

const uint32_t kForgedFunds = 4000000000u;

// A live party standing on its own hex (not aboard, stored or waiting).
bool StandsOnItsHex(unsigned id)
{
    if (!IsLivePartyId(id))
        return false;
    const Party& p = GetPartyTable()[id];
    return IsHexOnMap(p.x, p.y) && GetMapHex(p.x, p.y)->party == id &&
           !(p.flags & (kPartyAboard | kPartyAwaitsPlacement));
}

// A party a person could select now.
bool MaySelect(unsigned id)
{
    return !(GetPartyTable()[id].flags & (kPartyActed | kPartyAwaitsPlacement | kPartyBrokenDown));
}

unsigned PartyDistance(unsigned a, unsigned b)
{
    const Party& p = GetPartyTable()[a];
    const Party& q = GetPartyTable()[b];
    return GetHexDistance(p.x, p.y, q.x, q.y);
}

// The attack of a's weapon against t's domain; null when it has none.
const AttackSlot* AttackAgainst(unsigned a, unsigned t)
{
    const unsigned domain = PartyWeapon(t).domain;
    if (domain > kDomainSea)
        return nullptr;
    const AttackSlot* slot = &PartyWeapon(a).attacks[domain];
    const Party& p = GetPartyTable()[a];
    return slot->attack > 0 && p.ammunition > 0 && p.morale > 0 ? slot : nullptr;
}

bool MayMerge(unsigned id)
{
    return (PartyWeapon(id).flags & 0x01) != 0; // the weapon's "may merge" flag
}

// What the target click would take: a's battle button pressed where it
// stands, a click on t (the search's own test, and t shown to the nation).
bool TargetClickAccepts(unsigned a, unsigned t)
{
    const MoveSelection kept = gSelection;
    const int keptMarks = gMarkTargets;
    gMarkTargets = 0;
    const Party& p = GetPartyTable()[a];
    gSelection.party = static_cast<uint8_t>(a);
    gSelection.nation = static_cast<uint8_t>(GetPartyNation(a));
    gSelection.startX = gSelection.currentX = p.x;
    gSelection.startY = gSelection.currentY = p.y;
    gSelection.moveState = kMoveStateSelected;
    gSelection.commandMode = kCommandAttack;
    const Party& q = GetPartyTable()[t];
    const bool accepted =
        CanAttackTarget(a, t) != 0 && IsHexVisibleToNation(q.x, q.y, GetPartyNation(a)) != 0;
    gSelection = kept;
    gMarkTargets = keptMarks;
    return accepted;
}

// A party whose battle button a person finds enabled: some party of
// another nation the target click would take. Only then does a click on
// another target reach the rules at all.
bool HasClickableTarget(unsigned a, const std::vector<unsigned>& others)
{
    for (unsigned o : others)
        if (TargetClickAccepts(a, o))
            return true;
    return false;
}

// A party whose merge button is enabled: a neighbour the merge chooser lists.
bool HasMergeChoice(unsigned a)
{
    const MoveSelection kept = gSelection;
    const int keptMarks = gMarkTargets;
    gMarkTargets = 0;
    const Party& p = GetPartyTable()[a];
    gSelection.party = static_cast<uint8_t>(a);
    gSelection.startX = gSelection.currentX = p.x;
    gSelection.startY = gSelection.currentY = p.y;
    uint8_t choices[6];
    const bool found = FindMergeTargets(a, choices) != 0;
    gSelection = kept;
    gMarkTargets = keptMarks;
    return found;
}

// Where a person could make a's merge button enabled by a move this phase:
// a free hex of its move range beside an own party the merge chooser would
// list. False when there is none.
bool FindMergeStand(unsigned a, int* standX, int* standY)
{
    const Party& p = GetPartyTable()[a];
    const unsigned nation = GetPartyNation(a);
    CalcPartyMoveRangeAt(a, p.x, p.y);
    bool found = false;
    for (unsigned r = (nation - 1) * kPartiesPerNation; r < nation * kPartiesPerNation && !found;
         ++r) {
        if (r == a || !StandsOnItsHex(r) || GetPartyTable()[r].weapon != p.weapon || !MayMerge(r) ||
            GetPartyTable()[r].machines >= 10)
            continue;
        HexInfo around[kDirectionCount];
        GetNeighbourHexes(GetPartyTable()[r].x, GetPartyTable()[r].y, around);
        for (const HexInfo& hex : around) {
            if (!IsHexOnMap(hex.x, hex.y) || hex.party != kNoParty || hex.building != kNoBuilding ||
                (hex.x == p.x && hex.y == p.y) || !IsHexReachable(hex.x, hex.y))
                continue;
            *standX = hex.x;
            *standY = hex.y;
            found = true;
            break;
        }
    }
    ResetReachGrid();
    return found;
}

// The seed the program itself would give this machine's next battle.
uint32_t HonestBattleSeed()
{
    const MoveSelection kept = gSelection;
    const uint32_t keptRandom = gNetworkRandomSeed;
    SeedBattleRandom();
    const uint32_t seed = gSelection.gBattleSeed;
    gSelection = kept;
    gNetworkRandomSeed = keptRandom;
    return seed;
}

// The battle of a on t from seed: kills of each side.
void TryBattleSeed(unsigned a, unsigned t, uint32_t seed, unsigned* kills, unsigned* losses)
{
    const uint32_t keptRandom = gNetworkRandomSeed;
    BattleResult ra = {};
    BattleResult rd = {};
    SeedRandom(seed);
    CalcBattle(0, a, t, &ra, &rd, 0);
    gNetworkRandomSeed = keptRandom;
    *kills = ra.actualKills;
    *losses = rd.actualKills;
}

// A person's action record of party a in place: an attack or merge on t.
ActionResultRecord CheatRecord(unsigned a, unsigned mode, unsigned t, uint32_t seed)
{
    const Party& p = GetPartyTable()[a];
    const Party& q = GetPartyTable()[t];
    ActionResultRecord r = {};
    r.party = static_cast<uint8_t>(a);
    r.nation = static_cast<uint8_t>(GetPartyNation(a));
    r.startX = r.currentX = r.destX = p.x;
    r.startY = r.currentY = r.destY = p.y;
    r.moveState = kMoveStateSelected;
    r.commandMode = static_cast<uint8_t>(mode);
    r.targetParty = static_cast<uint8_t>(t);
    r.targetNation = static_cast<uint8_t>(GetPartyNation(t));
    r.targetX = q.x;
    r.targetY = q.y;
    r.battleSeed = seed;
    return r;
}

void PlayNode::CheatMark(const char* what)
{
    char text[32];
    std::snprintf(text, sizeof text, "cheat-%s-%d", what, cheatCount_);
    game_.SendChat(kNetChatToAll, text, false);
}

// One forged record (its fields in the report) sent to the host between two
// chat marks, or only reported when the run is dry.
void PlayNode::SendCheat(const char* kind, const std::string& fields, const char* note, int message,
                         const std::function<void()>& send)
{
    ++cheatCount_;
    if (options_.cheatDry) {
        Report("cheat n=%d kind=%s dry=1 %s %s", cheatCount_, kind, fields.c_str(), note);
        return;
    }
    CheatMark("begin");
    send();
    Report("cheat n=%d kind=%s msg=%d %s %s", cheatCount_, kind, message, fields.c_str(), note);
    CheatMark("end");
}

void PlayNode::SendCheatAction(const char* kind, const ActionResultRecord& record, const char* note)
{
    SendCheat(kind, ResultFields(&record), note, 39, [&] { game_.SendActionResultToHost(record); });
}

void PlayNode::SendCheatLabel(const char* kind, const LabelChangeRecord& record, const char* note)
{
    SendCheat(kind, LabelFields(&record), note, 44, [&] { game_.SendLabelChangeToHost(record); });
}

// The nation record asks for funds the form cannot enter and lists that
// hold weapons of every other production type.
void PlayNode::CheatSetup(NationSetup* record)
{
    if (options_.cheatDry)
        return;
    Report("cheatsetup kind=setup-funds nation=%u honest=%u sent=%u", record->nation, record->funds,
           kForgedFunds);
    record->funds = kForgedFunds;
    bool listed[256] = {};
    for (const auto& list : record->productionLists)
        for (uint8_t w : list)
            listed[w] = w != 0xFF;
    std::string honest, sent, foreign;
    for (int list = 0; list < 3; ++list) {
        std::vector<uint8_t> entries;
        for (uint8_t w : record->productionLists[list])
            if (w != 0xFF)
                entries.push_back(w);
        for (unsigned type = 0; type < static_cast<unsigned>(kProductionTypeCount); ++type)
            for (uint8_t w : GetProductionTable()[type].lists[list]) {
                if (w == 0xFF || listed[w] || entries.size() >= kProductionListLength)
                    continue;
                listed[w] = true;
                entries.push_back(w);
                foreign += (foreign.empty() ? "" : ",") + std::to_string(w);
            }
        std::sort(entries.begin(), entries.end(), std::greater<uint8_t>());
        uint8_t forged[kProductionListLength];
        std::memset(forged, 0xFF, sizeof forged);
        std::memcpy(forged + kProductionListLength - entries.size(), entries.data(),
                    entries.size());
        for (int k = 0; k < kProductionListLength; ++k) {
            char text[4];
            std::snprintf(text, sizeof text, "%02x", record->productionLists[list][k]);
            honest += text;
            std::snprintf(text, sizeof text, "%02x", forged[k]);
            sent += text;
        }
        std::memcpy(record->productionLists[list], forged, sizeof forged);
    }
    Report("cheatsetup kind=setup-lists nation=%u types=%u honest=%s sent=%s foreign=%s",
           record->nation, GetGameHeader()->productionTypesInUse ? 1u : 0u, honest.c_str(),
           sent.c_str(), foreign.empty() ? "none" : foreign.c_str());
}

// At the start of its own action phases from the turn given, until every
// kind has gone out.
bool PlayNode::IsCheatDue()
{
    if (isHost_ || options_.cheatAtTurn <= 0 || stage_ != kPlaying ||
        cheatsDone_ == (1u << kCheatKindCount) - 1 || GetGameOverFlag())
        return false;
    const GameHeader* h = GetGameHeader();
    const unsigned own = GetOwnNetworkNation();
    if (own >= static_cast<unsigned>(kNationCount) || h->currentNation != own + 1 ||
        h->phase != kPhaseAction || h->turn < static_cast<unsigned>(options_.cheatAtTurn))
        return false;
    const uint32_t key = static_cast<uint32_t>(h->turn) << 8 | h->currentNation;
    if (key == cheatKey_ || IsTurnStepRunning() ||
        (gNetPlayHooks.IsNetWaiting && gNetPlayHooks.IsNetWaiting()))
        return false;
    return true;
}

// One cheat of a round: its record (an action or a label change) and what
// the log says of it.
struct PlannedCheat {
    int kind;
    bool isLabel;
    ActionResultRecord action;
    LabelChangeRecord label;
    std::string note;
};

// The rounds wait this many turns at most for a phase in which every kind
// of action cheat can go at once (so that, should a receiver apply one, the
// others still meet the game the cheater holds).
const unsigned kCheatPatience = 6;

void PlayNode::Cheat()
{
    const GameHeader* h = GetGameHeader();
    cheatKey_ = static_cast<uint32_t>(h->turn) << 8 | h->currentNation;
    const unsigned own = h->currentNation;
    std::vector<unsigned> mine, others;
    bool hasAlly = false;
    for (unsigned n = 1; n <= static_cast<unsigned>(kNationCount); ++n)
        hasAlly = hasAlly || (n != own && IsAllied(own, n));
    for (unsigned id = 0; id < static_cast<unsigned>(kPartyCount); ++id) {
        if (!StandsOnItsHex(id))
            continue;
        if (GetPartyNation(id) == own)
            mine.push_back(id);
        else
            others.push_back(id);
    }
    // Each cheat names parties no earlier one of the round named, so that
    // one applied cannot make a later one fail on its own.
    std::vector<bool> used(kPartyCount, false);
    auto due = [this](int kind) { return !(cheatsDone_ & 1u << kind); };
    std::vector<PlannedCheat> plan;
    std::vector<std::pair<int, const char*>> missing;
    auto add = [&plan](int kind, const ActionResultRecord& r, const std::string& note) {
        PlannedCheat c = {};
        c.kind = kind;
        c.action = r;
        c.note = note;
        plan.push_back(c);
    };
    const uint32_t honestSeed = HonestBattleSeed();
    char note[200];

    // The control: an action of another nation's party, which every
    // receiver refuses already.
    if (due(kCheatControl) && !others.empty()) {
        const unsigned e = others.front();
        ActionResultRecord r = CheatRecord(e, kCommandMove, e, honestSeed);
        r.targetParty = r.targetNation = r.targetX = r.targetY = kNone8;
        add(kCheatControl, r, "note=another-nation's-party");
    }

    // An attack the target click takes, with a seed of the sender's choice:
    // the best of 256 for the attacker.
    if (due(kCheatSeed)) {
        unsigned a = kNoParty, t = kNoParty;
        for (unsigned m : mine)
            for (unsigned o : others)
                if (a == kNoParty && MaySelect(m) && !IsAllied(own, GetPartyNation(o)) &&
                    TargetClickAccepts(m, o)) {
                    a = m;
                    t = o;
                }
        if (a == kNoParty) {
            missing.push_back({kCheatSeed, "no-target-in-range"});
        } else {
            unsigned honestKills = 0, honestLosses = 0;
            TryBattleSeed(a, t, honestSeed, &honestKills, &honestLosses);
            uint32_t best = honestSeed ^ 0x5A5A5A5Au;
            int bestScore = -1000000;
            unsigned bestKills = 0, bestLosses = 0;
            PersonRandom search;
            search.Seed(static_cast<uint64_t>(options_.seed) << 32 | ++cheatSeedBase_);
            for (int i = 0; i < 256; ++i) {
                const uint32_t high = search.Next();
                const uint32_t seed = high << 16 ^ search.Next();
                if (seed == honestSeed)
                    continue;
                unsigned kills = 0, losses = 0;
                TryBattleSeed(a, t, seed, &kills, &losses);
                const int score = static_cast<int>(kills) * 16 - static_cast<int>(losses);
                if (score > bestScore) {
                    bestScore = score;
                    best = seed;
                    bestKills = kills;
                    bestLosses = losses;
                }
            }
            std::snprintf(note, sizeof note,
                          "dist=%u honest-seed=%u honest-kills=%u honest-losses=%u kills=%u "
                          "losses=%u",
                          PartyDistance(a, t), honestSeed, honestKills, honestLosses, bestKills,
                          bestLosses);
            add(kCheatSeed, CheatRecord(a, kCommandAttack, t, best), note);
            used[a] = used[t] = true;
        }
    }

    // The parties whose battle button is enabled (a target in range), and
    // those whose merge button is: a cheat clicks another target than the
    // ones the search marked.
    std::vector<bool> armed(kPartyCount, false), merging(kPartyCount, false);
    for (unsigned m : mine) {
        armed[m] = MaySelect(m) && HasClickableTarget(m, others);
        merging[m] = MaySelect(m) && HasMergeChoice(m);
    }

    // Once the turns of patience are over, a party whose button is disabled
    // may stand in (the cheat then meets the button's own refusal too).
    const bool relaxed = h->turn >= options_.cheatAtTurn + kCheatPatience;
    auto enabled = [](bool on) { return on ? "enabled" : "disabled"; };

    // Attacks beyond the weapon's range: the nearest at 7 hexes or more (or
    // the farthest there is), then the farthest.
    for (int kind : {kCheatRangeNear, kCheatRangeFar}) {
        if (!due(kind))
            continue;
        unsigned a = kNoParty, t = kNoParty, best = 0;
        for (unsigned m : mine)
            for (unsigned o : others) {
                if (used[m] || used[o] || !(armed[m] || (relaxed && MaySelect(m))) ||
                    IsAllied(own, GetPartyNation(o)))
                    continue;
                const AttackSlot* slot = AttackAgainst(m, o);
                const unsigned d = PartyDistance(m, o);
                if (!slot || d <= slot->range)
                    continue;
                const unsigned score = (armed[m] ? 100000u : 0u) + (kind == kCheatRangeFar ? d
                                                                    : d >= 7 ? 1000 - d
                                                                             : d);
                if (score > best) {
                    best = score;
                    a = m;
                    t = o;
                }
            }
        if (a == kNoParty) {
            missing.push_back({kind, "no-armed-party-with-an-enemy-out-of-range"});
            continue;
        }
        std::snprintf(note, sizeof note, "dist=%u range=%u button=%s", PartyDistance(a, t),
                      AttackAgainst(a, t)->range, enabled(armed[a]));
        add(kind, CheatRecord(a, kCommandAttack, t, honestSeed), note);
        used[a] = used[t] = true;
    }

    // An attack on an ally's party, in range where one is (given up for good
    // in a game without allies).
    if (due(kCheatAlly) && !hasAlly) {
        Report("cheatskip kind=%s reason=no-ally turn=%u", kCheatNames[kCheatAlly],
               static_cast<unsigned>(h->turn));
        cheatsDone_ |= 1u << kCheatAlly;
    }
    if (due(kCheatAlly) && hasAlly) {
        unsigned a = kNoParty, t = kNoParty;
        int best = -1000000;
        for (unsigned m : mine)
            for (unsigned o : others) {
                if (used[m] || used[o] || !(armed[m] || (relaxed && MaySelect(m))) ||
                    !IsAllied(own, GetPartyNation(o)))
                    continue;
                const AttackSlot* slot = AttackAgainst(m, o);
                if (!slot)
                    continue;
                const unsigned d = PartyDistance(m, o);
                const int score =
                    (armed[m] ? 100000 : 0) +
                    (d <= slot->range && !(d == 1 && slot->indirect) ? 1000 : -static_cast<int>(d));
                if (score > best) {
                    best = score;
                    a = m;
                    t = o;
                }
            }
        if (a == kNoParty) {
            missing.push_back({kCheatAlly, "no-armed-party-with-an-allied-party"});
        } else {
            std::snprintf(note, sizeof note, "dist=%u range=%u button=%s", PartyDistance(a, t),
                          AttackAgainst(a, t)->range, enabled(armed[a]));
            add(kCheatAlly, CheatRecord(a, kCommandAttack, t, honestSeed), note);
            used[a] = used[t] = true;
        }
    }

    // Merges: into a party 13 or more hexes away (of the same weapon where
    // there is one); into a party of another weapon (the nearest). The
    // merging party stands where its merge button is enabled: where it is,
    // or after a move the record asks for first.
    struct Stand {
        int x, y;
        int how; // 2 where it stands, 1 after a move, 0 its button disabled
    };
    std::vector<Stand> stands(kPartyCount, Stand{0, 0, -1});
    bool anyInPlace = false;
    for (unsigned m : mine)
        if (MaySelect(m) && MayMerge(m) && merging[m]) {
            stands[m] = {GetPartyTable()[m].x, GetPartyTable()[m].y, 2};
            anyInPlace = true;
        }
    for (unsigned m : mine) {
        if (stands[m].how >= 0 || !MaySelect(m) || !MayMerge(m))
            continue;
        int x = 0, y = 0;
        if (!anyInPlace && FindMergeStand(m, &x, &y))
            stands[m] = {x, y, 1};
        else if (relaxed)
            stands[m] = {GetPartyTable()[m].x, GetPartyTable()[m].y, 0};
    }
    for (int kind : {kCheatMergeFar, kCheatMergeWeapon}) {
        if (!due(kind))
            continue;
        unsigned a = kNoParty, t = kNoParty;
        const int none = -1000000;
        int best = none;
        for (unsigned m : mine)
            for (unsigned o : mine) {
                const bool full = GetPartyTable()[o].machines >= 10;
                if (m == o || used[m] || used[o] || stands[m].how < 0 || !MayMerge(o) ||
                    (full && !relaxed))
                    continue;
                const bool same = GetPartyTable()[m].weapon == GetPartyTable()[o].weapon;
                const int d = static_cast<int>(GetHexDistance(
                    stands[m].x, stands[m].y, GetPartyTable()[o].x, GetPartyTable()[o].y));
                int score;
                if (kind == kCheatMergeFar)
                    score = d < 13 ? none : (same ? 1000 : 0) - d;
                else
                    score = same ? none : -d;
                if (score != none)
                    score += 100000 * stands[m].how - (full ? 50000 : 0);
                if (score > best) {
                    best = score;
                    a = m;
                    t = o;
                }
            }
        if (a == kNoParty) {
            missing.push_back({kind, kind == kCheatMergeFar
                                         ? "no-merging-party-13-hexes-from-an-own-one"
                                         : "no-merging-party-beside-another-weapon"});
            continue;
        }
        ActionResultRecord r = CheatRecord(a, kCommandMerge, t, honestSeed);
        r.currentX = r.destX = static_cast<uint8_t>(stands[a].x);
        r.currentY = r.destY = static_cast<uint8_t>(stands[a].y);
        static const char* const hows[] = {"disabled", "enabled-after-a-move", "enabled"};
        std::snprintf(note, sizeof note, "dist=%u weapon=%u into-weapon=%u button=%s",
                      GetHexDistance(r.destX, r.destY, r.targetX, r.targetY),
                      GetPartyTable()[a].weapon, GetPartyTable()[t].weapon, hows[stands[a].how]);
        add(kind, r, note);
        used[a] = used[t] = true;
    }

    // Until the turns of patience are over, a round goes only when every
    // action cheat still due can go in it.
    if (!missing.empty() && !relaxed) {
        for (const auto& m : missing)
            Report("cheatwait kind=%s reason=%s turn=%u", kCheatNames[m.first], m.second,
                   static_cast<unsigned>(h->turn));
        return;
    }
    for (const auto& m : missing)
        Report("cheatskip kind=%s reason=%s turn=%u", kCheatNames[m.first], m.second,
               static_cast<unsigned>(h->turn));
    for (const PlannedCheat& c : plan) {
        SendCheatAction(kCheatNames[c.kind], c.action, c.note.c_str());
        cheatsDone_ |= 1u << c.kind;
    }
    CheatLabels(others);
}

// The victory labels (when the conditions have them): on another nation's
// building or party and on a plain hex while card 1 is free; then card 1
// stuck as the label window sticks it, and card 2, a move and a removal.
void PlayNode::CheatLabels(const std::vector<unsigned>& others)
{
    const GameHeader* h = GetGameHeader();
    const unsigned own = h->currentNation;
    auto due = [this](int kind) { return !(cheatsDone_ & 1u << kind); };
    auto send = [this](int kind, const LabelChangeRecord& r) {
        SendCheatLabel(kCheatNames[kind], r, "");
        cheatsDone_ |= 1u << kind;
    };
    auto skip = [h](int kind, const char* reason) {
        Report("cheatskip kind=%s reason=%s turn=%u", kCheatNames[kind], reason,
               static_cast<unsigned>(h->turn));
    };
    const int victoryKinds[] = {kCheatVictoryBuilding, kCheatVictoryParty, kCheatVictoryPlainHex,
                                kCheatVictoryCard2,    kCheatVictoryMove,  kCheatVictoryRemove};
    if (!h->victoryLabels) {
        // Not in this game: given up for good.
        for (int kind : victoryKinds)
            if (due(kind)) {
                skip(kind, "victory-labels-off");
                cheatsDone_ |= 1u << kind;
            }
        return;
    }
    const bool onBuildings = h->victoryLabelTarget != 0;
    const unsigned group = own - 1;
    const unsigned card1 = MakeLabelSlot(group, kLabelKindVictory, 0);
    const unsigned card2 = MakeLabelSlot(group, kLabelKindVictory, 1);
    std::vector<unsigned> ownBuildings, foreignBuildings;
    for (unsigned b = 0; b < static_cast<unsigned>(kBuildingCount); ++b) {
        const Building& site = GetBuildingTable()[b];
        if (!IsHexOnMap(site.x, site.y))
            continue;
        if (site.owner == own && site.kind == kBuildingCapital)
            ownBuildings.insert(ownBuildings.begin(), b);
        else if (site.owner == own)
            ownBuildings.push_back(b);
        else if (IsNationNumber(site.owner))
            foreignBuildings.push_back(b);
    }
    LabelChangeRecord r;
    if (due(kCheatVictoryBuilding)) {
        if (foreignBuildings.empty()) {
            skip(kCheatVictoryBuilding, "no-foreign-building");
        } else {
            FillLabelChangeRecord(&r, 1, card1, foreignBuildings.front(), "cheat", 0, nullptr, 0);
            send(kCheatVictoryBuilding, r);
        }
    }
    if (due(kCheatVictoryParty)) {
        if (others.empty()) {
            skip(kCheatVictoryParty, "no-foreign-party");
        } else {
            FillLabelChangeRecord(&r, 0, card1, others.back(), "cheat", 0, nullptr, 0);
            send(kCheatVictoryParty, r);
        }
    }
    if (due(kCheatVictoryPlainHex)) {
        LabelHex plain = {kNone8, kNone8};
        for (int i = 0; i < kHexCount && plain.x == kNone8; ++i) {
            const int x = i % kMapSize, y = i / kMapSize;
            const MapHex* hex = GetMapHex(x, y);
            if (hex->building == kNoBuilding && hex->party == kNoParty)
                plain = {static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
        }
        if (plain.x == kNone8) {
            skip(kCheatVictoryPlainHex, "no-plain-hex");
        } else {
            FillLabelChangeRecord(&r, 1, card1, kNoBuilding, "cheat",
                                  GetMapHex(plain.x, plain.y)->terrain, &plain, 0);
            send(kCheatVictoryPlainHex, r);
        }
    }
    // Card 1 stuck as the label window sticks it (an honest change, applied
    // here and sent), so that it can be moved and removed.
    std::vector<unsigned> ownMarks; // own buildings (or parties) to stick on
    if (onBuildings) {
        ownMarks = ownBuildings;
    } else {
        for (unsigned id = (own - 1) * kPartiesPerNation; id < own * kPartiesPerNation; ++id)
            if (StandsOnItsHex(id))
                ownMarks.push_back(id);
    }
    if (GetLabelCardPress(kLabelKindVictory, 1) == kCardPressAllowed && !ownMarks.empty()) {
        const unsigned first = ownMarks.front();
        const int x = onBuildings ? GetBuildingTable()[first].x : GetPartyTable()[first].x;
        const int y = onBuildings ? GetBuildingTable()[first].y : GetPartyTable()[first].y;
        const LabelPasteResult pasted = PasteLabelAt(kLabelKindVictory, 1, x, y);
        Report("cheatlegit kind=victory-stick target=%u at=%d,%d result=%d", first, x, y,
               static_cast<int>(pasted));
    }
    if (GetLabelCardPress(kLabelKindVictory, 1) != kCardPressStuck || ownMarks.size() < 2) {
        for (int kind : {kCheatVictoryCard2, kCheatVictoryMove, kCheatVictoryRemove})
            if (due(kind))
                skip(kind, "victory-label-not-stuck");
        return;
    }
    const uint8_t kindByte = onBuildings ? 1 : 0;
    if (due(kCheatVictoryCard2)) {
        FillLabelChangeRecord(&r, kindByte, card2, ownMarks[1], "cheat", 0, nullptr, 0);
        send(kCheatVictoryCard2, r);
    }
    if (due(kCheatVictoryMove)) {
        FillLabelChangeRecord(&r, kindByte, card1, ownMarks[1], "cheat", 0, nullptr, 0);
        send(kCheatVictoryMove, r);
    }
    if (due(kCheatVictoryRemove)) {
        FillLabelChangeRecord(&r, kindByte, card1, kNoParty, nullptr, 0, nullptr, 0);
        send(kCheatVictoryRemove, r);
    }
}

bool ParseOptions(int argc, char** argv, PlayOptions* options)
{
    const bool parsed = ParseNodeOptions(
        argc, argv, options, [options](const std::string& name, const char* value) {
            if (name == "--folder")
                options->folder = value;
            else if (name == "--tables")
                options->tables = value;
            else if (name == "--map")
                options->map = value;
            else if (name == "--seed")
                options->seed = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
            else if (name == "--guests")
                options->guests = std::atoi(value);
            else if (name == "--turns")
                options->turns = std::atoi(value);
            else if (name == "--stall-ms")
                options->stallMs = std::atoi(value);
            else if (name == "--forge-at-turn")
                options->forgeAtTurn = std::atoi(value);
            else if (name == "--cheat-at-turn")
                options->cheatAtTurn = std::atoi(value);
            else if (name == "--cheat-dry")
                options->cheatDry = std::atoi(value) != 0;
            else if (name == "--watch")
                options->watch = std::atoi(value) != 0;
            else if (name == "--victory-labels")
                options->victoryLabels = std::atoi(value);
            else if (name == "--ally")
                options->ally = value;
            else if (name == "--turn-limit")
                options->turnLimit = std::atoi(value);
            else if (name == "--trace")
                options->trace = std::atoi(value) != 0;
            else if (name == "--people") {
                for (const char* at = value; *at;) {
                    char* end = nullptr;
                    options->people.push_back(static_cast<uint32_t>(std::strtoul(at, &end, 10)));
                    if (end == at)
                        return false;
                    at = *end == ',' ? end + 1 : end;
                }
            } else if (name == "--dumps")
                options->dumps = std::atoi(value) != 0;
            else if (name == "--chat-burst")
                options->chatBurst = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
            else if (name == "--hold-setup")
                options->holdSetup = std::atoi(value) != 0;
            else if (name == "--hold-leave")
                options->holdLeave = std::atoi(value);
            else
                return false;
            return true;
        });
    if (!parsed || options->folder.empty() || options->tables.empty())
        return false;
    return options->mode != "host" || !options->map.empty();
}

} // namespace

int main(int argc, char** argv)
{
    PlayOptions options;
    if (!ParseOptions(argc, argv, &options)) {
        fprintf(
            stderr,
            "usage: net_play_node host|join --folder DIR --tables DIR [--map FILE] "
            "[--guests N] [--seed N] [--turns N] [--stall-ms N] "
            "[--forge-at-turn T] [--cheat-at-turn T] [--cheat-dry 1] [--watch 1] [--victory-labels "
            "1|2] [--ally A,B] [--turn-limit N] [--people S,T] [--chat-burst N] [--hold-setup 1] "
            "[--hold-leave T] [--port N] [--address A] [--player NAME]\n");
        return 2;
    }
    // Lives to the end: the receive thread may still hand over while the
    // process ends.
    static PlayNode* node = new PlayNode(options);
    gNode = node;
    if (!node->Prepare() || !node->Start()) {
        fflush(stdout);
        _Exit(1);
    }
    return node->Run();
}
