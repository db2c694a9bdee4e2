// In-game synchronisation, the changes of the game: actions (their results
// shared and replayed, the computer's records sent and replayed),
// productions, label changes, and the checks that every received change
// passes before it is applied here (see net_sync.h).
#include <cstring>

#include "model/attack.h"
#include "model/economy.h"
#include "model/game_commands.h"
#include "model/game_data.h"
#include "model/labels.h"
#include "model/nation_status.h"
#include "model/phases.h"
#include "model/production.h"
#include "model/ui_map_view.h"
#include "net/net_game.h"
#include "net/net_sync.h"
#include "net/net_sync_internal.h"
#include "think/party_action.h"

namespace {

constexpr uint32_t kDropLogCapacity = 32;

bool gReplaying = false;
bool gRelaying = false;
// A replay reached the point where the acting machine shared its result: the
// action was carried out here as it was there.
bool gReplayShared = false;
ActionResultRecord gLastRecord = {};
uint32_t gDropCount = 0;
NetSyncDropEntry gDropLog[kDropLogCapacity] = {};

GameHeader* Header()
{
    return GetGameHeader();
}

unsigned ControllerOf(unsigned nation)
{
    return GetNationTable()[nation - 1].controller;
}

bool IsHostHere()
{
    return !IsLocalGameMode() && gNetPlayHooks.IsSessionHost();
}

bool IsGuestSlot(uint32_t slot)
{
    return slot >= 1 && slot < kNetSlotCount;
}

bool IsLiveParty(unsigned id)
{
    return IsPartyId(id) && GetPartyTable()[id].weapon != kNoWeapon;
}

// A hex byte pair of a record: on the map, or both 255 (none).
bool IsHexOrNone(unsigned x, unsigned y)
{
    return IsHexOnMap(static_cast<int>(x), static_cast<int>(y)) || (x == kNone8 && y == kNone8);
}

// The nation whose turn it is, in the phase given.
bool CheckTurn(uint32_t message, unsigned nation, int phase, unsigned value)
{
    if (!IsNationNumber(nation)) {
        NoteNetSyncDrop(message, kNetSyncDropOutOfRange, nation, value);
        return false;
    }
    if (Header()->currentNation != nation) {
        NoteNetSyncDrop(message, kNetSyncDropNotItsTurn, nation, value);
        return false;
    }
    if (phase >= 0 && Header()->phase != phase) {
        NoteNetSyncDrop(message, kNetSyncDropWrongPhase, nation, value);
        return false;
    }
    return true;
}

// A person's action of the acting nation: its party is the nation's and
// alive, its hexes on the map (or none where the command has none), the
// target of an attack or merge on the map, the carrier of a boarding a party.
bool CheckActionRecord(uint32_t message, const ActionResultRecord& r)
{
    const unsigned nation = r.nation;
    if (!CheckTurn(message, nation, kPhaseAction, r.party))
        return false;
    bool ok = IsLiveParty(r.party) && GetPartyNation(r.party) == nation &&
              r.commandMode <= kCommandBoard && IsHexOrNone(r.destX, r.destY) &&
              IsHexOrNone(r.targetX, r.targetY);
    if (r.commandMode == kCommandAttack || r.commandMode == kCommandMerge)
        ok = ok && IsHexOnMap(r.targetX, r.targetY);
    if (r.commandMode == kCommandBoard)
        ok = ok && IsPartyId(r.targetParty);
    if (!ok)
        NoteNetSyncDrop(message, kNetSyncDropOutOfRange, nation, r.party);
    return ok;
}

bool CheckUnitActionRecord(const PartyAction& a)
{
    const unsigned nation = Header()->currentNation;
    if (!CheckTurn(NETMSG_UNIT_ACTION, nation, kPhaseAction, a.party))
        return false;
    if (ControllerOf(nation) != kControllerComputer) {
        NoteNetSyncDrop(NETMSG_UNIT_ACTION, kNetSyncDropSender, nation, a.party);
        return false;
    }
    bool ok = a.kind <= kActionEnd;
    if (ok && a.kind != kActionEnd) {
        PartyActionRefs refs;
        ResolvePartyActionRefs(&a, &refs);
        ok = refs.party && refs.weapon && GetPartyNation(a.party) == nation && a.moveFirst <= 1 &&
             (!a.moveFirst || IsHexOnMap(a.destX, a.destY));
        if (a.kind == kActionBattle || a.kind == kActionMerge || a.kind == kActionLoad)
            ok = ok && IsHexOnMap(a.targetX, a.targetY);
        if (a.kind == kActionLoad)
            ok = ok && IsPartyId(a.loadCarrier);
    }
    if (!ok)
        NoteNetSyncDrop(NETMSG_UNIT_ACTION, kNetSyncDropOutOfRange, nation, a.party);
    return ok;
}

// The action's battle seed is the one every machine derives for it.
bool CheckSeed(uint32_t message, unsigned nation, unsigned party, uint32_t seed)
{
    if (seed == GetNetBattleSeed())
        return true;
    NoteNetSyncDrop(message, kNetSyncDropSeed, nation, party);
    return false;
}

// A refused command in the drop log, with its reason.
NetSyncDrop DropReasonOf(CommandResult result)
{
    switch (result) {
    case kCommandNotItsTurn:
        return kNetSyncDropNotItsTurn;
    case kCommandWrongPhase:
        return kNetSyncDropWrongPhase;
    case kCommandNoSlot:
    case kCommandNoPlace:
        return kNetSyncDropNoRoom;
    case kCommandRefused:
        return kNetSyncDropRefused;
    default:
        return kNetSyncDropOutOfRange;
    }
}

// A label change received: the label command, the busy bit around it.
bool ApplyLabelRecord(uint32_t message, const LabelChangeRecord& record)
{
    SetNetBusy(kNetBusyApplying, 1);
    const CommandResult result = ChangeLabelCommand(record, kCommandFromNetwork);
    SetNetBusy(kNetBusyApplying, 0);
    if (result != kCommandOk)
        NoteNetSyncDrop(message, DropReasonOf(result), GetLabelGroup(record.slot) + 1, record.slot);
    return result == kCommandOk;
}

// A production received: the production command, the busy bit around it.
bool ApplyProductionMessage(uint32_t message, unsigned nation, unsigned building, unsigned weapon)
{
    SetNetBusy(kNetBusyApplying, 1);
    const ProductionOutcome outcome =
        ProducePartyCommand(nation, building, weapon, kCommandFromNetwork);
    SetNetBusy(kNetBusyApplying, 0);
    if (outcome.result != kCommandOk)
        NoteNetSyncDrop(message, DropReasonOf(outcome.result), nation, building);
    return outcome.result == kCommandOk;
}

// The record a completed action goes out as. A person's action is its
// selection. An order of this machine's computer player (a nation of this
// machine handed to it) is its order itself: party, destination, kind,
// target and carrier, with the selection's seed and surrender answer. The
// receivers run the same order through the same executors, so an order cut
// short (an ambush on the way, a refused click) ends there as it ended here,
// which the selection after the fact could not tell them.
void PackShareRecord(ActionResultRecord* record)
{
    PackActionResult(&gSelection, record);
    // The seed of this action, whether or not it fought.
    record->battleSeed = GetNetBattleSeed();
    const unsigned nation = Header()->currentNation;
    const PartyAction* order = gThinkAction;
    if (!order || order->kind > kActionLoad || !GetComputerActingFlag() || !GetDelegateFlag() ||
        !IsNationPlayedHere(nation) || !IsPartyId(order->party) ||
        !IsHexOnMap(order->destX, order->destY))
        return;
    record->party = static_cast<uint8_t>(order->party);
    record->nation = static_cast<uint8_t>(nation);
    record->destX = static_cast<uint8_t>(order->destX);
    record->destY = static_cast<uint8_t>(order->destY);
    record->commandMode = static_cast<uint8_t>(order->kind);
    const bool targeted =
        order->kind == kActionBattle || order->kind == kActionMerge || order->kind == kActionLoad;
    record->targetX = targeted ? static_cast<uint8_t>(order->targetX) : kNone8;
    record->targetY = targeted ? static_cast<uint8_t>(order->targetY) : kNone8;
    record->targetParty =
        order->kind == kActionLoad ? static_cast<uint8_t>(order->loadCarrier) : kNoParty;
    record->targetNation = kNone8;
}

// Called after each replayed action; nothing needs doing there.
void NetReplayDone() {}

// True when the action was carried out (it reached its shared result); a
// click the rules refused leaves the action undone here.
bool ReplayNetAction(PartyAction* action)
{
    gReplaying = true;
    gReplayShared = false;
    ExecutePartyActionRecord(action);
    gReplaying = false;
    NetReplayDone();
    const bool done = gReplayShared;
    RunNetIdleStep();
    return done;
}

} // namespace

