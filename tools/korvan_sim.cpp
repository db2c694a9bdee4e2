// korvan-sim: the headless runner. It opens a map (.qem/.ktm as a new game)
// or a saved game (.qeg), hands every nation taking part to the computer
// player and plays through the same rules and executors as the program: the
// game UI port is filled with fixed answers, the main loop's idle steps run
// the think driver while the computer acts and the turn step when message
// 1135 is due. The tables' invariants are checked after every step. At the
// end it prints the winner, the turns played, a hash of the whole game
// state, the wall time of the computer nations' turns and the peak memory.
//
//   korvan-sim --map FILE [--seed N] [--turns N] [--levels L1,L2,L3,L4]
//              [--tables DIR] [--repeat N] [--census 1] [--trace 1]
//              [--play-on 1] [--reload N]
//
// --repeat N plays the same game N times from scratch in this process and
// fails when the state hashes differ; --census 1 also prints what each nation
// produced, by arm class and domain; --trace 1 prints every change of a
// building's owner as it happens and each nation's forces after every round.
// With nobody but computer nations the first annexation ends the game;
// --play-on 1 plays it as a game with a person in it, where the computer
// nations fight on until one side is left or the turn limit comes.
// --reload N saves the game to a file at every N-th change of the acting
// nation, wipes the tables and loads the file again through the loader; the
// game must go on to the same hash as without it (a save loses nothing and
// every save the rules can make is accepted by the loader).
//
// Nothing read from the clock or from an address reaches the game: the battle clock is a constant
// and the local generator is seeded with --seed. The turn timings leave out the invariant checks,
// which the program does not run.
#include <sys/resource.h>
#include <unistd.h>

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/builtin_resource.h"
#include "common/program_folder.h"
#include "model/attack.h"
#include "model/builtin_tables.h"
#include "model/data_files.h"
#include "model/game_data.h"
#include "model/game_random.h"
#include "model/game_start.h"
#include "model/game_ui_port.h"
#include "model/invariants.h"
#include "model/labels.h"
#include "model/move_selection.h"
#include "model/movement.h"
#include "model/nation_status.h"
#include "model/party_commands.h"
#include "model/phases.h"
#include "model/state_hash.h"
#include "think/action_executor.h"
#include "think/game_rules.h"
#include "think/think_driver.h"
#include "think/turn_driver.h"

#ifndef KORVAN_SOURCE_DIR
#define KORVAN_SOURCE_DIR "."
#endif

namespace {

using Clock = std::chrono::steady_clock;

// Idle steps allowed in one nation's turn before the runner calls it a hang
// (a think program is at most 64 commands x 256 passes x 40 parties).
constexpr long kMaxStepsPerNationTurn = 2000000;

struct Options {
    std::string map;
    std::string tables;
    uint32_t seed = 1;
    int turns = 0; // 0: until the game ends
    uint8_t levels[kNationCount] = {2, 2, 2, 2};
    int repeat = 1;
    bool census = false; // print what each nation produced
    bool trace = false;  // print captures and forces as the game goes
    bool playOn = false; // play on after an annexation, as with a person in the game
    int reload = 0;      // save and load again at every N-th change of nation (0: never)
};

struct GameResult {
    bool ok = true;
    std::string error;
    std::string winners; // "2 name, 4 name"; empty when none
    int turns = 0;
    uint64_t hash = 0;
    std::vector<double> nationTurnMs;
    std::string standing;
    const char* end = "";
    std::string census;
    int annexationsPlayedOn = 0;
    int reloads = 0;
};

// Parties produced in a game, per nation and (arm class, domain) of the
// weapon: a slot that was empty before a step and holds a party after it.
struct Census {
    uint8_t weapons[kPartyCount];
    unsigned produced[kNationCount][16][3];

