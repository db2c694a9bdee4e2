// The common library's random generator: the linear congruential sequence
// every machine of a network game draws alike once a battle has seeded it.
#pragma once

#include <cstdint>

// The generator's seed; 1 until SeedRandom changes it. Main thread only.
extern uint32_t gNetworkRandomSeed;

void SeedRandom(uint32_t seed);
// seed = seed * 214013 + 2531011 (mod 2^32); returns bits 16 to 30 of the new
// seed, a value from 0 to 32767.
int NextRandom();
