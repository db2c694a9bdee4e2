// Alliances between the four nations.
#include "model/alliance.h"

#include "model/game_data.h"

// Looks only at a's mask, so the answer is one-way: mask 4 allies a with nation 3.
int IsAllied(unsigned a, unsigned b)
{
    if (!IsNationNumber(a) || !IsNationNumber(b))
        return 0;
    if (a == b)
        return 1;
    return (GetNationTable()[a - 1].allianceMask >> (b - 1)) & 1u;
}
