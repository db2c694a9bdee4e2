// The rules' random source. A local game draws from the game's own linear
// congruential generator (the "C library generator" of the rules: the same
// step as the common library's NextRandom, with a seed of its own, so every
// platform and compiler draws the same numbers). A network game draws from
// the common library's NextRandom, which the battle executor seeds with the
// battle's seed so that every machine replays the same draws.
#pragma once

#include <cstdint>

// The local game's generator: seed * 214013 + 2531011, bits 16-30 of the new
// seed (0..32767). The seed starts at 1; only the opening sequence reseeds it
// from the clock, so without it local battles repeat from run to run.
extern uint32_t gGameRandomSeed;
void SeedGameRandom(uint32_t seed);
unsigned NextGameRandom();

// One raw draw (0..32767) from the source of the current game: the local
// generator when GetGameModeBlock()->localGame is set, else NextRandom.
unsigned DrawBattleRandom();

// A percentile 0..99 from the same source.
uint16_t GetRandom100();
