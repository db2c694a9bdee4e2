// The table side of the conditions exchange that ends the network set-up:
// each player's nation choice built from and applied to the Nation records,
// the host's game conditions built from the GameHeader and the nations, and
// the final settings (message 9) applied to the tables. No window is needed:
// the conditions dialog's network form calls these, and so does a headless
// node that plays the exchange without one.
//
// Nations are numbered 1 to 4 in the records and indexed 0 to 3 in the
// tables. A network player holds a nation through its controller, 5 + slot.
// The order of choosing (the host, then the used slots in slot order) is
// NetGame's: SendGameSettings moves the choosing slot on.
//
// Received records are never trusted beyond the wire checks: a nation out of
// 1..4 is skipped, a nation that another slot already holds is refused, funds
// above the form's limit are refused, the lists come from the production type,
// names are cut without splitting a double-byte character, and a production
// type out of range leaves the nation's own.
#pragma once

#include <cstdint>

#include "net/wire_protocol.h"

// The record of the nation whose controller is 5 + slot (the first such
// nation): slot, nation number, funds, music track, alliance mask,
// production type, lists and type name, and nation name. When production
// types are in use the nation's lists are first refilled from its type. 0
// (out zeroed) when no nation has that controller.
int BuildNetNationSetup(uint32_t slot, NationSetup* out);

// A player holds one nation: every nation after the first whose controller
// is 5 + slot goes to the computer (controller 3), so another player may take
// it. The conditions form makes every row left on "Player%d" this machine's.
void KeepOneNetNation(uint32_t slot);

// Why ApplyNetNationSetup left a record alone.
enum NetSetupOutcome : int {
    kNetSetupApplied = 0,
    kNetSetupNoNation = 1,      // nation 0: nothing chosen yet
    kNetSetupBadNation = 2,     // a nation number above 4
    kNetSetupBadSlot = 3,       // slot out of 0..3
    kNetSetupForeignNation = 4, // the nation is held by another slot's player
    kNetSetupBadFunds = 5,      // funds above what the conditions form takes (9999999)
};

// The slot's player takes the record's nation: controller 5 + slot, the
// nation name, production type (kept when the record's is out of range or
// not a named type here) and its name, think level 2, funds, music track and
// alliance mask, and, when production types are in use, the lists of the
// production type (never the record's own lists). A record whose funds the
// conditions form would not take is refused whole.
NetSetupOutcome ApplyNetNationSetup(uint32_t slot, const NationSetup& record);
// The four records of the settings, each as the slot of its place in the
// array. Returns how many were applied.
int ApplyNetSetupRecords(const NetGameSettings& settings);

// The GameHeader's fog, victory labels and their kind, turn limit and party
// limit from the options.
void ApplyNetGameOptions(const NetGameOptions& options);
// Each nation's alliance mask from the options.
void ApplyNetAllianceMasks(const NetGameOptions& options);

// Fog, turn limit, party limit, victory labels and their kind from the
// GameHeader.
void FillNetCommonOptions(NetGameOptions* options);
// Per nation: controller 0 or 1 gives controller 1, alliance 0, music its
// index and think level 0; any other gives its controller, alliance mask,
// music track, think level, lists (a computer nation's refilled from its
// type first when production types are in use), production type and name.
void BuildNetNationTable(NetGameOptions* options);
// Both: the options of a caller without a dialog.
void BuildNetGameOptions(NetGameOptions* options);

// The table part of message 9: the header values of the options, and per
// nation whose option controller is not 1 its controller, alliance mask,
// music track, think level, lists, production type and name; a nation with
// controller 1 becomes not participating. A controller that names no
// controller (above 5 + 3) leaves the nation alone.
void ApplyNetGameSettings(const NetGameSettings& settings);
// The host, once its message 9 went out, holds what the guests now hold: the
// alliances as message 7 gives them and the settings above. A nation the map
// lacks travels as not participating with no alliance; without this the host
// alone would keep it absent with the map's alliance.
void ApplyOwnNetGameSettings(const NetGameSettings& settings);

// The records refused since the last reset (every outcome but applied and
// nothing chosen), and the last one's slot, nation and outcome.
struct NetSetupRefusal {
    uint32_t slot;
    uint32_t nation;
    NetSetupOutcome outcome;
};
// Whether the set-up may go on: it always may (nothing in the exchange can be
// half done at that point).
int CheckNetSetupReady();

uint32_t NetSetupRefusalCount();
NetSetupRefusal LastNetSetupRefusal();
void ResetNetSetupRefusals();

// The options (ApplyNetGameOptions) and then each chosen nation's record
// (ApplyNetSetupRecords) applied to the tables in one call, for a flow that
// takes the settings whole; the conditions exchange applies them step by
// step instead. Returns how many records were applied.
int ApplyNetNationControls(const NetGameSettings& settings);