// ---- the drop log ---------------------------------------------------------------

void NoteNetSyncDrop(uint32_t message, NetSyncDrop reason, uint32_t nation, uint32_t value)
{
    gDropLog[gDropCount % kDropLogCapacity] = {message, reason, nation, value};
    ++gDropCount;
}

uint32_t NetSyncDroppedCount()
{
    return gDropCount;
}

std::vector<NetSyncDropEntry> NetSyncDroppedEntries()
{
    std::vector<NetSyncDropEntry> entries;
    const uint32_t count = gDropCount < kDropLogCapacity ? gDropCount : kDropLogCapacity;
    for (uint32_t i = gDropCount - count; i < gDropCount; ++i)
        entries.push_back(gDropLog[i % kDropLogCapacity]);
    return entries;
}

const char* NetSyncDropName(NetSyncDrop reason)
{
    switch (reason) {
    case kNetSyncDropNotItsTurn:
        return "not the acting nation's turn";
    case kNetSyncDropWrongPhase:
        return "wrong phase";
    case kNetSyncDropSender:
        return "sender does not play the nation";
    case kNetSyncDropOutOfRange:
        return "id out of range";
    case kNetSyncDropNoRoom:
        return "no free party slot or place";
    case kNetSyncDropRefused:
        return "refused by the rules";
    case kNetSyncDropSeed:
        return "battle seed not the derived one";
    }
    return "?";
}

