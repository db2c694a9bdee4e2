// The turn driver: runs the phases of the turn machine (model/phases.h) and
// hands the acting nation to the computer player where a phase waits for it.
// It sits above both the rules and the computer player, so neither calls the
// other through a table: the phase machine advances nations, turns and
// phases; the driver decides, per phase, whether a person or the computer
// acts and starts the computer's think program or production plan.
#pragma once

// Runs one phase of the acting nation: 1 when it has finished (the machine
// advances), 0 when it waits for a person or for the computer player.
int RunTurnPhase(unsigned phase);
int RunCurrentTurnPhase();

// Drives the machine (message 1135, the network idle step). It cannot be
// re-entered: a step asked for while one runs is left to the running one.
void RunTurnStep();
bool IsTurnStepRunning();
