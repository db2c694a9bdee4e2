// The nation window's texts and repaints, the market price dialog's gating,
// texts and closing, and the carrier chooser's rows and choices.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "dialogs/nation_dialogs.h"
#include "display/dib_utils_win.h"
#include "display/icons_win.h"
#include "frame/nation_window.h"
#include "frame/win32_game_ui.h"
#include "model/builtin_tables.h"
#include "model/game_data.h"
#include "model/move_selection.h"
#include "model/nation_status.h"
#include "model/phases.h"
#include "program_test_support.h"
#include "tests/support/window_shot.h"
#include "window/child_windows.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"

namespace {

using program_test::SaveWindowShot;

// One "caption|text" entry for each message box raised while RecordBox is hooked. SetUp empties
// it, so a test can count boxes from zero.
std::vector<std::string> gBoxes;
std::vector<std::string> gDialogs;
// Run by RunScript with the dialog's window. It is a plain function pointer, so a script is a
// lambda without captures and passes what it saw through globals or statics. The script also has
// to get the dialog closed, since no person is there to do it.
void (*gDialogScript)(HWND dialog) = nullptr;

// Answers IDOK without showing anything, so the code under test goes on as if the person had
// pressed OK.
int RecordBox(HWND, const char* text, const char* caption, UINT)
{
    gBoxes.push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
    return IDOK;
}

void RunScript(HWND dialog, const char* name)
{
    gDialogs.push_back(name);
    if (gDialogScript)
        gDialogScript(dialog);
}

std::string ControlText(HWND dialog, int id)
{
    // The text starts empty, so a control that is missing or blank gives "" instead of leftover
    // bytes. Longer texts are cut at 127 bytes.
    char text[128] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Stands in for gNetPlayHooks.GetOwnPlayerIndex. With this machine in slot 1, a nation with
// controller kControllerNetwork + 1 is played here and one with kControllerNetwork + 2 is played
// elsewhere.
uint32_t SlotOne()
{
    return 1;
}

// Counts the paints of the window it is put on.
WNDPROC gNationProc = nullptr;
int gPaints = 0;
// Each message still goes on to the window's own procedure. Without that the WM_PAINT would never
// validate the window, and the system would keep asking for the same paint.
LRESULT CALLBACK PaintSpyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT)
        ++gPaints;
    return CallWindowProcA(gNationProc, window, message, wParam, lParam);
}

class NationWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterNationWindowClass(GetModuleHandleA(nullptr)); }

    void SetUp() override
    {
        gBoxes.clear();
        gDialogs.clear();
        gDialogScript = nullptr;
        SetMessageBoxHook(RecordBox);
        SetModalDialogHook(RunScript);
        // The folder is copied before SetProgramFolder changes it, so that TearDown can put the
        // old one back.
        std::strcpy(savedFolder_, GetProgramDir());
        SetProgramFolder(program_test::DistProgramFolder().c_str());
        savedHooks_ = gNetPlayHooks;
        ASSERT_EQ(AllocGameData(), 1);
        ASSERT_EQ(LoadWeaponAndThinkTables(), 1);
        LoadGamePalette(nullptr);
        ASSERT_TRUE(LoadPartyIcons());
        GameHeader* header = GetGameHeader();
        // Nation numbers start at 1 and the table at 0, so current nation 1 is entry 0, "Blue".
        header->currentNation = 1;
        header->turn = 7;
        const char* names[4] = {"Blue", "Red", "Green", "Yellow"};
        for (int i = 0; i < 4; ++i) {
            Nation& n = GetNationTable()[i];
            std::strcpy(n.name, names[i]);
            n.controller = kControllerHuman;
            n.marketRate = 100;
        }
        Nation& blue = GetNationTable()[0];
        blue.funds = 12345;
        // Counts by building kind: one capital, two cities, then 3, 0 and 1 bases. They differ
        // enough to show a swapped column, and the texts below follow from them: income 500 + 2 x
        // 300 = 1100, and 7 buildings in all.
        const uint8_t counts[5] = {1, 2, 3, 0, 1};
        std::memcpy(blue.buildingCounts, counts, sizeof counts);
        const HINSTANCE instance = GetModuleHandleA(nullptr);
        // The frame and the MDI client are both visible because the system sends no WM_PAINT to a
        // child of a hidden window, and the repaint test counts paints.
        frame_ = CreateWindowExA(0, "Static", "nation", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800,
                                 600, nullptr, nullptr, instance, nullptr);
        ASSERT_TRUE(frame_);
        CLIENTCREATESTRUCT client = {nullptr, 2950};
        client_ = CreateWindowExA(0, "MDICLIENT", nullptr,
                                  WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE | MDIS_ALLCHILDSTYLES, 0,
                                  0, 780, 560, frame_, nullptr, instance, &client);
        ASSERT_TRUE(client_);
        // Must come after both windows exist, as it hands their handles to the child window
        // manager.
        SetChildWindowFrame(frame_, client_);
    }

    void TearDown() override
    {
        // The nation window goes first, while its frame and the manager still know it. The icons
        // and game data are freed only once no window is left that could paint from them. The
        // hooks saved in SetUp come back after that.
        CloseChildWindow(kChildNation);
        DestroyWindow(frame_);
        ResetChildWindowManager();
        FreePartyIcons();
        FreeGameData();
        gNetPlayHooks = savedHooks_;
        SetProgramFolder(savedFolder_);
        SetModalDialogHook(nullptr);
        SetMessageBoxHook(nullptr);
    }

    // Makes the nation window and puts the paint spy on it. The result is null when the window
    // could not be made, and gNationProc then keeps its old value.
    HWND OpenWindow()
    {
        HWND window = CreateNationWindowIn(client_);
        if (window) {
            // Does the first paint now, before the spy is in place, so that it is not counted as a
            // repaint.
            UpdateWindow(window);
            gNationProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PaintSpyProc)));
        }
        return window;
    }

    HWND frame_ = nullptr;
    HWND client_ = nullptr;
    char savedFolder_[MAX_PATH] = "";
    NetPlayHooks savedHooks_ = {};
};

TEST_F(NationWindowTest, TextsShowTheCurrentNation)
{
    NationWindowTexts texts;
    FormatNationWindowTexts(1, &texts);
    EXPECT_EQ(std::string(texts.name), "国名　Blue            ");
    EXPECT_EQ(std::string(texts.turn), "ターン数　　  7");
    EXPECT_EQ(std::string(texts.funds), "軍事費　     12345");
    // One capital and two cities: 500 + 2 x 300.
    EXPECT_EQ(std::string(texts.income), "収入　　      1100");
    EXPECT_EQ(std::string(texts.cells[0].title), "首都       1");
    // The first ten bytes are the padded label. What remains is the count, right-aligned in two
    // places: " 3" for the third kind.
    EXPECT_EQ(std::string(texts.cells[2].title).substr(10), " 3");
    const BuildingKindDefaults* defaults = GetBuildingKindDefaults();
    char expected[64];
    // The expected capacity comes from the loaded table, so a change of game data does not break
    // the test; only the layout is fixed here.
    std::snprintf(expected, sizeof expected, "収納数    %2d", defaults[0].capacity);
    EXPECT_EQ(std::string(texts.cells[0].capacity), expected);
    EXPECT_EQ(std::string(texts.cells[0].produces), "生産    地上");
    EXPECT_EQ(CountNationBuildings(1), 7);
    // Nations run from 1 to 4, so number 5 has no table entry and counts as owning nothing.
    EXPECT_EQ(CountNationBuildings(5), 0);

    // Cells in two columns, 60 pixels apart.
    const POINT cells[5] = {{23, 60}, {190, 60}, {23, 120}, {190, 120}, {23, 180}};
    // The column is i % 2 and the row i / 2: cell 3 is the second in row 1, so x is 190 and y is
    // 60 + 60 = 120.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(NationCellOrigin(i).x, cells[i].x) << i;
        EXPECT_EQ(NationCellOrigin(i).y, cells[i].y) << i;
    }
}

