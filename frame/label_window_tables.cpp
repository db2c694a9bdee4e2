// The two small label tables: pop-ups over an owner window, 150 x 99 client
// pixels each. The party label table ("部隊ラベル表", class
// "LabelPartyWndProc") paints the form bitmap 126 and, once a party is set,
// that party's icons, names, rank and the two text lines over it; the
// terrain and building label table ("地形建物ラベル表", class
// "LabelTeraWndProc") paints its form bitmap 125 alone. No flow of the game
// opens them; each call opens another one.
#include <cstring>

#include "display/dib_utils_win.h"
#include "display/draw_helpers_win.h"
#include "display/icons_win.h"
#include "frame/label_window.h"
#include "frame/win32_game_ui.h"
#include "model/combat.h"
#include "model/game_data.h"
#include "model/labels.h"
#include "window/message_boxes.h"

namespace {

const char kLoadErrorText[] = "Load error";
const int kTableFontSize = 12;
const int kRankBoxColor = 99; // game palette index of the progress boxes

// What SetLabelPartyContent / SetLabelTeraContent gave: the party (or the
// terrain or building kind) and two lines of text.
struct LabelTableContent {
    // kNone8 stands for no subject, so the party table shows the bare form until a party is set.
    unsigned subject = kNone8;
    char lines[2][kLabelTableLineBytes] = {};
};

// Everything in which the two tables differ. The shared functions take it as a parameter, so one
// set of code serves both window classes.
struct LabelTableKind {
    const char* className;
    WNDPROC procedure;
    int titleString;
    int formBitmap;
};

// Kept per table, not per window: all open party tables paint the same party and lines.
LabelTableContent gPartyContent;
LabelTableContent gTerrainContent;

void SetContent(LabelTableContent* content, unsigned subject, const char* line1, const char* line2)
{
    content->subject = subject;
    const char* lines[2] = {line1, line2};
    for (int i = 0; i < 2; ++i) {
        // Each line is cleared before it is copied, so a null pointer leaves an empty line rather
        // than the previous text.
        std::memset(content->lines[i], 0, kLabelTableLineBytes);
        if (lines[i])
            CopyGameText(content->lines[i], kLabelTableLineBytes, lines[i],
                         kLabelTableLineBytes - 1);
    }
}

HBITMAP FormOf(HWND window)
{
    // Each window owns its own form bitmap, held in its user data. The result is null when the
    // bitmap did not load.
    return reinterpret_cast<HBITMAP>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

void TextAt(HDC dc, int x, int y, const char* text)
{
    TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

// The party's values over the form of the party table.
void PaintPartyValues(HDC dc, unsigned id)
{
    // The id indexes the table directly, so the caller has to check it; OnPaint does so with
    // IsPartyId and a test that the table exists.
    const Party& party = GetPartyTable()[id];
    // Tested before the weapon number is used as an index into the weapon table on the next line.
    if (party.weapon == kNoWeapon)
        return;
    const Weapon& weapon = GetWeaponTable()[party.weapon];
    const int nation = static_cast<int>(GetPartyNation(id));
    SelectGamePalette(dc);
    // The terrain is drawn only for a party on the map and only when the icon sheet loads. The
    // weapon icon goes to the same place (9, 7) afterwards, so it lies on top.
    if (IsHexOnMap(party.x, party.y) && LoadTerrainIconSheet()) {
        const MapHex* hex = GetMapHex(party.x, party.y);
        DrawTerrainIconFramed(dc, 9, 7, hex->terrain, hex->owner);
    }
    DrawWeaponIcon(dc, 9, 7, party.weapon, nation);
    DrawNumberMark(dc, 24, 29, party.machines);
    DrawPartyIcon(dc, 8, 42, weapon.weaponType, nation);
    // One box for each step of progress, 8 pixels apart: a progress of 3 draws boxes starting at
    // 65, 73 and 81. kNone8 means no progress to show and has to stop the loop, since it would
    // otherwise be taken as a count.
    const unsigned progress = GetPartyRankProgress(id);
    for (unsigned i = 0; progress != kNone8 && i < progress; ++i) {
        const int left = 65 + 8 * static_cast<int>(i);
        DrawFillRect(dc, left, 45, left + 7, 56, PALETTEINDEX(kRankBoxColor));
    }
    char text[kLabelTableLineBytes];
    CopyGameText(text, sizeof text, party.name, sizeof party.name);
    TextAt(dc, 48, 8, text);
    CopyGameText(text, sizeof text, weapon.name, sizeof weapon.name);
    TextAt(dc, 48, 24, text);
    char rank[8] = "";
    GetPartyRank(id, rank);
    // The last byte is forced to zero because TextAt measures the string with strlen.
    rank[sizeof rank - 1] = '\0';
    TextAt(dc, 44, 45, rank);
}

// Paints in layers, first the form bitmap and then, in the party table, the values and the two
// lines. EndPaint is reached on every path, as Windows requires after BeginPaint.
void OnPaint(HWND window, bool drawsParty)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (HBITMAP form = FormOf(window)) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, form);
        BitBlt(dc, 0, 0, kLabelTableWidth, kLabelTableHeight, memory, 0, 0, SRCCOPY);
        // The old bitmap is selected back before the memory DC goes. A bitmap can be in only one
        // DC at a time and cannot be deleted while selected, and this one is needed again for the
        // next paint.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    if (drawsParty && IsPartyId(gPartyContent.subject) && GetPartyTable()) {
        // RestoreDC takes the new font out of the DC along with the colours and modes, so it has
        // to run before DeleteObject frees that font.
        const int saved = SaveDC(dc);
        HFONT font = CreateGameFont(kTableFontSize, true, false);
        SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        PaintPartyValues(dc, gPartyContent.subject);
        TextAt(dc, 9, 62, gPartyContent.lines[0]);
        TextAt(dc, 9, 76, gPartyContent.lines[1]);
        RestoreDC(dc, saved);
        DeleteObject(font);
    }
    EndPaint(window, &ps);
}