    void Take()
    {
        for (int i = 0; i < kPartyCount; ++i)
            weapons[i] = GetPartyTable()[i].weapon;
    }
    void Compare()
    {
        const Weapon* table = GetWeaponTable();
        for (int i = 0; i < kPartyCount; ++i) {
            const uint8_t now = GetPartyTable()[i].weapon;
            if (weapons[i] == kNoWeapon && now != kNoWeapon) {
                const Weapon& w = table[now];
                if (w.armClass < 16 && w.domain < 3)
                    ++produced[i / kPartiesPerNation][w.armClass][w.domain];
            }
            weapons[i] = now;
        }
    }
    std::string Describe() const
    {
        static const char* const kClassNames[11] = {"fighter/aa",       "attack",    "naval-attack",
                                                    "sam/standoff-air", "artillery", "missile-ship",
                                                    "troops",           "carrier",   "supply",
                                                    "transport",        "scout"};
        static const char kDomain[3] = {'a', 'g', 's'};
        std::string out;
        for (int n = 0; n < kNationCount; ++n) {
            std::string line;
            for (int c = 0; c < 16; ++c) {
                for (int d = 0; d < 3; ++d) {
                    if (!produced[n][c][d])
                        continue;
                    char item[64];
                    std::snprintf(item, sizeof item, " %s(%c)=%u",
                                  c < 11 ? kClassNames[c] : "other", kDomain[d], produced[n][c][d]);
                    line += item;
                }
            }
            if (!line.empty())
                out += "produced " + std::to_string(n + 1) + ":" + line + "\n";
        }
        return out;
    }
};

// Building owners as last seen, to report captures as they happen.
struct OwnerTrace {
    uint8_t owners[kBuildingCount];

    void Take()
    {
        for (int i = 0; i < kBuildingCount; ++i)
            owners[i] = GetBuildingTable()[i].owner;
    }
    void Compare()
    {
        const GameHeader* h = GetGameHeader();
        for (int i = 0; i < kBuildingCount; ++i) {
            const Building& b = GetBuildingTable()[i];
            if (b.kind != kNone8 && b.owner != owners[i]) {
                std::printf("trace: turn %u nation %u: building %d (kind %u at %u,%u) %u -> %u\n",
                            static_cast<unsigned>(h->turn), static_cast<unsigned>(h->currentNation),
                            i, static_cast<unsigned>(b.kind), static_cast<unsigned>(b.x),
                            static_cast<unsigned>(b.y), static_cast<unsigned>(owners[i]),
                            static_cast<unsigned>(b.owner));
            }
            owners[i] = b.owner;
        }
    }
};

// ---- the scripted port ----

class SimUi : public GameUiPort {
public:
    const Options* options = nullptr;
    bool stepDue = false;    // a posted 1135 waits for the main loop
    bool inIdleStep = false; // 1135 sent from inside an idle step runs at once
    bool stopRequested = false;
    bool gameOver = false;
    unsigned overNation = 0; // the acting nation when the game ended
    bool turnLimitReached = false;
    int annexationsPlayedOn = 0;
    int roundsDone = 0;
    Clock::time_point turnStart;
    bool timing = false;
    std::vector<double> nationTurnMs;
    // Time spent in the invariant checks since turnStart: the program does
    // not run them, so they are taken out of the nation's turn.
    double checkMs = 0.0;

    int ShowMessageBox(const char*, const char*, unsigned, int) override { return kIdOk; }
    int ErrorMessageBox(int, const char*) override { return kIdOk; }
    int WarningMessageBox(int, const char*, const char*) override { return kIdOk; }
    int ConfirmMessageBox(int, const char*) override { return kIdOk; }

    // A nation's turn ends when the phase wraps to the next nation.
    void BroadcastPhaseChanged(int wrapped, int newRound) override
    {
        if (!wrapped)
            return;
        const Clock::time_point now = Clock::now();
        if (timing) {
            const double ms = std::chrono::duration<double, std::milli>(now - turnStart).count();
            nationTurnMs.push_back(ms - checkMs);
        }
        turnStart = now;
        checkMs = 0.0;
        timing = true;
        if (newRound) {
            ++roundsDone;
            if (options->turns > 0 && roundsDone >= options->turns)
                stopRequested = true;
        }
    }

