// What the battle prediction and battle result dialogs show of one side of a
// battle, as plain values: the attack and defence texts, how many machine
// icons the machines box holds and how many of them carry the loss mark, and
// the result dialog's animation steps. The dialogs only draw these.
#pragma once

#include <cstdint>

#include "model/combat.h"

enum BattleReportKind : int {
    kBattlePrediction = 0, // before an ordered attack: expected values
    kBattleOutcome = 1,    // after the battle: actual values
};

enum : int {
    kBattleMaxIcons = 10,  // machines boxes hold two rows of five
    kBattleValueBytes = 6, // "%3d" of a 16-bit value and its NUL
    kBattleNameBytes = 17, // 16 bytes of a party or weapon name and a NUL
    kBattleResultFirstStep = 1,
    kBattleResultLastStep = 13, // the tick that closes the result dialog
};

struct BattleSideReport {
    bool present;                   // false for the missing defender (255)
    char attack[kBattleValueBytes]; // "%3d", or three blanks without a party
    char defence[kBattleValueBytes];
    int icons; // machine icons, min(10, machines)
    int marks; // loss marks over the first icons
};

// One side. own and other are this side's and the opposing side's results;
// machines is this side's party's machine count. The prediction shows
// expectedAttack and marks min(10, other's expectedKills); the outcome shows
// actualAttack and marks min(10, other's actualKills, step - 1). Marks go
// over icons only: never more marks than the side has icons (expected kills
// may exceed the machines a party has). A side that
// is not present has no icons or marks and, in the outcome, blank values
// (the prediction still prints its zero values).
BattleSideReport MakeBattleSideReport(int kind, bool present, const BattleResult& own,
                                      const BattleResult& other, unsigned machines, int step);

// The result dialog's timer: 500 ms to the first tick, then 100 ms ticks
// while the marks grow one a tick, 500 ms before the last tick closes it
// (about 2.1 seconds in all).
enum : int { kBattleResultSlowMs = 500, kBattleResultFastMs = 100 };

struct BattleResultTick {
    bool redraw;  // machines boxes drawn again with the marks of drawStep
    int drawStep; // the step whose marks are drawn
    int timerMs;  // the timer's new period, 0 to leave it
    bool close;   // the dialog ends with 1
};

// One tick at *step (1 on opening): steps 1-11 redraw with their own marks
// and advance (step 1 also speeds the timer to 100 ms); step 12 slows it to
// 500 ms and advances; step 13 (or any later one) closes.
BattleResultTick AdvanceBattleResultStep(uint8_t* step);
