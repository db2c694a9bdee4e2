// The selected-unit and selected-terrain panels: two small pop-ups (child
// windows 6 and 7) that describe the map cursor. The unit panel shows the
// party under the cursor, or the party being moved, with its picture, names,
// rank, moves, morale, fuel and ammunition; the terrain panel the terrain
// under the cursor and, for a building, its vision and income. Both paint a
// background bitmap with the labels drawn in and repaint on UM_REFRESH.
#pragma once

#include <windows.h>

enum : int {
    kPartyPanelWidth = 152, // client area of the unit panel
    kPartyPanelHeight = 88,
    kTerrainPanelWidth = 152, // client area of the terrain panel
    kTerrainPanelHeight = 40,
    kPartyPanelBitmap = 8002,   // the unit panel's background with its labels
    kTerrainPanelBitmap = 8003, // the terrain panel's background with its labels
    kRankBoxPaletteIndex = 99,  // game palette index of the rank progress boxes
    kNoShownParty = 255,
};

// The picture of the unit panel: a click inside opens the party details.
enum : int {
    kPartyPictureLeft = 9,
    kPartyPictureTop = 7,
    kPartyPictureRight = 41,
    kPartyPictureBottom = 39
};

// Class registration (own DC, icon 9008, no background brush) and the
// creators of child windows 6 and 7: visible pop-ups with caption and system
// menu, owned by owner, at (0, 0) and then put where they were last.
int RegisterPartyInfoClass(HINSTANCE instance);
int RegisterTerrainInfoClass(HINSTANCE instance);
HWND CreatePartyInfoWindow(HWND owner);
HWND CreateTerrainInfoWindow(HWND owner);
// Outer sizes of the panels for their client areas.
SIZE PartyInfoWindowSize();
SIZE TerrainInfoWindowSize();

LRESULT CALLBACK PartyInfoWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TerrainInfoWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The backgrounds as device bitmaps made with the game palette; the caller
// deletes them. A missing resource gives null and the "Load error" box, once
// a run for each panel (a box's own loop repaints the panel that asked).
HBITMAP LoadPartyInfoBackground();
HBITMAP LoadTerrainInfoBackground();

// The panels' contents into a DC: the background (when there is one), then
// the shown party's or the cursor terrain's values.
void DrawPartyInfo(HDC dc, HBITMAP background);
void DrawTerrainInfo(HDC dc);

// The party the unit panel describes: the selection's party while a move is
// under way, else the cursor's party; kNoShownParty when that is no party,
// an empty slot, or stands on a hex the acting nation does not see.
unsigned GetShownInfoParty();
// The moves the panel shows for a party: its fuel, or the weapon's move range
// when that is smaller.
int GetShownPartyMoves(unsigned party);

// The party details dialog a click on the picture opens (owner, party id);
// null (the default) leaves the click without effect.
using PartyDetailsOpener = void (*)(HWND owner, unsigned party);
void SetPartyDetailsOpener(PartyDetailsOpener opener);

// Tests: the bitmap ids the panels load (a missing id exercises the failure
// path) and the once-a-run report flags back to a new process's state.
void SetInfoPanelBitmapIds(int partyBitmap, int terrainBitmap);
void ResetInfoPanelState();
