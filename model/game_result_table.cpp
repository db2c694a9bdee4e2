// The game result report's figures over the game tables.
#include "model/game_result_table.h"

#include <cstring>

#include "model/economy.h"
#include "model/game_data.h"
#include "model/nation_status.h"

namespace {

// The two constants split the annexing-nation byte: bit 7 marks a surrender and the low four bits
// name the annexer, so 130 is a surrender mark with annexer 2.
constexpr uint8_t kSurrenderMark = 128;
constexpr uint8_t kAnnexerMask = 0x0F;

const Nation& NationAt(unsigned nation)
{
    return GetNationTable()[nation - 1];
}

bool TakesPart(const Nation& n)
{
    return n.controller != kControllerAbsent && n.controller != kControllerNotParticipating;
}

bool IsLiving(const Nation& n)
{
    return TakesPart(n) && n.defeatedTurn == 0;
}

// The outcome every living nation gets: a draw at the turn limit when two
// living nations are not allied, else victory.
int32_t DefaultResult(unsigned turn, unsigned limit)
{
    if (turn < limit)
        return kGameResultVictory;
    for (unsigned j = 1; j <= kNationCount; ++j) {
        if (!IsLiving(NationAt(j)))
            continue;
        for (unsigned i = 1; i <= kNationCount; ++i) {
            // Each pair is tested in both directions, since only nation j's mask is read; nation 3
            // is bit 2. An alliance marked on one side alone still gives a draw, and a single
            // living nation finds no partner and wins.
            if (i != j && IsLiving(NationAt(i)) && !((NationAt(j).allianceMask >> (i - 1)) & 1u))
                return kGameResultDraw;
        }
    }
    return kGameResultVictory;
}

// The nation 1..4 in the low four bits of the annexing-nation byte, else 0.
unsigned AnnexerOf(const Nation& n)
{
    const unsigned annexer = n.annexedBy & kAnnexerMask;
    return IsNationNumber(annexer) ? annexer : 0;
}

void CopyName(char* out, const char* field)
{
    std::memcpy(out, field, 16);
    out[16] = '\0';
}

bool IsHalfBlank(const unsigned char* p)
{
    return p[0] == 0x20;
}

bool IsFullBlank(const unsigned char* p)
{
    return p[0] == 0x81 && p[1] == 0x40;
}

bool IsLead(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

size_t CharBytes(const unsigned char* p)
{
    // A lead byte right before the NUL counts as one byte, so a walk over the text cannot step
    // past its end.
    return IsLead(p[0]) && p[1] != 0 ? 2 : 1;
}

} // namespace

void RecordFinalTurnStats()
{
    const unsigned current = GetGameHeader()->currentNation;
    for (unsigned nation = current + 1; nation <= kNationCount; ++nation) {
        if (IsNationNumber(nation) && TakesPart(NationAt(nation)))
            RecordNationTurnStats(nation);
    }
}

void DecideGameResults(int32_t results[4])
{
    const GameHeader* header = GetGameHeader();
    const unsigned turn = header->turn;
    const unsigned limit = header->turnLimit;
    const int32_t fallback = DefaultResult(turn, limit);
    uint32_t codes[kNationCount];
    for (uint32_t& code : codes)
        code = kResultUndecided;

    // People first: their outcome is shared with their living allies.
    int livingPeople = 0;
    for (unsigned nation = 1; nation <= kNationCount; ++nation) {
        const Nation& n = NationAt(nation);
        // A code already set came from an ally with a lower number handled earlier in this loop;
        // such a nation is passed over and its own defeatedTurn is not looked at.
        if (codes[nation - 1] != kResultUndecided || !TakesPart(n) ||
            n.controller == kControllerComputer)
            continue;
        if (n.defeatedTurn == 0) {
            codes[nation - 1] = static_cast<uint32_t>(fallback);
            ShareResultWithAllies(codes, nation, n.allianceMask, static_cast<uint32_t>(fallback));
            // Only people whose code was still open get here, so a living person already covered
            // by an ally is not counted; the computer pass asks only whether the count is zero.
            ++livingPeople;
        } else if (n.defeatedTurn < turn) {
            codes[nation - 1] = kGameResultAnnihilated;
        } else {
            // Beaten in this very turn: in turn 12 a defeatedTurn of 12 is a defeat that allies
            // share, while 9 is an annihilation that stays with the nation alone.
            codes[nation - 1] = kGameResultDefeat;
            ShareResultWithAllies(codes, nation, n.allianceMask, kGameResultDefeat);
        }
    }
    // Then the computer nations no person's outcome reached.
    for (unsigned nation = 1; nation <= kNationCount; ++nation) {
        const Nation& n = NationAt(nation);
        if (codes[nation - 1] != kResultUndecided || n.controller != kControllerComputer)
            continue;
        if (n.defeatedTurn == 0) {
            // Before the limit a surviving computer nation loses as long as the first pass counted
            // a living person; with none counted it takes the common outcome. From the limit on it
            // gets that victory or draw in either case.
            if (turn < limit)
                codes[nation - 1] =
                    static_cast<uint32_t>(livingPeople == 0 ? fallback : kGameResultDefeat);
            else
                codes[nation - 1] = static_cast<uint32_t>(fallback);
        } else if (n.defeatedTurn < turn) {
            codes[nation - 1] =
                (n.annexedBy & kSurrenderMark) ? kGameResultSurrendered : kGameResultAnnihilated;
        } else {
            codes[nation - 1] = kGameResultDefeat;
        }
    }
    for (unsigned i = 0; i < kNationCount; ++i)
        results[i] = static_cast<int32_t>(codes[i]);
}

void BuildGameResultColumns(GameResultColumn columns[4])
{
    const GameHeader* header = GetGameHeader();
    int32_t results[kNationCount];
    DecideGameResults(results);
    const bool local = IsLocalGameMode();
    for (unsigned nation = 1; nation <= kNationCount; ++nation) {
        GameResultColumn& c = columns[nation - 1];
        // Emptied before the early exit below, so the column of a nation with no outcome holds
        // kResultPlayerNone, empty names and an alliance mask of 0.
        c = GameResultColumn{};
        c.result = results[nation - 1];
        if (c.result == kGameResultNone)
            continue;
        const Nation& n = NationAt(nation);
        CopyName(c.name, n.name);
        // A local game counts just the two human controllers as people; a network game counts
        // every controller but the computer.
        if (local)
            c.player = (n.controller == kControllerHuman || n.controller == kControllerHuman2)
                           ? kResultPlayerHuman
                           : kResultPlayerComputer;
        else
            c.player =
                n.controller == kControllerComputer ? kResultPlayerComputer : kResultPlayerHuman;
        c.allianceMask = n.allianceMask;
        if (header->productionTypesInUse)
            CopyName(c.productionType, n.productionTypeName);
        c.funds = n.funds;
        c.spending = SumProductionSpending(nation);
        c.partiesLost = SumWarRecordDestroyed(nation);
        switch (c.result) {
        case kGameResultAnnihilated:
        case kGameResultSurrendered:
            c.endTurn = n.defeatedTurn;
            c.beatenBy = AnnexerOf(n);
            break;
        case kGameResultDefeat:
            // A defeat can also fall on a nation still alive, whose defeatedTurn is 0, so the
            // current turn is shown instead.
            c.endTurn = header->turn;
            c.beatenBy = AnnexerOf(n);
            break;
        default:
            c.endTurn = header->turn;
            break;
        }
    }
}

void TrimEndBlanks(const char* text, char* out, size_t outBytes)
{
    if (!out || outBytes == 0)
        return;
    out[0] = '\0';
    if (!text)
        return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p && (IsHalfBlank(p) || IsFullBlank(p)))
        p += IsHalfBlank(p) ? 1 : 2;
    // The end after the last character that is not a blank, within out.
    size_t end = 0;
    size_t at = 0;
    while (p[at]) {
        const size_t bytes = CharBytes(p + at);
        // Keeps one byte for the NUL and drops a two-byte character whole: with outBytes 4, "ab"
        // followed by one stops at 2 bytes.
        if (at + bytes >= outBytes)
            break;
        at += bytes;
        // end moves only past characters that are not blank, so "a b " ends at 3: the inner space
        // stays and the last one goes.
        if (!(bytes == 1 && IsHalfBlank(p + at - 1)) && !(bytes == 2 && IsFullBlank(p + at - 2)))
            end = at;
    }
    std::memcpy(out, p, end);
    out[end] = '\0';
}

