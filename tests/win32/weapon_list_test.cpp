// The weapon list: rows, sorting by the heads' clicks, the nation change, a
// double-click opening the details dialog; the details dialog's form
// button; screenshots of both.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "dialogs/weapon_details.h"
#include "display/dib_utils_win.h"
#include "display/icons_win.h"
#include "display/weapon_list_rules.h"
#include "frame/weapon_list.h"
#include "frame/win32_game_ui.h"
#include "model/builtin_tables.h"
#include "model/game_data.h"
#include "model/settings.h"
#include "program_test_support.h"
#include "tests/support/window_shot.h"
#include "window/child_windows.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"

namespace {

using program_test::SaveWindowShot;

// A record of one details dialog, filled by the hook while the dialog is up and read by the tests
// once the opening call has returned. The weapon starts as 255, the value that stands for no
// weapon in these tests.
struct SeenDetails {
    std::string name;
    unsigned weapon = 255;
    bool formEnabled = false;
    // The weapon shown after each press of the form button, in order: two presses from 66 along
    // the chain 66, 67, 68 leave 67 and 68 here.
    std::vector<unsigned> afterPresses;
};

// The hook is a plain function with no context argument, so its input and its results pass through
// these globals. SetUp clears this list, the press count and the shot name before each test.
std::vector<SeenDetails> gSeen;
// Must be set before a dialog opens, because the hook does its presses inside the opening call.
int gFormPresses = 0;
// The bitmap name for the next details dialogs; null takes no picture.
const char* gShot = nullptr;

// The dialog twin: its row count, a price-head click, a double-click on
// the top row (which opens the details), then OK.
int gTwinRows = 0;
// Kept as the text of the row, so the test compares it with a number turned into text.
std::string gTwinTopPrice;

// Runs within the hook while the twin is open. Sent messages are handled before SendMessageA
// returns, so each step sees the result of the one before. The double-click opens a details dialog
// from inside this call, which comes back through AnswerDetails and adds its own record to gSeen.
void AnswerTwin(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_WEAPON_LIST_BOX);
    gTwinRows = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    // A head's control id is the base id plus its column, so the sort constant picks the head
    // directly.
    SendMessageA(dialog, WM_COMMAND,
                 MAKEWPARAM(IDC_WEAPON_LIST_HEAD + kWeaponSortPrice, BN_CLICKED), 0);
    char text[200] = "";
    SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    std::string row(text);
    // The last character goes first, so that a closing tab is not the one rfind stops at: a row
    // ending in tab, 4500, tab gives 4500.
    row.pop_back();
    gTwinTopPrice = row.substr(row.rfind('\t') + 1);
    SaveWindowShot(dialog, "weapon_info_dialog.bmp");
    // After the price sort row 0 is the dearest, which lets the test match the opened weapon with
    // gTwinTopPrice.
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_WEAPON_LIST_BOX, LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(list));
    // Posted, not sent, and only after the nested details have closed: it waits in the queue until
    // a message loop fetches it, by which time this function is done with the dialog.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(kIdWeaponInfoOk, BN_CLICKED), 0);
}

// The one hook for all modal dialogs of these tests, told apart by template name. Whatever is not
// the twin is handled as a details dialog. The twin returns early and so leaves no record of its
// own.
void AnswerDetails(HWND dialog, const char* name)
{
    if (std::string(name) == kWeaponInfoTemplate) {
        AnswerTwin(dialog);
        return;
    }
    SeenDetails seen;
    seen.name = name;
    seen.weapon = GetShownDetailsWeapon(dialog);
    seen.formEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_WEAPON_DETAILS_FORM)) != FALSE;
    if (gShot)
        SaveWindowShot(dialog, gShot);
    // The command goes straight to the dialog, so a disabled button would not hold it back. Being
    // sent, it has been handled by the time the shown weapon is read again.
    for (int i = 0; i < gFormPresses; ++i) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_WEAPON_DETAILS_FORM, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_WEAPON_DETAILS_FORM)));
        seen.afterPresses.push_back(GetShownDetailsWeapon(dialog));
    }
    // Stored as a copy, hence only after the presses have been added.
    gSeen.push_back(seen);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_WEAPON_DETAILS_OK, BN_CLICKED), 0);
}

