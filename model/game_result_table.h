// The figures of the game result report: the outcome of every nation when a
// game ends (victory, defeat, annihilation, surrender or draw), what it spent,
// holds and lost, whom it was allied with and who beat it, and the war-record
// series the report's graphs draw. Pure rules over the game tables, so that
// they are tested natively; the report dialog formats and paints them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/records.h"

// Outcome codes, one per nation.
enum : int32_t {
    kGameResultNone = -1, // absent, not taking part, or a nation of no outcome
    kGameResultVictory = 10,
    kGameResultDefeat = 20,
    kGameResultAnnihilated = 30, // annexed in an earlier turn
    kGameResultSurrendered = 40, // gave up in an earlier turn (computer only)
    kGameResultDraw = 50,
};

// Who plays a nation, as the report's participant row names it.
enum : int { kResultPlayerNone = 0, kResultPlayerHuman = 1, kResultPlayerComputer = 2 };

// One nation's column of the results table.
struct GameResultColumn {
    int32_t result;          // a kGameResult code
    int player;              // kResultPlayer*
    char name[17];           // the nation's name (16 bytes and a NUL)
    char productionType[17]; // empty when production types are not in use
    uint8_t allianceMask;    // 0 for a nation of no outcome
    unsigned beatenBy;       // nation 1..4 that beat it, 0 none
    unsigned endTurn;        // the turn its game ended
    uint32_t spending;       // production spending of turns 0..current
    uint32_t funds;
    uint16_t partiesLost; // own parties destroyed, summed in 16 bits
};

// For every nation after the acting one (current + 1 to 4) that takes part,
// the statistics of this turn into its war record, so that each nation has
// a record for the last turn.
void RecordFinalTurnStats();

// The outcome of nations 1..4 into results[0..3].
void DecideGameResults(int32_t results[4]);

// The four columns of the table (nations 1..4).
void BuildGameResultColumns(GameResultColumn columns[4]);

// The text without its leading and trailing half-width spaces and full-width
// spaces (0x81 0x40), into out (always terminated, cut at a character
// boundary). Blanks inside the text stay.
void TrimEndBlanks(const char* text, char* out, size_t outBytes);

// ---- the statistics graphs ------------------------------------------------------

enum : int { kResultGraphFirstPage = 1, kResultGraphLastPage = 7 };

// The war-record field graph page (1..7) draws: buildings owned, income,
// parties alive, force value, enemy machines destroyed, own machines lost,
// value of the machines lost. 0 for another page.
uint32_t GetResultGraphValue(const WarRecord& record, int page);

// The scale of the graphs for the current turn.
struct ResultGraphScale {
    int gGraphTurnAxis;       // turns on the x axis: 50 or 100
    int gGraphTurnStep;       // pixels a turn: 10 or 5
    int gGraphTickStep;       // turns between ticks: 1 or 10
    uint64_t gGraphMaxValue;  // the value at the top of the y axis
    uint64_t gGraphValueUnit; // gGraphMaxValue / 50: the value of one step of 6 pixels
};
// The scale of a graph page from the war records of turns 0..current: the
// axis maximum is the first of 100, 500, 1000, 5000, ... that is not below
// the page's largest value (at least 100). The series goes on past 5,000,000
// (10 and 50 times each decade) so that every value stays inside the graph.
ResultGraphScale ComputeResultGraphScale(int page);