TEST_F(NationWindowTest, TestPicturesLoadFiveTimesAndAreDeleted)
{
    HBITMAP pictures[kTestPictureCount] = {};
    LoadTestPictures(pictures);
    for (int i = 0; i < kTestPictureCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(pictures[i], nullptr);
        BITMAP info = {};
        // GetObjectA returns the number of bytes it filled in. A full BITMAP shows that the handle
        // really is a bitmap before its size is read.
        ASSERT_EQ(GetObjectA(pictures[i], sizeof info, &info), static_cast<int>(sizeof info));
        EXPECT_EQ(info.bmWidth, 64);
        EXPECT_EQ(info.bmHeight, 32);
        for (int j = 0; j < i; ++j)
            EXPECT_NE(pictures[i], pictures[j]) << "a handle of its own each";
    }
    // DeleteTestPictures sets the array's entries to null, so the handles are copied first;
    // otherwise nothing would be left to ask about after the deletion.
    HBITMAP loaded[kTestPictureCount];
    std::memcpy(loaded, pictures, sizeof loaded);
    pictures[2] = nullptr; // a handle not set is passed over
    // Entry 2 is null in the array and will be passed over, so its bitmap is deleted here. This
    // also lets the loop below expect every copied handle to be gone.
    DeleteObject(loaded[2]);
    DeleteTestPictures(pictures);
    for (int i = 0; i < kTestPictureCount; ++i) {
        EXPECT_EQ(pictures[i], nullptr) << i;
        // GetObjectType answers 0 for a handle that names no GDI object, which is how a deleted
        // bitmap shows.
        EXPECT_EQ(GetObjectType(loaded[i]), 0u) << i << ": deleted";
    }
}

TEST_F(NationWindowTest, ProductionKindsFollowTheMask)
{
    const BuildingKindDefaults* defaults = GetBuildingKindDefaults();
    // Pins the capital's mask to the ground bit alone; the "地上" expected in
    // TextsShowTheCurrentNation rests on it.
    ASSERT_EQ(defaults[0].productionMask, 2);
    bool sawNone = false;
    for (int slot = 0; slot < 5; ++slot) {
        char text[32];
        FormatProductionKinds(slot, text, sizeof text);
        // Builds the text from the bits in fixed order, 1 air, 2 ground, 4 sea. A mask of 3 would
        // give "空中地上", and a mask with none of them "なし".
        std::string expected;
        const unsigned mask = defaults[slot].productionMask;
        if (mask & 1)
            expected += "空中";
        if (mask & 2)
            expected += "地上";
        if (mask & 4)
            expected += "海上";
        if (expected.empty()) {
            expected = "なし";
            sawNone = true;
        }
        EXPECT_EQ(std::string(text), expected) << slot;
    }
    // Makes sure the loaded table has at least one kind that produces nothing, so the loop really
    // met the "なし" branch.
    EXPECT_TRUE(sawNone);
    char text[32];
    // Slot 7 lies beyond the five kinds and must read as producing nothing.
    EXPECT_EQ(std::string(FormatProductionKinds(7, text, sizeof text)), "なし");
}

TEST_F(NationWindowTest, RefreshRepaintsOnlyOnChange)
{
    HWND window = OpenWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(GetChildWindow(kChildNation), window);
    SaveWindowShot(window, "nation_window.bmp");

    // One step: change the game data, send the message, then compare the number of paints.
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        void (*change)();
        int paints;
    };
    // The steps build on each other, as the data is not reset between them. The last one expects
    // no paint because nation 2 was already shown by the step before it.
    const Case cases[] = {
        {"nothing changed", UM_REFRESH, 0, [] {}, 0},
        {"funds changed", UM_REFRESH, 0, [] { GetNationTable()[0].funds += 10; }, 1},
        {"a building more", UM_REFRESH, 0, [] { ++GetNationTable()[0].buildingCounts[4]; }, 1},
        {"again nothing", UM_REFRESH, 1, [] {}, 0},
        {"the nation changed", UM_PHASE_CHANGED, 1, [] { GetGameHeader()->currentNation = 2; }, 1},
        {"another phase change", UM_PHASE_CHANGED, 0, [] {}, 0},
    };
    for (const Case& c : cases) {
        // Settles any paint still pending, so that it is not charged to this step.
        UpdateWindow(window);
        c.change();
        gPaints = 0;
        SendMessageA(window, c.message, c.wParam, 0);
        // UpdateWindow sends WM_PAINT at once, but only if some part of the window was
        // invalidated. A count of 0 therefore means that the message invalidated nothing.
        UpdateWindow(window);
        EXPECT_EQ(gPaints, c.paints) << c.what;
    }
}

