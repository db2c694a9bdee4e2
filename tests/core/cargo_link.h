// Puts a party aboard an own carrier the way the rules do: on the carrier's
// hex, flagged aboard, in the carrier's first free cargo slot. Shared by the
// rules fixtures.
#pragma once

#include <cstdint>

#include "model/game_data.h"

inline void LinkCargo(Party& cargo, unsigned id, unsigned carrier)
{
    Party& c = GetPartyTable()[carrier];
    cargo.x = c.x;
    cargo.y = c.y;
    cargo.flags = kPartyAboard;
    cargo.carrier = static_cast<uint8_t>(carrier);
    for (uint8_t& slot : c.cargo) {
        if (slot == kNoParty) {
            slot = static_cast<uint8_t>(id);
            break;
        }
    }
    ++c.cargoCount;
    c.flags = static_cast<uint16_t>(c.flags | kPartyCarriesCargo);
}
