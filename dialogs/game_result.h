// The game result report ("GameEffectDialogBox", caption "戦果報告"): when a
// game ends, a 640 x 400 picture of every nation's outcome, spending, funds,
// losses, allies and the nation that beat it, composed in an off-screen 8-bit
// picture in the game's colours and copied to the dialog. The same picture can
// hold seven statistics graphs of the war records (pages 1-7) and a picture
// page (8); the dialog opens on the table (page 0) and its close button ends
// it.
#pragma once

#include <windows.h>

#include "display/dib_image_win.h"
#include "model/game_result_table.h"
#include "resources/resource_ids.h"

enum : int {
    kResultPictureWidth = 640,
    kResultPictureHeight = 400,
    kResultCloseLeft = 540,
    kResultBackLeft = 455,
    kResultButtonTop = 345,
    kResultButtonWidth = 80,
    kResultButtonHeight = 20,
    kResultTableLeft = 16, // where "jinei.bmp" is drawn
    kResultTableTop = 80,
    kResultPageCount = 9,
    kResultRowCount = 10,
    kResultTextBytes = 40,
};

extern const char kGameResultTemplate[]; // "GameEffectDialogBox"
extern const char kResultTablePicture[]; // "jinei.bmp"
extern const char kResultMarkPicture[];  // "campMark.bmp"

// The end of a game: the music stopped, the last turn's statistics recorded
// for the nations after the acting one, the program's controls frozen while
// the report runs over owner; returns the dialog's end code (0 from its close
// button). The Win32 game UI port's ShowGameEffectDialog calls it.
INT_PTR ShowGameEffectDialog(HWND owner);
INT_PTR CALLBACK GameEffectDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Whether the report is up (the main frame leaves the music alone then).
bool IsGameEffectDialogOpen();

// Draws page 0..8 into the picture and sets the close button's text; another
// page stops the sound effects only.
void ShowResultPage(HWND dialog, DibImage* image, int page, DibImage* pictureImage);
// Page 0: the header, "jinei.bmp", the row labels and the four columns.
void DrawResultTable(HWND dialog, DibImage* image);
// The axes, ticks and scale of graph page 1..7.
void DrawGraphAxes(HWND dialog, DibImage* image, int page);
// The lines of every nation taking part from firstTurn to lastTurn, the
// first nation played here drawn again on top.
void DrawStatGraph(HWND dialog, DibImage* image, int page, int firstTurn, int lastTurn);
void DrawStatLine(HWND dialog, DibImage* image, int page, int firstTurn, int lastTurn, int nation);
// A 640 x 400 bitmap copied to the window's top-left with the game palette.
void PaintResultBitmap(HWND window, HBITMAP bitmap);

// The open report as tests see it: the pictures, the page, the graph's turn,
// and the table as last drawn (texts[nation - 1][row], row order as the row
// labels: name, production type, participant, alliance, spending, funds,
// parties lost, result, beaten by, end turn).
struct GameResultDialogState {
    DibImage* gResultImage;
    DibImage* gResultPictureImage;
    int gResultPage;
    int gGraphTurnCounter;
    bool gResultFirstPaint;
    GameResultColumn columns[4];
    char texts[4][kResultRowCount][kResultTextBytes];
    int allianceMarks[4]; // letters drawn in the alliance row
};
// Null while no report is open.
const GameResultDialogState* GetGameResultDialogState();
