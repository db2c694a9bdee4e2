// The tab dialog that no command opens: its tab control and four tabs, the
// two pages switched by clicks on the tabs, and its end by the close box and
// by Esc.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/save_flow.h"
#include "tests/support/window_shot.h"
#include "window/modal_dialog.h"

namespace {

using program_test::SaveWindowShot;

HWND Tab(HWND dialog)
{
    return GetDlgItem(dialog, IDC_TAB_DIALOG_TAB);
}

// A click of the left button in the middle of the tab, as the mouse sends it.
void ClickTab(HWND dialog, int tab)
{
    // Tab rectangles are in the control's client coordinates, the same that a button message
    // carries, so no mapping is needed; a tab from x 40 to 80 is clicked at 60. The messages are
    // sent, so the control has handled them when ClickTab returns.
    RECT r = {};
    SendMessageA(Tab(dialog), TCM_GETITEMRECT, static_cast<WPARAM>(tab),
                 reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageA(Tab(dialog), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(Tab(dialog), WM_LBUTTONUP, 0, at);
}

// Which page shows: 1, 2, 0 for none, 3 for both.
int ShownPages(HWND dialog)
{
    // Works as a bit set because the page numbers are 1 and 2: both showing gives 1 | 2 = 3. A
    // page numbered 3 would be taken for both.
    int shown = 0;
    for (int page = 1; page <= kTabDialogPageCount; ++page) {
        HWND window = GetTabDialogPage(dialog, page);
        // Reads the page's own style bit; IsWindowVisible would also ask for every parent to be
        // visible.
        if (window && (GetWindowLongPtrA(window, GWL_STYLE) & WS_VISIBLE))
            shown |= page;
    }
    return shown;
}

// Filled by the hook while the dialog is open and checked after ShowTabDialog has returned, when
// the windows no longer exist.
struct Seen {
    HWND dialog = nullptr;
    std::string tabClass;
    SIZE tabSize = {};
    int tabCount = 0;
    std::vector<std::string> captions;
    bool pagesMade = false;
    bool pagesInsideTab = false;
    std::vector<int> shown;
    std::vector<int> selected;
};
Seen gSeen;
// How the hook ends the dialog, together with gEndParam. SetUp does not reset the pair, so each
// test sets both before it opens the dialog.
UINT gEndMessage = WM_CLOSE;
WPARAM gEndParam = 0;

void DriveTabDialog(HWND dialog, const char* name)
{
    gSeen.dialog = dialog;
    // A dialog of another template is cancelled at once, which keeps the test from waiting on it
    // and leaves the rest of gSeen at its defaults. The null test comes first because a
    // std::string can't be built from a null pointer.
    if (!name || std::string(name) != kTabDialogTemplate) {
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    HWND tab = Tab(dialog);
    char cls[64] = {};
    GetClassNameA(tab, cls, sizeof cls);
    gSeen.tabClass = cls;
    RECT r = {};
    GetWindowRect(tab, &r);
    gSeen.tabSize = SIZE{r.right - r.left, r.bottom - r.top};
    gSeen.tabCount = static_cast<int>(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < gSeen.tabCount; ++i) {
        char text[16] = {};
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(tab, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        gSeen.captions.push_back(text);
    }
    HWND first = GetTabDialogPage(dialog, 1);
    HWND second = GetTabDialogPage(dialog, 2);
    gSeen.pagesMade = first && second && first != second;
    if (first) {
        RECT page = {};
        GetWindowRect(first, &page);
        // Both rectangles are in screen coordinates, so they compare directly. The last two tests
        // reject an empty page, which could lie within the bounds all the same.
        gSeen.pagesInsideTab = page.left >= r.left && page.right <= r.right && page.top >= r.top &&
                               page.bottom <= r.bottom && page.right > page.left &&
                               page.bottom > page.top;
    }
    // The state before the first click, which is why shown ends with six entries and selected with
    // five.
    gSeen.shown.push_back(ShownPages(dialog));
    SaveWindowShot(dialog, "tab-dialog-page1.bmp");
    for (int tabIndex : {1, 3, 0, 2, 1}) {
        ClickTab(dialog, tabIndex);
        gSeen.selected.push_back(static_cast<int>(SendMessageA(tab, TCM_GETCURSEL, 0, 0)));
        gSeen.shown.push_back(ShownPages(dialog));
        // Tab 1 is clicked twice; the size is 2 only after the first click, so the picture is
        // saved once.
        if (tabIndex == 1 && gSeen.shown.size() == 2)
            SaveWindowShot(dialog, "tab-dialog-page2.bmp");
    }
    PostMessageA(dialog, gEndMessage, gEndParam, 0);
}

class TabDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gSeen = Seen{};
        SetModalDialogHook(DriveTabDialog);
    }
    void TearDown() override { SetModalDialogHook(nullptr); }
};

TEST_F(TabDialogTest, ShowsItsTabsAndSwitchesThePagesThenCloses)
{
    gEndMessage = WM_CLOSE; // the close box
    gEndParam = 0;
    EXPECT_EQ(ShowTabDialog(nullptr), 0);
    EXPECT_EQ(gSeen.tabClass, "SysTabControl32");
    EXPECT_EQ(gSeen.tabSize.cx, kTabDialogTabWidth);
    EXPECT_EQ(gSeen.tabSize.cy, kTabDialogTabHeight);
    EXPECT_EQ(gSeen.tabCount, 4);
    EXPECT_EQ(gSeen.captions, (std::vector<std::string>{"１", "２", "３", "４"}));
    EXPECT_TRUE(gSeen.pagesMade);
    EXPECT_TRUE(gSeen.pagesInsideTab);
    // Page 1 at first; tab 1 shows page 2; tab 3 leaves it; tab 0 page 1;
    // tab 2 leaves it; tab 1 page 2 again.
    EXPECT_EQ(gSeen.shown, (std::vector<int>{1, 2, 2, 1, 1, 2}));
    EXPECT_EQ(gSeen.selected, (std::vector<int>{1, 3, 0, 2, 1}));
    EXPECT_FALSE(IsWindow(gSeen.dialog)) << "the dialog is gone";
}

TEST_F(TabDialogTest, EscEndsIt)
{
    gEndMessage = WM_COMMAND;
    gEndParam = IDCANCEL;
    EXPECT_EQ(ShowTabDialog(nullptr), 0);
    EXPECT_EQ(gSeen.tabCount, 4);
    EXPECT_FALSE(IsWindow(gSeen.dialog));
}

} // namespace
