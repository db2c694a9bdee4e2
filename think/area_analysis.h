// The area analysis of the computer player: the map cut into 36 areas of
// 8 x 8 hexes, each nation's forces and buildings counted per area, and the
// area where the acting nation stands strongest in numbers, whose point the
// production planner of think level 3 measures from.
#pragma once

#include <cstddef>
#include <cstdint>

enum : int { kAreaSide = 8, kAreasPerRow = 6, kAreaCount = 36, kAreaPointCount = 5 };

#pragma pack(push, 1)
struct AreaRecord {
    uint16_t strength[4]; // nations 1-4: machines of their parties in the area
    uint8_t reserved8[2];
    uint8_t parties[4]; // party counts of nations 1-4
    uint8_t reserved14;
    uint8_t domains[4][19]; // per nation: parties by domain (air, ground, sea), rest 0
    uint8_t reserved91[19];
    uint8_t buildings[5]; // building counts by owner 1-5 (5 neutral)
    uint8_t reserved115[8];
};
#pragma pack(pop)
static_assert(sizeof(AreaRecord) == 123, "AreaRecord");
static_assert(offsetof(AreaRecord, parties) == 10 && offsetof(AreaRecord, domains) == 15 &&
                  offsetof(AreaRecord, buildings) == 110,
              "AreaRecord offsets");

// The buffer lives in the module (36 records, 4428 bytes): allocation cannot
// fail, so AllocAreaAnalysis always returns 1.
int AllocAreaAnalysis();
void FreeAreaAnalysis();
AreaRecord* GetAreaRecords();

// Area of a hex on the map: (y / 8) x 6 + x / 8.
int GetHexArea(int x, int y);

void ClearAreaAnalysis();
int BuildAreaAnalysis();
// The acting nation's area point, x in the low byte and y in the high byte;
// 0xFFFF when it has no party.
uint16_t ChooseTargetArea();
// Area point of nation 1-5: x | y << 8, 0xFFFF none.
uint16_t GetAreaPoint(unsigned nation);
// Does nothing and returns 1; nothing calls it.
int AreaAnalysisReturnOne();