    // 1135: sent (SendMessage) by the executors from inside an idle step, so
    // the turn step runs there; posted by the game start, so it waits for the
    // main loop.
    void StartNextTurn() override
    {
        if (inIdleStep)
            RunTurnStep();
        else
            stepDue = true;
    }

    // 1136, the frame's game-over handling: the result dialog (nothing to
    // show), no game running, the computer no longer acting.
    void NotifyGameOver() override
    {
        if (gameOver)
            return;
        const GameHeader* h = GetGameHeader();
        // With a person in the game, an annexation among computer nations
        // does not end it: the game goes on while the acting nation has an
        // opponent (the turn limit still ends it).
        const bool atTurnLimit = h->phase == kPhaseTurnStart && h->turn >= h->turnLimit;
        if (options->playOn && !atTurnLimit && HasOpponent(h->currentNation)) {
            ClearGameOverFlag();
            ++annexationsPlayedOn;
            return;
        }
        gameOver = true;
        overNation = h->currentNation;
        // The turn limit ends the game as the round wraps, before phase 0 of
        // the next nation runs; an annexation ends it inside a nation's phase.
        turnLimitReached = atTurnLimit;
        FinishGame();
        SetGameKind(kGameKindNone);
        SetPhaseState(kPhaseStateNoGame);
        SetComputerActingFlag(false);
    }

    // The local turn loop's pump: a posted 1135 taken here is dropped by the
    // running step; a stop request acts as WM_QUIT.
    bool PumpPendingMessages() override
    {
        stepDue = false;
        return !stopRequested;
    }

    // The game conditions dialog: every nation taking part becomes a computer
    // nation at its think level.
    int RunGameConditionsDialog(int) override
    {
        Nation* nations = GetNationTable();
        for (int i = 0; i < kNationCount; ++i) {
            if (nations[i].controller == kControllerAbsent ||
                nations[i].controller == kControllerNotParticipating)
                continue;
            nations[i].controller = kControllerComputer;
            nations[i].thinkLevel = options->levels[i];
        }
        return 1;
    }