TEST_F(NationWindowTest, CloseForgetsTheWindow)
{
    // Marked open by hand, so that the kChildClosed expected below can only come from closing the
    // window.
    SetChildWindowState(kChildNation, kChildOpen);
    HWND window = OpenWindow();
    ASSERT_TRUE(window);
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetChildWindow(kChildNation), nullptr);
    EXPECT_EQ(GetChildWindowState(kChildNation), kChildClosed);

    // Without a parent the creation must fail, return null and report it in exactly one box. Only
    // the caption is compared, the 15 characters of "SiteInfoWindow|".
    EXPECT_EQ(CreateNationWindowIn(nullptr), nullptr);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0].substr(0, 15), "SiteInfoWindow|");
}

TEST_F(NationWindowTest, MarketPriceOnlyForThisMachinesPeopleFromTurnTwo)
{
    struct Case {
        uint8_t controller;
        bool local;
        uint8_t turn;
        bool shown;
    };
    // The first two rows differ only in the turn, 1 against 2. The two network rows differ only in
    // the slot, 1 being this machine's as SlotOne says.
    const Case cases[] = {
        {kControllerHuman, true, 1, false},       {kControllerHuman, true, 2, true},
        {kControllerHuman2, true, 9, true},       {kControllerComputer, true, 5, false},
        {kControllerNetwork + 1, false, 3, true}, {kControllerNetwork + 2, false, 3, false},
        {kControllerAbsent, true, 3, false},
    };
    gNetPlayHooks.GetOwnPlayerIndex = SlotOne;
    // The tick is posted, not sent, so it waits in the queue until the dialog's own message loop
    // takes it and closes the dialog.
    gDialogScript = [](HWND dialog) { PostMessageA(dialog, WM_TIMER, kMarketCloseTimer, 0); };
    for (const Case& c : cases) {
        gDialogs.clear();
        GetGameModeBlock()->localGame = c.local ? 1 : 0;
        GetGameHeader()->turn = c.turn;
        GetNationTable()[0].controller = c.controller;
        EXPECT_EQ(ShouldShowMarketPrice(1), c.shown) << int(c.controller) << " " << int(c.turn);
        // The turn start asks for the dialog only when the rule says so.
        if (ShouldShowMarketPrice(1)) {
            EXPECT_EQ(ShowMarketPrice(frame_, 1), 1);
        }
        EXPECT_EQ(gDialogs.size(), c.shown ? 1u : 0u);
    }
    // 0 and 5 lie just outside the nation numbers 1 to 4 and must be refused.
    EXPECT_FALSE(ShouldShowMarketPrice(0));
    EXPECT_FALSE(ShouldShowMarketPrice(5));
}

std::vector<std::string> gMoney;
// Both flags start at the opposite of what is expected, so a script that never ran makes the test
// fail.
bool gTimerBeforePaint = true;
bool gTimerAfterPaint = false;