struct Box {
    std::string text, caption;
};
std::vector<Box> gBoxes;
// Takes the place of real message boxes, which would wait for a user. Null becomes an empty string
// because a std::string cannot be built from a null pointer.
int IgnoreBox(HWND, const char* text, const char* caption, UINT)
{
    gBoxes.push_back({text ? text : "", caption ? caption : ""});
    return IDOK;
}

// An allocator that fails at any size, for the test of a list without memory for its rows.
void* NoMemory(size_t)
{
    return nullptr;
}

// Builds a real frame and MDI client around freshly loaded game data for each test, and takes both
// down again. Tests open lists through Open or directly, and the hooks answer whatever dialogs and
// boxes come up.
class WeaponListTest : public ::testing::Test {
protected:
    // Once for the suite, since a window class name can be registered only once in a module until
    // it is unregistered.
    static void SetUpTestSuite() { RegisterWeaponInfoClass(GetModuleHandleA(nullptr)); }

    void SetUp() override
    {
        gSeen.clear();
        gBoxes.clear();
        gFormPresses = 0;
        gShot = nullptr;
        SetMessageBoxHook(IgnoreBox);
        SetModalDialogHook(AnswerDetails);
        // The earlier folder is copied before it is replaced, so TearDown can put it back.
        std::strcpy(savedFolder_, GetProgramDir());
        const std::string dist = program_test::DistProgramFolder();
        SetProgramFolder(dist.c_str());
        // A failed ASSERT here skips the test body, but TearDown still runs, so the handles start
        // as null.
        ASSERT_EQ(AllocGameData(), 1);
        // The photographs and textures of the test build's tree.
        SetDataPath(kDataPathBackground, (dist + "..\\realbg\\").c_str());
        SetDataPath(kDataPathWeapon, (dist + "..\\real\\").c_str());
        ASSERT_EQ(LoadWeaponAndThinkTables(), 1);
        ASSERT_EQ(LoadProductionTable(), 1);
        LoadGamePalette(nullptr);
        ASSERT_TRUE(LoadPartyIcons());
        GetGameHeader()->currentNation = 1;
        const HINSTANCE instance = GetModuleHandleA(nullptr);
        frame_ = CreateWindowExA(0, "Static", "weapons", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 800, 600, nullptr, nullptr, instance, nullptr);
        ASSERT_TRUE(frame_);
        // No window menu; the client numbers its child windows from 2950 upwards.
        CLIENTCREATESTRUCT client = {nullptr, 2950};
        // MDIS_ALLCHILDSTYLES lets the children be made with any window styles instead of the MDI
        // defaults.
        client_ = CreateWindowExA(0, "MDICLIENT", nullptr,
                                  WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE | MDIS_ALLCHILDSTYLES, 0,
                                  0, 780, 560, frame_, nullptr, instance, &client);
        ASSERT_TRUE(client_);
        SetChildWindowFrame(frame_, client_);
    }

