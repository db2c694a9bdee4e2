// The game conditions of a game about to start (or resumed): the record the
// conditions dialogs edit, filled from the GameHeader and the Nation records,
// the checks it must pass before the player may confirm, the alliance rule of
// its sixteen boxes, the anthem buttons' state, and its writing back into the
// header and the nations, which happens only once every check has passed.
//
// Rows are 0 to 3 for the nations Blue, Red, Green and Yellow (nation row + 1);
// alliance bit k stands for nation k + 1, and a nation's mask holds its own
// bit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/records.h"

enum : int {
    kConditionsRowCount = kNationCount,
    kConditionsNameBytes = 16, // a nation name, without its NUL
    kConditionsTitleBytes = 32,
    kOfferedTypeSlots = kProductionTypeCount,
    kPreviewModeCount = 4,
};

// Entries of the participation list (local dialog; the network dialog's
// entries 0 and 1 are "Player%d" and the computer).
enum : uint8_t {
    kParticipationPlayer = 0,
    kParticipationComputer = 1,
    kParticipationNone = 2,
};

// Think choices of a row.
enum : uint8_t { kThinkNormal = 0, kThinkHard = 1 };

// Limits of the fields.
enum : uint32_t {
    kTurnLimitMin = 1,
    kTurnLimitMax = 100,
    kPartyLimitMin = 1,
    kPartyLimitMax = 40,
    kBudgetMax = 9999999,
};

// Characters the player may type into a field.
enum : int {
    kTurnLimitChars = 3,
    kPartyLimitChars = 2,
    kNationNameChars = 16,
    kBudgetChars = 7,
};

// The program's strings of the conditions dialogs.
enum : int {
    kStrParticipationHuman = 22905, // "人間"
    kStrParticipationComputer = 22906,
    kStrParticipationNone = 22907,
    kStrTurnLimitRange = 22908,
    kStrPartyLimitRange = 22909,
    kStrNoParticipants = 22910,
    kStrNoNationName = 22911,
    kStrBudgetRange = 22912,
    kStrNoEnemy = 22913,
    kStrAllyNotParticipating = 22914,
    kStrProductionTypeMissing = 22923,
    kStrFirstAnthem = 22500, // 22500-22503: the anthems of tracks 0-3
    kAnthemCount = 4,
};

#pragma pack(push, 1)
// One nation's row (44 bytes).
struct ConditionsNationRow {
    uint8_t participation; // index of the entry chosen in the participation list
    char name[17];
    // The production type numbers that have a name and at least one entry, in
    // order; unused slots hold 255.
    uint8_t offeredTypes[kOfferedTypeSlots];
    uint8_t production; // index into offeredTypes (resumed: the nation's type)
    uint8_t think;      // kThinkNormal or kThinkHard
    uint32_t budget;
    uint8_t anthem;        // music track 0-3
    uint8_t anthemPlaying; // this row's anthem is playing
    uint8_t allianceMask;
    uint8_t spare43;
};

// The whole form (222 bytes), made zeroed when a dialog opens.
struct ConditionsRecord {
    uint32_t resumed; // 1 for a running or loaded game
    char mapTitle[33];
    uint8_t previewMode; // 0 image, 1 buildings, 2 parties, 3 building counts
    uint8_t fogOfWar;
    uint8_t victoryLabels;
    uint8_t victoryLabelTarget; // 0 parties, 1 buildings
    uint32_t turnLimit;
    uint8_t partyLimit;
    ConditionsNationRow rows[kConditionsRowCount];
};
#pragma pack(pop)
static_assert(sizeof(ConditionsNationRow) == 44, "ConditionsNationRow");
static_assert(offsetof(ConditionsNationRow, production) == 34 &&
                  offsetof(ConditionsNationRow, budget) == 36 &&
                  offsetof(ConditionsNationRow, allianceMask) == 42,
              "ConditionsNationRow offsets");
static_assert(sizeof(ConditionsRecord) == 222, "ConditionsRecord");
static_assert(offsetof(ConditionsRecord, previewMode) == 37 &&
                  offsetof(ConditionsRecord, turnLimit) == 41 &&
                  offsetof(ConditionsRecord, partyLimit) == 45 &&
                  offsetof(ConditionsRecord, rows) == 46,
              "ConditionsRecord offsets");

// How the form is used: a local game, or a network game with this machine's
// slot. In set-up mode (nations handed to the computer by the network set-up
// show only the computer and "not participating") a row's choice is read with
// its offset added.
struct ConditionsMode {
    bool network = false;
    bool setupMode = false;
    uint8_t setupOffset[kConditionsRowCount] = {};
    unsigned ownSlot = 0;
};

// What the checks read from the tables about each nation (row n = nation
// n + 1): whether it still has a base (HasNationBase) and whether it has been
// defeated.
struct ConditionsNationFacts {
    bool hasBase[kConditionsRowCount] = {};
    bool defeated[kConditionsRowCount] = {};
};
ConditionsNationFacts ReadConditionsNationFacts();

