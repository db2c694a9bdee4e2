// The two small label tables over a running game: their classes, titles,
// owner and client size; the party table's form with a party's values and
// text lines over it; the terrain and building table's form alone, whatever
// content it is given.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/dib_utils_win.h"
#include "display/game_palette.h"
#include "display/icons_win.h"
#include "frame/label_window.h"
#include "model/combat.h"
#include "model/game_data.h"
#include "tests/support/display_test_support.h"
#include "tests/support/window_shot.h"
#include "tests/win32/running_game_fixture.h"

namespace {

using display_test::Canvas;
using program_test::SaveWindowShot;

// Global because the message box hook is a plain function with no place for a context. SetUp
// clears it, so each test sees its own boxes.
std::vector<std::string> gTableBoxes;
// Takes the place of the message box: keeps "caption|text", with a null part left out, and answers
// OK at once so that no test waits for a click.
int RecordTableBox(HWND, const char* text, const char* caption, UINT)
{
    gTableBoxes.push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
    return IDOK;
}

void AnswerTableDialog(HWND dialog, const char*)
{
    // Posted, not sent: the hook returns first, and the OK is handled when the dialog's messages
    // are next fetched.
    PostMessageA(dialog, WM_COMMAND, IDOK, 0); // the game conditions at the start
}

class LabelTablesTest : public program_test::RunningGameFixture {
protected:
    LabelTablesTest() : RunningGameFixture("tables") {}

    void SetUp() override
    {
        gTableBoxes.clear();
        // Both hooks must be in place before the base SetUp, which starts the game and brings up
        // the dialog answered above.
        SetMessageBoxHook(RecordTableBox);
        SetModalDialogHook(AnswerTableDialog);
        // A fatal failure inside the base SetUp would only leave that function; the macro makes it
        // end this one too.
        ASSERT_NO_FATAL_FAILURE(RunningGameFixture::SetUp());
        // The tables' content outlives a window, so each test starts from none: kNone8 stands for
        // no party or no entry.
        SetLabelPartyContent(kNone8, nullptr, nullptr);
        SetLabelTeraContent(kNone8, nullptr, nullptr);
    }

    void TearDown() override
    {
        // The tables go before the base class takes down the running game that owns them. IsWindow
        // skips null entries and windows that are already closed.
        for (HWND window : opened_)
            if (IsWindow(window))
                DestroyWindow(window);
        SetLabelPartyContent(kNone8, nullptr, nullptr);
        FreeTerrainIconSheet();
        RunningGameFixture::TearDown();
    }

    // Notes the window before the caller checks it, so TearDown closes it even when a check ends
    // the test early. It is then raised to the top at a fixed place, since Capture reads from the
    // screen; SWP_NOSIZE makes the two zero sizes count for nothing.
    HWND Opened(HWND window)
    {
        opened_.push_back(window);
        if (window)
            SetWindowPos(window, HWND_TOP, 60, 60, 0, 0, SWP_NOSIZE);
        Drain();
        return window;
    }

    // The client area as the screen shows it.
    static void Capture(HWND window, Canvas* canvas)
    {
        // Repaints the whole client area before returning, so the copy shows content that was set
        // just before.
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        HDC dc = GetDC(window);
        BitBlt(canvas->Dc(), 0, 0, kLabelTableWidth, kLabelTableHeight, dc, 0, 0, SRCCOPY);
        ReleaseDC(window, dc);
    }

