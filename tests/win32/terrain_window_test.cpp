// The terrain window: its items, the texts of each terrain column, its
// layout, and what a phase change and closing do.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "display/dib_utils_win.h"
#include "frame/terrain_window.h"
#include "frame/win32_game_ui.h"
#include "model/builtin_tables.h"
#include "model/game_data.h"
#include "program_test_support.h"
#include "tests/support/window_shot.h"
#include "window/child_windows.h"
#include "window/message_boxes.h"
#include "window/window_messages.h"

namespace {

using program_test::SaveWindowShot;

std::vector<std::string> gTerrainBoxes;

// Answers OK without a box on the screen and keeps the call as caption, bar, text. The caption
// stands first so that a test can pick boxes by the start of the entry; null pointers become empty
// strings.
int RecordTerrainBox(HWND, const char* text, const char* caption, UINT)
{
    gTerrainBoxes.push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
    return IDOK;
}

HFONT NoFont(int, int)
{
    return nullptr;
}

class TerrainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterTerrainWindowClass(GetModuleHandleA(nullptr)); }

    void SetUp() override
    {
        gTerrainBoxes.clear();
        SetMessageBoxHook(RecordTerrainBox);
        // Copied before the folder changes, so that TearDown can put the old path back.
        std::strcpy(savedFolder_, GetProgramDir());
        SetProgramFolder(program_test::DistProgramFolder().c_str());
        ASSERT_EQ(AllocGameData(), 1);
        ASSERT_EQ(LoadWeaponAndThinkTables(), 1);
        LoadGamePalette(nullptr);
        GetGameHeader()->currentNation = 2;
        const HINSTANCE instance = GetModuleHandleA(nullptr);
        frame_ = CreateWindowExA(0, "Static", "terrain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 800, 600, nullptr, nullptr, instance, nullptr);
        ASSERT_TRUE(frame_);
        // An MDICLIENT window takes this structure as its creation parameter: no window menu to
        // list the children in, and 2950 as the identifier of the first child.
        CLIENTCREATESTRUCT client = {nullptr, 2950};
        client_ = CreateWindowExA(0, "MDICLIENT", nullptr,
                                  WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE | MDIS_ALLCHILDSTYLES, 0,
                                  0, 780, 560, frame_, nullptr, instance, &client);
        ASSERT_TRUE(client_);
        SetChildWindowFrame(frame_, client_);
    }

    void TearDown() override
    {
        // The terrain window goes while its frame and client still exist; client_ is a child of
        // frame_ and is destroyed with it.
        CloseChildWindow(kChildTerrain);
        DestroyWindow(frame_);
        ResetChildWindowManager();
        // ColumnTexts installs a table that lives on its stack, so the built-in one must be back
        // before another test reads the terrain.
        SetTerrainTypeTable(GetBuiltinTerrainTable());
        FreeGameData();
        SetDispFontMaker(nullptr);
        SetProgramFolder(savedFolder_);
        SetMessageBoxHook(nullptr);
    }

    HWND frame_ = nullptr;
    HWND client_ = nullptr;
    char savedFolder_[MAX_PATH] = "";
};

TEST_F(TerrainWindowTest, ListsKindsOneToFifteen)
{
    HWND window = CreateTerrainWindowIn(client_);
    ASSERT_TRUE(window);
    EXPECT_EQ(GetChildWindow(kChildTerrain), window);
    SaveWindowShot(window, "terrain_window.bmp");
    HWND list = GetDlgItem(window, IDC_TERRAIN_LIST);
    ASSERT_TRUE(list);
    // The list's client area holds a whole column, which is painted (the
    // first column, selected, in its light blue).
    RECT itemRect, listClient;
    SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&itemRect));
    GetClientRect(list, &listClient);
    EXPECT_LE(itemRect.bottom, listClient.bottom);
    // RDW_UPDATENOW paints before the call returns, so GetPixel below reads a finished list and
    // legend.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HDC listDc = GetDC(list);
    EXPECT_EQ(GetPixel(listDc, 3, 40), RGB(150, 224, 255));
    ReleaseDC(list, listDc);
    // The legend drawn into its static stays after the window's repaint,
    // its first line across the top.
    HWND legend = GetDlgItem(window, IDC_TERRAIN_LEGEND);
    HDC legendDc = GetDC(legend);
    EXPECT_EQ(GetPixel(legendDc, 10, 1), RGB(0, 0, 0));
    ReleaseDC(legend, legendDc);
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 15);
    for (int i = 0; i < 15; ++i) {
        char text[8] = "";
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        // Item i stands for kind i + 1, in its text and its item data alike: item 0 is "1" and
        // item 14 is "15". Kind 0 is not listed.
        EXPECT_EQ(std::string(text), std::to_string(i + 1));
        EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, i, 0), i + 1);
    }
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0)), TerrainItemHeight());
    // The height follows the system's scroll bar size: a bar of 17 pixels makes it 301.
    EXPECT_EQ(TerrainItemHeight(), 284 + GetSystemMetrics(SM_CYHSCROLL));

    // Six whole columns; the legend ends 12 pixels left of the table.
    RECT listRect, legendRect;
    // Screen coordinates for both, so they can be subtracted: the list is 362 pixels wide, six
    // columns of 60 and 2 more, and starts 2 pixels to the right of the legend.
    GetWindowRect(list, &listRect);
    GetWindowRect(GetDlgItem(window, IDC_TERRAIN_LEGEND), &legendRect);
    EXPECT_EQ(listRect.right - listRect.left, 6 * 60 + 2);
    EXPECT_EQ(listRect.left - legendRect.right, 2);

    // A new nation: the list goes back to its first column.
    SendMessageA(list, LB_SETCURSEL, 4, 0);
    // The wParam decides: 0 leaves the selection at item 4, 1 moves it back to item 0.
    SendMessageA(window, UM_PHASE_CHANGED, 0, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 4);
    SendMessageA(window, UM_PHASE_CHANGED, 1, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);

    // Set to open first, so that kChildClosed below is the work of WM_CLOSE.
    SetChildWindowState(kChildTerrain, kChildOpen);
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetChildWindow(kChildTerrain), nullptr);
    EXPECT_EQ(GetChildWindowState(kChildTerrain), kChildClosed);
    EXPECT_TRUE(gTerrainBoxes.empty());
}