    int ShowReplenish(int, const ReplenishRequest*) override { return 1; }
    // Aircraft lost for want of fuel, per nation (for the census).
    unsigned crashes[kNationCount] = {};
    void ShowCrashNotice(unsigned party) override
    {
        if (IsPartyId(party))
            ++crashes[party / kPartiesPerNation];
    }
    int ShowBattlePrediction(unsigned, unsigned, const BattleResult*, const BattleResult*) override
    {
        return 1;
    }
    unsigned ChooseCarrier(unsigned) override { return kNoParty; }
    int ShowVictoryLabelBroken(int, unsigned) override { return 1; }
    int ShowOccupationDialog(int, const Building*, unsigned) override { return 1; }
    // A computer nation asked to surrender always refuses: it fights on.
    int ShowSurrender(int, unsigned, unsigned) override { return 0; }
    int SaveGameCommand(int) override { return 1; }
};

uint32_t FixedBattleClock()
{
    return 0;
}

// ---- standing ----

// Force value of a nation: machines x price of every party it has.
uint32_t ForceValue(unsigned nation)
{
    const Party* parties = GetPartyTable() + (nation - 1) * kPartiesPerNation;
    const Weapon* weapons = GetWeaponTable();
    uint32_t value = 0;
    for (int i = 0; i < kPartiesPerNation; ++i) {
        const Party& p = parties[i];
        if (p.weapon == kNoWeapon)
            continue;
        const uint32_t price = weapons[p.weapon].price;
        value += static_cast<uint32_t>(p.machines) * price;
    }
    return value;
}

int CountOwnedBuildings(unsigned nation)
{
    int count = 0;
    const Building* b = GetBuildingTable();
    for (int i = 0; i < kBuildingCount; ++i) {
        if (b[i].kind != kNone8 && b[i].owner == nation)
            ++count;
    }
    return count;
}

std::string DescribeStanding()
{
    std::string out;
    for (unsigned n = 1; n <= kNationCount; ++n) {
        const Nation& nation = GetNationTable()[n - 1];
        if (nation.controller == kControllerAbsent ||
            nation.controller == kControllerNotParticipating)
            continue;
        char line[96];
        std::snprintf(line, sizeof line, "%s%u:level=%u,alive=%d,force=%u,buildings=%d",
                      out.empty() ? "" : " ", n, static_cast<unsigned>(nation.thinkLevel),
                      IsNationAlive(n) ? 1 : 0, ForceValue(n), CountOwnedBuildings(n));
        out += line;
    }
    return out;
}

// For each nation, the hex distance from its nearest troops (the capturing
// arm class, on the map) to the nearest enemy capital.
std::string DescribeTroopDistances()
{
    std::string out;
    const Weapon* weapons = GetWeaponTable();
    for (unsigned n = 1; n <= kNationCount; ++n) {
        if (!IsNationAlive(n))
            continue;
        unsigned best = 0xFFFF;
        const Party* parties = GetPartyTable() + (n - 1) * kPartiesPerNation;
        for (int i = 0; i < kPartiesPerNation; ++i) {
            const Party& p = parties[i];
            if (p.weapon == kNoWeapon || weapons[p.weapon].armClass != kArmCapturer ||
                p.x >= kMapSize)
                continue;
            for (unsigned e = 1; e <= kNationCount; ++e) {
                const Nation& enemy = GetNationTable()[e - 1];
                if (e == n || !IsNationAlive(e) || enemy.capitalX >= kMapSize)
                    continue;
                best = std::min<unsigned>(best,
                                          GetHexDistance(p.x, p.y, enemy.capitalX, enemy.capitalY));
            }
        }
        out += " " + std::to_string(n) + ":" + (best == 0xFFFF ? "-" : std::to_string(best));
    }
    return out;
}

// The winners of an ended game: the nation that ended it and its allies that
// are still alive.
unsigned WinnerMask(unsigned actingNation)
{
    if (!IsNationNumber(actingNation) || !IsNationAlive(actingNation))
        return 0;
    const uint8_t allies = GetNationTable()[actingNation - 1].allianceMask;
    unsigned mask = 1u << (actingNation - 1);
    for (unsigned n = 1; n <= kNationCount; ++n) {
        if (((allies >> (n - 1)) & 1u) && IsNationAlive(n))
            mask |= 1u << (n - 1);
    }
    return mask;
}

// ---- one game ----

// A Shift-JIS name for the terminal; the bytes as they are when the
// conversion is not available.
std::string ToUtf8(const char* sjis)
{
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return sjis;
    char in[32];
    char out[128];
    std::strncpy(in, sjis, sizeof in - 1);
    in[sizeof in - 1] = 0;
    char* inp = in;
    char* outp = out;
    size_t inLeft = std::strlen(in);
    size_t outLeft = sizeof out - 1;
    const size_t done = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1))
        return sjis;
    *outp = 0;
    return out;
}

std::string NationName(unsigned nation)
{
    char name[17];
    std::memcpy(name, GetNationTable()[nation - 1].name, 16);
    name[16] = 0;
    return ToUtf8(name);
}

bool FileHasExtension(const std::string& path, const char* ext)
{
    const size_t n = std::strlen(ext);
    if (path.size() < n)
        return false;
    std::string tail = path.substr(path.size() - n);
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ext;
}

