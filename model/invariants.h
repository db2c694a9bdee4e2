// The game's consistency checker: every cross-reference between the tables
// (hexes, parties, buildings, cargo, labels) and every count that the rules
// keep by adjustment instead of recounting. Run after each step by the
// headless runner and by the rule tests; one pass over each table.
#pragma once

#include <cstddef>

#include "model/records.h"

// A set of game tables: the live ones or a file's staging image. A map image
// has no parties and labels (both null).
struct GameTablesView {
    const GameHeader* header;
    const Building* buildings;
    const Nation* nations;
    const MapHex* hexes;
    const Party* parties;
    const Label* labels;
};

// true when the tables are consistent. Otherwise false, with the first broken
// reference described in message (at most size bytes, terminated; message
// may be null).
bool CheckGameInvariants(char* message, size_t size);
// The same checks on any set of tables.
bool CheckTablesInvariants(const GameTablesView& view, char* message, size_t size);
// A file about to replace the live tables: the checks above, and a game that
// can be played on: a turn limit, and in a started game a current nation and a
// phase of the turn machine; no nation's funds above the game's limit.
bool CheckLoadableGame(const GameTablesView& view, char* message, size_t size);
