// The selected-unit and selected-terrain panels (child windows 6 and 7).
#include "frame/party_panels.h"

#include <windowsx.h>

#include <cstdio>
#include <cstring>

#include "display/dib_utils_win.h"
#include "display/draw_helpers_win.h"
#include "display/icons_win.h"
#include "display/names_win.h"
#include "display/view_cursor.h"
#include "frame/unit_list.h"
#include "frame/win32_game_ui.h"
#include "model/combat.h"
#include "model/game_data.h"
#include "model/move_selection.h"
#include "resources/resource_ids.h"
#include "window/child_windows.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"
#include "window/window_place.h"

namespace {

// Runs two pop-up panels that follow the map cursor, one for a party and one for terrain. Both
// window procedures hand their messages to shared helpers for restoring, snapping, closing and
// storing the window's place. Painting asks the selection or cursor for its subject each time, so
// UM_REFRESH only has to invalidate the window. The two share gPanels, which carries the snap
// guards, the bitmap ids, the report flags and the unit panel's background. That background lives
// from WM_CREATE to WM_DESTROY, while the terrain background is loaded and deleted within each
// drawing.
const DWORD kPanelStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU;
const char kPartyPanelTitle[] = "選択部隊情報";
const int kPanelFontSize = 12;
// The progress value that means no boxes at all; without the test for it, the loop in
// DrawPartyValues would draw 255 of them.
const int kNoRankProgress = 255;

// There is a single instance, so the code counts on one window of each kind at a time: a second
// unit panel would overwrite partyBackground, and the first bitmap could no longer be deleted.
struct PanelState {
    HBITMAP partyBackground = nullptr;
    // The guards are up while WM_CREATE restores a panel's place, so that the WM_MOVE messages
    // this causes do not snap the window away from its stored position.
    bool partySnapGuard = false;
    bool terrainSnapGuard = false;
    bool partyBackgroundReported = false;
    bool terrainBackgroundReported = false;
    int partyBitmapId = kPartyPanelBitmap;
    int terrainBitmapId = kTerrainPanelBitmap;
    PartyDetailsOpener openDetails = nullptr;
};
PanelState gPanels;

// ---- values ---------------------------------------------------------------------

unsigned ActingNation()
{
    // Without a game header the nation is 0, so callers need no null check of their own.
    const GameHeader* header = GetGameHeader();
    return header ? header->currentNation : 0;
}

// A 16-byte text field of a record as a terminated string.
void CopyNameField(char (&out)[17], const char* field)
{
    // All 16 bytes are copied because a name that fills the field has no terminator; a shorter one
    // still ends at its own zero.
    std::memcpy(out, field, 16);
    out[16] = '\0';
}

void TextAt(HDC dc, int x, int y, const char* text)
{
    TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

// The format must take exactly one int. The text is cut at 15 characters, and the old colour comes
// back so that the next TextAt is not tinted by this value.
void NumberAt(HDC dc, int x, int y, const char* format, int value, COLORREF color)
{
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    const COLORREF old = SetTextColor(dc, color);
    TextAt(dc, x, y, text);
    SetTextColor(dc, old);
}

void ReportMissingBackground(bool* reported)
{
    // The flag goes up before the box opens: the box runs a message loop, and a terrain panel
    // painted in it tries the load again, which would otherwise open box upon box.
    if (*reported)
        return;
    *reported = true;
    ShowProgramMessageBox(GetGameUiOwnerWindow(), "Load error", "HQ", MB_OK);
}

HBITMAP LoadBackground(int id, bool* reported)
{
    HBITMAP bitmap = LoadBitmapResource(id, nullptr);
    if (!bitmap)
        ReportMissingBackground(reported);
    return bitmap;
}

// ---- drawing --------------------------------------------------------------------

void DrawPartyValues(HDC dc, unsigned id)
{
    // The table is indexed unchecked, so the id has to come from GetShownInfoParty, which has
    // already tested the id, the table and the weapon.
    const Party& party = GetPartyTable()[id];
    const Weapon* weapon = WeaponOfParty(party);
    if (!weapon)
        return;
    // Party ids lie in one block per nation and nations count from 1: id 0 gives nation 1, id
    // kPartiesPerNation gives nation 2.
    const int nation = static_cast<int>(id / kPartiesPerNation + 1);
    char text[17];

    DrawWeaponIcon(dc, 4, 4, party.weapon, nation);
    DrawNumberMark(dc, 24, 20, party.machines);
    CopyNameField(text, party.name);
    TextAt(dc, 48, 6, text);
    CopyNameField(text, weapon->name);
    TextAt(dc, 48, 24, text);
    char rank[8] = "";
    GetPartyRankLetter(id, rank);
    TextAt(dc, 52, 42, rank);
    NumberAt(dc, 132, 74, "%2d", party.ammunition, GetTextColor(dc));

    char typeName[kWeaponTypeNameBuffer];
    GetWeaponTypeName(weapon->weaponType, typeName, sizeof typeName);
    TextAt(dc, 4, 58, typeName);
    // The palette has to be selected before the rank boxes too, since PALETTEINDEX refers to the
    // logical palette that is selected into the DC.
    SelectGamePalette(dc);
    DrawPartyIcon(dc, 4, 38, weapon->weaponType, nation);

    const unsigned progress = GetPartyRankProgress(id);
    if (progress != kNoRankProgress) {
        // The boxes step by 8 pixels: progress 3 gives left edges 68, 76 and 84 with right edges
        // 75, 83 and 91.
        for (unsigned i = 0; i < progress; ++i)
            DrawFillRect(dc, 68 + 8 * static_cast<int>(i), 42, 75 + 8 * static_cast<int>(i), 53,
                         PALETTEINDEX(kRankBoxPaletteIndex));
    }

    NumberAt(dc, 132, 58, "%2d", GetShownPartyMoves(id),
             GetPartyValueColor(dc, party.weapon, kPartyColumnMoveRange));
    NumberAt(dc, 28, 74, "%2d", party.morale, GetPartyValueColor(dc, id, kPartyColumnMorale));
    NumberAt(dc, 76, 74, "%3d", party.fuel, GetPartyValueColor(dc, id, kPartyColumnFuel));
}

// The panel's font and transparent text around a drawing; the DC is put back.
template <typename Draw> void WithPanelFont(HDC dc, Draw draw)
{
    // The window classes own their DC, so a font or text mode left in it would still be there at
    // the next paint; saving and restoring the whole state prevents that.
    const int saved = SaveDC(dc);
    HFONT font = CreateGameFont(kPanelFontSize, true, false);
    // If no font can be made, the values are drawn with the font the DC already has.
    if (font)
        SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    draw();
    // The restore comes before DeleteObject because it takes the font out of the DC; a font must
    // not be deleted while it is selected.
    RestoreDC(dc, saved);
    if (font)
        DeleteObject(font);
}

// ---- the unit panel's messages ------------------------------------------------------

void OnPartyCreate(HWND window)
{
    // The guard already covers the background's load, since a missing bitmap opens a box whose
    // message loop can deliver messages to this window.
    gPanels.partySnapGuard = true;
    gPanels.partyBackground = LoadPartyInfoBackground();
    SetChildWindowHandle(kChildSelectedUnit, window);
    RestoreChildWindowRect(window, kChildSelectedUnit);
    gPanels.partySnapGuard = false;
}

// Where a panel goes when it closes: an iconic one is remembered as iconic,
// else its rectangle is kept. Its slot in the child window table is cleared
// too, so that a panel that closed itself reads as closed to the window
// menu and the refresh broadcasts.
void OnPanelDestroy(HWND window, int index)
{
    if (IsIconic(window))
        SetChildWindowState(index, kChildIconic);
    else
        SaveChildWindowRect(index);
    ForgetChildWindow(window);
}

void OnPanelMove(HWND window, LPARAM lParam, bool guard)
{
    if (guard)
        return;
    // The coordinates are signed: on a monitor to the left of the main one x may be -8, which
    // LOWORD would turn into 65528.
    POINT position{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    SnapWindowToNeighbours(window, position);
}

void OnPanelClose(HWND window, int index)
{
    // DestroyWindow sends WM_DESTROY before it returns, so OnPanelDestroy runs after this line and
    // has the last word on an iconic panel's state.
    SetChildWindowState(index, kChildClosed);
    DestroyWindow(window);
}

void OnPartyPaint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!dc)
        return;
    DrawPartyInfo(dc, gPanels.partyBackground);
    EndPaint(window, &ps);
}

void OnPartyClick(HWND window, LPARAM lParam)
{
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    // The limits themselves belong to the picture: x from 9 to 41 and y from 7 to 39 are hits, 33
    // pixels each way.
    if (x < kPartyPictureLeft || x > kPartyPictureRight || y < kPartyPictureTop ||
        y > kPartyPictureBottom)
        return;
    // Behind a modal window (a dialog, a box, the details already open) the
    // click opens nothing.
    const unsigned party = GetShownInfoParty();
    if (party != kNoShownParty && gPanels.openDetails && !IsModalWindowUp())
        gPanels.openDetails(window, party);
}

void OnPartyDestroy(HWND window)
{
    OnPanelDestroy(window, kChildSelectedUnit);
    // The panel owns this bitmap from WM_CREATE on; the handle may be null when the load failed.
    if (gPanels.partyBackground) {
        DeleteObject(gPanels.partyBackground);
        gPanels.partyBackground = nullptr;
    }
}

// ---- the terrain panel's messages -----------------------------------------------

void OnTerrainCreate(HWND window)
{
    // No background is loaded here, unlike in OnPartyCreate, because DrawTerrainInfo fetches its
    // own at each paint.
    gPanels.terrainSnapGuard = true;
    SetChildWindowHandle(kChildSelectedTerrain, window);
    RestoreChildWindowRect(window, kChildSelectedTerrain);
    gPanels.terrainSnapGuard = false;
}

void OnTerrainPaint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!dc)
        return;
    DrawTerrainInfo(dc);
    EndPaint(window, &ps);
}

