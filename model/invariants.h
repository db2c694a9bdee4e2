// The game's consistency checker: every cross-reference between the tables
// (hexes, parties, buildings, cargo, labels) and every count that the rules
// keep by adjustment instead of recounting. Run after each step by the
// headless runner and by the rule tests; one pass over each table.
#pragma once

#include <cstddef>

// true when the tables are consistent. Otherwise false, with the first broken
// reference described in message (at most size bytes, terminated; message
// may be null).
bool CheckGameInvariants(char* message, size_t size);