    // A Blue party on the first land hex without party, with experience
    // enough for two rank progress boxes; 255 when the map has no room.
    static unsigned ProgressingParty()
    {
        const unsigned id = 0;
        // Party 0 is overwritten in the running game's table. The search below relies on
        // ClearParty leaving x at kNone8, which means "not placed yet".
        Party& p = GetPartyTable()[id];
        ClearParty(&p);
        std::memcpy(p.name, "Lancer", 6);
        p.weapon = 66;
        p.machines = 7;
        for (int y = 4; y < kMapSize; ++y)
            for (int x = 2; x < kMapSize; ++x) {
                // Once a hex is found p.x is no longer kNone8, so the rest of the map is passed
                // over and the first match stays.
                MapHex* hex = GetMapHex(x, y);
                if (hex->terrain == 0 || hex->party != kNone8 || p.x != kNone8)
                    continue;
                p.x = static_cast<uint8_t>(x);
                p.y = static_cast<uint8_t>(y);
                // The link is kept on both sides: the party knows its hex and the hex its party.
                hex->party = static_cast<uint8_t>(id);
            }
        // Tries experience values from 0 until the progress reaches 2, instead of assuming the
        // thresholds. An unplaced party skips the loop and gives kNone8.
        for (unsigned experience = 0; p.x != kNone8 && experience < 1000; ++experience) {
            p.experience = static_cast<uint16_t>(experience);
            const unsigned progress = GetPartyRankProgress(id);
            // kNone8 has to be ruled out first: as 255 it would pass the test for at least 2.
            if (progress != kNone8 && progress >= 2)
                return id;
        }
        return kNone8;
    }

