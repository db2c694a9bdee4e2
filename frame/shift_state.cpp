// The Shift flag the main loop keeps.
#include "frame/shift_state.h"

namespace {
bool gShiftHeld = false;
} // namespace

bool IsShiftHeld()
{
    return gShiftHeld;
}

void SetShiftHeld(bool held)
{
    gShiftHeld = held;
}
