// The label window's rules: cards, sticking, removing, the end-of-phase check.
#include "model/label_cards.h"

#include <cstring>

#include "model/game_data.h"
#include "model/labels.h"
#include "model/movement.h"
#include "model/nation_status.h"
#include "model/ui_notices.h"

namespace {

// Maps a card of the current nation to a slot of the label table and answers from that slot's
// record what the label window may show, stick or remove. A comment edit is written straight into
// the record, while sticking and removing go through StickPartyLabel and StickBuildingLabel, so
// that the label command can check them and pass them on. The end-of-phase check runs on its own
// path: it decides a verdict from the turn, the header flags and card 1 of the victory kind, then
// shows the box or notice for it and turns the verdict into yes or no.
const int kReminderTurn = 9;
const int kRequiredTurn = 10;
const char kReminderCaption[] = "Korvan II";

bool IsCard(int kind, int card)
{
    return kind >= kLabelKindParty && kind <= kLabelKindVictory && card >= 1 &&
           card <= kLabelCardCount;
}

unsigned CurrentNation()
{
    const GameHeader* header = GetGameHeader();
    return header ? header->currentNation : 0;
}

// Points into the live table, so writes to the record show through it. Null stands for every
// reason GetLabelSlot has to refuse, and callers treat it as an unused, empty card.
const Label* CardLabel(int kind, int card)
{
    const unsigned slot = GetLabelSlot(kind, card);
    return slot == kNoLabelSlot ? nullptr : GetLabelTable() + slot;
}

// Reads the header without a null test. DecideVictoryLabelCheck therefore tests the header earlier
// in the same condition, an order that has to stay.
bool VictoryLabelsOn()
{
    return GetGameHeader()->victoryLabels != 0;
}

bool VictoryOnBuildings()
{
    return GetGameHeader()->victoryLabelTarget != 0;
}

} // namespace

unsigned GetLabelSlot(int kind, int card)
{
    const unsigned nation = CurrentNation();
    // The range tests come before the subtractions below, because card - 1 is cast to unsigned and
    // card 0 would wrap to a huge slot. Nation 2, victory kind, card 1 gives 12 + 8 + 0 = slot 20.
    if (!IsCard(kind, card) || !IsNationNumber(nation) || !GetLabelTable())
        return kNoLabelSlot;
    return MakeLabelSlot(nation - 1, static_cast<unsigned>(kind), static_cast<unsigned>(card - 1));
}

int IsLabelSlotUsed(int kind, int card, int countBroken)
{
    const Label* label = CardLabel(kind, card);
    if (!label)
        return 0;
    // In a network game cards 2 to 4 of the victory kind report unused whatever their records
    // hold. A broken card 1 is reported as used here only on request; otherwise it falls through
    // to the general test below.
    if (kind == kLabelKindVictory && !IsLocalGameMode()) {
        if (card != 1)
            return 0;
        if (countBroken && label->broken == 1)
            return 1;
    }
    // Both fields are tested because a party label sets target but no coordinates.
    return label->x != kNone8 || label->target != kLabelTargetFree ? 1 : 0;
}

void GetLabelComment(int kind, int card, char out[33])
{
    // Terminated before the lookup, so the caller has a valid empty string even when the card has
    // no slot.
    out[0] = '\0';
    const Label* label = CardLabel(kind, card);
    if (!label)
        return;
    std::memcpy(out, label->comment, kLabelCommentBytes);
    out[kLabelCommentBytes - 1] = '\0';
}

// A null comment empties the field. The edit changes this table alone and sends nothing; the text
// reaches other players when PasteLabelAt reads it back and puts it into a change record.
int SetLabelComment(int kind, int card, const char* comment)
{
    const unsigned slot = GetLabelSlot(kind, card);
    if (slot == kNoLabelSlot)
        return 0;
    Label& label = GetLabelTable()[slot];
    std::memset(label.comment, 0, sizeof label.comment);
    CopyGameText(label.comment, sizeof label.comment, comment ? comment : "",
                 kLabelCommentBytes - 1);
    return 1;
}

LabelCardPress GetLabelCardPress(int kind, int card)
{
    if (!IsCard(kind, card))
        return kCardPressNone;
    if (kind == kLabelKindVictory) {
        if (IsLocalGameMode())
            return kCardPressLocalVictory;
        if (!VictoryLabelsOn() || card != 1)
            return kCardPressNone;
        // Asked without countBroken, so a broken label blocks the press only while its x or target
        // is still set.
        if (IsLabelSlotUsed(kLabelKindVictory, card, 0))
            return kCardPressStuck;
    }
    return kCardPressAllowed;
}

