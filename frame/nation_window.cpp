// The nation window, child window 8: the current nation's figures and its
// five building kinds.
#include "frame/nation_window.h"

#include <cstdio>
#include <cstring>

#include "common/program_folder.h"
#include "display/dib_utils_win.h"
#include "display/icons_win.h"
#include "display/status_chart_rules.h"
#include "frame/main_frame.h"
#include "model/builtin_tables.h"
#include "model/economy.h"
#include "model/game_data.h"
#include "resources/resource_ids.h"
#include "window/child_windows.h"
#include "window/message_boxes.h"
#include "window/window_messages.h"
#include "window/window_place.h"

namespace {

const char kTerrainStripFile[] = "terares.bmp";

// What the window keeps from WM_CREATE to WM_DESTROY, and the figures it
// compares a refresh against.
struct NationWindowState {
    HBITMAP strip = nullptr;
    HPALETTE stripPalette = nullptr;
    HBITMAP mask = nullptr;
    int buildingTotal = 0;   // the current nation's total when last recounted
    uint32_t fundsShown = 0; // the war funds of the last paint
};

NationWindowState gNationWindow;

unsigned CurrentNation()
{
    const GameHeader* header = GetGameHeader();
    return header ? header->currentNation : 0;
}

const Nation* NationRecord(unsigned nation)
{
    Nation* table = GetNationTable();
    return table && IsNationNumber(nation) ? &table[nation - 1] : nullptr;
}

void CopyTerrainName(int kind, char out[17])
{
    out[0] = '\0';
    const TerrainType* table = GetTerrainTypeTable();
    if (!table || kind < 0 || kind >= kTerrainKinds)
        return;
    std::memcpy(out, table[kind].name, 16);
    out[16] = '\0';
}

// ---- painting ----------------------------------------------------------------------

void PaintNationCell(HDC dc, int cell, unsigned nation, const NationWindowTexts::Cell& texts)
{
    const POINT at = NationCellOrigin(cell);
    Rectangle(dc, at.x - 1, at.y - 1, at.x + 33, at.y + 33);
    SelectGamePalette(dc);
    DrawTerrainStripIcon(dc, at.x, at.y, kBuildingCapital + cell, static_cast<int>(nation),
                         gNationWindow.strip);
    DispText(dc, at.x + 40, at.y - 6, texts.title, kNationFontSize, 0, 0);
    DispText(dc, at.x + 40, at.y + 11, texts.capacity, kNationFontSize, 0, 0);
    DispText(dc, at.x + 40, at.y + 28, texts.produces, kNationFontSize, 0, 0);
}

void OnPaint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    const unsigned nation = CurrentNation();
    const Nation* record = NationRecord(nation);
    if (dc && record) {
        NationWindowTexts texts;
        FormatNationWindowTexts(nation, &texts);
        gNationWindow.fundsShown = record->funds;
        DispText(dc, 23, 10, texts.name, kNationFontSize, 0, 0);
        DispText(dc, 23, 31, texts.turn, kNationFontSize, 0, 0);
        DispText(dc, 190, 10, texts.funds, kNationFontSize, 0, 0);
        DispText(dc, 190, 31, texts.income, kNationFontSize, 0, 0);
        for (int i = 0; i < kNationCellCount; ++i)
            PaintNationCell(dc, i, nation, texts.cells[i]);
    }
    EndPaint(window, &ps);
}

// ---- messages ----------------------------------------------------------------------

void OnCreate(HWND window)
{
    char path[MAX_PATH];
    if (MakeProgramFilePath(path, sizeof path, kTerrainStripFile))
        gNationWindow.strip = LoadBitmapFile(path, &gNationWindow.stripPalette);
    gNationWindow.mask = LoadBitmapResource(kTerrainMaskBitmap, nullptr);
    gNationWindow.buildingTotal = CountNationBuildings(CurrentNation());
    SetChildWindowHandle(kChildNation, window);
    RestoreChildWindowRect(window, kChildNation);
}

