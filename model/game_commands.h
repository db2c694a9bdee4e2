// The changes of the game that a person, the computer player and another
// machine all ask for. Each command checks its input against the tables,
// changes nothing when it refuses and says why; when it applies, it changes
// the same bytes whoever asked, so that every path (the production dialog,
// the computer player, the network receivers) leaves the same game.
//
// Origin: a change asked for at this machine goes on to the other machines
// in a network game; a change received from another machine is not sent
// again by the command (the host's relay passes it on itself).
#pragma once

#include <cstdint>

#include "model/labels.h"

enum CommandResult : int {
    kCommandOk = 0,
    kCommandBadNation,   // not a nation 1..4
    kCommandNotItsTurn,  // not the acting nation
    kCommandWrongPhase,  // not the phase the change belongs to
    kCommandBadBuilding, // no such building, or not the nation's
    kCommandBadWeapon,   // no such weapon, or none the nation makes in that building
    kCommandNoFunds,     // the nation cannot pay for it
    kCommandNoSlot,      // the nation's 40 party slots are taken
    kCommandNoPlace,     // the building's places are taken
    kCommandBadLabel,    // a label slot, kind, target or hex out of range
    kCommandRefused,     // a rule of the game refuses it (the person is told why)
};

enum CommandOrigin : int {
    kCommandFromHere = 0,    // asked for at this machine: sent on in a network game
    kCommandFromNetwork = 1, // received: applied only
};

const char* CommandResultName(CommandResult result);

// ---- production ----

struct ProductionOutcome {
    CommandResult result;
    unsigned party; // the new party's id (kNoParty on refusal)
    uint32_t cost;  // what the nation paid
};

// The checks of a production alone: the acting nation in its production
// phase, its own building, a weapon of one of its production lists that the
// building makes (non-zero price), the funds, a free party slot and a free
// place. Nothing changes.
ProductionOutcome CheckProductionCommand(unsigned nation, unsigned building, unsigned weapon);

// A new party of the weapon in the building: the nation's first free slot,
// the building's first free place, the cost taken from the funds and counted
// as the turn's production spending; in a network game a change from here is
// sent (the host to all, a guest to the host).
ProductionOutcome ProducePartyCommand(unsigned nation, unsigned building, unsigned weapon,
                                      CommandOrigin origin);

// ---- labels ----

// One label change in its network form (the record of a stick or remove):
// the slot of the acting nation's group, a party label (isHexLabel 0) on a
// live party or removed (target 255), a building label on a live building,
// a plain-hex label at a hex of the map, or a removal (target 255, x 255).
// From here the rules' refusals apply (a second label of a group on one
// party, building or hex: a message box, kCommandRefused); a received change
// has no refusals (its sender applied them).
CommandResult ChangeLabelCommand(const LabelChangeRecord& record, CommandOrigin origin);

// ---- elimination ----

// A nation that surrenders in a network game leaves it on every machine, by
// the phase messages: its capital becomes a neutral city, its labels, parties
// and buildings go, it is defeated this turn with no conqueror, and the
// defeat and end of the game are tested. Once: a nation already defeated
// stays as it is (kCommandRefused).
CommandResult EliminateNationCommand(unsigned nation);
