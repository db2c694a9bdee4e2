// The rules' random source: the local game's generator and the choice between
// it and the common library's generator.
#include "model/game_random.h"

#include "common/lib_random.h"
#include "model/game_data.h"

uint32_t gGameRandomSeed = 1;

void SeedGameRandom(uint32_t seed)
{
    gGameRandomSeed = seed;
}

unsigned NextGameRandom()
{
    gGameRandomSeed = gGameRandomSeed * 214013u + 2531011u;
    return (gGameRandomSeed >> 16) & 0x7FFFu;
}

unsigned DrawBattleRandom()
{
    const GameModeBlock* mode = GetGameModeBlock();
    // Without the data store (never the case in the program) the game is local.
    if (!mode || mode->localGame)
        return NextGameRandom();
    return static_cast<unsigned>(NextRandom()) & 0x7FFFu;
}

uint16_t GetRandom100()
{
    return static_cast<uint16_t>(DrawBattleRandom() % 100u);
}
