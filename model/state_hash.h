// A 64-bit FNV-1a hash of the game every machine shares: header, buildings,
// nations, map, parties, labels, map labels and war records, without what a
// machine keeps for itself (the side its map shows, the header's viewing
// nation, and the labels' comments, which a person edits at one machine
// alone). Two machines (or a game before a save and after loading it again)
// that hold the same game give the same hash; the headless runner prints it
// and the program's test driver reads it.
#pragma once

#include <cstddef>
#include <cstdint>

uint64_t HashBytesFnv1a(uint64_t hash, const void* data, size_t size);
uint64_t HashGameState();
