// What the battle dialogs show of each side, and the result dialog's steps.
#include "model/battle_report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Turns one side's battle result into the texts and counts a dialog draws, and paces the result
// dialog. Each redraw tick of AdvanceBattleResultStep hands out a drawStep; given to
// MakeBattleSideReport as step, it lets the loss marks grow.
void FormatValue(char* out, bool blank, unsigned value)
{
    if (blank)
        std::snprintf(out, kBattleValueBytes, "%3s", "");
    else
        std::snprintf(out, kBattleValueBytes, "%3u", value);
}

} // namespace

BattleSideReport MakeBattleSideReport(int kind, bool present, const BattleResult& own,
                                      const BattleResult& other, unsigned machines, int step)
{
    BattleSideReport r = {};
    r.present = present;
    const bool outcome = kind == kBattleOutcome;
    const bool blank = outcome && !present;
    FormatValue(r.attack, blank, outcome ? own.actualAttack : own.expectedAttack);
    FormatValue(r.defence, blank, own.defence);
    if (!present)
        return r;
    r.icons = static_cast<int>(std::min<unsigned>(machines, kBattleMaxIcons));
    int kills = outcome ? other.actualKills : other.expectedKills;
    kills = std::min(kills, static_cast<int>(kBattleMaxIcons));
    // With 7 kills, step 4 shows 3 marks and step 8 or later all 7, icons permitting. The max
    // keeps a step of 0 from giving a negative count.
    if (outcome)
        kills = std::min(kills, std::max(step - 1, 0));
    r.marks = std::min(kills, r.icons);
    return r;
}

BattleResultTick AdvanceBattleResultStep(uint8_t* step)
{
    BattleResultTick t = {};
    const int now = *step;
    // The step stays where it is, so a further tick reports close again.
    if (now >= kBattleResultLastStep) {
        t.close = true;
        return t;
    }
    if (now < kBattleResultLastStep - 1) {
        t.redraw = true;
        t.drawStep = now;
        if (now <= kBattleResultFirstStep)
            t.timerMs = kBattleResultFastMs;
    } else {
        t.timerMs = kBattleResultSlowMs;
    }
    *step = static_cast<uint8_t>(now + 1);
    return t;
}
