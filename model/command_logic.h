// The command window's logic: which of its six buttons are enabled and what
// each command does to the selection and the map before the party commands
// take over. The window itself only draws the buttons and passes clicks and
// WM_COMMAND ids here; the computer player presses the same buttons through
// PressCommandButton.
#pragma once

#include <cstdint>

// Button ids 20041-20046: battle, merge, transform, stow or land, load or land
// on a carrier, cancel.
enum : int {
    kCommandButtonCount = 6,
    kCommandButtonFirstId = 20041,
    kCommandButtonBattle = 20041,
    kCommandButtonMerge = 20042,
    kCommandButtonTransform = 20043,
    kCommandButtonStow = 20044,
    kCommandButtonLoad = 20045,
    kCommandButtonCancel = 20046,
};

// Button state bytes.
enum : uint8_t { kButtonDisabled = 0, kButtonEnabled = 1, kButtonPressed = 2 };

// Recomputes the state bytes from the selection and the rules.
void UpdateCommandButtons();
uint8_t GetCommandButtonState(int index);
void SetCommandButtonState(int index, uint8_t state);

// Runs a command. Ids outside 20041-20046 and disabled commands are ignored
// (0); cancel is always taken. The button states are recomputed first.
int RunCommandButton(int id);
// The computer player's press: button n = 1..5 (battle .. load), id 20040 + n.
int PressCommandButton(int n);

// Commits the selected party's move on the hex where it stands now.
void CommitMoveAtCurrentHex();
// Fuel of the committed move: at most the cost left crashes an aircraft (its
// hex then loses it) or empties the tank of anything else.
void ChargeMoveFuel(unsigned party);