void OnCreate(HWND window, const LabelTableKind& kind)
{
    HBITMAP form = LoadBitmapResource(kind.formBitmap, nullptr);
    // A missing form is reported, but creation goes on: the window opens and OnPaint leaves out
    // the bitmap.
    if (!form) {
        char caption[64];
        LoadStringInto(kind.titleString, caption, sizeof caption);
        ShowProgramMessageBox(window, kLoadErrorText, caption, MB_OK);
    }
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
}

void OnDestroy(HWND window)
{
    if (HBITMAP form = FormOf(window))
        DeleteObject(form);
    // Cleared after the delete so that nothing can fetch the freed handle.
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
}

LRESULT LabelTableProc(const LabelTableKind& kind, bool drawsParty, HWND window, UINT message,
                       WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        OnCreate(window, kind);
        return 0;
    case WM_PAINT:
        OnPaint(window, drawsParty);
        return 0;
    case WM_DESTROY:
        OnDestroy(window);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Declared ahead because the two constants below hold the procedures' addresses while the
// procedures refer to the constants.
LRESULT CALLBACK LabelPartyWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK LabelTeraWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

const LabelTableKind kPartyTable = {"LabelPartyWndProc", LabelPartyWndProc, 22920, 126};
const LabelTableKind kTerrainTable = {"LabelTeraWndProc", LabelTeraWndProc, 22921, 125};

LRESULT CALLBACK LabelPartyWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return LabelTableProc(kPartyTable, true, window, message, wParam, lParam);
}

LRESULT CALLBACK LabelTeraWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return LabelTableProc(kTerrainTable, false, window, message, wParam, lParam);
}

// The class (registered by the first call; no background: the form covers
// the client area) and the pop-up sized to its client area, shown.
HWND ShowLabelTable(HWND owner, const LabelTableKind& kind)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = kind.procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kind.className;
    // Registration is tried on every call; from the second one on it fails because the class
    // exists, which is accepted. Any other error gives null.
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return nullptr;
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // The 150 x 99 pixels are the client area, so the caption and borders are added around them
    // and the form fits without being cut.
    RECT outer = {0, 0, kLabelTableWidth, kLabelTableHeight};
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    char title[64];
    LoadStringInto(kind.titleString, title, sizeof title);
    HWND window = CreateWindowExA(0, kind.className, title, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  outer.right - outer.left, outer.bottom - outer.top, owner,
                                  nullptr, instance, nullptr);
    if (window)
        ShowWindow(window, SW_SHOW);
    return window;
}

} // namespace

HWND ShowLabelPartyWindow(HWND owner)
{
    return ShowLabelTable(owner, kPartyTable);
}

HWND ShowLabelTeraWindow(HWND owner)
{
    return ShowLabelTable(owner, kTerrainTable);
}

void SetLabelPartyContent(unsigned party, const char* line1, const char* line2)
{
    SetContent(&gPartyContent, party, line1, line2);
}

void SetLabelTeraContent(unsigned kind, const char* line1, const char* line2)
{
    SetContent(&gTerrainContent, kind, line1, line2);
}