    void TearDown() override
    {
        // Skipped when no list was opened or the test has closed it already. An MDI child is
        // destroyed through its client, so that the client can keep its own state right.
        if (window_ && IsWindow(window_))
            SendMessageA(client_, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window_), 0);
        // Destroying the frame also destroys the client and any list still in it. The icons and
        // game data are freed only afterwards, when no window is left to use them.
        DestroyWindow(frame_);
        ResetChildWindowManager();
        FreePartyIcons();
        FreeGameData();
        SetProgramFolder(savedFolder_);
        SetModalDialogHook(nullptr);
        SetMessageBoxHook(nullptr);
        SetWeaponRowsAllocator(nullptr);
    }

    // Sets window_ and list_ for the helpers below. When no window is made both are null, and the
    // test sees null.
    HWND Open()
    {
        window_ = CreateWeaponInfoWindowIn(client_);
        list_ = window_ ? GetDlgItem(window_, IDC_WEAPON_LIST_BOX) : nullptr;
        return window_;
    }
    void ClickHead(int column) { ClickHeadOf(window_, column); }
    static void ClickHeadOf(HWND window, int column)
    {
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_WEAPON_LIST_HEAD + column, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, IDC_WEAPON_LIST_HEAD + column)));
    }
    // A double-click on a row of a window's list.
    static void DoubleClickRow(HWND window, int row)
    {
        HWND list = GetDlgItem(window, IDC_WEAPON_LIST_BOX);
        // LB_SETCURSEL sends no notification and LBN_DBLCLK carries no row number, so the
        // selection has to be in place before the double-click is reported.
        SendMessageA(list, LB_SETCURSEL, row, 0);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_WEAPON_LIST_BOX, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(list));
    }
    // The weapons of a window's rows in their present order.
    static std::vector<unsigned> RowWeapons(HWND window)
    {
        std::vector<unsigned> weapons;
        // A row past the end gives 255, which ends the loop without asking the list box for its
        // count.
        for (int row = 0; GetWeaponListRowWeapon(window, row) != 255; ++row)
            weapons.push_back(GetWeaponListRowWeapon(window, row));
        return weapons;
    }
    int Count() { return static_cast<int>(SendMessageA(list_, LB_GETCOUNT, 0, 0)); }
    std::string Field(int row, int field)
    {
        char text[200] = "";
        SendMessageA(list_, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text));
        std::string s(text);
        // Each pass cuts one field with its tab, and the rest up to the next tab is the answer:
        // field 2 of "1, tab, A, tab, B" is B. Without a tab, find gives npos, which wraps to 0
        // when 1 is added, so nothing is cut and a field number too high gives the last field.
        for (int i = 0; i < field; ++i)
            s.erase(0, s.find('\t') + 1);
        return s.substr(0, s.find('\t'));
    }

    HWND frame_ = nullptr;
    HWND client_ = nullptr;
    HWND window_ = nullptr;
    HWND list_ = nullptr;
    char savedFolder_[MAX_PATH] = "";
};