bool CheckStep(GameResult* result, const char* where, long step)
{
    char message[256];
    if (CheckGameInvariants(message, sizeof message))
        return true;
    const GameHeader* h = GetGameHeader();
    char text[512];
    std::snprintf(text, sizeof text,
                  "invariant broken %s (step %ld, turn %u, nation %u, phase %u): %s", where, step,
                  static_cast<unsigned>(h->turn), static_cast<unsigned>(h->currentNation),
                  static_cast<unsigned>(h->phase), message);
    result->ok = false;
    result->error = text;
    return false;
}

// The runner's save file: one per process, in the temporary folder.
std::string SaveFilePath()
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/korvan-sim-" +
           std::to_string(static_cast<long>(getpid())) + ".qeg";
}

// Saves the game to path, wipes every table the file holds and loads it again
// through the loader. The save's staging image is the work area, which the
// computer player's grids share (the program saves only in a person's turn),
// so the work area is kept around the save.
bool SaveAndReload(const std::string& path, std::string* error)
{
    std::vector<uint8_t> work(GetWorkArea(), GetWorkArea() + kWorkAreaBytes);
    const bool saved = CreateAndSaveGameFile(path.c_str()) == 1;
    std::memcpy(GetWorkArea(), work.data(), work.size());
    if (!saved) {
        *error = "cannot save the game to " + path;
        return false;
    }
    std::memset(GetGameHeader(), 0xA5, sizeof(GameHeader));
    std::memset(GetBuildingTable(), 0xA5, sizeof(Building) * kBuildingCount);
    std::memset(GetNationTable(), 0xA5, sizeof(Nation) * kNationCount);
    std::memset(GetMapHexTable(), 0xA5, sizeof(MapHex) * kHexCount);
    std::memset(GetHexByteLayer(), 0xA5, kHexCount);
    std::memset(GetPartyTable(), 0xA5, sizeof(Party) * kPartyCount);
    std::memset(GetLabelTable(), 0xA5, sizeof(Label) * kLabelCount);
    std::memset(GetMapLabelTable(), 0xA5, sizeof(MapLabel) * kMapLabelCount);
    std::memset(GetWarRecordTable(), 0xA5, sizeof(WarRecord) * kNationCount * kWarRecordTurns);
    std::vector<uint8_t> staging(sizeof(GameFile));
    if (LoadGameFile(path.c_str(), reinterpret_cast<GameFile*>(staging.data())) != 1) {
        *error = "the loader refused the game saved to " + path;
        return false;
    }
    return true;
}