HWND CreatePanel(HWND owner, const char* className, const char* title, SIZE size)
{
    // WM_CREATE is handled inside this call, so the panel has left (0, 0) for its stored place and
    // its snap guard is down again when the handle comes back.
    return CreateWindowExA(0, className, title, kPanelStyle, 0, 0, size.cx, size.cy, owner, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

SIZE PanelSize(int width, int height)
{
    RECT r = {0, 0, width, height};
    // The rectangle grows outward from the client area, so left and top turn negative and the size
    // is the difference: a frame of 3 pixels at each side makes -3 to 155, which is 158 wide for a
    // client width of 152.
    AdjustWindowRectEx(&r, kPanelStyle & ~WS_VISIBLE, FALSE, 0);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

int RegisterPanelClass(HINSTANCE instance, int index, WNDPROC proc)
{
    WNDCLASSA wc{};
    // hbrBackground stays null, so nothing is erased before a paint; the background bitmap covers
    // the old values in one go, without flicker.
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_SMALL_WINDOW));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = GetChildClassName(index);
    return RegisterClassA(&wc) ? 1 : 0;
}

} // namespace

// ---- values ---------------------------------------------------------------------

unsigned GetShownInfoParty()
{
    const unsigned id =
        gSelection.moveState != kMoveStateNone ? gSelection.party : GetCursorPartyIndex();
    // The order of the tests matters: the id and the table before the indexing, then the weapon,
    // because an empty slot has no position worth asking about.
    if (!IsPartyId(id) || !GetPartyTable())
        return kNoShownParty;
    const Party& party = GetPartyTable()[id];
    if (!WeaponOfParty(party))
        return kNoShownParty;
    // Without this test the panel would give away a party that the acting nation cannot see under
    // the cursor.
    if (!IsHexVisibleToNation(party.x, party.y, ActingNation()))
        return kNoShownParty;
    return id;
}