void ClearNetSyncDrops()
{
    gDropCount = 0;
}

// ---- actions --------------------------------------------------------------------

void NetShareActionResult()
{
    SetNetBusy(kNetBusySending, 1);
    if (gReplaying)
        gReplayShared = true;
    if (!IsLocalGameMode() && !gReplaying) {
        if (gNetPlayHooks.IsSessionHost())
            NetSendActionResultHost(nullptr);
        else
            NetSendActionResultGuest();
    }
    SetNetBusy(kNetBusySending, 0);
}

// A computer nation's actions travel whole as 42.
void NetSendActionResultHost(const ActionResultRecord* record)
{
    const unsigned nation = record ? record->nation : gSelection.nation;
    // A computer nation's action goes out whole as 42 once its executor has
    // finished (SendNetUnitAction), and that send releases a game over the
    // action caused: released here, it would reach the others before the
    // action, which they would then drop as one of an ended game.
    if (IsNationNumber(nation) && ControllerOf(nation) == kControllerComputer)
        return;
    if (record) {
        gLastRecord = *record;
    } else {
        PackShareRecord(&gLastRecord);
        CountNetAction();
    }
    if (gNetGame)
        gNetGame->SendActionResult(gLastRecord);
    FinishNetGameIfOver();
}

void NetSendActionResultGuest()
{
    if (!IsNationPlayedHere(gSelection.nation))
        return;
    PackShareRecord(&gLastRecord);
    CountNetAction();
    if (gNetGame)
        gNetGame->SendActionResultToHost(gLastRecord);
}