GameResult PlayGame(const Options& options)
{
    GameResult result;
    if (AllocGameData() != 1) {
        result.ok = false;
        result.error = "cannot allocate the game tables";
        return result;
    }
    SimUi ui;
    ui.options = &options;
    GameUiPort* oldUi = SetGameUi(&ui);
    SetProgramFolder(options.tables.c_str());
    SetBuiltinResourceFolder(options.tables.c_str());
    gGetBattleClockSeconds = FixedBattleClock;

    do {
        if (LoadWeaponAndThinkTables() != 1 || LoadProductionTable() != 1) {
            result.ok = false;
            result.error = "cannot load the built-in tables from " + options.tables;
            break;
        }
        InstallGameRules();
        if (const char* missing = FindMissingGameRule()) {
            result.ok = false;
            result.error = std::string("rules not installed: ") + missing;
            break;
        }
        // Everything a new process would start with.
        ResetGameRuleState();
        GetGameModeBlock()->localGame = 1;
        SetFrameRunning(true);
        SeedGameRandom(options.seed);

        const bool savedGame = FileHasExtension(options.map, ".qeg");
        if (!OpenGameFile(savedGame ? kFileKindSavedGame : kFileKindMap, options.map.c_str())) {
            result.ok = false;
            result.error = "cannot open " + options.map;
            break;
        }
        // Seeded again after the set-up so that the game is the seed's alone.
        SeedGameRandom(options.seed);
        if (!CheckStep(&result, "after loading", 0))
            break;

        const uint8_t startTurn = GetGameHeader()->turn;
        long step = 0;
        long stepsThisTurn = 0;
        int lastRounds = 0;
        unsigned lastNation = GetGameHeader()->currentNation;
        ui.turnStart = Clock::now();
        ui.timing = true;
        Census census = {};
        census.Take();
        OwnerTrace owners = {};
        owners.Take();
        int tracedRounds = 0;
        long nationChanges = 0;
        const std::string savePath = SaveFilePath();
        while (!ui.gameOver && !ui.stopRequested) {
            // A pending message comes before the idle step, as in the main loop.
            if (ui.stepDue) {
                ui.stepDue = false;
                RunTurnStep();
            } else if (IsComputerActing()) {
                ui.inIdleStep = true;
                ThinkIdleStep();
                ui.inIdleStep = false;
            } else {
                const GameHeader* h = GetGameHeader();
                char text[160];
                std::snprintf(
                    text, sizeof text, "stalled: nothing to run (turn %u, nation %u, phase %u)",
                    static_cast<unsigned>(h->turn), static_cast<unsigned>(h->currentNation),
                    static_cast<unsigned>(h->phase));
                result.ok = false;
                result.error = text;
                break;
            }
            ++step;
            if (options.census)
                census.Compare();
            if (options.trace) {
                owners.Compare();
                if (ui.roundsDone != tracedRounds) {
                    tracedRounds = ui.roundsDone;
                    std::printf("trace: after round %d: %s\n", tracedRounds,
                                DescribeStanding().c_str());
                    std::printf("trace: troops nearest an enemy capital:%s\n",
                                DescribeTroopDistances().c_str());
                }
            }
            const Clock::time_point checkStart = Clock::now();
            const bool consistent = CheckStep(&result, "after a step", step);
            ui.checkMs +=
                std::chrono::duration<double, std::milli>(Clock::now() - checkStart).count();
            if (!consistent)
                break;
            const unsigned nation = GetGameHeader()->currentNation;
            if (nation != lastNation || ui.roundsDone != lastRounds) {
                lastNation = nation;
                lastRounds = ui.roundsDone;
                stepsThisTurn = 0;
                if (options.reload > 0 && ++nationChanges % options.reload == 0 && !ui.gameOver) {
                    if (!SaveAndReload(savePath, &result.error)) {
                        result.ok = false;
                        break;
                    }
                    ++result.reloads;
                }
            } else if (++stepsThisTurn > kMaxStepsPerNationTurn) {
                result.ok = false;
                result.error = "hang: a nation's turn does not end";
                break;
            }
        }
        // The nation turn under way when the run stopped is not complete.
        const unsigned winnerMask =
            ui.gameOver && !ui.turnLimitReached ? WinnerMask(ui.overNation) : 0;
        result.end = !ui.gameOver ? "stopped" : ui.turnLimitReached ? "turn limit" : "victory";
        for (unsigned n = 1; n <= kNationCount; ++n) {
            if (!((winnerMask >> (n - 1)) & 1u))
                continue;
            if (!result.winners.empty())
                result.winners += ", ";
            result.winners += std::to_string(n) + " " + NationName(n);
        }
        if (ui.stopRequested)
            result.turns = ui.roundsDone;
        else
            result.turns = GetGameHeader()->turn - startTurn + 1;
        result.hash = HashGameState();
        result.nationTurnMs = ui.nationTurnMs;
        result.annexationsPlayedOn = ui.annexationsPlayedOn;
        result.standing = DescribeStanding();
        if (options.census) {
            result.census = census.Describe();
            for (int n = 0; n < kNationCount; ++n) {
                if (ui.crashes[n])
                    result.census += "crashed " + std::to_string(n + 1) + ": " +
                                     std::to_string(ui.crashes[n]) + "\n";
            }
        }
    } while (false);
    if (options.reload > 0)
        std::remove(SaveFilePath().c_str());

    SetComputerActingFlag(false);
    SetFrameRunning(false);
    SetGameUi(oldUi);
    SetBuiltinResourceFolder(nullptr);
    FreeGameData();
    return result;
}

