// The address and port a guest's session search asks at: what the player
// types in the address prompt, checked before any socket sees it.
#pragma once

#include <cstddef>
#include <cstdint>

enum : uint32_t {
    kNetAddressBytes = 64,   // a host name or dotted address, with its zero
    kNetDefaultPort = 23940, // the hub's port unless the player chooses another
};

// A host name (letters, digits, '-', '.') or a dotted IPv4 address, 1 to 63
// characters: nothing else is accepted (no spaces, no ports, no paths).
bool IsValidHostAddress(const char* text);
// A decimal port from 1024 to 65535, digits only; false leaves *port as it was.
bool ParseNetPort(const char* text, uint16_t* port);
