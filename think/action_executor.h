// The click routines through which the action executor carries out an order,
// reached through one table: the selection flow (select, destination click,
// confirming click, clear), the movement range at a hex, the command window's
// buttons and its cancel and the selection record. The defaults are the
// game's own routines; tests install scripted ones. (The network send of a
// computer nation's action is NetPlayHooks::SendNetUnitAction.)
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
    // Refreshes the command buttons and runs the command of button n (1
    // battle, 2 merge, 3 transform, 4 stow or land, 5 load).
    void (*PressCommandButton)(int n);
    // The command window's cancel (20046), used while an order left a
    // selection behind.
    void (*PressCancelButton)();
    // The selection record of the click flow.
    MoveSelection* (*GetMoveSelection)();
};
extern ThinkExecutorHooks gThinkExecutorHooks;

// Every entry back to its default.
void ResetThinkExecutorHooks();