TEST_F(WeaponListTest, RowsFollowTheListedWeapons)
{
    ASSERT_TRUE(Open());
    ASSERT_TRUE(list_);
    WeaponListRow rows[kWeaponListMaxRows];
    const int listed = CollectWeaponListRows(rows, kWeaponListMaxRows);
    // Enough rows that the checks below are not met by an empty list.
    ASSERT_GT(listed, 3);
    EXPECT_EQ(Count(), listed);
    EXPECT_EQ(SendMessageA(list_, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessageA(list_, LB_GETITEMHEIGHT, 0, 0), kWeaponListRowHeight);
    const Weapon& first = GetWeaponTable()[rows[0].weapon];
    EXPECT_EQ(Field(0, 0), "1");
    // The list shows ten times the table's price: 45 in the table reads 450.
    EXPECT_EQ(Field(0, 10), std::to_string(first.price * 10));
    EXPECT_EQ(GetWeaponListRowWeapon(window_, 0), rows[0].weapon);
    char title[64];
    GetWindowTextA(window_, title, sizeof title);
    EXPECT_EQ(std::string(title), "兵　器　性　能");
    SaveWindowShot(window_, "weapon_list.bmp");
}

// A window without memory for its rows says so and is not made; the next
// one, with memory, is.
TEST_F(WeaponListTest, RowBlockThatCannotBeHadShowsTheMemoryBoxAndNoWindow)
{
    SetWeaponRowsAllocator(NoMemory);
    EXPECT_EQ(Open(), nullptr);
    // Two boxes in a fixed order: the first for the row block, the second for the window creation
    // that fails because of it.
    ASSERT_EQ(gBoxes.size(), 2u);
    EXPECT_EQ(gBoxes[0].text, "メモリーを確保できません。");
    EXPECT_EQ(gBoxes[0].caption, "wpeaponInfo");
    EXPECT_EQ(gBoxes[1].text, "ウィンドウを作成できません。") << "so the window is not made";
    EXPECT_EQ(gBoxes[1].caption, "weaponInfo");
    // Looked for in two places: the manager's record and the client's real children, where a
    // half-made window would still turn up.
    EXPECT_EQ(GetChildWindow(kChildWeapons), nullptr);
    EXPECT_EQ(FindWindowExA(client_, nullptr, GetChildClassName(kChildWeapons), nullptr), nullptr);

    SetWeaponRowsAllocator(nullptr);
    gBoxes.clear();
    ASSERT_TRUE(Open());
    EXPECT_GT(Count(), 3);
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(WeaponListTest, HeadClicksSortAndKeepRowNumbers)
{
    ASSERT_TRUE(Open());
    const int n = Count();
    ClickHead(kWeaponSortPrice);
    // Compared as numbers, since as text 900 would come after 1000. Equal prices may stand side by
    // side.
    for (int i = 0; i + 1 < n; ++i)
        EXPECT_GE(std::stol(Field(i, 10)), std::stol(Field(i + 1, 10)))
            << "dearest first, row " << i;
    EXPECT_EQ(SendMessageA(list_, LB_GETCURSEL, 0, 0), 0);
    // Each row keeps the number it got when filled.
    const unsigned top = GetWeaponListRowWeapon(window_, 0);
    WeaponListRow rows[kWeaponListMaxRows];
    CollectWeaponListRows(rows, kWeaponListMaxRows);
    // Finds the weapon's place in the fill order; numbers start at 1, so a weapon at index 4 must
    // still show 5 at the top of the list.
    int filled = 0;
    while (rows[filled].weapon != top)
        ++filled;
    EXPECT_EQ(Field(0, 0), std::to_string(filled + 1));

    ClickHead(kWeaponSortPrice);
    for (int i = 0; i + 1 < n; ++i)
        EXPECT_LE(std::stol(Field(i, 10)), std::stol(Field(i + 1, 10)))
            << "cheapest first, row " << i;

    // A first click on the name head sorts downwards too, as with the price.
    ClickHead(kWeaponSortName);
    for (int i = 0; i + 1 < n; ++i)
        EXPECT_GE(lstrcmpA(Field(i, 2).c_str(), Field(i + 1, 2).c_str()), 0) << "names descending";

    ClickHead(kWeaponSortNumber);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(Field(i, 0), std::to_string(i + 1)) << "No. restores the fill order";

    // Puts the list out of number order again, so that the nation change has something to undo.
    ClickHead(kWeaponSortPrice);
    ClickHead(kWeaponSortPrice);
    SendMessageA(window_, UM_PHASE_CHANGED, 1, 0);
    EXPECT_EQ(Field(0, 0), "1") << "a change of nation goes back to No. order";
    EXPECT_EQ(Field(n - 1, 0), std::to_string(n));
}

TEST_F(WeaponListTest, DoubleClickOpensTheDetailsOfTheRow)
{
    ASSERT_TRUE(Open());
    // Row 2, because row 0 is selected from the start and would not show whether the selection
    // counts.
    SendMessageA(list_, LB_SETCURSEL, 2, 0);
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDC_WEAPON_LIST_BOX, LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(list_));
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].name, kWeaponDetailsTemplate);
    EXPECT_EQ(gSeen[0].weapon, GetWeaponListRowWeapon(window_, 2));
}

