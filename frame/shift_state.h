// Whether the Shift key is held, as the main loop last saw it. The map view
// hides its labels while it is held; the main loop sets the flag when the key
// goes down or up (and redraws the map once each time).
#pragma once

bool IsShiftHeld();
void SetShiftHeld(bool held);
