// The rules of a game and the computer player, put in place in one step.
//
// The rules of the later parts of a turn (the selection's fuel burn and
// target marks, the victory labels of a new game, the computer player's
// thinking and production) reach the phase machine, the game start and the
// capture rules through hook tables whose stand-alone defaults do nothing.
// The program entry, the headless runner and the test fixtures all install
// them here, so a game never plays with a part silently missing.
#pragma once

// Installs every rule hook: the selection rules, the label rules, the
// computer player and the executor of its actions. Network hooks are the
// network layer's own and are installed after this.
void InstallGameRules();

// The name of the first rule hook that does not hold its rule (a part left
// uninstalled), or null when every rule is in place.
const char* FindMissingGameRule();

// Every piece of rule state that lives outside the game tables, as a new
// process has it: the turn state and the flags of the phase machine, the
// phase word, the game kind, the game-over and fanfare flags, the selection
// and route, the battle record and the shot deviation sequence, the capture
// state and the combat switches. Called before each game of the runner and
// by the test fixtures; the frame's flags (frame running) are not touched.
void ResetGameRuleState();
