// The common library's random generator (see lib_random.h).
#include "common/lib_random.h"

uint32_t gNetworkRandomSeed = 1;

void SeedRandom(uint32_t seed)
{
    gNetworkRandomSeed = seed;
}

int NextRandom()
{
    gNetworkRandomSeed = gNetworkRandomSeed * 214013u + 2531011u;
    return static_cast<int>((gNetworkRandomSeed >> 16) & 0x7FFF);
}