uint32_t GetResultGraphValue(const WarRecord& record, int page)
{
    switch (page) {
    case 1:
        return record.buildings;
    case 2:
        return record.income;
    case 3:
        return record.parties;
    case 4:
        return record.forceValue;
    case 5:
        return record.kills;
    case 6:
        return record.losses;
    case 7:
        return record.lossValue;
    default:
        return 0;
    }
}

ResultGraphScale ComputeResultGraphScale(int page)
{
    const unsigned turn = GetGameHeader()->turn;
    ResultGraphScale s = {};
    // Both settings span the same width: 50 turns of 10 pixels or 100 turns of 5 make 500.
    if (turn < 51) {
        s.gGraphTurnAxis = 50;
        s.gGraphTurnStep = 10;
        s.gGraphTickStep = 1;
    } else {
        s.gGraphTurnAxis = 100;
        s.gGraphTurnStep = 5;
        s.gGraphTickStep = 10;
    }
    uint64_t largest = 100;
    for (unsigned nation = 1; nation <= kNationCount; ++nation) {
        for (unsigned t = 0; t <= turn; ++t) {
            const WarRecord* record = GetNationWarRecord(nation, t);
            if (!record)
                break;
            const uint64_t value = GetResultGraphValue(*record, page);
            if (value > largest)
                largest = value;
        }
    }
    // 100, 500, 1000, 5000, ...: once and five times each power of ten.
    uint64_t maximum = 100;
    bool powerOfTen = true;
    // The factors 5 and 2 alternate: a largest value of 730 goes 100, 500, 1000. The top 32-bit
    // value needs 5,000,000,000, which is why the maximum is carried in 64 bits.
    while (maximum < largest) {
        maximum *= powerOfTen ? 5 : 2;
        powerOfTen = !powerOfTen;
    }
    s.gGraphMaxValue = maximum;
    // Every maximum is a multiple of 50, so the division leaves no remainder: 500 gives a unit of
    // 10.
    s.gGraphValueUnit = maximum / 10 / 5;
    return s;
}
