// Fog of war: the visibility bits of the hexes (MapHex byte 5, bit n - 1 set
// when nation n sees the hex) and their recomputation. Visibility is rebuilt
// whole at the start of every turn and when the viewing nation changes; moves,
// attacks and captures add to it through RevealAround.
#pragma once

#include <cstdint>

struct MapHex;

// With fog on, ORs mask into the visibility of every map hex within radius
// steps of (x, y). Does nothing with fog off.
void RevealAround(int x, int y, int radius, unsigned mask);
// One living nation's sight (its buildings and its parties in the open),
// given to every nation of its alliance mask.
void RecomputeFogForNation(unsigned nation);
// All visibility afresh: every hex visible to all with fog off.
void RecomputeFog();
// With fog on, the sight of the current nation's alliance afresh.
void RecomputeFogForAlliance();
// The nation the map shows, afresh: in a local game the current nation unless
// the computer plays it, in a network game the nation played at this machine;
// then the visibility afresh and, when redraw, the map view drawn again.
void ResetViewingNation(int redraw);
// Whether the viewing nation (GameHeader byte 47) sees the hex: its
// visibility bit, or a party on it with the selection mark (flag 0x8000)
// while no computer player acts. A viewing nation outside 1-4 (5) sees
// everything.
bool IsHexVisibleToViewer(const MapHex* hex);
