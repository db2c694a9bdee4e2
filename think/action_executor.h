// The click routines through which the action executor carries out an order,
// reached through one table: the selection flow (select, destination click,
// confirming click, clear), the movement range at a hex and the selection
// record. The defaults are the game's own routines; tests install scripted
// ones. (The command window's buttons are pressed through the game UI port,
// GameWindowsPort::PressCommandButton; the network send of a computer nation's
// action is NetPlayHooks::SendNetUnitAction.)
#pragma once

#include <cstdint>

#include "model/move_selection.h"

struct PartyAction;

struct ThinkExecutorHooks {
    int (*SelectParty)(unsigned party, int x, int y);
    void (*CalcPartyMoveRangeAt)(unsigned party, int x, int y);
    int (*OnDestinationClick)(unsigned partyOnHex, int x, int y);
    int (*OnConfirmClick)(unsigned partyOnHex, int x, int y);
    void (*ClearSelection)(int withRepair);
    // The selection record of the click flow.
    MoveSelection* (*GetMoveSelection)();
};
extern ThinkExecutorHooks gThinkExecutorHooks;

// Every entry back to its default.
void ResetThinkExecutorHooks();
