// The rules of a game and the computer player, put in place in one step.
//
// The rules call one another directly, and the turn driver
// (think/turn_driver.h) starts the computer player, so no rule waits to be
// installed. What is left to put in place is the executor of the computer's
// actions: its click routines are a table that tests script
// (think/action_executor.h), and its action sink, which the computer player
// hands its orders to. The program entry, the headless runner and the test
// fixtures all call InstallGameRules, so a game never plays with a scripted
// executor left over.
#pragma once

// Puts the executor's click routines and its action sink back to the game's
// own.
// Network play's seam is the network layer's (NetPlayHooks, filled when a
// session starts) and is not touched.
void InstallGameRules();

// The name of the first executor routine that does not hold its rule, or
// null when every rule is in place.
const char* FindMissingGameRule();

// Every piece of rule state that lives outside the game tables, as a new
// process has it: the turn state and the flags of the phase machine, the
// phase word, the game kind, the game-over and fanfare flags, the selection
// and route, the battle record and the shot deviation sequence, the capture
// state and the combat switches. Called before each game of the runner and
// by the test fixtures; the frame's flags (frame running) are not touched.
void ResetGameRuleState();
