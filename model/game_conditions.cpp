// The game conditions record: filled from the tables, checked, written back.
#include "model/game_conditions.h"

#include <cstring>

#include "model/capture.h"
#include "model/game_data.h"
#include "model/game_start.h"

namespace {

// Carries the settings of a game between the header and nation tables and one editable record, and
// judges that record. The Fill functions read through GetGameHeader and GetNationTable, so the
// tables must already be allocated. Alliance and anthem changes then alter the record alone. The
// checks work from the record, a ConditionsMode and the ConditionsNationFacts read beforehand, and
// answer with a string id or 0. The Write functions do not repeat those checks, so they belong
// after a result of 0. Checks and writing both read a row's choice through EffectiveParticipation,
// which keeps them in agreement.
constexpr uint8_t kFullWidthBlankLead = 0x81;
constexpr uint8_t kFullWidthBlankTrail = 0x40;
// Ten digits reach at most 9999999999, which an int64_t holds with room to spare.
constexpr int kMaxDigits = 10;

// Lead bytes of the two-byte characters of Shift_JIS. The gap from 0xA0 to 0xDF belongs to single
// bytes, so one range from 0x81 to 0xFC would wrongly pair them with the byte that follows.
bool IsLeadByte(uint8_t c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Bytes of the character at text[0] (a lead byte before the NUL counts one).
size_t CharBytes(const char* text)
{
    // Plain char may be signed; without the cast a byte such as 0x81 could compare as negative.
    const uint8_t c = static_cast<uint8_t>(text[0]);
    if (c == 0)
        return 0;
    return IsLeadByte(c) && text[1] != '\0' ? 2 : 1;
}

// Whether text[0] is a lead byte whose trail byte is missing: half of a
// character cut off, never copied into a name.
bool IsCutCharacter(const char* text)
{
    return IsLeadByte(static_cast<uint8_t>(text[0])) && text[1] == '\0';
}

// Bytes of the text's longest beginning of whole characters within limit.
size_t WholeCharactersWithin(const char* text, size_t limit)
{
    // With limit 16 and fifteen single bytes before a two-byte character, 15 + 2 exceeds 16 and
    // the result is 15. A cut character counts as one byte in CharBytes and might fit, so it needs
    // its own test.
    size_t written = 0;
    for (size_t n; (n = CharBytes(text + written)) != 0; written += n) {
        if (written + n > limit || IsCutCharacter(text + written))
            break;
    }
    return written;
}

bool IsRow(int row)
{
    return row >= 0 && row < kConditionsRowCount;
}

// Rows 0 to 3 give 1, 2, 4 and 8. The row is not checked here, so callers must pass a valid one.
uint8_t Bit(int row)
{
    return static_cast<uint8_t>(1u << row);
}

int CountBits(unsigned mask)
{
    int n = 0;
    // Clears the lowest set bit on each pass: 1011 becomes 1010, then 1000, then 0, giving 3.
    for (; mask; mask &= mask - 1)
        ++n;
    return n;
}

// Copies a record text field of fieldBytes bytes (which may lack its NUL)
// into out, cut at a character boundary to at most outBytes - 1 bytes.
void CopyFieldBounded(char* out, size_t outBytes, const char* field, size_t fieldBytes)
{
    // At most 63 bytes go into the zeroed buffer, so the character scan below meets a NUL even
    // when the field has none.
    char text[64] = {};
    std::memcpy(text, field, fieldBytes < sizeof text - 1 ? fieldBytes : sizeof text - 1);
    std::memset(out, 0, outBytes);
    std::memcpy(out, text, WholeCharactersWithin(text, outBytes - 1));
}

// The index is the row itself, not the nation number row + 1, and it is not range-checked.
const Nation& NationOfRow(int row)
{
    return GetNationTable()[row];
}

bool IsNetworkController(unsigned controller)
{
    return controller >= kControllerNetwork && controller < kControllerNetwork + kNationCount;
}

} // namespace

ConditionsNationFacts ReadConditionsNationFacts()
{
    ConditionsNationFacts facts;
    for (int row = 0; row < kConditionsRowCount; ++row) {
        // HasNationBase takes the nation number, counted from 1, while the nation table is indexed
        // by the row, counted from 0.
        facts.hasBase[row] = HasNationBase(static_cast<unsigned>(row + 1)) != 0;
        facts.defeated[row] = NationOfRow(row).defeatedTurn != 0;
    }
    return facts;
}

// Several controllers share one entry, so the mapping does not fully reverse: in a local game
// kControllerHuman2 becomes the player entry, and ControllerOfParticipation turns that into
// kControllerHuman.
uint8_t ParticipationOfController(unsigned controller)
{
    if (controller == kControllerHuman || controller == kControllerHuman2 ||
        IsNetworkController(controller))
        return kParticipationPlayer;
    if (controller == kControllerComputer)
        return kParticipationComputer;
    return kParticipationNone;
}

uint8_t ControllerOfParticipation(unsigned participation, unsigned controller, bool network,
                                  unsigned ownSlot)
{
    switch (participation) {
    case kParticipationPlayer:
        if (!network)
            return kControllerHuman;
        // A network player's number is kept, so writing the form here does not take over another
        // machine's nation. A nation without such a number gets this machine's slot; the mask
        // keeps the slot within 0 to 3, slot 2 giving kControllerNetwork + 2.
        if (IsNetworkController(controller))
            return static_cast<uint8_t>(controller);
        return static_cast<uint8_t>(kControllerNetwork + (ownSlot & 3u));
    case kParticipationComputer:
        return kControllerComputer;
    case kParticipationNone:
        return kControllerNotParticipating;
    default:
        return static_cast<uint8_t>(controller);
    }
}

unsigned EffectiveParticipation(const ConditionsRecord& record, int row, const ConditionsMode& mode)
{
    unsigned choice = record.rows[row].participation;
    // With an offset of 1, choice 0 reads as 1, the computer, and choice 1 as 2, not
    // participating.
    if (mode.setupMode)
        choice += mode.setupOffset[row];
    return choice;
}

void FillConditionsCommon(ConditionsRecord* record)
{
    const GameHeader* h = GetGameHeader();
    std::memset(record->mapTitle, 0, sizeof record->mapTitle);
    std::memcpy(record->mapTitle, h->mapTitle, sizeof h->mapTitle);
    record->fogOfWar = h->fogOfWar;
    record->victoryLabels = h->victoryLabels;
    record->victoryLabelTarget = h->victoryLabelTarget;
    record->turnLimit = h->turnLimit;
    record->partyLimit = h->partyLimit;
}

int FillConditionsNationRow(ConditionsRecord* record, int row)
{
    const Nation& n = NationOfRow(row);
    ConditionsNationRow& r = record->rows[row];
    r.participation = ParticipationOfController(n.controller);
    CopyFieldBounded(r.name, sizeof r.name, n.name, sizeof n.name);
    // Slots past the last offered type keep kNone8, which is where CountOfferedTypes stops.
    std::memset(r.offeredTypes, kNone8, sizeof r.offeredTypes);
    int offered = 0;
    for (unsigned type = 0; type < static_cast<unsigned>(kProductionTypeCount); ++type) {
        char name[17];
        // The name itself is discarded; the call only tells whether the type is offered. Offered
        // types are packed together, so a slot index and a type number differ as soon as one type
        // is left out.
        if (GetProductionTypeName(type, name))
            r.offeredTypes[offered++] = static_cast<uint8_t>(type);
    }
    int result = 1;
    if (record->resumed) {
        r.production = n.productionType;
    } else {
        result = 0;
        // Turns the type number into its slot index: with types 0, 2 and 5 offered and type 5 in
        // the nation, production becomes 2. Without a match production keeps its earlier value and
        // the result stays 0.
        for (int i = 0; i < offered; ++i) {
            if (r.offeredTypes[i] == n.productionType) {
                r.production = static_cast<uint8_t>(i);
                result = 1;
                break;
            }
        }
    }
    // Writing back stores 3 for hard and 2 for normal, so a level below 2 or above 3 does not
    // survive the round trip.
    r.think = n.thinkLevel >= 3 ? kThinkHard : kThinkNormal;
    r.budget = n.funds;
    r.anthem = n.musicTrack;
    r.anthemPlaying = 0;
    r.allianceMask = n.allianceMask;
    return result;
}

int CountOfferedTypes(const ConditionsNationRow& row)
{
    int n = 0;
    // When every slot is filled there is no kNone8 to stop at, so the slot count must end the
    // loop.
    while (n < kOfferedTypeSlots && row.offeredTypes[n] != kNone8)
        ++n;
    return n;
}

int64_t ParseConditionsNumber(const char* text)
{
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    int64_t value = 0;
    // Surplus digits are still stepped over, but add nothing: 12345678901 gives 1234567890.
    // Leading zeros count toward the ten, so ten zeros followed by 12 give 0.
    for (int digits = 0; *text >= '0' && *text <= '9'; ++text) {
        if (digits++ < kMaxDigits)
            value = value * 10 + (*text - '0');
    }
    return negative ? -value : value;
}

// A null text gives an all-zero name. The text must not lie inside out, which is cleared before
// the text is read.
void CopyConditionsName(char out[17], const char* text)
{
    std::memset(out, 0, 17);
    if (!text)
        return;
    std::memcpy(out, text, WholeCharactersWithin(text, kConditionsNameBytes));
}

// An empty name counts as blank, since the loop ends before finding any character. The full-width
// blank is matched as a pair, because neither of its bytes is a blank alone.
bool IsBlankNationName(const char* name)
{
    for (size_t n; (n = CharBytes(name)) != 0; name += n) {
        const uint8_t c = static_cast<uint8_t>(name[0]);
        if (n == 1 && c == ' ')
            continue;
        if (n == 2 && c == kFullWidthBlankLead &&
            static_cast<uint8_t>(name[1]) == kFullWidthBlankTrail)
            continue;
        return false;
    }
    return true;
}

int CheckConditionsCommon(const ConditionsRecord& record)
{
    if (record.turnLimit < kTurnLimitMin || record.turnLimit > kTurnLimitMax)
        return kStrTurnLimitRange;
    if (record.partyLimit < kPartyLimitMin || record.partyLimit > kPartyLimitMax)
        return kStrPartyLimitRange;
    return 0;
}

int CheckConditionsNationRow(const ConditionsRecord& record, int row, const ConditionsMode& mode,
                             const ConditionsNationFacts& facts)
{
    if (!IsRow(row) || !facts.hasBase[row])
        return 0;
    const ConditionsNationRow& r = record.rows[row];
    if (IsBlankNationName(r.name))
        return kStrNoNationName;
    const uint32_t lowest = record.resumed ? 0 : 1;
    if (r.budget < lowest || r.budget > kBudgetMax)
        return kStrBudgetRange;

    // These totals cover the nations with a base, not just this row, so a shortage is reported
    // from whichever row reaches this point first.
    int players = 0;
    int participants = 0;
    for (int i = 0; i < kConditionsRowCount; ++i) {
        if (!facts.hasBase[i])
            continue;
        const unsigned p = EffectiveParticipation(record, i, mode);
        players += p == kParticipationPlayer;
        participants += p == kParticipationPlayer || p == kParticipationComputer;
    }
    if (players == 0 || participants < 2)
        return kStrNoParticipants;

    // A row that takes no part passes (in a network game only a row in set-up
    // mode can show that choice).
    const unsigned own = EffectiveParticipation(record, row, mode);
    if (own == kParticipationNone && (!mode.network || mode.setupMode))
        return 0;
    for (int other = 0; other < kConditionsRowCount; ++other) {
        if (other == row || !(r.allianceMask & Bit(other)))
            continue;
        const bool takesPart = EffectiveParticipation(record, other, mode) != kParticipationNone;
        if (!takesPart || (!facts.hasBase[other] && !facts.defeated[other]))
            return kStrAllyNotParticipating;
    }
    int sides = 0;
    for (int i = 0; i < kConditionsRowCount; ++i) {
        const bool takesPart = EffectiveParticipation(record, i, mode) != kParticipationNone;
        if (takesPart && (facts.hasBase[i] || facts.defeated[i]))
            ++sides;
    }
    // The mask includes the row's own bit. Mask 0011 counts 2: with two sides nobody is left to
    // fight, with three sides one enemy remains.
    if (CountBits(r.allianceMask) >= sides)
        return kStrNoEnemy;
    return 0;
}

int CheckConditionsRecord(const ConditionsRecord& record, const ConditionsMode& mode,
                          const ConditionsNationFacts& facts)
{
    if (int failure = CheckConditionsCommon(record))
        return failure;
    for (int row = 0; row < kConditionsRowCount; ++row) {
        if (int failure = CheckConditionsNationRow(record, row, mode, facts))
            return failure;
    }
    return 0;
}

void WriteConditionsCommon(const ConditionsRecord& record)
{
    GameHeader* h = GetGameHeader();
    h->fogOfWar = record.fogOfWar;
    h->victoryLabels = record.victoryLabels;
    h->victoryLabelTarget = record.victoryLabelTarget;
    // The cast keeps only 8 bits. The checked maximum of 100 fits, while an unchecked 256 would be
    // stored as 0.
    h->turnLimit = static_cast<uint8_t>(record.turnLimit);
    h->partyLimit = record.partyLimit;
}

void WriteConditionsNationRow(const ConditionsRecord& record, int row, const ConditionsMode& mode)
{
    if (!IsRow(row))
        return;
    Nation& n = GetNationTable()[row];
    const ConditionsNationRow& r = record.rows[row];
    // The present controller is an input and is replaced only after the call; clearing it first
    // would lose a network player's number.
    n.controller = ControllerOfParticipation(EffectiveParticipation(record, row, mode),
                                             n.controller, mode.network, mode.ownSlot);
    std::memcpy(n.name, r.name, sizeof n.name);
    // A choice outside the offered types (none offered) leaves the type.
    if (!record.resumed && r.production < CountOfferedTypes(r)) {
        const uint8_t type = r.offeredTypes[r.production];
        char name[17];
        // Type number and type name are stored together or not at all, so the nation's two fields
        // stay matched.
        if (GetProductionTypeName(type, name)) {
            n.productionType = type;
            std::memcpy(n.productionTypeName, name, sizeof n.productionTypeName);
        }
    }
    n.thinkLevel = r.think == kThinkHard ? 3 : 2;
    n.funds = r.budget;
    n.musicTrack = r.anthem;
    n.allianceMask = r.allianceMask;
}

// Runs no checks itself. A nation without a base keeps its record as it was, whatever its row
// holds.
void WriteConditionsRecord(const ConditionsRecord& record, const ConditionsMode& mode,
                           const ConditionsNationFacts& facts)
{
    WriteConditionsCommon(record);
    for (int row = 0; row < kConditionsRowCount; ++row) {
        if (facts.hasBase[row])
            WriteConditionsNationRow(record, row, mode);
    }
}

void ToggleConditionsAlliance(ConditionsRecord* record, int row, int other, bool checked)
{
    if (!IsRow(row) || !IsRow(other))
        return;
    uint8_t mask[kConditionsRowCount];
    for (int i = 0; i < kConditionsRowCount; ++i)
        mask[i] = record->rows[i].allianceMask;
    if (checked) {
        // A nation stands in its own alliance: a row whose mask was empty
        // (a nation that did not take part) brings itself in, so that every
        // member takes it into its mask and the alliance goes both ways.
        mask[row] |= Bit(row) | Bit(other);
        // Joining row 0 to row 1, which is already allied with row 2: row 0 goes from 0001 to
        // 0011, row 1 from 0110 to 0111, row 0 then takes 0111, and the loop hands 0111 to row 2
        // as well.
        mask[other] |= mask[row];
        mask[row] |= mask[other];
        for (int i = 0; i < kConditionsRowCount; ++i) {
            if (mask[row] & Bit(i))
                mask[i] |= mask[row];
        }
    } else {
        // Unticking row 1 in row 0 when rows 0 to 2 all hold 0111: row 0 becomes 0101 and row 1
        // 0110. The loop then visits the remaining members, so row 2 becomes 0101 and row 1 ends
        // alone with 0010.
        mask[row] &= static_cast<uint8_t>(~Bit(other));
        mask[other] &= static_cast<uint8_t>(~Bit(row));
        for (int i = 0; i < kConditionsRowCount; ++i) {
            if (!(mask[row] & Bit(i)))
                continue;
            mask[i] &= static_cast<uint8_t>(~Bit(other));
            mask[other] &= static_cast<uint8_t>(~Bit(i));
        }
    }
    for (int i = 0; i < kConditionsRowCount; ++i)
        record->rows[i].allianceMask = mask[i];
}

bool IsConditionsAllied(const ConditionsRecord& record, int row, int other)
{
    return IsRow(row) && IsRow(other) && (record.rows[row].allianceMask & Bit(other)) != 0;
}

int PressAnthemButton(ConditionsRecord* record, int row)
{
    if (!IsRow(row))
        return kAnthemKeep;
    ConditionsNationRow& r = record->rows[row];
    if (r.anthemPlaying) {
        r.anthemPlaying = 0;
        return kAnthemTheme;
    }
    // Clearing all rows before setting this one keeps at most one anthem marked as playing.
    for (ConditionsNationRow& each : record->rows)
        each.anthemPlaying = 0;
    r.anthemPlaying = 1;
    return r.anthem;
}

int ChangeAnthem(ConditionsRecord* record, int row, unsigned anthem)
{
    // The unsigned comparison also turns away a negative choice: -1 converted to unsigned lies far
    // above the last track.
    if (!IsRow(row) || anthem >= static_cast<unsigned>(kAnthemCount))
        return kAnthemKeep;
    ConditionsNationRow& r = record->rows[row];
    if (r.anthem == anthem)
        return kAnthemKeep;
    r.anthem = static_cast<uint8_t>(anthem);
    return r.anthemPlaying ? static_cast<int>(anthem) : kAnthemKeep;
}

// Twelve ids belong to one row: 3012 to 3023 give row 0, and 3059 gives 47 / 12 = 3. The lower
// bound must be tested before dividing, since division rounds toward zero and 3005 would otherwise
// also give row 0.
int NationOfControlId(int id)
{
    constexpr int kFirstRowControl = 3012;
    constexpr int kRowControls = 12;
    if (id < kFirstRowControl || id >= kFirstRowControl + kRowControls * kConditionsRowCount)
        return -1;
    return (id - kFirstRowControl) / kRowControls;
}