// ---- output ----

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    size_t index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

long PeakRssKb()
{
    struct rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    return usage.ru_maxrss;
}

bool ParseLevels(const char* text, uint8_t levels[kNationCount])
{
    int count = 0;
    const char* p = text;
    while (*p && count < kNationCount) {
        if (*p < '1' || *p > '3')
            return false;
        levels[count++] = static_cast<uint8_t>(*p - '0');
        ++p;
        if (*p == ',')
            ++p;
        else if (*p)
            return false;
    }
    return *p == 0 && count >= 1;
}

int Usage()
{
    std::fprintf(stderr, "usage: korvan-sim --map FILE [--seed N] [--turns N] "
                         "[--levels L1,L2,L3,L4] [--tables DIR] [--repeat N] [--census 1] "
                         "[--trace 1] [--play-on 1] [--reload N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    options.tables = std::string(KORVAN_SOURCE_DIR) + "/resources/tables/";
    for (int i = 1; i < argc; i += 2) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value)
            return Usage();
        if (arg == "--map") {
            options.map = value;
        } else if (arg == "--seed") {
            options.seed = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
        } else if (arg == "--turns") {
            options.turns = std::atoi(value);
        } else if (arg == "--levels") {
            if (!ParseLevels(value, options.levels))
                return Usage();
        } else if (arg == "--tables") {
            options.tables = value;
            if (!options.tables.empty() && options.tables.back() != '/')
                options.tables += '/';
        } else if (arg == "--play-on") {
            options.playOn = std::atoi(value) != 0;
        } else if (arg == "--trace") {
            options.trace = std::atoi(value) != 0;
        } else if (arg == "--census") {
            options.census = std::atoi(value) != 0;
        } else if (arg == "--reload") {
            options.reload = std::max(0, std::atoi(value));
        } else if (arg == "--repeat") {
            options.repeat = std::max(1, std::atoi(value));
        } else {
            return Usage();
        }
    }
    if (options.map.empty())
        return Usage();

    GameResult first;
    for (int round = 0; round < options.repeat; ++round) {
        GameResult result = PlayGame(options);
        if (!result.ok) {
            std::printf("error: %s\n", result.error.c_str());
            return 1;
        }
        if (round == 0) {
            first = result;
        } else if (result.hash != first.hash) {
            std::printf("error: not deterministic: hash %016llx then %016llx\n",
                        static_cast<unsigned long long>(first.hash),
                        static_cast<unsigned long long>(result.hash));
            return 1;
        }
    }

    const std::string& winners = first.winners;
    std::printf("winner: %s\n", winners.empty() ? "none" : winners.c_str());
    std::printf("turns: %d\n", first.turns);
    std::printf("hash: %016llx\n", static_cast<unsigned long long>(first.hash));
    double totalMs = 0;
    for (double ms : first.nationTurnMs)
        totalMs += ms;
    std::printf("nation-turn ms: median %.2f p95 %.2f max %.2f mean %.2f\n",
                Percentile(first.nationTurnMs, 0.5), Percentile(first.nationTurnMs, 0.95),
                Percentile(first.nationTurnMs, 1.0),
                first.nationTurnMs.empty() ? 0.0 : totalMs / first.nationTurnMs.size());
    std::printf("end: %s\n", first.end);
    if (options.playOn)
        std::printf("annexations played on: %d\n", first.annexationsPlayedOn);
    if (options.reload > 0)
        std::printf("reloads: %d\n", first.reloads);
    std::printf("standing: %s\n", first.standing.c_str());
    std::printf("%s", first.census.c_str());
    std::printf("peak rss kb: %ld\n", PeakRssKb());
    return 0;
}