// The participation entry of a controller: 2, 4 and 5-8 (people) -> 0, 3 ->
// 1, anything else -> 2.
uint8_t ParticipationOfController(unsigned controller);
// The controller of an effective participation: 1 -> computer, 2 -> not
// participating, 0 -> human here (local), or in a network game 5 + ownSlot
// unless the controller already names a network player. Any other value
// keeps the controller.
uint8_t ControllerOfParticipation(unsigned participation, unsigned controller, bool network,
                                  unsigned ownSlot);
// The row's choice with its set-up offset added in set-up mode.
unsigned EffectiveParticipation(const ConditionsRecord& record, int row,
                                const ConditionsMode& mode);

// ---- filling from the tables ------------------------------------------------

// Title, fog, victory labels and target, turn and party limit from the header.
void FillConditionsCommon(ConditionsRecord* record);
// Row n from nation n + 1: participation, name (cut at a character boundary
// to 16 bytes), offered production types and choice (resumed: the nation's
// type), think, budget, anthem, alliance mask; the playing flag cleared.
// Returns 0 when the game is not resumed and no offered type equals the
// nation's type (the row is then filled but for its choice), else 1.
int FillConditionsNationRow(ConditionsRecord* record, int row);
// Number of offered types of a row (slots before the first 255).
int CountOfferedTypes(const ConditionsNationRow& row);

// ---- reading typed values -----------------------------------------------------

// The decimal value of a typed field as the C library reads it: leading blanks,
// an optional sign, digits up to the first other character; 0 without digits.
// Digits past the tenth are ignored so the value never overflows.
int64_t ParseConditionsNumber(const char* text);
// Copies a typed name into the 17-byte field: at most 16 bytes, cut before a
// double-byte character that would not fit whole (or whose trail byte is
// missing), NUL-padded. A 16-byte field copied out of a Nation is cut the same
// way.
void CopyConditionsName(char out[17], const char* text);
// Whether the name holds nothing but half-width and full-width blanks.
bool IsBlankNationName(const char* name);

// ---- checks ----------------------------------------------------------------------
// Each returns 0 when the values pass, else the string id of the first failure.

// Turn limit 1-100, then party limit 1-40.
int CheckConditionsCommon(const ConditionsRecord& record);
// Row n (a row of a nation without a base passes): name not blank; budget 1
// (0 when resumed) to 9999999; among the nations with a base at least one
// player and two participants; allies of a participating row take part and
// have a base or are defeated; and at least one participating nation with a
// base (or defeated) stays outside the row's alliance.
int CheckConditionsNationRow(const ConditionsRecord& record, int row, const ConditionsMode& mode,
                             const ConditionsNationFacts& facts);
// The common values, then the rows in order.
int CheckConditionsRecord(const ConditionsRecord& record, const ConditionsMode& mode,
                          const ConditionsNationFacts& facts);

// ---- writing to the tables -------------------------------------------------------

// Header fog (43), victory labels (48) and target (49), turn limit (32),
// party limit (50).
void WriteConditionsCommon(const ConditionsRecord& record);
// Nation n + 1: controller from the effective participation, name, (not
// resumed) production type and its name, think level 2 or 3, funds, music
// track, alliance mask.
void WriteConditionsNationRow(const ConditionsRecord& record, int row, const ConditionsMode& mode);
// The common values and every row of a nation with a base.
void WriteConditionsRecord(const ConditionsRecord& record, const ConditionsMode& mode,
                           const ConditionsNationFacts& facts);

// ---- the alliance boxes and the anthem buttons ------------------------------------

// Box `other` of row `row` ticked: the row joins the other nation's alliance
// and every member takes the whole alliance into its mask. Unticked: the two
// leave each other, and every member of the row's alliance leaves the other
// nation (and it them).
void ToggleConditionsAlliance(ConditionsRecord* record, int row, int other, bool checked);
// Whether box `other` of row `row` is ticked by the masks.
bool IsConditionsAllied(const ConditionsRecord& record, int row, int other);

// What the music does after a button or list change of the anthems.
enum : int { kAnthemKeep = -2, kAnthemTheme = -1 };
// The row's "♪" button: the row's own anthem playing -> its flag cleared and
// kAnthemTheme; otherwise every flag cleared, the row's set, and its track.
int PressAnthemButton(ConditionsRecord* record, int row);
// A new anthem chosen in the row's list: stored; the track to play when the
// row's anthem is playing, else kAnthemKeep (also when the choice is the
// same).
int ChangeAnthem(ConditionsRecord* record, int row, unsigned anthem);

// ---- control ids ------------------------------------------------------------------

// The row (0-3) of a row control id 3012-3059, else -1.
int NationOfControlId(int id);