// Two lists open at once, and the dialog twin over them: each sorts, selects
// and scrolls by itself, and one going leaves the other working.
TEST_F(WeaponListTest, TwoListsKeepTheirOwnOrderAndSelection)
{
    ASSERT_TRUE(Open());
    HWND first = window_;
    // Made without Open, so window_ and list_ go on naming the first list.
    HWND second = CreateWeaponInfoWindowIn(client_);
    ASSERT_TRUE(second);
    const std::vector<unsigned> fillOrder = RowWeapons(first);
    ASSERT_GT(fillOrder.size(), 12u);
    EXPECT_EQ(RowWeapons(second), fillOrder);

    // The second list sorted by price, dearest first; the first keeps the
    // order it was filled in.
    ClickHeadOf(second, kWeaponSortPrice);
    const std::vector<unsigned> byPrice = RowWeapons(second);
    // If price order equalled fill order, the later checks could not tell the two lists apart.
    ASSERT_NE(byPrice, fillOrder);
    for (size_t i = 0; i + 1 < byPrice.size(); ++i)
        EXPECT_GE(GetWeaponTable()[byPrice[i]].price, GetWeaponTable()[byPrice[i + 1]].price) << i;
    EXPECT_EQ(RowWeapons(first), fillOrder);
    // The first sorted by name changes nothing in the second.
    ClickHead(kWeaponSortName);
    const std::vector<unsigned> byName = RowWeapons(first);
    EXPECT_NE(byName, fillOrder);
    EXPECT_EQ(RowWeapons(second), byPrice);

    // Each one's selection and scroll are its own, and a double-click opens
    // the weapon of its own row.
    HWND secondList = GetDlgItem(second, IDC_WEAPON_LIST_BOX);
    // Scrolled before the double-clicks: row 7 is then just below the top row 6, so selecting it
    // need not move the list.
    SendMessageA(secondList, LB_SETTOPINDEX, 6, 0);
    DoubleClickRow(first, 3);
    DoubleClickRow(second, 7);
    EXPECT_EQ(SendMessageA(list_, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(SendMessageA(secondList, LB_GETCURSEL, 0, 0), 7);
    EXPECT_EQ(SendMessageA(list_, LB_GETTOPINDEX, 0, 0), 0);
    EXPECT_EQ(SendMessageA(secondList, LB_GETTOPINDEX, 0, 0), 6);
    ASSERT_EQ(gSeen.size(), 2u);
    EXPECT_EQ(gSeen[0].weapon, byName[3]);
    EXPECT_EQ(gSeen[1].weapon, byPrice[7]);

    // The dialog twin sorts by price inside; both windows keep theirs.
    EXPECT_EQ(OpenWeaponInfo(frame_), 0);
    // Opening the twin also adds a details record, which is why gSeen is cleared before the next
    // double-click.
    EXPECT_EQ(RowWeapons(first), byName);
    EXPECT_EQ(RowWeapons(second), byPrice);

    // A change of nation puts the first back in fill order, not the second.
    SendMessageA(first, UM_PHASE_CHANGED, 1, 0);
    EXPECT_EQ(RowWeapons(first), fillOrder);
    EXPECT_EQ(RowWeapons(second), byPrice);

    // The first closed: the second still sorts and opens its rows.
    SendMessageA(client_, WM_MDIDESTROY, reinterpret_cast<WPARAM>(first), 0);
    // From here ClickHead, Count and TearDown act on the list that is left.
    window_ = second;
    list_ = secondList;
    EXPECT_EQ(RowWeapons(second), byPrice);
    gSeen.clear();
    DoubleClickRow(second, 2);
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].weapon, byPrice[2]);
    ClickHead(kWeaponSortPrice);
    // The second list was last sorted dearest first, so this click turns it round and the end of
    // byPrice comes to the front. Prices are compared, not weapons, because equal prices may
    // change places.
    EXPECT_EQ(GetWeaponTable()[RowWeapons(second).front()].price,
              GetWeaponTable()[byPrice.back()].price)
        << "a second click sorts the cheapest first";
}