TEST_F(NationWindowTest, MarketPriceShowsMoneyAndClosesOnItsTimer)
{
    // A rate other than the fixture's 100 shows that the rate is only displayed: the income below
    // stays 1100.
    GetNationTable()[0].marketRate = 130;
    gDialogScript = [](HWND dialog) {
        gMoney = {ControlText(dialog, IDC_NATION_INCOME), ControlText(dialog, IDC_NATION_FUNDS),
                  ControlText(dialog, IDC_NATION_RATE)};
        // KillTimer returns nonzero only if the timer existed, so it serves as the question
        // whether the timer is running. It also removes the timer, which is why the second call
        // has to come after the paint that starts it.
        gTimerBeforePaint = KillTimer(dialog, kMarketCloseTimer) != 0;
        SaveWindowShot(dialog, "market_price.bmp");
        ShowWindow(dialog, SW_SHOWNA);
        UpdateWindow(dialog);
        // The first paint started the closing timer; the test stands in for
        // it by posting its tick.
        gTimerAfterPaint = KillTimer(dialog, kMarketCloseTimer) != 0;
        PostMessageA(dialog, WM_TIMER, kMarketCloseTimer, 0);
    };
    EXPECT_EQ(ShowMarketPrice(frame_, 1), 1);
    EXPECT_EQ(gDialogs, std::vector<std::string>{kMarketPriceTemplate});
    EXPECT_EQ(gMoney, (std::vector<std::string>{"1100", "12345", "130%"}));
    EXPECT_FALSE(gTimerBeforePaint);
    EXPECT_TRUE(gTimerAfterPaint);

    // OK and Esc close it too, with 1.
    for (WPARAM command : {WPARAM(kNationDialogOk), WPARAM(IDCANCEL)}) {
        // Static, so that the lambda can read it without a capture. It is assigned separately
        // because a static's initializer would run only on the first pass.
        static WPARAM pressed;
        pressed = command;
        gDialogScript = [](HWND dialog) { PostMessageA(dialog, WM_COMMAND, pressed, 0); };
        EXPECT_EQ(ShowMarketPrice(frame_, 1), 1) << command;
    }
}

TEST_F(NationWindowTest, CountryInfoShowsTheNationOnce)
{
    static std::vector<std::string> seen;
    gDialogScript = [](HWND dialog) {
        // The dialog's count fields do not follow the table's order. From the counts 1, 2, 3, 0, 1
        // they show 2 cities, then entry 3 (0 army bases), entry 2 (3 air bases) and entry 4 (1
        // naval base). The capital has no field among these four.
        seen = {ControlText(dialog, IDC_NATION_NAME),
                ControlText(dialog, IDC_NATION_TURN),
                ControlText(dialog, IDC_NATION_FUNDS),
                ControlText(dialog, IDC_NATION_INCOME),
                ControlText(dialog, IDC_NATION_FIRST_COUNT),
                ControlText(dialog, IDC_NATION_FIRST_COUNT + 1),
                ControlText(dialog, IDC_NATION_FIRST_COUNT + 2),
                ControlText(dialog, IDC_NATION_FIRST_COUNT + 3)};
        // A second call while it is up is refused.
        seen.push_back(std::to_string(ShowCountryInfo(dialog, 1)));
        SaveWindowShot(dialog, "country_info.bmp");
        PostMessageA(dialog, WM_COMMAND, kNationDialogOk, 0);
    };
    EXPECT_EQ(ShowCountryInfo(frame_, 1), 1);
    // Cities, army bases, air bases, naval bases.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Blue", "7", "12345", "1100", "2", "0", "3", "1", "0"}));
}

// ---- the carrier chooser -------------------------------------------------------------

enum : uint8_t {
    kCargoWeapon = 240,  // boards landing ships only
    kLanderWeapon = 241, // a landing ship with 4 places
    kFlattopWeapon = 242 // a carrier with 2 places
};

// What a script read from the open chooser, kept for checking after it has closed. A "red" row is
// one the party cannot board. The selection starts at -2, which is neither a row nor LB_ERR (-1),
// so a value never read stands out.
struct ChooserSeen {
    std::vector<std::string> rows;
    std::vector<int> eligible;
    int selected = -2;
    bool okEnabled = false;
    bool okEnabledOnRedRow = true;
};
ChooserSeen gChooser;

void SeeChooser(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_PLACE_ON_LIST);
    // Starts afresh, so no rows of an earlier dialog remain.
    gChooser = ChooserSeen{};
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[128] = "";
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        gChooser.rows.push_back(text);
    }
    gChooser.selected = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    gChooser.okEnabled = IsWindowEnabled(GetDlgItem(dialog, kPlaceOnOk)) != 0;
}