// The host's relay of a person's action. This machine's own action coming
// back is ignored; any other must be of a nation played at another machine.
void OnNetActionResult(const ActionResultRecord* record)
{
    if (!record)
        return;
    HandOverVanishedSlots();
    const unsigned nation = record->nation;
    // This machine's own action back from the host: applied here already,
    // but it may have ended the game.
    if (IsNationPlayedHere(nation)) {
        gLastRecord = *record;
        FinishNetGameIfOver();
        return;
    }
    if (!CheckActionRecord(NETMSG_ACTION_RESULT, *record))
        return;
    if (ControllerOf(nation) < kControllerNetwork) {
        NoteNetSyncDrop(NETMSG_ACTION_RESULT, kNetSyncDropSender, nation, record->party);
        return;
    }
    if (!CheckSeed(NETMSG_ACTION_RESULT, nation, record->party, record->battleSeed))
        return;
    gLastRecord = *record;
    SetNetBusy(kNetBusyReplay, 1);
    const bool done = ReplayNetActionMessage(record);
    SetNetBusy(kNetBusyReplay, 0);
    // The host carried it out and counted it.
    CountNetAction();
    if (!done)
        NoteNetSyncDrop(NETMSG_ACTION_RESULT, kNetSyncDropRefused, nation, record->party);
    FinishNetGameIfOver();
}

void OnNetActionResultHost(const ActionResultRecord* record, uint32_t senderSlot)
{
    if (!record)
        return;
    if (!CheckActionRecord(NETMSG_ACTION_RESULT_TO_HOST, *record))
        return;
    if (!IsGuestSlot(senderSlot) ||
        ControllerOf(record->nation) != kControllerNetwork + senderSlot) {
        NoteNetSyncDrop(NETMSG_ACTION_RESULT_TO_HOST, kNetSyncDropSender, record->nation,
                        record->party);
        return;
    }
    if (!CheckSeed(NETMSG_ACTION_RESULT_TO_HOST, record->nation, record->party, record->battleSeed))
        return;
    gLastRecord = *record;
    const ActionResultRecord relayed = *record;
    SetNetBusy(kNetBusyReplay, 1);
    gRelaying = true;
    const bool done = ReplayNetActionMessage(&relayed);
    gRelaying = false;
    SetNetBusy(kNetBusyReplay, 0);
    // What the rules refused here goes to nobody: it is logged once, here.
    if (!done) {
        NoteNetSyncDrop(NETMSG_ACTION_RESULT_TO_HOST, kNetSyncDropRefused, record->nation,
                        record->party);
        FinishNetGameIfOver();
        return;
    }
    CountNetAction();
    NetSendActionResultHost(&relayed);
}

bool ReplayNetActionMessage(const ActionResultRecord* record)
{
    PartyAction action;
    BuildNetAction(record, &action);
    return ReplayNetAction(&action);
}

// The party moves first unless it already stands on the destination; a
// record without a destination acts where the party stands.
void BuildNetAction(const ActionResultRecord* record, PartyAction* action)
{
    std::memset(action, 0, sizeof *action);
    action->party = record->party;
    FillActionPartyInfo(action);
    int x = kNone8, y = kNone8;
    if (IsPartyId(record->party)) {
        x = GetPartyTable()[record->party].x;
        y = GetPartyTable()[record->party].y;
    }
    if (IsHexOnMap(record->destX, record->destY)) {
        action->moveFirst = x == record->destX && y == record->destY ? 0 : 1;
        action->destX = record->destX;
        action->destY = record->destY;
    } else {
        action->moveFirst = 0;
        action->destX = static_cast<uint16_t>(x);
        action->destY = static_cast<uint16_t>(y);
    }
    action->kind = record->commandMode;
    action->targetX = record->targetX;
    action->targetY = record->targetY;
    action->loadCarrier = record->targetParty;
    action->surrenderAnswer = record->surrenderAnswer;
    action->battleSeed = record->battleSeed;
}

