// The letter handlers of the think programs and their scoring tools. Each
// handler looks at the party under the driver's cursor, scores the 48 x 48
// score grid (score in the cell's cost byte, kind in its mark, a distance or a
// code in its total), picks the best cell and gives one order through the
// setters of party_action. A handler whose conditions fail or whose scorer
// finds nothing orders nothing, and the party stays eligible.
#pragma once

#include <cstdint>

#include "model/records.h"

using ThinkLetterHandler = void (*)();
// Indexed by letter - 'A'; J, P, T, U, Y and Z do nothing.
extern const ThinkLetterHandler LetterHandlerTable[26];

// Codes that scorers write into a cell's total.
enum : uint16_t { kSupplyCodeBase = 1000, kSupplyCodeVehicle = 2000 };

// Best cell of the given kind. highest: a greater score takes the cell, an
// equal non-zero score replaces it on a draw of 50 or more; lowest: the
// mirror with 255. false when no cell was taken (score 0 in highest mode,
// 255 in lowest mode never is).
bool FindBestGridCell(int kind, bool highest, int* x, int* y);

int ClosenessScore(int x1, int y1, int x2, int y2);
void ClearPartyHexKinds(int alliedOnly);
void ThinkNeighbourHex(int x, int y, int direction, uint16_t* nx, uint16_t* ny);
bool IsPartyInOpen(const Party* party);
bool CanActFromHex(const Party* party);

// Scorers and movers working on the cursor party.
void ScoreFireTargets(unsigned extra, unsigned minKills);
void ScoreReachTargets(unsigned movePoints, unsigned minKills);
void ScoreClosenessTo(int x, int y);
void MoveToward(unsigned movePoints, int x, int y);
void MoveAlongRoute(int x, int y);
void MarchOnTarget(int defendHome);
void RetargetIfCapital(int x, int y);
void ScoreCapturableBuildings(unsigned movePoints);
void ScoreSupplyPlaces(unsigned movePoints);
void ScoreSupplySpots(unsigned movePoints);
void ScoreReplenishBuildings(unsigned movePoints);
void ScoreTransports(unsigned movePoints);
void ScoreLoadingPlaces(unsigned movePoints);
void ScoreUnloadingPlaces(unsigned movePoints);

// The handlers by name.
void ThinkCapture();
void ThinkResupply();
void ThinkSupplyVehicle();
void ThinkFireInPlace();
void ThinkAttack();
void ThinkAdvanceGround();
void ThinkApproachGround();
void ThinkBoard();
void ThinkGoLoad();
void ThinkGoUnload();
void ThinkCaptureFar();
void ThinkTransformInPlace();
void ThinkReplenish();
void ThinkApproachAir();
void ThinkAdvanceAir();
