// Labels and victory conditions: the label table's rules.
#include "model/labels.h"

#include <cstring>

#include "model/game_commands.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/movement.h"
#include "model/nation_status.h"
#include "model/ui_notices.h"

namespace {

// Checks and carries out changes to the label table and keeps it in step with the references that
// point back into it: a party's labels byte for each group and a building's autoLabel. The stick
// forms, the apply forms and received records all become a LabelChangeRecord and meet in
// ChangeLabelCommand, which tests ranges, duplicates and rules before it writes, and sends the
// record on last. A party is stored in target as id + 1 but a building as its plain index, so
// isHexLabel must be read to know which is meant. Further down, victory buildings are labelled
// automatically and display names are looked up from the labels.
const char kLabelCaption[] = "\x83\x89\x83\x78\x83\x8b"; /* ラベル */
// この建物にはすでにラベルが貼ってあります。
const char kBuildingLabelled[] =
    "\x82\xb1\x82\xcc\x8c\x9a\x95\xa8\x82\xc9\x82\xcd\x82\xb7\x82\xc5\x82\xc9\x83\x89\x83\x78"
    "\x83\x8b\x82\xaa\x93\x5c\x82\xc1\x82\xc4\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81\x42";
// すでにラベルが貼ってあります。
const char kHexLabelled[] = "\x82\xb7\x82\xc5\x82\xc9\x83\x89\x83\x78\x83\x8b\x82\xaa\x93\x5c"
                            "\x82\xc1\x82\xc4\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81\x42";
// この部隊にはすでにラベルが貼ってあります。
const char kPartyLabelled[] =
    "\x82\xb1\x82\xcc\x95\x94\x91\xe0\x82\xc9\x82\xcd\x82\xb7\x82\xc5\x82\xc9\x83\x89\x83\x78"
    "\x83\x8b\x82\xaa\x93\x5c\x82\xc1\x82\xc4\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81\x42";

// Lead bytes of double-byte Shift-JIS characters. The gap from 0xA0 to 0xDF holds single-byte
// codes: 0x83 starts a pair, 0xB1 stands alone.
bool IsShiftJisLead(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

Label& LabelAt(unsigned slot)
{
    return GetLabelTable()[slot];
}

// The range in which a slot belongs to a nation's group and has a kind. Test it before using
// GetLabelGroup or GetLabelKind on a slot from outside; ClearLabel accepts the wider range up to
// kLabelCount.
bool IsRuleSlot(unsigned slot)
{
    return slot < static_cast<unsigned>(kLabelRuleSlots);
}

// The id is tested first because it indexes the table. The weapon bound also matters to
// PutPartyLabel, which uses the party's weapon as an index without a test of its own.
bool IsLiveParty(unsigned party)
{
    return IsPartyId(party) && GetPartyTable()[party].weapon < kWeaponRecords;
}

// The hex is tested as well as the kind, since FillBuildingLabel copies the building's coordinates
// into the label unchecked.
bool IsLiveBuilding(unsigned building)
{
    return IsBuildingIndex(building) && GetBuildingTable()[building].kind != kNone8 &&
           IsHexOnMap(GetBuildingTable()[building].x, GetBuildingTable()[building].y);
}

bool IsInUse(const Label& label)
{
    return label.target != kLabelTargetFree;
}

// The automatic victory label byte of a building names its owner's label on
// it; once that slot is cleared or given to another label, no building may
// keep naming it.
void ForgetAutoLabel(unsigned slot)
{
    Building* buildings = GetBuildingTable();
    for (int i = 0; i < kBuildingCount; ++i) {
        // autoLabel holds slot + 1 so that 0 can mean none: slot 8 is stored as 9.
        if (buildings[i].autoLabel == slot + 1u)
            buildings[i].autoLabel = 0;
    }
}

// Party id of a party label record (flag 47 clear, target party + 1), or 255.
unsigned LabelledParty(const Label& label)
{
    uint16_t target = label.target;
    // The flag has to be tested first, because a building label may hold the same number as a
    // building index. A target of 5 on a party label is party 4; 0 and values above kPartyCount
    // name no party.
    if (label.isHexLabel != 0 || target == 0 || target > kPartyCount)
        return kNoParty;
    return target - 1u;
}

// A terrain number outside the table leaves the name empty.
void CopyTerrainName(char name[17], unsigned terrain)
{
    std::memset(name, 0, 17);
    if (terrain < static_cast<unsigned>(kTerrainKinds))
        CopyGameText(name, 17, GetTerrainTypeTable()[terrain].name, 16);
}

void CopyComment(Label& label, const char* comment)
{
    std::memset(label.comment, 0, sizeof label.comment);
    if (comment)
        CopyGameText(label.comment, sizeof label.comment, comment, sizeof label.comment - 1);
}

// The fields both building-label forms set after the kind-specific ones.
void FinishHexLabel(Label& label, const char* comment)
{
    label.experience = 0;
    label.weaponType = kNone8;
    label.isHexLabel = 1;
    label.broken = 0;
    CopyComment(label, comment);
}

// Overwrites the record without regard to what it held, so a caller must first let go of a party
// that the slot may still name. A building's kind doubles as its index into the terrain names.
void FillBuildingLabel(Label& label, unsigned building, const char* comment)
{
    const Building& b = GetBuildingTable()[building];
    ClearLabel(&label);
    CopyTerrainName(label.name, b.kind);
    label.x = b.x;
    label.y = b.y;
    label.subject = b.kind;
    label.target = static_cast<uint16_t>(building);
    label.income = b.income;
    label.owner = b.owner;
    label.vision = b.vision;
    FinishHexLabel(label, comment);
}

void FillPlainHexLabel(Label& label, unsigned terrain, const LabelHex& hex, const char* comment)
{
    ClearLabel(&label);
    CopyTerrainName(label.name, terrain);
    label.x = hex.x;
    label.y = hex.y;
    label.subject = static_cast<uint16_t>(terrain);
    // A marker in place of a building index, which leaves the coordinates as the way to find this
    // label.
    label.target = kLabelTargetHex;
    FinishHexLabel(label, comment);
}

// The party label of slot on party: the previous party of the slot (if any)
// lets go of it first.
void PutPartyLabel(unsigned slot, unsigned party, const char* comment)
{
    Label& label = LabelAt(slot);
    unsigned group = GetLabelGroup(slot);
    unsigned previous = LabelledParty(label);
    // The byte is reset only while it still names this slot; it may by now name another label of
    // the group, which must keep its party.
    if (IsPartyId(previous) && GetPartyTable()[previous].labels[group] == slot)
        GetPartyTable()[previous].labels[group] = kNoLabelSlot;
    Party& p = GetPartyTable()[party];
    const Weapon& w = GetWeaponTable()[p.weapon];
    // Has to happen on reuse of the slot, or a building would go on naming a record that now
    // describes a party.
    ForgetAutoLabel(slot);
    ClearLabel(&label);
    CopyGameText(label.name, sizeof label.name, p.name, sizeof p.name);
    CopyGameText(label.weaponName, sizeof label.weaponName, w.name, sizeof w.name);
    label.subject = p.weapon;
    label.experience = p.experience;
    label.target = static_cast<uint16_t>(party + 1);
    // The party's own nation, not the group that owns the slot: a label of the party kind may mark
    // a foreign party.
    label.owner = static_cast<uint8_t>(GetPartyNation(party));
    label.weaponType = w.weaponType;
    label.isHexLabel = 0;
    label.broken = 0;
    CopyComment(label, comment);
    // The other half of the link made by target. Slot 13 on party 4 stores target 5 in the label
    // and 13 in labels[1] of the party; ClearLabel follows target to find this byte, so both must
    // be set together.
    p.labels[group] = static_cast<uint8_t>(slot);
}

// Slot kinds that take each form.
bool TakesBuildingLabels(unsigned slot)
{
    return GetLabelKind(slot) == kLabelKindHex || GetLabelKind(slot) == kLabelKindVictory;
}
// Victory slots pass this test and the one above. Which of the two forms is allowed is settled in
// CheckVictoryLabel by the header's victoryLabelTarget.
bool TakesPartyLabels(unsigned slot)
{
    return GetLabelKind(slot) == kLabelKindParty || GetLabelKind(slot) == kLabelKindVictory;
}

bool IsValidTerrainAndHex(unsigned terrain, const LabelHex* hex)
{
    return terrain < static_cast<unsigned>(kTerrainKinds) && IsHexOnMap(hex->x, hex->y);
}

// A hex or victory label of the slot's group (kinds 1 and 2) already names
// the building or stands on its hex.
bool IsBuildingLabelled(unsigned slot, unsigned building)
{
    const Building& b = GetBuildingTable()[building];
    unsigned first = MakeLabelSlot(GetLabelGroup(slot), kLabelKindHex, 0);
    // Eight slots span the group's hex and victory kinds: for slot 17 these are 16 to 23. The slot
    // being changed is not skipped, so sticking a label again on the building it already marks is
    // refused as well.
    for (unsigned s = first; s < first + 8; ++s) {
        const Label& label = LabelAt(s);
        if (!IsInUse(label) || label.isHexLabel != 1)
            continue;
        // The coordinates catch a plain hex label on the building's hex, which has no building
        // index to compare.
        if (label.target == building || (label.x == b.x && label.y == b.y))
            return true;
    }
    return false;
}

// Another slot of the group's party or hex range (kinds 0 and 1) holds a hex
// label at the hex.
bool IsHexLabelled(unsigned slot, const LabelHex& hex)
{
    unsigned first = MakeLabelSlot(GetLabelGroup(slot), kLabelKindParty, 0);
    // For a slot of group 1 this looks at 12 to 19, so victory labels do not count as duplicates
    // here.
    for (unsigned s = first; s < first + 8; ++s) {
        const Label& label = LabelAt(s);
        // The slot itself is left out, which lets a plain hex label be stuck again at its own hex,
        // for instance with a new comment.
        if (s != slot && IsInUse(label) && label.isHexLabel == 1 && label.x == hex.x &&
            label.y == hex.y)
            return true;
    }
    return false;
}

// The refusals are owned by the main window.
void Refuse(const char* text)
{
    GameNotices()->ShowMessageBox(text, kLabelCaption, kMbOk, kOwnerMainWindow);
}

// Argument checks shared by the stick and apply forms.
bool IsValidBuildingChange(unsigned slot, unsigned building, unsigned terrain, const LabelHex* hex)
{
    if (!IsRuleSlot(slot) || !TakesBuildingLabels(slot))
        return false;
    // A building takes precedence: terrain and hex are then ignored and stay unchecked. With
    // neither building nor hex the change is a removal, which is valid.
    if (building != kNoBuilding)
        return IsLiveBuilding(building);
    return !hex || IsValidTerrainAndHex(terrain, hex);
}

bool IsValidPartyChange(unsigned slot, unsigned party)
{
    if (!IsRuleSlot(slot) || !TakesPartyLabels(slot))
        return false;
    // kNoParty is the removal form and must pass before the party table is indexed.
    return party == kNoParty || IsLiveParty(party);
}

// Safety change: a victory slot can hold a party label; a building or hex
// label written over it first lets that party's group byte go, so no party
// keeps naming a slot that no longer names it (it could never be labelled
// again by that group).
void LetGoOfSlotParty(unsigned slot)
{
    ClearLabel(static_cast<int>(slot));
}

void RemovePartyLabel(unsigned slot)
{
    ClearLabel(static_cast<int>(slot));
}

// Trims in place. For "  ab " the end loop cuts the length from 5 to 4, start becomes 2, and 4 - 2
// + 1 = 3 bytes move, terminator included. Going byte by byte cannot split a double-byte
// character, since 0x20 is not a trail byte in Shift-JIS.
void TrimSpaces(char* text)
{
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ')
        text[--length] = '\0';
    size_t start = 0;
    while (text[start] == ' ')
        ++start;
    if (start > 0)
        std::memmove(text, text + start, length - start + 1);
}

// The comment of a label, when it has one after trimming.
// The label's comment is the name, an empty one too.
void TakeComment(const Label& label, char name[33])
{
    CopyGameText(name, 33, label.comment, 32);
    TrimSpaces(name);
}

// A matching target is not enough, because the flag is not tested here and a party label can hold
// the same number. The coordinates, which PutPartyLabel leaves unset, have to match too.
bool NamesBuildingAtItsHex(const Label& label, unsigned building, const Building& b)
{
    return IsInUse(label) && label.target == building && label.x == b.x && label.y == b.y;
}

} // namespace

void CopyGameText(char* dst, size_t dstSize, const char* src, size_t srcMax)
{
    // Keeps dstSize - 1 below from wrapping; with no room there is nowhere to put even a
    // terminator.
    if (dstSize == 0)
        return;
    size_t n = 0;
    size_t limit = srcMax < dstSize - 1 ? srcMax : dstSize - 1;
    // A null source leaves n at 0, so the destination comes out empty.
    while (src && n < limit && src[n] != '\0')
        ++n;
    // A lead byte whose trail byte is not copied is dropped.
    size_t i = 0;
    // Walks whole characters from the start, as a byte alone does not tell whether it is a lead or
    // a trail. "A" followed by 83 89 with limit 2 gives n = 2; at i = 1 the lead has no partner
    // below n, so n drops to 1 and "A" is copied.
    while (i < n) {
        if (!IsShiftJisLead(static_cast<unsigned char>(src[i]))) {
            ++i;
        } else if (i + 1 < n) {
            i += 2;
        } else {
            n = i;
        }
    }
    if (n > 0)
        std::memcpy(dst, src, n);
    // Clears the whole rest of the field. Since n is at most dstSize - 1, this also writes the
    // terminator.
    std::memset(dst + n, 0, dstSize - n);
}

// Slot, target, terrain and extra are cut to bytes here, so callers must have ruled out larger
// values. The record is zeroed first because it is sent as it stands, and a null hex is written as
// kNone8 in both coordinates.
void FillLabelChangeRecord(LabelChangeRecord* record, uint8_t isHexLabel, unsigned slot,
                           unsigned target, const char* comment, unsigned terrain,
                           const LabelHex* hex, unsigned extra)
{
    std::memset(record, 0, sizeof *record);
    record->isHexLabel = isHexLabel;
    record->slot = static_cast<uint8_t>(slot);
    record->target = static_cast<uint8_t>(target);
    if (comment)
        CopyGameText(record->comment, sizeof record->comment, comment, sizeof record->comment - 1);
    record->terrain = static_cast<uint8_t>(terrain);
    record->x = hex ? hex->x : kNone8;
    record->y = hex ? hex->y : kNone8;
    record->extra = static_cast<uint8_t>(extra);
}

// ---- the label window's rules ----

namespace {

// The same test as the general case of IsLabelSlotUsed: either field set counts, so this is wider
// than IsInUse.
bool IsVictoryLabelInUse(unsigned slot)
{
    const Label& label = LabelAt(slot);
    return label.x != kNone8 || IsInUse(label);
}

// A party label of the party's own group would let go of its victory label.
bool HoldsOtherVictoryLabel(unsigned slot, unsigned party)
{
    const unsigned group = GetLabelGroup(slot);
    const unsigned held = GetPartyTable()[party].labels[group];
    // ChangeLabelCommand clears the group's other label on a party before it sticks a new one.
    // Without this test, sticking slot 12 on a party that carries victory label 20 would remove a
    // label that the rules do not let go.
    return held != slot && IsRuleSlot(held) && GetLabelGroup(held) == group &&
           GetLabelKind(held) == kLabelKindVictory && IsVictoryLabelInUse(held);
}

LabelRuleVerdict CheckVictoryLabel(const LabelChangeRecord& record, unsigned nation)
{
    const unsigned slot = record.slot;
    // The building form removes only when it names neither building nor hex. A plain hex is not a
    // removal and is turned down further on for lacking a building.
    const bool removal = record.isHexLabel == 1 ? record.target == kNoBuilding && record.x == kNone8
                                                : record.target == kNoParty;
    if (removal)
        return kLabelRuleVictoryStuck;
    // With 0 the label belongs on a party, otherwise on a building. For parties sight is tested
    // before ownership, so an unseen foreign party answers unseen and does not reveal whose it is.
    if (GetGameHeader()->victoryLabelTarget == 0) {
        if (record.isHexLabel != 0)
            return kLabelRuleVictoryNeedsParty;
        const Party& p = GetPartyTable()[record.target];
        if (!IsHexSeenByNation(p.x, p.y, nation))
            return kLabelRuleUnseen;
        if (GetPartyNation(record.target) != nation)
            return kLabelRuleForeignParty;
    } else {
        if (record.isHexLabel != 1 || record.target == kNoBuilding)
            return kLabelRuleVictoryNeedsBuilding;
        if (GetBuildingTable()[record.target].owner != nation)
            return kLabelRuleForeignBuilding;
    }
    if (IsLocalGameMode())
        return kLabelRuleOk;
    // Network games offer card 1 alone. Groups are 12 slots long, so its slots divide by 4: 20 % 4
    // is 0 and passes, 21 % 4 is 1 and does not.
    if (GetGameHeader()->victoryLabels == 0 || slot % 4 != 0)
        return kLabelRuleNotOffered;
    // Once in use, the label can be neither moved nor rewritten by a second stick.
    if (IsVictoryLabelInUse(slot))
        return kLabelRuleVictoryStuck;
    return kLabelRuleOk;
}

} // namespace

// Changes nothing, so PasteLabelAt can ask it for a reason before the change and
// ChangeLabelCommand can ask it again while carrying the change out.
LabelRuleVerdict CheckLabelRules(const LabelChangeRecord& record)
{
    const unsigned slot = record.slot;
    if (!IsRuleSlot(slot) || !GetGameHeader())
        return kLabelRuleNotOffered;
    // The nation comes from the slot rather than from the header; ChangeLabelCommand is the one
    // that holds it against the nation whose turn it is.
    const unsigned nation = GetLabelGroup(slot) + 1;
    const bool partyForm = record.isHexLabel == 0 && record.target != kNoParty;
    // These liveness tests must stay ahead of the later checks, which index the party and building
    // tables with record.target directly.
    if (partyForm && !IsLiveParty(record.target))
        return kLabelRuleVictoryNeedsParty;
    if (record.isHexLabel == 1 && record.target != kNoBuilding && !IsLiveBuilding(record.target))
        return kLabelRuleVictoryNeedsBuilding;
    if (partyForm && HoldsOtherVictoryLabel(slot, record.target))
        return kLabelRuleVictoryStuck;
    switch (GetLabelKind(slot)) {
    case kLabelKindParty: {
        if (!partyForm)
            return kLabelRuleOk;
        const Party& p = GetPartyTable()[record.target];
        return IsHexSeenByNation(p.x, p.y, nation) ? kLabelRuleOk : kLabelRuleUnseen;
    }
    case kLabelKindVictory:
        return CheckVictoryLabel(record, nation);
    default:
        return kLabelRuleOk;
    }
}

// ---- the label command and its forms ----

CommandResult ChangeLabelCommand(const LabelChangeRecord& record, CommandOrigin origin)
{
    const unsigned slot = record.slot;
    if (!IsRuleSlot(slot))
        return kCommandBadLabel;
    const GameHeader* header = GetGameHeader();
    // Holds for received changes as well: a record for another nation's slots is rejected even if
    // it is otherwise valid.
    if (!header || header->currentNation != GetLabelGroup(slot) + 1)
        return kCommandNotItsTurn;
    char comment[kLabelCommentBytes];
    // Copied afresh with a bound, so a record from the network needs no terminator of its own and
    // cannot leave half a character at the end of the label.
    CopyGameText(comment, sizeof comment, record.comment, sizeof record.comment - 1);
    const bool here = origin == kCommandFromHere;
    if (record.isHexLabel == 1) {
        const LabelHex hex = {record.x, record.y};
        const bool hasHex = record.x != kNone8;
        if (hasHex && !IsHexOnMap(record.x, record.y))
            return kCommandBadLabel;
        const LabelHex* at = hasHex ? &hex : nullptr;
        const unsigned building = record.target;
        if (!IsValidBuildingChange(slot, building, record.terrain, at))
            return kCommandBadLabel;
        // Duplicates are tested, and a box shown, only where the change was made. A received
        // change skips both tests and cannot open a box on this machine.
        if (here && building != kNoBuilding && IsBuildingLabelled(slot, building)) {
            Refuse(kBuildingLabelled);
            return kCommandRefused;
        }
        if (here && building == kNoBuilding && at && IsHexLabelled(slot, *at)) {
            Refuse(kHexLabelled);
            return kCommandRefused;
        }
        // In a network game sender and receiver both apply the rules; a local game leaves them
        // out.
        if (!IsLocalGameMode() && CheckLabelRules(record) != kLabelRuleOk)
            return kCommandRefused;
        // Must come before the fill, which overwrites the target that leads to the old party. A
        // removal needs no such step, as ClearLabel does it itself.
        if (building != kNoBuilding || at)
            LetGoOfSlotParty(slot);
        if (building != kNoBuilding)
            FillBuildingLabel(LabelAt(slot), building, comment);
        else if (at)
            FillPlainHexLabel(LabelAt(slot), record.terrain, *at, comment);
        else
            ClearLabel(static_cast<int>(slot));
    } else if (record.isHexLabel == 0) {
        const unsigned party = record.target;
        if (!IsValidPartyChange(slot, party))
            return kCommandBadLabel;
        // The sender refuses when the party has any label of this group, this very slot included.
        // To stick a label on the same party again, it has to be removed first.
        if (party != kNoParty && here &&
            GetPartyTable()[party].labels[GetLabelGroup(slot)] != kNoLabelSlot) {
            Refuse(kPartyLabelled);
            return kCommandRefused;
        }
        if (!IsLocalGameMode() && CheckLabelRules(record) != kLabelRuleOk)
            return kCommandRefused;
        if (party == kNoParty) {
            RemovePartyLabel(slot);
        } else {
            const unsigned held = GetPartyTable()[party].labels[GetLabelGroup(slot)];
            // The sender refused a second label of a group on one party;
            // should the tables differ here, the party's other label of the
            // group is let go so that no record is left naming a party that
            // does not name it.
            if (held != kNoLabelSlot && held != slot && IsRuleSlot(held))
                ClearLabel(static_cast<int>(held));
            PutPartyLabel(slot, party, comment);
        }
    } else {
        return kCommandBadLabel;
    }
    // Reached only after the tables have changed, so a refused change is not sent. Testing here
    // keeps a received change from being echoed; the host addresses everyone, another player the
    // host.
    if (here && !IsLocalGameMode())
        gNetPlayHooks.SendLabelChange(
            &record, gNetPlayHooks.IsSessionHost() ? kMsgLabelChangeToAll : kMsgLabelChangeToHost);
    return kCommandOk;
}

int StickBuildingLabel(unsigned slot, unsigned building, const char* comment, unsigned terrain,
                       const LabelHex* hex, unsigned extra)
{
    // Refused before the cut to bytes, which would otherwise turn slot 256 into slot 0 and change
    // a different label.
    if (slot > kNone8 || building > kNone8 || terrain > kNone8)
        return 0;
    LabelChangeRecord record;
    FillLabelChangeRecord(&record, 1, slot, building, comment, terrain, hex, extra);
    return ChangeLabelCommand(record, kCommandFromHere) == kCommandOk ? 1 : 0;
}

int StickPartyLabel(unsigned slot, unsigned party, const char* comment)
{
    if (slot > kNone8 || party > kNone8)
        return 0;
    LabelChangeRecord record;
    FillLabelChangeRecord(&record, 0, slot, party, comment, 0, nullptr, 0);
    return ChangeLabelCommand(record, kCommandFromHere) == kCommandOk ? 1 : 0;
}

// Same change as the stick form but marked as coming from the network: no duplicate test, no box
// and no sending on.
int ApplyBuildingLabel(unsigned slot, unsigned building, const char* comment, unsigned terrain,
                       const LabelHex* hex)
{
    if (slot > kNone8 || building > kNone8 || terrain > kNone8)
        return 0;
    LabelChangeRecord record;
    FillLabelChangeRecord(&record, 1, slot, building, comment, terrain, hex, 0);
    return ChangeLabelCommand(record, kCommandFromNetwork) == kCommandOk ? 1 : 0;
}

int ApplyPartyLabel(unsigned slot, unsigned party, const char* comment)
{
    if (slot > kNone8 || party > kNone8)
        return 0;
    LabelChangeRecord record;
    FillLabelChangeRecord(&record, 0, slot, party, comment, 0, nullptr, 0);
    return ChangeLabelCommand(record, kCommandFromNetwork) == kCommandOk ? 1 : 0;
}

// For a record that arrives ready-made; a null record counts as a failed change.
int ApplyLabelChange(const LabelChangeRecord* record)
{
    return record && ChangeLabelCommand(*record, kCommandFromNetwork) == kCommandOk ? 1 : 0;
}

void ClearLabel(int slot)
{
    if (slot < 0 || slot >= kLabelCount)
        return;
    Label& label = LabelAt(static_cast<unsigned>(slot));
    // Read before the record is cleared, since target is the only way from the label to its party.
    unsigned party = LabelledParty(label);
    if (slot < kLabelRuleSlots && IsPartyId(party)) {
        uint8_t& held = GetPartyTable()[party].labels[GetLabelGroup(static_cast<unsigned>(slot))];
        // The byte may already name another slot of the group, and that link must survive.
        if (held == slot)
            held = kNoLabelSlot;
    }
    ForgetAutoLabel(static_cast<unsigned>(slot));
    ClearLabel(&label);
}

// Goes slot by slot instead of wiping the table, so that parties and buildings drop their
// references too.
void ClearAllLabels()
{
    for (int slot = 0; slot < kLabelCount; ++slot)
        ClearLabel(slot);
}

void ClearNationLabels(unsigned nation)
{
    if (!IsNationNumber(nation))
        return;
    Building* buildings = GetBuildingTable();
    for (int i = 0; i < kBuildingCount; ++i) {
        Building& b = buildings[i];
        // Only the nation's buildings that are marked as victory targets lose their flags; its
        // other named buildings keep their names.
        if (b.kind == kNone8 || b.owner != nation || b.victoryTarget != 1)
            continue;
        b.victoryTarget = 0;
        b.autoLabel = 0;
        b.named = 0;
    }
    // The four victory slots alone, 20 to 23 for nation 2. Labels of the party and hex kinds stay.
    unsigned first = MakeLabelSlot(nation - 1, kLabelKindVictory, 0);
    for (unsigned s = first; s < first + 4; ++s)
        ClearLabel(static_cast<int>(s));
}

unsigned FindBuildingLabel(unsigned building)
{
    if (!IsBuildingIndex(building))
        return kNoLabelSlot;
    // Searches under the present owner, so once a building has changed hands, a label of its
    // former owner is not found here.
    unsigned owner = GetBuildingTable()[building].owner;
    if (!IsNationNumber(owner))
        return kNoLabelSlot;
    unsigned first = MakeLabelSlot(owner - 1, kLabelKindVictory, 0);
    for (unsigned s = first; s < first + 4; ++s) {
        const Label& label = LabelAt(s);
        if (label.isHexLabel == 1 && label.target == building && label.broken == 0)
            return s;
    }
    return kNoLabelSlot;
}

// Goes by target alone and leaves out broken labels, so it is stricter than IsVictoryLabelInUse.
bool IsLiveVictoryLabel(unsigned slot)
{
    if (!IsRuleSlot(slot) || GetLabelKind(slot) != kLabelKindVictory)
        return false;
    const Label& label = LabelAt(slot);
    return IsInUse(label) && label.broken == 0;
}

void AutoLabelVictoryBuildings()
{
    Building* buildings = GetBuildingTable();
    for (int i = 0; i < kBuildingCount; ++i) {
        Building& b = buildings[i];
        if (b.kind == kNone8 || b.owner == 0 || b.named == 0)
            continue;
        // Set before the tests below, so an owned, named building shows its name even when it is
        // no victory target or finds no free slot.
        b.nameShown = 1;
        if (!IsNationNumber(b.owner) || b.victoryTarget == 0 || !IsHexOnMap(b.x, b.y))
            continue;
        unsigned first = MakeLabelSlot(b.owner - 1u, kLabelKindVictory, 0);
        // Takes the first free slot of four. If slot 8 is in use, a building of nation 1 gets slot
        // 9 and autoLabel 10; when all four are taken it gets no label.
        for (unsigned s = first; s < first + 4; ++s) {
            if (IsInUse(LabelAt(s)))
                continue;
            char comment[kLabelCommentBytes];
            CopyGameText(comment, sizeof comment, b.name, sizeof b.name);
            // Written directly without the label command: there is no rule check and nothing is
            // sent.
            FillBuildingLabel(LabelAt(s), static_cast<unsigned>(i), comment);
            b.autoLabel = static_cast<uint8_t>(s + 1);
            break;
        }
    }
}

void ResetCapitalLabelFlags()
{
    Building* buildings = GetBuildingTable();
    for (int i = 0; i < kBuildingCount; ++i) {
        Building& b = buildings[i];
        if (b.kind == kNone8)
            continue;
        // Must come before named is cleared below, so that IsLabelledPosition still reports the
        // building afterwards.
        if (b.named)
            b.nameShown = 1;
        if (b.victoryTarget && IsNationNumber(b.owner)) {
            b.victoryTarget = 0;
            b.autoLabel = 0;
            b.named = 0;
        }
    }
}

// Returns 1 when the name comes from a label, even if its comment is empty, and 0 when it falls
// back to the building's own or its type's name. An invalid nation skips the labels and goes
// straight to the fallback.
int GetBuildingDisplayName(unsigned nation, unsigned building, char name[33])
{
    std::memset(name, 0, 33);
    if (!IsBuildingIndex(building))
        return 0;
    const Building& b = GetBuildingTable()[building];
    if (IsNationNumber(nation)) {
        // Victory labels of every nation come first and win over hex labels; if several name the
        // building, the lowest group decides.
        for (unsigned group = 0; group < kNationCount; ++group) {
            unsigned first = MakeLabelSlot(group, kLabelKindVictory, 0);
            for (unsigned s = first; s < first + 4; ++s) {
                if (NamesBuildingAtItsHex(LabelAt(s), building, b)) {
                    TakeComment(LabelAt(s), name);
                    return 1;
                }
            }
        }
        unsigned group = nation - 1;
        if (!IsLocalGameMode()) {
            unsigned own = GetOwnNetworkNation();
            // Hex labels are taken from one group: the given nation's in a local game, this
            // player's own in a network game. An own nation out of range becomes kNationCount,
            // which skips the search below.
            group = own < kNationCount ? own : unsigned{kNationCount};
        }
        if (group < kNationCount) {
            unsigned first = MakeLabelSlot(group, kLabelKindHex, 0);
            for (unsigned s = first; s < first + 4; ++s) {
                if (NamesBuildingAtItsHex(LabelAt(s), building, b)) {
                    TakeComment(LabelAt(s), name);
                    return 1;
                }
            }
        }
    }
    if (b.named && b.nameShown)
        CopyGameText(name, 33, b.name, sizeof b.name);
    else if (b.kind < kTerrainKinds)
        CopyGameText(name, 33, GetTerrainTypeTable()[b.kind].name, 16);
    TrimSpaces(name);
    return 0;
}

int IsLabelledPosition(int x, int y, unsigned building)
{
    const MapLabel* labels = GetMapLabelTable();
    for (int i = 0; i < kMapLabelCount; ++i) {
        // Entries with flag 0 are passed over, whatever coordinates they hold.
        if (labels[i].flag != 0 && labels[i].x == x && labels[i].y == y)
            return 1;
    }
    return IsBuildingIndex(building) && GetBuildingTable()[building].nameShown ? 1 : 0;
}

void ShowHexInfoAt(uint16_t packedHex)
{
    // x is in the low byte and y in the high byte: 0x0503 is x 3, y 5.
    const int x = packedHex & 0xFF;
    const int y = packedHex >> 8;
    if (!IsHexOnMap(x, y))
        return;
    HexInfo info = {};
    info.x = static_cast<uint16_t>(x);
    info.y = static_cast<uint16_t>(y);
    GetHexInfo(x, y, &info);
}