int SendNetUnitAction(const PartyAction* action)
{
    if (!action || !IsHostHere())
        return 0;
    const unsigned nation = Header()->currentNation;
    if (!IsNationNumber(nation) || ControllerOf(nation) != kControllerComputer)
        return 0;
    // The end order has already moved the phase on and sent the change, which
    // is all the others need of it.
    if (action->kind == kActionEnd && Header()->phase != kPhaseAction)
        return 0;
    // The seed of this action, whether or not it fought.
    PartyAction sent = *action;
    sent.battleSeed = GetNetBattleSeed();
    CountNetAction();
    if (gNetGame)
        gNetGame->SendUnitAction(sent);
    FinishNetGameIfOver();
    return 1;
}

void OnNetAction(const PartyAction* action)
{
    if (!action)
        return;
    HandOverVanishedSlots();
    if (!CheckUnitActionRecord(*action))
        return;
    if (!CheckSeed(NETMSG_UNIT_ACTION, Header()->currentNation, action->party, action->battleSeed))
        return;
    SetNetBusy(kNetBusyReplay, 1);
    PartyAction copy = *action;
    // The record's reference fields stay 0: the executors look the party,
    // its hex, building and carrier up from the ids and coordinates.
    copy.partyRef = copy.weaponRef = copy.hexRef = copy.buildingRef = 0;
    copy.carrierRef = copy.destHexRef = copy.destBuildingRef = 0;
    // The host's own order may have been cut short there as here: its
    // outcome is not a refusal.
    ReplayNetAction(&copy);
    CountNetAction();
    SetNetBusy(kNetBusyReplay, 0);
    FinishNetGameIfOver();
}

bool IsRelayingNetAction()
{
    return gRelaying;
}

bool IsNetReplaying()
{
    return gReplaying;
}

void ClearNetReplayFlag()
{
    gReplaying = false;
}

const ActionResultRecord* GetLastNetActionRecord()
{
    return &gLastRecord;
}

// ---- production -----------------------------------------------------------------

void SendNetProduction(uint32_t nation, uint32_t building, uint32_t weapon)
{
    AnnounceCurrentPhase();
    if (gNetGame)
        gNetGame->SendProduction(nation, building, weapon);
}

void RequestNetProduction(uint32_t nation, uint32_t building, uint32_t weapon)
{
    if (gNetGame)
        gNetGame->SendProductionToHost(nation, building, weapon);
}

void NetSendProductionAny(uint32_t nation, uint32_t building, uint32_t weapon)
{
    if (IsLocalGameMode())
        return;
    if (gNetPlayHooks.IsSessionHost())
        SendNetProduction(nation, building, weapon);
    else
        RequestNetProduction(nation, building, weapon);
}

// Another machine's production: a nation played at another machine, or the
// host's computer nation.
void OnNetProduction(uint32_t nation, uint32_t building, uint32_t weapon)
{
    if (IsNationPlayedHere(nation))
        return;
    HandOverVanishedSlots();
    if (!IsNationNumber(nation)) {
        NoteNetSyncDrop(NETMSG_PRODUCTION, kNetSyncDropOutOfRange, nation, building);
        return;
    }
    const unsigned controller = ControllerOf(nation);
    if (controller != kControllerComputer && controller < kControllerNetwork) {
        NoteNetSyncDrop(NETMSG_PRODUCTION, kNetSyncDropSender, nation, building);
        return;
    }
    ApplyProductionMessage(NETMSG_PRODUCTION, nation, building, weapon);
}