TEST_F(WeaponListTest, FormButtonShowsTheAlternateForm)
{
    Weapon* table = GetWeaponTable();
    const unsigned a = 66, b = 67, c = 68;
    // Bit 0x02 marks a weapon as changing form and alternate names the other one. The chain is 66
    // to 67 to 68, and it ends at 68, whose bit is cleared.
    table[a].abilityFlags = static_cast<uint8_t>(table[a].abilityFlags | 0x02);
    table[a].alternate = static_cast<uint8_t>(b);
    table[b].abilityFlags = static_cast<uint8_t>(table[b].abilityFlags | 0x02);
    table[b].alternate = static_cast<uint8_t>(c);
    table[c].abilityFlags = static_cast<uint8_t>(table[c].abilityFlags & ~0x02);
    // A weapon marked as changing form whose alternate is no weapon.
    table[c + 1].abilityFlags = static_cast<uint8_t>(table[c + 1].abilityFlags | 0x02);
    table[c + 1].alternate = 255;

    gFormPresses = 2;
    OpenWeaponDetailsInfo(frame_, a);
    // The two weapons that follow should have the button disabled, so they are opened without
    // presses.
    gFormPresses = 0;
    OpenWeaponDetailsInfo(frame_, c);
    OpenWeaponDetailsInfo(frame_, c + 1);
    EXPECT_EQ(OpenWeaponDetailsInfo(frame_, 255), 0);
    // Three records from four calls: 255 returns 0 and opens no dialog.
    ASSERT_EQ(gSeen.size(), 3u);
    EXPECT_EQ(gSeen[0].weapon, a);
    EXPECT_TRUE(gSeen[0].formEnabled);
    // The outer parentheses keep the macro from splitting the braces at the comma.
    EXPECT_EQ(gSeen[0].afterPresses, (std::vector<unsigned>{b, c}));
    EXPECT_FALSE(gSeen[1].formEnabled);
    EXPECT_FALSE(gSeen[2].formEnabled);
}

TEST_F(WeaponListTest, DialogTwinListsSortsAndOpensDetails)
{
    EXPECT_EQ(OpenWeaponInfo(frame_), 0);
    WeaponListRow rows[kWeaponListMaxRows];
    const int listed = CollectWeaponListRows(rows, kWeaponListMaxRows);
    EXPECT_EQ(gTwinRows, listed);
    // Worked out from the table on its own, with the same factor of ten as the list, so it does
    // not depend on the twin's sorting.
    long dearest = 0;
    for (int i = 0; i < listed; ++i)
        dearest = std::max(dearest, static_cast<long>(GetWeaponTable()[rows[i].weapon].price) * 10);
    EXPECT_EQ(gTwinTopPrice, std::to_string(dearest));
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].name, kWeaponDetailsTemplate);
    // Compared by price, since several weapons may share the highest one.
    EXPECT_EQ(std::to_string(GetWeaponTable()[gSeen[0].weapon].price * 10), gTwinTopPrice);
}

TEST_F(WeaponListTest, DetailsScreenshots)
{
    // A tank, and the first transport plane with what it carries.
    gShot = "weapon_details_tank.bmp";
    OpenWeaponDetailsInfo(frame_, 66);
    // Stops at 254, as 255 is no weapon. The first match with a price is taken, and the loop then
    // ends so that only one transport is pictured.
    for (unsigned id = 0; id < 255; ++id) {
        if (GetWeaponTable()[id].weaponType == 3 && GetWeaponTable()[id].price != 0) {
            gShot = "weapon_details_transport.bmp";
            OpenWeaponDetailsInfo(frame_, id);
            break;
        }
    }
    // Only the tank is certain; the tables may hold no match for the transport.
    EXPECT_GE(gSeen.size(), 1u);
}

} // namespace
