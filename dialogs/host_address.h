// The address prompt of a guest's session search (template IDD_HOST_ADDRESS): the host
// to ask and the port of the game's sessions, filled from and kept in the
// section "Network" of "kvwin.ini" (keys "HostAddress" and "Port"). What
// the player types is checked (net/net_address.h) before it is taken; a
// wrong entry shows a box and keeps the prompt open.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "resources/resource_ids.h"

// The remembered address and port (127.0.0.1 and the default port when none
// or a wrong one is stored).
void LoadHostAddressSettings(char* address, size_t bytes, uint16_t* port);
void StoreHostAddressSettings(const char* address, uint16_t port);

// Asks; true with the checked entry (also stored) on OK, false on cancel.
bool AskHostAddress(HWND owner, char* address, size_t bytes, uint16_t* port);
