// The label window (child window 11, "ZrLabelWinClass"): the current
// nation's labels as four cards of one kind (party, hex or building,
// victory condition) drawn off-screen from the card sheet "lavel.bmp". A
// card dragged onto the map sticks its label on the party or building under
// the pointer; a double-click edits its comment; "ラベル削除" removes it.
// Also the end-of-phase victory-label check of a network game.
#pragma once

#include <windows.h>

#include "display/dib_image_win.h"
#include "model/records.h"
#include "resources/resource_ids.h"

enum : int {
    kIdLabelPartyKind = 8001,
    kIdLabelHexKind = 8002,
    kIdLabelVictoryKind = 8003,
    kIdLabelDelete = 8004,
    kLabelCommentDialog = 10003,
    kLabelCommentChars = 20,
    kLabelPictureWidth = 500,
    kLabelPictureHeight = 250,
    kLabelWindowWidth = 560,
    kLabelWindowHeight = 360,
    kLabelDragCursor = 3007,
};

int RegisterLabelTableClass(HINSTANCE instance);
HWND CreateLabelTableWindow();
HWND CreateLabelTableWindowIn(HWND mdiClient);
LRESULT CALLBACK LabelTableWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The whole picture of the kind.
void DrawLabelCards(HWND window, DibImage* picture, DibImage* cardSheet, int kind);
// The card (1-4) under a client point of the label window, 0 for none.
int HitLabelCard(HWND window, POINT point);
// The comment dialog over owner: 1 on OK with the buffer replaced, 0 on
// Cancel.
int InputLabelComment(HWND owner, char buffer[33]);
// Sticks or removes the card's label, with the refusal boxes over window.
int PasteLabel(HWND window, int kind, int card, int x, int y);
void DeleteLabel(HWND window, int kind, int card);

// The label window redrawn with card 1 current (port entry
// RefreshLabelWindow).
void RefreshLabelWindow();

// Where a drag released at a screen point lands on the map: true with the
// hex. The default asks the map view frame and the map; tests replace it
// (null restores the default).
using LabelDropFinder = bool (*)(POINT screen, int* x, int* y);
void SetLabelDropFinder(LabelDropFinder finder);

// The two small label tables, pop-ups owned by owner with a 150 x 99 client
// area (no flow of the game opens them): the party label table paints its
// form (bitmap 126) and the party set by SetLabelPartyContent (255 none)
// over it; the terrain and building label table paints its form (bitmap 125)
// alone. Each call opens another window; null when none can be made.
enum : int { kLabelTableWidth = 150, kLabelTableHeight = 99, kLabelTableLineBytes = 64 };
HWND ShowLabelPartyWindow(HWND owner);
HWND ShowLabelTeraWindow(HWND owner);
// The subject and the two text lines (each cut to 63 bytes, never half a
// double-byte character) the tables show from their next paint.
void SetLabelPartyContent(unsigned party, const char* line1, const char* line2);
void SetLabelTeraContent(unsigned kind, const char* line1, const char* line2);

// The window's state, for tests.
int GetLabelWindowKind();
int GetLabelWindowCard();
bool IsLabelDragging();