// LB_SETCURSEL does not make the list box notify its parent, so the LBN_SELCHANGE of a real click
// is sent by hand. Without it the dialog would not learn of the new row and OK would keep its old
// state.
void PickRow(HWND dialog, int row)
{
    HWND list = GetDlgItem(dialog, IDC_PLACE_ON_LIST);
    SendMessageA(list, LB_SETCURSEL, row, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PLACE_ON_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}

class CarrierChooserTest : public NationWindowTest {
protected:
    void SetUp() override
    {
        NationWindowTest::SetUp();
        GetGameModeBlock()->localGame = 1;
        Weapon* weapons = GetWeaponTable();
        // Each weapon starts as a copy of weapon 1, so the fields that do not matter here hold
        // ordinary values.
        weapons[kCargoWeapon] = weapons[1];
        weapons[kCargoWeapon].cargoCapacity = 0;
        weapons[kCargoWeapon].carrierKinds = 0x08;
        weapons[kCargoWeapon].weaponType = 1;
        weapons[kLanderWeapon] = weapons[1];
        weapons[kLanderWeapon].weaponType = 16;
        weapons[kLanderWeapon].abilityFlags = 0x08;
        weapons[kLanderWeapon].cargoCapacity = 4;
        weapons[kFlattopWeapon] = weapons[1];
        // The flattop has the same ability flags as the lander; its weapon type, 13 instead of 16,
        // and its capacity set it apart.
        weapons[kFlattopWeapon].weaponType = 13;
        weapons[kFlattopWeapon].abilityFlags = 0x08;
        weapons[kFlattopWeapon].cargoCapacity = 2;
        MakeParty(0, "Rifles", kCargoWeapon, 4, 0);
        Party& lander = MakeParty(1, "Lander", kLanderWeapon, 6, 0);
        // Three parties aboard, one of them party 0, the selected Rifles. The chooser leaves that
        // one out and shows 3 - 1 = 2 of 4 places.
        lander.cargoCount = 3;
        lander.cargo[0] = 9;
        lander.cargo[1] = 0;
        lander.cargo[2] = 8;
        // The acted flag turns this row's mark from 未 to 済.
        MakeParty(2, "Flattop", kFlattopWeapon, 8, kPartyActed);
        // MakeParty sets no owner: the number 41, unlike 0 to 2, is what puts this ship with
        // another nation.
        MakeParty(41, "Foreign", kLanderWeapon, 5, 0);
        Building& base = GetBuildingTable()[7];
        ClearBuilding(&base);
        base.kind = kBuildingNavalBase;
        base.owner = 1;
        base.x = 10;
        base.y = 10;
        base.capacity = 6;
        // Place 1 stays empty between the two ships, so a listing that stopped at the first empty
        // place would miss party 41.
        base.parties[0] = 2;
        base.parties[2] = 41; // after a hole
        std::memset(&gSelection, 0, sizeof gSelection);
        gSelection.party = 0;
        gSelection.nation = 1;
        // Start, current and destination hex are all (10, 10), where MakeParty puts every party
        // and where the base stands.
        gSelection.startX = gSelection.currentX = gSelection.destX = 10;
        gSelection.startY = gSelection.currentY = gSelection.destY = 10;
        // The saved hex leads to the candidates: party 1 stands on it directly, and building 7
        // holds parties 2 and 41. That is also the order of the rows.
        MapHex* saved = GetSavedStartHex();
        saved->terrain = kBuildingNavalBase;
        saved->party = 1;
        saved->building = 7;
    }

    // Clears the entry before filling it, so nothing of an earlier party remains, and returns it
    // so that the caller can add cargo.
    static Party& MakeParty(unsigned id, const char* name, uint8_t weapon, uint8_t machines,
                            uint16_t flags)
    {
        Party& p = GetPartyTable()[id];
        ClearParty(&p);
        std::strcpy(p.name, name);
        p.weapon = weapon;
        p.machines = machines;
        p.x = p.y = 10;
        p.flags = flags;
        return p;
    }
};

TEST_F(CarrierChooserTest, RowsShowEveryPartyThatMightCarry)
{
    gDialogScript = [](HWND dialog) {
        SeeChooser(dialog);
        SaveWindowShot(dialog, "carrier_chooser.bmp");
        PickRow(dialog, 1);
        gChooser.okEnabledOnRedRow = IsWindowEnabled(GetDlgItem(dialog, kPlaceOnOk)) != 0;
        // Back to the eligible row, as OK acts on the row selected at that moment.
        PickRow(dialog, 0);
        PostMessageA(dialog, WM_COMMAND, kPlaceOnOk, 0);
    };
    // The result is the number of the chosen party, 1 for the Lander, not its row, which is 0.
    EXPECT_EQ(ChoosePlaceOnCarrier(frame_), 1u);
    // Fields are separated by tabs: the name right-aligned to 16 places, machines, acted mark, and
    // places taken of capacity. The boardable row alone ends in a further tab.
    const std::vector<std::string> rows = {
        "\t          Lander\t6\t未\t2/4\t", // the selected party aboard is not counted
        "\t         Flattop\t8\t済\t0/2",   // a carrier the party cannot board
        "\t         Foreign\t5\t未\t0/4",   // another nation's, listed after a hole
    };
    EXPECT_EQ(gChooser.rows, rows);
    EXPECT_EQ(gChooser.selected, 0);
    EXPECT_TRUE(gChooser.okEnabled);
    EXPECT_FALSE(gChooser.okEnabledOnRedRow);
}

TEST_F(CarrierChooserTest, OkOnARedRowAndEscDoNothing)
{
    struct Case {
        const char* what;
        void (*script)(HWND dialog);
        unsigned result;
    };
    // 255 means no carrier was chosen. Had a red row been accepted, the result would be that
    // party's number, 2 or 41.
    const Case cases[] = {
        {"OK on a red row, then close",
         [](HWND dialog) {
             PickRow(dialog, 2);
             // Sent straight to the dialog, past the disabled button, so the command itself has to
             // refuse the row. It is handled before the posted close is taken from the queue.
             SendMessageA(dialog, WM_COMMAND, kPlaceOnOk, 0);
             PostMessageA(dialog, WM_CLOSE, 0, 0);
         },
         255},
        {"double-click on a red row, then Cancel",
         [](HWND dialog) {
             PickRow(dialog, 1);
             SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PLACE_ON_LIST, LBN_DBLCLK),
                          reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_PLACE_ON_LIST)));
             PostMessageA(dialog, WM_COMMAND, kPlaceOnCancel, 0);
         },
         255},
        {"double-click on the eligible row",
         [](HWND dialog) {
             // No row is picked first: the chooser opens with row 0, the Lander, selected.
             PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PLACE_ON_LIST, LBN_DBLCLK),
                          reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_PLACE_ON_LIST)));
         },
         1},
        {"Esc ends nothing, then OK on the eligible row",
         [](HWND dialog) {
             // If Esc ended the dialog, the OK posted after it would come too late and the result
             // would not be 1.
             SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
             PostMessageA(dialog, WM_COMMAND, kPlaceOnOk, 0);
         },
         1},
    };
    for (const Case& c : cases) {
        gDialogScript = c.script;
        EXPECT_EQ(ChoosePlaceOnCarrier(frame_), c.result) << c.what;
    }
}

TEST_F(CarrierChooserTest, AloneAtAPlainHexListsNothing)
{
    MapHex* saved = GetSavedStartHex();
    saved->terrain = 9;
    // Party 0 is the selected party itself, which cannot carry itself. With no building on the hex
    // either, the ships in building 7 are out of reach and the list stays empty.
    saved->party = 0;
    saved->building = kNoBuilding;
    gDialogScript = [](HWND dialog) {
        SeeChooser(dialog);
        // OK with nothing to choose must leave the dialog open; the Cancel posted next then ends
        // it with 255.
        SendMessageA(dialog, WM_COMMAND, kPlaceOnOk, 0);
        PostMessageA(dialog, WM_COMMAND, kPlaceOnCancel, 0);
    };
    EXPECT_EQ(ChoosePlaceOnCarrier(frame_), 255u);
    EXPECT_TRUE(gChooser.rows.empty());
    // LB_ERR is the list box's answer when no row is selected, which an empty list must give.
    EXPECT_EQ(gChooser.selected, LB_ERR);
    EXPECT_FALSE(gChooser.okEnabled);
}

} // namespace