void OnRefresh(HWND window)
{
    const unsigned nation = CurrentNation();
    const Nation* record = NationRecord(nation);
    const int total = CountNationBuildings(nation);
    const uint32_t funds = record ? record->funds : 0;
    if (total == gNationWindow.buildingTotal && funds == gNationWindow.fundsShown)
        return;
    gNationWindow.buildingTotal = total;
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

void OnPhaseChanged(HWND window, WPARAM arg)
{
    if (arg != 1)
        return;
    gNationWindow.buildingTotal = CountNationBuildings(CurrentNation());
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

void OnDestroy(HWND window)
{
    DeleteBitmapAndPalette(gNationWindow.strip, gNationWindow.stripPalette);
    if (gNationWindow.mask)
        DeleteObject(gNationWindow.mask);
    gNationWindow.strip = nullptr;
    gNationWindow.stripPalette = nullptr;
    gNationWindow.mask = nullptr;
    if (IsIconic(window))
        SetChildWindowState(kChildNation, kChildIconic);
    // A minimised window stores the rectangle it returns to.
    SaveChildWindowRect(kChildNation);
    ForgetChildWindow(window);
}

} // namespace

int RegisterNationWindowClass(HINSTANCE instance)
{
    return RegisterInfoWindowClass(instance, kChildNation, NationWndProc, IDI_NATION_WINDOW,
                                   CS_HREDRAW | CS_VREDRAW);
}

HWND CreateNationWindow()
{
    return CreateNationWindowIn(GetMdiClient());
}

HWND CreateNationWindowIn(HWND mdiClient)
{
    return CreateInfoMdiChild(mdiClient, kChildNation, IDS_NATION_TITLE,
                              {kNationWindowWidth, kNationWindowHeight}, kInfoWindowStyle, SW_SHOW,
                              "SiteInfoWindow");
}

LRESULT CALLBACK NationWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        OnCreate(window);
        return 0;
    case WM_PAINT:
        OnPaint(window);
        return 0;
    case UM_REFRESH:
        OnRefresh(window);
        return 0;
    case UM_PHASE_CHANGED:
        OnPhaseChanged(window, wParam);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            DestroyMdiChildWindow(window);
            return 0;
        }
        break;
    case WM_CLOSE:
        CloseInfoWindow(kChildNation);
        return 0;
    case WM_DESTROY:
        OnDestroy(window);
        return 0;
    default:
        break;
    }
    return DefMDIChildProcA(window, message, wParam, lParam);
}

int CountNationBuildings(unsigned nation)
{
    const Nation* record = NationRecord(nation);
    if (!record)
        return 0;
    int total = 0;
    for (uint8_t count : record->buildingCounts)
        total += count;
    return total;
}

char* FormatProductionKinds(int slot, char* out, size_t size)
{
    if (!out || size == 0)
        return out;
    out[0] = '\0';
    const BuildingKindDefaults* defaults = GetBuildingKindDefaults();
    const unsigned mask =
        defaults && slot >= 0 && slot < kNationCellCount ? defaults[slot].productionMask : 0;
    ReleaseBuildingKindDefaults();
    static const char* const kDomains[3] = {"空中", "地上", "海上"};
    for (int bit = 0; bit < 3; ++bit) {
        if (mask & (1u << bit))
            std::strncat(out, kDomains[bit], size - std::strlen(out) - 1);
    }
    if (!out[0])
        std::snprintf(out, size, "%s", "なし");
    return out;
}

POINT NationCellOrigin(int cell)
{
    return POINT{cell % 2 ? 190 : 23, 60 + (cell / 2) * 60};
}

void FormatNationWindowTexts(unsigned nation, NationWindowTexts* texts)
{
    if (!texts)
        return;
    std::memset(texts, 0, sizeof *texts);
    const Nation* record = NationRecord(nation);
    const GameHeader* header = GetGameHeader();
    if (!record || !header)
        return;
    char label[32];
    char name[sizeof record->name + 1];
    GetNationName(static_cast<int>(nation) - 1, name);
    std::snprintf(texts->name, sizeof texts->name, "%s　%-16s",
                  LoadStringInto(IDS_NATION_NAME, label, sizeof label), name);
    std::snprintf(texts->turn, sizeof texts->turn, "%s　　%3d",
                  LoadStringInto(IDS_TURN, label, sizeof label), header->turn);
    std::snprintf(texts->funds, sizeof texts->funds, "%s　%10lu",
                  LoadStringInto(IDS_FUNDS, label, sizeof label),
                  static_cast<unsigned long>(record->funds));
    std::snprintf(texts->income, sizeof texts->income, "%s　　%10lu",
                  LoadStringInto(IDS_INCOME, label, sizeof label),
                  static_cast<unsigned long>(GetNationIncome(nation)));
    const BuildingKindDefaults* defaults = GetBuildingKindDefaults();
    for (int i = 0; i < kNationCellCount; ++i) {
        NationWindowTexts::Cell& cell = texts->cells[i];
        char terrain[17];
        CopyTerrainName(kBuildingCapital + i, terrain);
        std::snprintf(cell.title, sizeof cell.title, "%-8s  %2d", terrain,
                      record->buildingCounts[i]);
        std::snprintf(cell.capacity, sizeof cell.capacity, "収納数    %2d",
                      defaults ? defaults[i].capacity : 0);
        char produces[16];
        std::snprintf(cell.produces, sizeof cell.produces, "生産    %4s",
                      FormatProductionKinds(i, produces, sizeof produces));
    }
    ReleaseBuildingKindDefaults();
}

void LoadTestPictures(HBITMAP pictures[kTestPictureCount])
{
    for (int i = 0; i < kTestPictureCount; ++i)
        pictures[i] = LoadBitmapA(GetModuleHandleA(nullptr), "TESTBMP");
}

void DeleteTestPictures(HBITMAP pictures[kTestPictureCount])
{
    for (int i = 0; i < kTestPictureCount; ++i) {
        if (pictures[i])
            DeleteObject(pictures[i]);
        pictures[i] = nullptr;
    }
}
