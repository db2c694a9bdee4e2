// The feedback a battle gives straight on the map window, without a dialog:
// the blink of a hex, the mark of a stray shot's new target, the muzzle
// flashes at the firing and struck hexes, the explosion of a wiped-out side
// and the bomb pattern of indirect fire. Each routine draws into the map
// window's DC over cells it saved first and puts them back when it ends, so
// the map buffer is never touched (except the stray shot's mark and the
// moving weapon's sprite, which go through the buffer). Every pause goes
// through WaitMilliseconds (common/time_source.h).
//
// Pictures: bitmap IDB_MAP_FIRE is the firing and destruction strip (8 frames a row,
// cells of the hex size: firing at y 0 for 32-pixel hexes and y 64 from x 0
// for 16-pixel ones, destruction at y 32 from x 0, or y 64 from x 128);
// bitmaps IDB_BOMB_LAND32 / IDB_BOMB_WATER32 (32 pixels) and IDB_BOMB_LAND16 / IDB_BOMB_WATER16 (16
// pixels) are the land / water bomb strips of 9 frames. Black is transparent in all of them.
#pragma once

#include <windows.h>

#include "resources/resource_ids.h"

struct BattleRecord;

// The strips' resource ids and layout.
enum : int {
    kFireFrameCount = 8,
    kBombFrameCount = 9,
    kBombCellCapacity = 8, // saved cells of a bomb pattern: the target and six neighbours
};

// Where frame (0-7) of the firing or destruction row lies in bitmap 147 for
// the hex size (32; anything else 16).
POINT FiringFrameOrigin(int hexSize, int frame);
POINT DestructionFrameOrigin(int hexSize, int frame);
// The bomb strip of a hex kind at a hex size.
int BombStripId(int hexSize, bool water);
// Rivers (7), sea (8) and shallows (9) take the water strip.
bool IsWaterTerrain(int terrain);

// A stray shot's new target: the view scrolled to the hex when it is not in
// view, the target mark drawn on it and shown, then 100 ms.
void ScrollMapToHex(int column, int row);
// The hex scrolled into view when needed, the game palette selected, then n
// times: 100 ms, the hex inverted, 100 ms, inverted back.
void BlinkHex(HDC dc, int column, int row, int n);
// The map view frame activated among the MDI children, centred on the hex
// (ScrollToHex with force) and the hex blinked twice.
void ShowAndBlinkHex(int column, int row, int force);
// Mode 1 firing and destruction, 2 firing only, 3 destruction only. The
// firing frames play unless the battle scene switch (RealFightSw) is on; the
// destruction frames when the BombSw switch is on and a side was wiped out.
// Returns 1.
int PlayMapBattleAnimation(const BattleRecord* record, int mode);
// After an ordered attack with the attack's result as mode (1 plain, 2 with
// indirect fire): the battle animation, then for mode 2 with BombSw on the
// bomb pattern on the target and its neighbours in view, then the
// destruction. 1, or 0 after reporting error 114 or 115.
int PutBomberPattern(const BattleRecord* record, int mode);
// Message 1029 of the map window: the pattern with no record, which draws
// nothing (the map view's hook).
void PutBomberPatternMessage();
// The last battle after an ordered attack: mode 2 when the attacker's fire
// was indirect, else 1 (the game UI's PlayBattleAnimation).
void PlayBattleAnimationOfRecord(const BattleRecord* record);
// The party's sprite shown for 100 ms on its hex (only when the hex is in
// view and the fog of war is off or the acting nation is played here), then
// the whole map redrawn (last 1) or the hex put back. 1, or 0 after reporting
// error 114 or 115.
int GoMoveWeapon(int last, unsigned party, int column, int row);