LabelPasteResult PasteLabelAt(int kind, int card, int x, int y)
{
    const unsigned nation = CurrentNation();
    const unsigned slot = GetLabelSlot(kind, card);
    if (slot == kNoLabelSlot || !IsHexOnMap(x, y) || !IsNationPlayedHere(nation))
        return kPasteNothing;
    HexInfo hex;
    GetHexInfo(x, y, &hex);
    char comment[kLabelCommentBytes];
    // The text typed for the card lives in the slot's own record, and sticking rewrites that
    // record. It is taken out here and handed back with the change, or it would be lost.
    GetLabelComment(kind, card, comment);
    const bool seen = IsHexSeenByNation(x, y, nation);
    const bool hasParty = hex.party != kNoParty;
    const bool hasBuilding = hex.building != kNoBuilding && hex.building < kBuildingCount;

    if (kind == kLabelKindParty) {
        if (!seen)
            return kPasteNothing;
        if (!hasParty)
            return kPasteNoParty;
        StickPartyLabel(slot, hex.party, comment);
        return kPasteDone;
    }
    if (kind == kLabelKindHex) {
        // A hex without a building is labelled by terrain and coordinates. With a building the
        // index is enough, since the label copies its position from the building. Unlike the party
        // kind, neither case asks whether the hex is seen.
        if (!hasBuilding) {
            const LabelHex at = {static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
            StickBuildingLabel(slot, kNoBuilding, comment, hex.terrain, &at, 1);
        } else {
            StickBuildingLabel(slot, hex.building, comment, 0, nullptr, 1);
        }
        return kPasteDone;
    }
    // The victory-condition label, on the nation's own party or building:
    // the label rules' answer (the label command holds every change to them).
    const bool useParty = !VictoryOnBuildings();
    if (useParty) {
        if (!seen)
            return kPasteNothing;
        if (!hasParty)
            return kPasteVictoryNoParty;
    } else if (!hasBuilding) {
        return kPasteVictoryNoBuilding;
    }
    // The rules are asked ahead of the stick because StickPartyLabel and StickBuildingLabel return
    // just 0 or 1, which could not choose a message. In a local game the label command does not
    // ask them at all, so this is the check that counts there.
    LabelChangeRecord record;
    FillLabelChangeRecord(&record, useParty ? 0 : 1, slot, useParty ? hex.party : hex.building,
                          comment, 0, nullptr, 1);
    switch (CheckLabelRules(record)) {
    case kLabelRuleForeignParty:
        return kPasteForeignParty;
    case kLabelRuleForeignBuilding:
        return kPasteForeignBuilding;
    case kLabelRuleVictoryNeedsParty:
        return kPasteVictoryNoParty;
    case kLabelRuleVictoryNeedsBuilding:
        return kPasteVictoryNoBuilding;
    // Verdicts without a message of their own, such as an already stuck label, go on to the stick
    // call, where a network game refuses them without a box.
    default:
        break;
    }
    if (useParty)
        StickPartyLabel(slot, hex.party, comment);
    else
        StickBuildingLabel(slot, hex.building, comment, 0, nullptr, 1);
    return kPasteDone;
}

const char* GetLabelPasteMessage(LabelPasteResult result)
{
    switch (result) {
    case kPasteNoParty:
        return "部隊が存在しません。";
    case kPasteVictoryNoParty:
        return "自国部隊に勝利条件ラベルを貼ってください。";
    case kPasteVictoryNoBuilding:
        return "自国の建物に勝利条件ラベルを貼ってください。";
    case kPasteForeignParty:
        return "自国以外の部隊に勝利条件ラベルは貼れません。";
    case kPasteForeignBuilding:
        return "自国以外の建物に勝利条件ラベルは貼れません。";
    // Null for kPasteNothing and kPasteDone: there is no box to show.
    default:
        return nullptr;
    }
}

int DeleteLabelAt(int kind, int card)
{
    const unsigned slot = GetLabelSlot(kind, card);
    if (slot == kNoLabelSlot)
        return 0;
    // Tested before the played-here check, so the victory kind answers -1 even for a nation that
    // is not played on this machine.
    if (kind == kLabelKindVictory)
        return -1;
    if (!IsNationPlayedHere(CurrentNation()))
        return 0;
    // Removal is a stick without a target: no party, or no building and no hex. It passes through
    // the same command as a paste and is sent to the other players in the same way.
    if (kind == kLabelKindParty)
        StickPartyLabel(slot, kNoParty, nullptr);
    else
        StickBuildingLabel(slot, kNoBuilding, nullptr, 0, nullptr, 1);
    return 1;
}

VictoryLabelCheck DecideVictoryLabelCheck(int atTurnEnd)
{
    const GameHeader* header = GetGameHeader();
    const unsigned nation = CurrentNation();
    if (!header || !VictoryLabelsOn() || !IsNationNumber(nation))
        return kVictoryCheckPass;
    // With countBroken set, a network nation whose victory label was stuck and later broken is not
    // asked for a new one.
    if (IsLabelSlotUsed(kLabelKindVictory, 1, 1))
        return kVictoryCheckPass;
    if (GetNationTable()[nation - 1].controller == kControllerComputer)
        return kVictoryCheckPass;
    // Turn 8 passes, turn 9 reminds, and turn 10 falls through to the line below, where atTurnEnd
    // picks surrender or refusal.
    if (header->turn < kRequiredTurn)
        return header->turn == kReminderTurn ? kVictoryCheckRemind : kVictoryCheckPass;
    return atTurnEnd ? kVictoryCheckSurrender : kVictoryCheckRefuse;
}

const char* GetVictoryLabelCheckMessage(VictoryLabelCheck check)
{
    const bool buildings = GetGameHeader() && VictoryOnBuildings();
    if (check == kVictoryCheckRemind)
        return buildings ? "次のターン終了までに勝利条件ラベルを自国の建物に貼り付けてください。"
                         : "次のターン終了までに勝利条件ラベルを自国の部隊に貼り付けてください。";
    if (check == kVictoryCheckRefuse)
        return buildings ? "勝利条件ラベルを自国の建物に貼り付けてください。"
                         : "勝利条件ラベルを自国の部隊に貼り付けてください。";
    return nullptr;
}

int CheckVictoryLabelPasted(int atTurnEnd)
{
    const VictoryLabelCheck check = DecideVictoryLabelCheck(atTurnEnd);
    // Pass and surrender both have no text, so the surrender notice needs the second test. Showing
    // it does not end the phase: the return value is still 0.
    if (const char* text = GetVictoryLabelCheckMessage(check))
        GameNotices()->ShowMessageBox(text, kReminderCaption, kMbOk, kOwnerToolWindow);
    else if (check == kVictoryCheckSurrender)
        GameNotices()->ShowSurrender2(kOwnerMainWindow, CurrentNation());
    return VictoryCheckAllowsEnd(check);
}