    std::vector<HWND> opened_;
};

std::string ClassOf(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TitleOf(HWND window)
{
    char title[64] = "";
    GetWindowTextA(window, title, sizeof title);
    return title;
}

TEST_F(LabelTablesTest, EachTableIsAPopupOfItsOwnerWithItsClassTitleAndClientSize)
{
    const struct {
        HWND (*show)(HWND);
        const char* cls;
        const char* title;
    } tables[] = {{ShowLabelPartyWindow, "LabelPartyWndProc", "部隊ラベル表"},
                  {ShowLabelTeraWindow, "LabelTeraWndProc", "地形建物ラベル表"}};
    for (const auto& t : tables) {
        HWND window = Opened(t.show(frame_));
        ASSERT_NE(window, nullptr) << t.cls;
        EXPECT_EQ(ClassOf(window), t.cls);
        EXPECT_EQ(TitleOf(window), t.title);
        EXPECT_EQ(GetWindow(window, GW_OWNER), frame_);
        EXPECT_TRUE(IsWindowVisible(window));
        const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
        EXPECT_TRUE(style & WS_POPUP);
        // WS_CAPTION consists of two bits, so the whole mask is compared; a plain non-zero test
        // would accept a window with a border alone.
        EXPECT_EQ(style & WS_CAPTION, static_cast<LONG_PTR>(WS_CAPTION));
        EXPECT_TRUE(style & WS_SYSMENU);
        RECT client;
        GetClientRect(window, &client);
        // A client rectangle starts at (0, 0), so right and bottom are its width and height.
        EXPECT_EQ(client.right, kLabelTableWidth) << t.cls;
        EXPECT_EQ(client.bottom, kLabelTableHeight) << t.cls;
        // Another call opens another window.
        HWND second = Opened(t.show(frame_));
        EXPECT_NE(second, nullptr);
        EXPECT_NE(second, window);
    }
    EXPECT_TRUE(gTableBoxes.empty()) << gTableBoxes.front();
}

TEST_F(LabelTablesTest, PartyTableDrawsThePartyAndItsLinesOverItsForm)
{
    HWND window = Opened(ShowLabelPartyWindow(frame_));
    ASSERT_NE(window, nullptr);
    // A ground of neither black nor white, so pixels that the copy misses cannot be counted as ink
    // or as well.
    Canvas empty(kLabelTableWidth, kLabelTableHeight, RGB(255, 0, 255));
    Capture(window, &empty);
    const COLORREF white = RGB(255, 255, 255);
    // The form: white wells where the names and the lines go.
    EXPECT_EQ(empty.Count(white, 48, 8, 140, 20), 92 * 12);
    // The right and bottom bounds are exclusive: 140 - 9 = 131 columns and 73 - 62 = 11 rows, all
    // of them white.
    EXPECT_EQ(empty.Count(white, 9, 62, 140, 73), 131 * 11);

    const unsigned party = ProgressingParty();
    ASSERT_NE(party, kNone8);
    SetLabelPartyContent(party, "首都防衛の主力", "北の橋を守る");
    Canvas shown(kLabelTableWidth, kLabelTableHeight, RGB(255, 0, 255));
    Capture(window, &shown);
    SaveWindowShot(window, "label_table_party.bmp");
    // Names and lines in black ink on the wells; the first progress box in
    // game colour 99.
    const COLORREF black = RGB(0, 0, 0);
    EXPECT_GT(shown.Count(black, 48, 8, 146, 20), 20) << "no party name";
    EXPECT_GT(shown.Count(black, 48, 24, 146, 36), 20) << "no weapon name";
    EXPECT_GT(shown.Count(black, 9, 62, 146, 74), 20) << "no first line";
    EXPECT_GT(shown.Count(black, 9, 76, 146, 88), 20) << "no second line";
    // Looked up in the game's colour table instead of written out, so the check follows the
    // palette.
    const Rgbq& c = gGameColorTable[99];
    EXPECT_EQ(shown.At(68, 50), RGB(c.red, c.green, c.blue));
    EXPECT_EQ(shown.At(76, 50), RGB(c.red, c.green, c.blue));
    // Something over the icon's well.
    int changed = 0;
    // The icon's colours are not spelled out; the 32 x 32 square is compared with the capture of
    // the empty form instead.
    for (int y = 7; y < 39; ++y)
        for (int x = 9; x < 41; ++x)
            changed += shown.At(x, y) != empty.At(x, y);
    EXPECT_GT(changed, 50) << "no icons";

    // No party: the form alone again.
    SetLabelPartyContent(kNone8, "首都防衛の主力", nullptr);
    Canvas cleared(kLabelTableWidth, kLabelTableHeight, RGB(255, 0, 255));
    Capture(window, &cleared);
    // One rectangle spans both line wells, so ink left from the earlier content would be found in
    // either.
    EXPECT_EQ(cleared.Count(black, 9, 62, 146, 88), 0);
    EXPECT_TRUE(gTableBoxes.empty());
}

TEST_F(LabelTablesTest, TerrainTablePaintsItsFormAloneWhateverItIsGiven)
{
    HWND window = Opened(ShowLabelTeraWindow(frame_));
    ASSERT_NE(window, nullptr);
    Canvas before(kLabelTableWidth, kLabelTableHeight, RGB(255, 0, 255));
    Capture(window, &before);
    // Real content is given, so an unchanged picture afterwards shows that it is ignored and not
    // merely absent.
    SetLabelTeraContent(2, "港の倉庫", "補給拠点");
    Canvas after(kLabelTableWidth, kLabelTableHeight, RGB(255, 0, 255));
    Capture(window, &after);
    SaveWindowShot(window, "label_table_terrain.bmp");

    // Exactly the form bitmap 125.
    Canvas form(kLabelTableWidth, kLabelTableHeight, RGB(255, 0, 255));
    // The expected picture is made without the window: the form is loaded from the resources and
    // copied pixel for pixel.
    HBITMAP bitmap = LoadBitmapResource(125, nullptr);
    ASSERT_NE(bitmap, nullptr);
    HDC memory = CreateCompatibleDC(form.Dc());
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(form.Dc(), 0, 0, kLabelTableWidth, kLabelTableHeight, memory, 0, 0, SRCCOPY);
    // The bitmap must be out of the DC before DeleteObject, which fails on a bitmap that is still
    // selected.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    // Both captures are compared in one pass, so a pixel wrong before and after counts twice; 0
    // means that neither differs anywhere.
    int differences = 0;
    for (int y = 0; y < kLabelTableHeight; ++y)
        for (int x = 0; x < kLabelTableWidth; ++x)
            differences += (after.At(x, y) != form.At(x, y)) + (before.At(x, y) != form.At(x, y));
    EXPECT_EQ(differences, 0);
}

} // namespace