int GetShownPartyMoves(unsigned id)
{
    if (!IsPartyId(id) || !GetPartyTable())
        return 0;
    const Party& party = GetPartyTable()[id];
    const Weapon* weapon = WeaponOfParty(party);
    if (!weapon)
        return 0;
    // With a move range of 6, fuel 40 shows 6 and fuel 3 shows 3.
    return party.fuel <= weapon->move ? party.fuel : weapon->move;
}

void SetPartyDetailsOpener(PartyDetailsOpener opener)
{
    gPanels.openDetails = opener;
}

// A new terrain id counts from the next paint, a new party id only when the unit panel is created
// again, because that panel keeps its loaded bitmap.
void SetInfoPanelBitmapIds(int partyBitmap, int terrainBitmap)
{
    gPanels.partyBitmapId = partyBitmap;
    gPanels.terrainBitmapId = terrainBitmap;
}

// The loaded party background, the snap guards and the details opener are left as they are.
void ResetInfoPanelState()
{
    gPanels.partyBackgroundReported = false;
    gPanels.terrainBackgroundReported = false;
    gPanels.partyBitmapId = kPartyPanelBitmap;
    gPanels.terrainBitmapId = kTerrainPanelBitmap;
}

// ---- drawing --------------------------------------------------------------------

HBITMAP LoadPartyInfoBackground()
{
    return LoadBackground(gPanels.partyBitmapId, &gPanels.partyBackgroundReported);
}

HBITMAP LoadTerrainInfoBackground()
{
    return LoadBackground(gPanels.terrainBitmapId, &gPanels.terrainBackgroundReported);
}