// A guest's production: its own nation's; applied here, then passed on.
void OnNetProductionHost(uint32_t nation, uint32_t building, uint32_t weapon, uint32_t senderSlot)
{
    if (!IsNationNumber(nation)) {
        NoteNetSyncDrop(NETMSG_PRODUCTION_TO_HOST, kNetSyncDropOutOfRange, nation, building);
        return;
    }
    if (!IsGuestSlot(senderSlot) || ControllerOf(nation) != kControllerNetwork + senderSlot) {
        NoteNetSyncDrop(NETMSG_PRODUCTION_TO_HOST, kNetSyncDropSender, nation, building);
        return;
    }
    if (!ApplyProductionMessage(NETMSG_PRODUCTION_TO_HOST, nation, building, weapon))
        return;
    SetNetBusy(kNetBusyApplying, 1);
    SendNetProduction(nation, building, weapon);
    SetNetBusy(kNetBusyApplying, 0);
}

int ApplyProduction(unsigned nation, unsigned building, unsigned weapon)
{
    const ProductionOutcome outcome =
        ProducePartyCommand(nation, building, weapon, kCommandFromNetwork);
    if (outcome.result != kCommandOk)
        NoteNetSyncDrop(NETMSG_PRODUCTION, DropReasonOf(outcome.result), nation, building);
    return outcome.result == kCommandOk ? 1 : 0;
}

// ---- labels ---------------------------------------------------------------------

void SendNetLabelChange(unsigned kind, unsigned slot, unsigned target, const char* comment,
                        unsigned terrain, const LabelHex* hex, unsigned extra)
{
    LabelChangeRecord record;
    FillLabelChangeRecord(&record, static_cast<uint8_t>(kind), slot, target, comment, terrain, hex,
                          extra);
    if (gNetGame)
        gNetGame->SendLabelChange(record);
}

void RequestNetLabelChange(unsigned kind, unsigned slot, unsigned target, const char* comment,
                           unsigned terrain, const LabelHex* hex, unsigned extra)
{
    LabelChangeRecord record;
    FillLabelChangeRecord(&record, static_cast<uint8_t>(kind), slot, target, comment, terrain, hex,
                          extra);
    if (gNetGame)
        gNetGame->SendLabelChangeToHost(record);
}

void OnNetLabel(const LabelChangeRecord* record)
{
    if (!record)
        return;
    HandOverVanishedSlots();
    // This machine's own change back from the host (its nation's group, in
    // its nation's turn): applied when it was made. Applied again it could
    // name another party by now (the labelled party destroyed and a new one
    // in its slot before the copy came back).
    if (record->slot < kLabelRuleSlots) {
        const unsigned nation = GetLabelGroup(record->slot) + 1;
        if (IsNationPlayedHere(nation) && Header()->currentNation == nation)
            return;
    }
    ApplyLabelRecord(NETMSG_LABEL_CHANGE, *record);
    GameMapView()->RedrawMapView();
}

// A guest's label change: its own nation's group; applied here, then passed on.
void OnNetLabelHost(const LabelChangeRecord* record, uint32_t senderSlot)
{
    if (!record)
        return;
    if (record->slot >= kLabelRuleSlots) {
        NoteNetSyncDrop(NETMSG_LABEL_CHANGE_TO_HOST, kNetSyncDropOutOfRange, 0, record->slot);
        return;
    }
    const unsigned nation = GetLabelGroup(record->slot) + 1;
    if (!IsGuestSlot(senderSlot) || ControllerOf(nation) != kControllerNetwork + senderSlot) {
        NoteNetSyncDrop(NETMSG_LABEL_CHANGE_TO_HOST, kNetSyncDropSender, nation, record->slot);
        return;
    }
    if (!ApplyLabelRecord(NETMSG_LABEL_CHANGE_TO_HOST, *record))
        return;
    GameMapView()->RedrawMapView();
    char comment[kLabelCommentBytes] = {};
    std::memcpy(comment, record->comment, sizeof comment - 1);
    const LabelHex hex = {record->x, record->y};
    SendNetLabelChange(record->isHexLabel, record->slot, record->target,
                       comment[0] ? comment : nullptr, record->terrain,
                       record->x < kMapSize ? &hex : nullptr, record->extra);
    GameMapView()->RedrawMapView();
}