TEST_F(TerrainWindowTest, ColumnTexts)
{
    const TerrainType* table = GetTerrainTypeTable();
    TerrainColumnTexts t;

    // Mountains: 1 for aircraft, × wherever the cost is 255.
    FormatTerrainColumn(6, &t);
    // strnlen stops at 16 because a name that fills its field has no NUL there.
    EXPECT_EQ(std::string(t.name), std::string(table[6].name, strnlen(table[6].name, 16)));
    EXPECT_EQ(std::string(t.cost[0]), "  1");
    // Counted so that the loop can't pass on a table with no 255 among these costs.
    int crosses = 0;
    for (int m = 1; m < 5; ++m) {
        if (table[6].cost[m] == 255) {
            EXPECT_EQ(std::string(t.cost[m]), "×") << m;
            ++crosses;
        }
    }
    EXPECT_GT(crosses, 0);

    // On foot the cost shows as a dash unless the kind is impassable.
    for (int kind = 1; kind <= 15; ++kind) {
        FormatTerrainColumn(kind, &t);
        // Only two texts are possible for cost[3]: 255 gives the cross and any other value the
        // dash, never the number.
        EXPECT_EQ(std::string(t.cost[3]), table[kind].cost[3] == 255 ? "×" : "－") << kind;
    }

    // The capital's vision, income and capacity; plains have none.
    FormatTerrainColumn(10, &t);
    EXPECT_EQ(std::string(t.vision), "5");
    EXPECT_EQ(std::string(t.income), "500");
    EXPECT_EQ(std::string(t.capacity), "6");
    FormatTerrainColumn(1, &t);
    for (const char* text : {t.vision, t.income, t.capacity})
        EXPECT_EQ(std::string(text), "－");

    // Roads give no defence.
    FormatTerrainColumn(15, &t);
    for (int m = 0; m < 5; ++m)
        EXPECT_EQ(std::string(t.defence[m]), "－") << m;

    // The defence value is twice the bonus byte.
    TerrainType copy[kTerrainKinds];
    std::memcpy(copy, table, sizeof copy);
    // The copy can be changed without touching the table it came from. A bonus of 15 shows as 30,
    // padded to three places; 0 shows as 0 here, not as the dash that kind 15 gives.
    copy[2].bonus[1] = 15;
    copy[2].bonus[4] = 0;
    SetTerrainTypeTable(copy);
    FormatTerrainColumn(2, &t);
    EXPECT_EQ(std::string(t.defence[1]), " 30");
    EXPECT_EQ(std::string(t.defence[4]), "  0");
}

TEST_F(TerrainWindowTest, NoBoldFontReportsOnce)
{
    SetDispFontMaker(NoFont);
    HWND window = CreateTerrainWindowIn(client_);
    ASSERT_TRUE(window);
    // Painted twice in full, so a report made on each paint would be counted twice.
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // rfind with position 0 matches at the start alone, so this counts the boxes whose caption is
    // CreateFont.
    int fontBoxes = 0;
    for (const std::string& box : gTerrainBoxes)
        fontBoxes += box.rfind("CreateFont|", 0) == 0 ? 1 : 0;
    EXPECT_EQ(fontBoxes, 1);
}

} // namespace
