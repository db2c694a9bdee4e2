// Timings of the hot rules: a movement-range flood over the whole map (the
// computer player runs one per party and target with 1000 points) and one
// battle calculation, and the repair of the map's party bytes after an
// action. Prints nanoseconds per call.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "model/combat.h"
#include "model/game_data.h"
#include "model/game_random.h"
#include "model/game_start.h"
#include "model/movement.h"

namespace {

TerrainType gTerrain[kTerrainKinds];

void SetUpGame()
{
    for (int k = 0; k < kTerrainKinds; ++k) {
        const uint8_t cost[5] = {1, static_cast<uint8_t>(1 + k % 3),
                                 static_cast<uint8_t>(1 + k % 4), 1, 255};
        std::memcpy(gTerrain[k].cost, cost, 5);
        gTerrain[k].bonus[1] = gTerrain[k].bonus[2] = gTerrain[k].bonus[3] =
            static_cast<uint8_t>(k * 2);
    }
    SetTerrainTypeTable(gTerrain);
    Weapon* w = GetWeaponTable();
    std::memset(w, 0, sizeof(Weapon) * kWeaponSlots);
    w[1].domain = kDomainGround;
    w[1].moveType = 1;
    w[1].move = 6;
    w[1].attacks[kDomainGround] = {1, 5, 46, 90, 0, 0};
    uint32_t mix = 12345;
    for (int i = 0; i < kHexCount; ++i) {
        mix = mix * 1103515245u + 12345u;
        MapHex& hex = GetMapHexTable()[i];
        hex.terrain = static_cast<uint8_t>(1 + (mix >> 16) % 6);
        hex.roads = (mix >> 24) % 7 == 0 ? 1 : 0;
        hex.visibility = 0x0F;
    }
    for (int n = 0; n < kNationCount; ++n) {
        GetNationTable()[n].controller = kControllerComputer;
        GetNationTable()[n].allianceMask = static_cast<uint8_t>(1u << n);
    }
    // Twenty parties of each nation spread over the map.
    for (int id = 0; id < kPartyCount; ++id) {
        if (id % kPartiesPerNation >= 20)
            continue;
        Party& p = GetPartyTable()[id];
        p.weapon = 1;
        p.machines = 10;
        p.morale = 30;
        p.ammunition = 7;
        p.flags = 0;
        p.x = static_cast<uint8_t>((id * 7) % kMapSize);
        p.y = static_cast<uint8_t>((id * 13) % kMapSize);
        GetMapHex(p.x, p.y)->party = static_cast<uint8_t>(id);
    }
}

// The best of ten batches: the least disturbed by other work on the machine.
template <typename F> double NanosecondsPerCall(int calls, F&& body)
{
    double best = 0;
    for (int batch = 0; batch < 10; ++batch) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i)
            body(i);
        const auto end = std::chrono::steady_clock::now();
        const double each = std::chrono::duration<double, std::nano>(end - start).count() / calls;
        if (batch == 0 || each < best)
            best = each;
    }
    return best;
}

} // namespace

int main()
{
    if (!AllocGameData())
        return 1;
    SetUpGame();

    MoveRequest request{};
    request.grid = GetReachMoveGrid();
    request.queue = GetRangeMoveQueue();
    request.weapon = GetWeaponTable() + 1;
    request.movePoints = 1000;
    request.nation = 1;
    volatile unsigned sink = 0;
    const double flood = NanosecondsPerCall(500, [&](int i) {
        request.x = static_cast<int16_t>(24 + i % 2);
        request.y = 25;
        CalcMoveRange(&request);
        sink = sink + request.grid->cells[i % kHexCount].total;
    });
    request.movePoints = 6;
    const double shortFlood = NanosecondsPerCall(2000, [&](int i) {
        request.x = static_cast<int16_t>(24 + i % 2);
        request.y = 25;
        CalcMoveRange(&request);
    });

    // Two adjacent parties of nations 1 and 2.
    Party& a = GetPartyTable()[0];
    Party& d = GetPartyTable()[kPartiesPerNation];
    GetMapHex(a.x, a.y)->party = kNoParty;
    a.x = 30;
    a.y = 30;
    GetMapHex(30, 30)->party = 0;
    GetMapHex(d.x, d.y)->party = kNoParty;
    d.x = 31;
    d.y = 30;
    GetMapHex(31, 30)->party = kPartiesPerNation;
    SeedGameRandom(1);
    BattleResult ra, rd;
    const double battle = NanosecondsPerCall(20000, [&](int) {
        CalcBattle(0, 0, kPartiesPerNation, &ra, &rd, 0);
        sink = sink + ra.actualKills;
    });

    // The repair of the map's party bytes that follows every action.
    const double repair = NanosecondsPerCall(20000, [&](int) { RepairMapPartyRefs(); });

    std::printf("CalcMoveRange whole map (1000 points): %.0f ns/call\n", flood);
    std::printf("CalcMoveRange one move (6 points):     %.0f ns/call\n", shortFlood);
    std::printf("CalcBattle with counter-attack:        %.0f ns/call\n", battle);
    std::printf("RepairMapPartyRefs (80 parties):       %.0f ns/call\n", repair);
    FreeGameData();
    return 0;
}