void DrawPartyInfo(HDC dc, HBITMAP background)
{
    if (!dc)
        return;
    // The bitmap stays the caller's; with none, the values are still drawn.
    if (background)
        DrawBitmapPart(dc, 0, 0, background, 0, 0, kPartyPanelWidth, kPartyPanelHeight);
    WithPanelFont(dc, [dc] {
        const unsigned party = GetShownInfoParty();
        if (party != kNoShownParty)
            DrawPartyValues(dc, party);
    });
}

void DrawTerrainInfo(HDC dc)
{
    if (!dc)
        return;
    HBITMAP background = LoadTerrainInfoBackground();
    if (background)
        DrawBitmapPart(dc, 0, 0, background, 0, 0, kTerrainPanelWidth, kTerrainPanelHeight);
    WithPanelFont(dc, [dc] {
        const unsigned terrain = GetCursorTerrain();
        const TerrainType* types = GetTerrainTypeTable();
        // Terrain 0 counts as nothing to show. This return leaves only the lambda, so the DC is
        // still restored and the background still deleted.
        if (terrain == 0 || terrain >= static_cast<unsigned>(kTerrainKinds) || !types)
            return;
        char name[17];
        CopyNameField(name, types[terrain].name);
        TextAt(dc, 48, 6, name);
        const unsigned owner = GetCursorBuildingFlag();
        const Building* building = gMapCursor.buildingRecord;
        if (owner != 0 && building) {
            NumberAt(dc, 72, 24, "%d", building->vision, GetTextColor(dc));
            NumberAt(dc, 116, 24, "%d", building->income, GetTextColor(dc));
        }
        // The icons' sheet is loaded by its first user and stays for the rest
        // of the run; loading it again does nothing.
        LoadTerrainIconSheet();
        SelectGamePalette(dc);
        DrawTerrainIcon(dc, 4, 4, static_cast<int>(terrain), static_cast<int>(owner));
    });
    if (background)
        DeleteObject(background);
}

// ---- windows --------------------------------------------------------------------

int RegisterPartyInfoClass(HINSTANCE instance)
{
    return RegisterPanelClass(instance, kChildSelectedUnit, PartyInfoWndProc);
}

int RegisterTerrainInfoClass(HINSTANCE instance)
{
    return RegisterPanelClass(instance, kChildSelectedTerrain, TerrainInfoWndProc);
}

SIZE PartyInfoWindowSize()
{
    return PanelSize(kPartyPanelWidth, kPartyPanelHeight);
}

SIZE TerrainInfoWindowSize()
{
    return PanelSize(kTerrainPanelWidth, kTerrainPanelHeight);
}

HWND CreatePartyInfoWindow(HWND owner)
{
    return CreatePanel(owner, GetChildClassName(kChildSelectedUnit), kPartyPanelTitle,
                       PartyInfoWindowSize());
}

HWND CreateTerrainInfoWindow(HWND owner)
{
    // The title starts empty, so a missing string resource gives a panel with a blank caption
    // instead of random characters.
    char title[64] = "";
    LoadStringA(GetModuleHandleA(nullptr), IDS_TERRAIN_PANEL_TITLE, title, sizeof title);
    return CreatePanel(owner, GetChildClassName(kChildSelectedTerrain), title,
                       TerrainInfoWindowSize());
}

LRESULT CALLBACK PartyInfoWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        OnPartyCreate(window);
        return 0;
    case WM_DESTROY:
        OnPartyDestroy(window);
        return 0;
    case WM_MOVE:
        OnPanelMove(window, lParam, gPanels.partySnapGuard);
        return 0;
    case WM_PAINT:
        OnPartyPaint(window);
        return 0;
    case WM_CLOSE:
        OnPanelClose(window, kChildSelectedUnit);
        return 0;
    case WM_COMMAND:
        // IDCANCEL destroys the panel without setting kChildClosed, which only WM_CLOSE does; the
        // destroy handler stores the place in both cases.
        if (LOWORD(wParam) != IDCANCEL)
            return 0;
        DestroyWindow(window);
        return 1;
    case WM_LBUTTONDOWN:
        OnPartyClick(window, lParam);
        return 0;
    case UM_REFRESH:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK TerrainInfoWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        OnTerrainCreate(window);
        return 0;
    case WM_DESTROY:
        OnPanelDestroy(window, kChildSelectedTerrain);
        return 0;
    case WM_MOVE:
        OnPanelMove(window, lParam, gPanels.terrainSnapGuard);
        return 0;
    case WM_PAINT:
        OnTerrainPaint(window);
        return 0;
    case WM_CLOSE:
        OnPanelClose(window, kChildSelectedTerrain);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDCANCEL)
            return 0;
        DestroyWindow(window);
        return 1;
    case UM_REFRESH:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
