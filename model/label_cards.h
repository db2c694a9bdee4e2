// The label window's rules without a window: which label record each of the
// four cards shows, whether a card is in use, what pressing a card may do,
// sticking a card's label on a hex with its refusals, removing it, and the
// end-of-phase reminder about the victory-condition label.
//
// Kinds: kLabelKindParty, kLabelKindHex, kLabelKindVictory (model/labels.h);
// cards 1-4. Everything acts for the current nation (GameHeader
// currentNation).
#pragma once

#include <cstddef>

enum : int { kLabelCardCount = 4 };

// The slot of a card for the current nation: (n - 1) x 12 + kind x 4 +
// card - 1; 255 (kNoLabelSlot) for a kind, card or nation out of range.
unsigned GetLabelSlot(int kind, int card);
// 1 when the card's label is in use (x byte or target not 255). For the
// victory kind in a network game only card 1 counts; with countBroken a
// broken card-1 label counts as in use.
int IsLabelSlotUsed(int kind, int card, int countBroken);
// The card's comment (32 bytes and a NUL, the last byte forced to NUL);
// empty for a card out of range.
void GetLabelComment(int kind, int card, char out[33]);
// The comment written into the card's label (bounded, never half a
// double-byte character); 0 for a card out of range.
int SetLabelComment(int kind, int card, const char* comment);

// What a press or double-click on a card may do.
enum LabelCardPress : int {
    kCardPressNone = 0,         // no card, or a network victory card that is not shown
    kCardPressAllowed = 1,      // drag it (press) or edit its comment (double-click)
    kCardPressStuck = 2,        // network game: the victory label is already stuck
    kCardPressLocalVictory = 3, // local game: victory cards are automatic
};
// press: a button press (a stuck network victory card refuses a press at
// once; a double-click refuses only after reading the comment, the same
// answer).
LabelCardPress GetLabelCardPress(int kind, int card);

// The outcome of dropping a card on a hex.
enum LabelPasteResult : int {
    kPasteNothing = 0,        // not played here, an unseen hex, or out of range
    kPasteDone = 1,           // the label rules took it (they may still refuse)
    kPasteNoParty = 2,        // "部隊が存在しません。"
    kPasteVictoryNoParty = 3, // "自国部隊に勝利条件ラベルを貼ってください。"
    kPasteVictoryNoBuilding = 4, // "自国の建物に勝利条件ラベルを貼ってください。"
    kPasteForeignParty = 5, // "自国以外の部隊に勝利条件ラベルは貼れません。"
    kPasteForeignBuilding = 6, // "自国以外の建物に勝利条件ラベルは貼れません。"
};
// Sticks the card's label at hex (x, y) with the card's current comment.
LabelPasteResult PasteLabelAt(int kind, int card, int x, int y);
// The message box text of a refusal; null for the others.
const char* GetLabelPasteMessage(LabelPasteResult result);
// Whether a paste or removal changed what all windows show (sticks of the
// hex and victory kinds refresh every child window).
inline bool PasteRefreshesAll(int kind, LabelPasteResult result)
{
    return kind != 0 && result == kPasteDone;
}

// Removes the card's label: 1 done, 0 not played here or out of range, -1
// the victory kind (which cannot be removed).
int DeleteLabelAt(int kind, int card);

// The end-of-phase check of the victory-condition label.
enum VictoryLabelCheck : int {
    kVictoryCheckPass = 0,      // the phase may end
    kVictoryCheckRemind = 1,    // turn 9: a reminder, the phase may end
    kVictoryCheckRefuse = 2,    // turn 10 on, not at turn end: a box, the phase may not end
    kVictoryCheckSurrender = 3, // turn 10 on, at turn end: the surrender notice, may not end
};
VictoryLabelCheck DecideVictoryLabelCheck(int atTurnEnd);
// 1 when the phase may end after that check.
inline int VictoryCheckAllowsEnd(VictoryLabelCheck check)
{
    return check == kVictoryCheckPass || check == kVictoryCheckRemind ? 1 : 0;
}
// The box text of a reminder or refusal (parties or buildings by the
// victory-label target); null for the others.
const char* GetVictoryLabelCheckMessage(VictoryLabelCheck check);
// The end-of-phase check of the acting nation: 1 when the phase may end.
// Reminds at turn 9 and from turn 10 refuses (a box over the tool window);
// at the end of the turn from turn 10 the surrender notice shows instead.
int CheckVictoryLabelPasted(int atTurnEnd);
