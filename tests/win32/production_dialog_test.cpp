// The production dialog over Blue's capital in a running game of the built-in
// map: its lists against the production rules, orders added and removed by
// button clicks and by the lists' selection messages, the funds it shows
// while the nation's stay untouched, the parties made and paid for on OK, and
// its owner-drawn rows.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "dialogs/party_dialogs.h"
#include "dialogs/production_dialog.h"
#include "dialogs/weapon_details.h"
#include "display/dib_utils_win.h"
#include "display/map_graphics_win.h"
#include "display/view_cursor.h"
#include "frame/main_frame.h"
#include "frame/map_view.h"
#include "frame/message_pump.h"
#include "frame/win32_game_ui.h"
#include "model/builtin_tables.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/invariants.h"
#include "model/phases.h"
#include "model/production.h"
#include "tests/support/window_shot.h"
#include "tests/win32/program_test_support.h"
#include "tests/win32/running_game_fixture.h"
#include "think/area_analysis.h"
#include "think/game_rules.h"
#include "window/child_windows.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"

namespace {

using program_test::SaveWindowShot;

using program_test::DistProgramFolder;

// What the boxes asked while a test ran.
std::vector<std::string> gBoxTexts;
std::vector<std::string> gBoxCaptions;

// Stands in for message boxes through SetMessageBoxHook, so no test waits for a person. Null text
// or caption becomes an empty string because std::string cannot be built from a null pointer, and
// the two lists stay the same length, entry i of both being one box.
int RecordBox(HWND, const char* text, const char* caption, UINT)
{
    gBoxTexts.push_back(text ? text : "");
    gBoxCaptions.push_back(caption ? caption : "");
    return IDOK;
}

// The steps a test runs inside the production dialog's modal loop.
using DialogScript = void (*)(HWND dialog);
// A plain function pointer accepts only lambdas without captures, so a script cannot reach a
// test's locals. That is why findings travel through gSeen or a static array. Null means the
// dialog is closed without any steps.
DialogScript gScript = nullptr;
std::string gTemplateSeen;

// The details dialogs the details button opens, with what each showed.
std::vector<unsigned> gWeaponDetailsAsked;
std::vector<unsigned> gPartyDetailsAsked;

// Deals with a details dialog opened from inside a running script. It notes which weapon or party
// is shown and closes the dialog with a posted command, which the queue delivers after this hook
// has returned. True means the dialog was a details dialog and needs nothing more; false, also for
// a null template name, leaves it to the caller.
bool AnswerDetails(HWND dialog, const char* templateName)
{
    if (!templateName)
        return false;
    if (std::strcmp(templateName, kWeaponDetailsTemplate) == 0) {
        gWeaponDetailsAsked.push_back(GetShownDetailsWeapon(dialog));
        PostMessageA(dialog, WM_COMMAND, IDC_WEAPON_DETAILS_OK, 0);
        return true;
    }
    if (std::strcmp(templateName, kPartyDetailsTemplate) == 0) {
        gPartyDetailsAsked.push_back(GetShownDetailsParty(dialog));
        PostMessageA(dialog, WM_COMMAND, IDC_PARTY_OK, 0);
        return true;
    }
    return false;
}

// The modal hook during a test's body. Details dialogs must be answered first: a script that
// presses the details button gets here a second time while it is still running, and without the
// early return it would start again inside the nested dialog and overwrite gTemplateSeen.
void RunScript(HWND dialog, const char* templateName)
{
    if (AnswerDetails(dialog, templateName))
        return;
    gTemplateSeen = templateName ? templateName : "";
    if (gScript && IsWindow(dialog))
        gScript(dialog);
    // A script may already have closed the dialog with OK, Esc or the close box. One that only
    // reads the controls leaves it open, and this posted Cancel then ends the modal loop, so the
    // test does not wait for a person.
    if (IsWindow(dialog))
        PostMessageA(dialog, WM_COMMAND, IDC_PRODUCTION_CANCEL, 0);
}

// Used only while the base fixture starts the game: a dialog that reaches the hook then gets a
// posted IDOK, whatever its template.
void AnswerOk(HWND dialog, const char*)
{
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

// ---- what a person does in the dialog ----

int Rows(HWND dialog, int list)
{
    return static_cast<int>(SendDlgItemMessageA(dialog, list, LB_GETCOUNT, 0, 0));
}

// LB_GETTEXT is given no buffer size, so a row's text has to fit in 256 bytes with its terminator.
// The zeroed buffer makes a row that does not exist read as an empty string.
std::string RowText(HWND dialog, int list, int row)
{
    char text[256] = {};
    SendDlgItemMessageA(dialog, list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text));
    return text;
}

// A click on a row: the selection moves and the list tells its dialog.
void ClickRow(HWND dialog, int list, int row, bool twice = false)
{
    // LB_SETCURSEL moves the selection without notifying the parent, so LBN_SELCHANGE has to be
    // sent by hand or the dialog would not update its buttons. A double click sends the selection
    // change first and LBN_DBLCLK after it, as the mouse would.
    SendDlgItemMessageA(dialog, list, LB_SETCURSEL, row, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, list)));
    if (twice)
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(list, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, list)));
}

void Press(HWND dialog, int button)
{
    // The message is sent, not posted, so the dialog has handled the click by the time this
    // returns and a script may read the lists and funds on its next line. For the details button
    // that includes the whole nested dialog.
    SendDlgItemMessageA(dialog, button, BM_CLICK, 0, 0);
}

bool Enabled(HWND dialog, int id)
{
    // An id the dialog does not have gives a null window handle, which reads as not enabled.
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

std::string ControlText(HWND dialog, int id)
{
    char text[64] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

uint32_t BlueFunds()
{
    // Nations are numbered from 1 in the header and in a building's owner, but the nation table
    // starts at 0, so Blue, nation 1, is entry 0.
    return GetNationTable()[0].funds;
}

// The funds the dialog shows.
uint32_t ShownFunds(HWND dialog)
{
    char text[32] = {};
    GetDlgItemTextA(dialog, IDC_PRODUCTION_FUNDS, text, sizeof text);
    // Reads the leading digits of the control's text: "100000" gives 100000, and an empty control
    // gives 0.
    return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
}

// Works out the cost from the weapon id in the row's record and Blue's market rate, not from the
// row's text, so it can be compared with what the dialog subtracts. It gives -1 when the row has
// no record.
int32_t CostOfRow(HWND dialog, int row)
{
    const ListItemData* item = GetListItem(dialog, IDC_PRODUCTION_CANDIDATES, row);
    return item
               ? GetProductionCost(GetWeaponTable()[item->id].price, GetNationTable()[0].marketRate)
               : -1;
}

// What the dialog's WM_DRAWITEM draws for a row, as 32-bit pixels.
std::vector<uint32_t> DrawnRow(HWND dialog, int list, int row, bool selected, int width, int height)
{
    // Draws the row off screen: a 32-bit bitmap is selected into a memory DC, and a hand-filled
    // DRAWITEMSTRUCT is sent to the dialog as the list box would send it. The result does not
    // depend on the dialog being visible or uncovered.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so the first pixel in memory is the row's upper
    // left corner.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, dib);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    item.CtlID = static_cast<UINT>(list);
    item.itemID = static_cast<UINT>(row);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = selected ? ODS_SELECTED : 0;
    item.hwndItem = GetDlgItem(dialog, list);
    item.hDC = memory;
    item.rcItem = RECT{0, 0, width, height};
    // The item data is read back from the list because a real WM_DRAWITEM carries it too, and
    // drawing code may take the row's record from there.
    item.itemData =
        static_cast<ULONG_PTR>(SendDlgItemMessageA(dialog, list, LB_GETITEMDATA, row, 0));
    SendMessageA(dialog, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    // GDI may hold drawing calls in a batch. They must be flushed before the bitmap's memory is
    // read directly, or the last of them could be missing from the pixels.
    GdiFlush();
    const uint32_t* p = static_cast<const uint32_t*>(bits);
    // At 32 bits a pixel the bitmap's lines have no padding, so width times height values cover it
    // exactly. They are copied here because the memory goes away with the bitmap below.
    std::vector<uint32_t> pixels(p, p + width * height);
    // The top byte of a 32-bit pixel is no part of its colour and may hold anything, so it is
    // cleared to let pixels compare equal to plain 0xRRGGBB values.
    for (uint32_t& pixel : pixels)
        pixel &= 0xFFFFFF;
    // The bitmap has to leave the DC before it is deleted, since GDI does not delete a bitmap that
    // is still selected.
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// The colour is given in the bitmap's order, 0xRRGGBB, which is the reverse of a COLORREF.
// RGB(150, 224, 255) is therefore looked for as 0x96E0FF, not 0xFFE096.
bool HasPixel(const std::vector<uint32_t>& pixels, uint32_t rgb)
{
    for (uint32_t p : pixels)
        if (p == rgb)
            return true;
    return false;
}

// Each test starts in Blue's production phase with the map cursor on Blue's emptied capital. A
// test first arranges parties, funds or limits, then calls RunDialog or RunAllocation with a
// script that acts and records, and checks the records and the game's tables once the dialog has
// closed.
class ProductionDialogTest : public program_test::RunningGameFixture {
protected:
    ProductionDialogTest() : RunningGameFixture("production") {}

    void SetUp() override
    {
        // These are globals that outlive a test, so what an earlier test recorded is dropped
        // first. gTemplateSeen is cleared by the run helpers, and gSeen by the tests themselves.
        gBoxTexts.clear();
        gBoxCaptions.clear();
        gWeaponDetailsAsked.clear();
        gPartyDetailsAsked.clear();
        gScript = nullptr;
        SetMessageBoxHook(RecordBox);
        // The order matters: the hooks must be in place before the base SetUp starts the game, so
        // that a box or dialog raised there is answered. RunScript takes over only afterwards, and
        // the game state is changed last, when there is a game to change.
        SetModalDialogHook(AnswerOk);
        ASSERT_NO_FATAL_FAILURE(RunningGameFixture::SetUp());
        SetModalDialogHook(RunScript);
        MakeBlueProductionPhase();
        ASSERT_TRUE(PointAtBlueCapital());
    }

    void TearDown() override { RunningGameFixture::TearDown(); }

    // Sets the figures the tests compare against: the counters are expected to read "40", "100000"
    // and "100%". At a market rate of 100, the tests can pass a literal 100 to GetProductionCost
    // and get the cost the dialog shows.
    static void MakeBlueProductionPhase()
    {
        GameHeader* h = GetGameHeader();
        h->currentNation = 1;
        h->viewingNation = 1;
        h->phase = kPhaseProduction;
        h->fogOfWar = 0;
        h->partyLimit = 40;
        GetNationTable()[0].funds = 100000;
        GetNationTable()[0].marketRate = 100;
    }

    // The map cursor on Blue's capital; its places emptied, room for four
    // and every production list allowed.
    bool PointAtBlueCapital()
    {
        // Takes the first capital owned by nation 1. False means there is none, or that the cursor
        // was filled but the game does not regard that building as the one to produce in; SetUp
        // then fails before any test step runs.
        for (unsigned b = 0; b < kBuildingCount; ++b) {
            Building& site = GetBuildingTable()[b];
            if (site.owner != 1 || site.kind != kBuildingCapital)
                continue;
            capital_ = b;
            site.capacity = 4;
            // One bit for each production list: 2 is ground and 4 is sea, which leaves 1 for air.
            // With all three set the dialog opens on the air list, which later tests rely on when
            // they match candidate rows.
            site.productionMask = 7;
            std::memset(site.parties, kNoParty, sizeof site.parties);
            return FillMapCursor(site.x, site.y) && GetProductionBuilding() == b;
        }
        return false;
    }

    // Valid only after PointAtBlueCapital has succeeded, because capital_ holds no usable index
    // before that.
    Building& Capital() { return GetBuildingTable()[capital_]; }

    // A Blue party stowed in the capital, in its next place.
    unsigned StoreBlueParty(unsigned weaponId)
    {
        // Takes the first free slot of the party table, a slot being free when its weapon is
        // kNoWeapon, and then the capital's first empty place. Both searches run until they find
        // one, so a caller must leave a free slot and a free place. The party's position, its
        // stowed flag and the building's place have to agree, so all three are set here.
        Party* parties = GetPartyTable();
        unsigned slot = 0;
        while (parties[slot].weapon != kNoWeapon)
            ++slot;
        Party& party = parties[slot];
        const Weapon& weapon = GetWeaponTable()[weaponId];
        std::memset(&party, 0, sizeof party);
        std::memcpy(party.name, weapon.name, sizeof party.name);
        party.weapon = static_cast<uint8_t>(weaponId);
        party.machines = 10;
        party.x = Capital().x;
        party.y = Capital().y;
        party.flags = kPartyStowed;
        // Zero bytes do not mean empty in these two arrays, so after the record is cleared they
        // are filled with their own markers.
        std::memset(party.cargo, kNoParty, sizeof party.cargo);
        std::memset(party.labels, 0xFF, sizeof party.labels);
        int place = 0;
        while (Capital().parties[place] != kNoParty)
            ++place;
        Capital().parties[place] = static_cast<uint8_t>(slot);
        return slot;
    }

    // Gives the first weapon of the ground list the dialog itself would offer. The list must not
    // be empty, since the first entry is read without looking at the count.
    unsigned FirstGroundWeapon()
    {
        ProductionOrder candidates[kProductionCandidateCapacity];
        ListProducibleWeapons(kProductionListGround, candidates, 0);
        return candidates[0].id;
    }

    // Runs the dialog over the map window with the script; its template seen.
    void RunDialog(DialogScript script)
    {
        // The script is set only for the time the dialog is open. The call below returns when the
        // modal loop has ended, so the tables may be checked straight after RunDialog.
        gScript = script;
        gTemplateSeen.clear();
        OpenSelProductionDialog(GetMapWindow());
        gScript = nullptr;
    }

    // A Blue party waiting for placement off the map.
    unsigned WaitingBlueParty(const char* name, uint16_t experience)
    {
        // Makes a party that belongs to no building: it has no position and carries the flag that
        // puts it on the allocation mode's candidate list. Slots are taken from the lowest up, so
        // in these tests a party made earlier is also listed earlier.
        Party* parties = GetPartyTable();
        unsigned slot = 0;
        while (parties[slot].weapon != kNoWeapon)
            ++slot;
        Party& party = parties[slot];
        std::memset(&party, 0, sizeof party);
        // Only the name's characters are copied; the zeros from the memset fill the rest of the
        // field. The name must fit the field.
        std::memcpy(party.name, name, std::strlen(name));
        party.weapon = static_cast<uint8_t>(FirstGroundWeapon());
        party.machines = 10;
        party.x = party.y = kNone8;
        party.experience = experience;
        party.flags = kPartyAwaitsPlacement;
        std::memset(party.cargo, kNoParty, sizeof party.cargo);
        std::memset(party.labels, 0xFF, sizeof party.labels);
        return slot;
    }

    // The allocation mode over the capital with the script.
    void RunAllocation(DialogScript script)
    {
        // The same procedure as RunDialog with the other opening function. Both modes use one
        // template and the same control ids, so scripts and helpers work for either.
        gScript = script;
        gTemplateSeen.clear();
        OpenSetAllocateDialog(GetMapWindow());
        gScript = nullptr;
    }

    // Empty text means the game's tables agree with one another. Comparing it with "" makes a
    // failing test print the invariant that was broken.
    static std::string Consistency()
    {
        char message[256] = "";
        return CheckGameInvariants(message, sizeof message) ? std::string() : message;
    }

    unsigned capital_ = kNoBuilding;
};

// What the scripts found inside the dialog, checked after it closed.
struct Seen {
    // In these arrays an index is simply a moment in the script, chosen by each test. An entry no
    // script wrote stays 0, so a test should check only the moments it recorded.
    int orderRows[4] = {};
    uint32_t funds[4] = {};       // shown by the dialog
    uint32_t nationFunds[4] = {}; // the nation's, at the same moments
    int32_t cost = 0;
    bool addEnabled[4] = {};
    bool removeEnabled[4] = {};
    std::vector<std::string> rows;
    // Holds whatever small numbers a test needs in sequence: the enabled flags of rows, the
    // lengths of a list, or the fields of one row's record.
    std::vector<int> enabled;
    std::string texts[6];
    bool radios[3] = {};
    bool redText = false;
    bool skyBack = false;
    // Either the index of the checked list button or, in the capacity test, the weapon id of the
    // clicked candidate.
    int checked = -1;
};
// A test assigns a fresh Seen before its dialog opens, because the vectors are appended to and
// would otherwise still hold an earlier test's rows.
Seen gSeen;

TEST_F(ProductionDialogTest, ListsFollowTheProductionRules)
{
    const unsigned stored = StoreBlueParty(FirstGroundWeapon());
    // With the air list withheld, the dialog has to open on the next one allowed, so button 1,
    // ground, is expected to be checked.
    Capital().productionMask = 2 | 4; // ground and sea
    gSeen = Seen{};
    RunDialog([](HWND dialog) {
        const int ids[3] = {IDC_PRODUCTION_AIR, IDC_PRODUCTION_GROUND, IDC_PRODUCTION_SEA};
        for (int i = 0; i < 3; ++i) {
            gSeen.radios[i] = Enabled(dialog, ids[i]);
            if (IsDlgButtonChecked(dialog, ids[i]) == BST_CHECKED)
                gSeen.checked = i;
        }
        for (int r = 0; r < Rows(dialog, IDC_PRODUCTION_CANDIDATES); ++r) {
            gSeen.rows.push_back(RowText(dialog, IDC_PRODUCTION_CANDIDATES, r));
            gSeen.enabled.push_back(GetListItem(dialog, IDC_PRODUCTION_CANDIDATES, r)->enabled);
        }
        gSeen.orderRows[0] = Rows(dialog, IDC_PRODUCTION_ORDERS);
        gSeen.texts[0] = RowText(dialog, IDC_PRODUCTION_ORDERS, 0);
        // Pushed after the flags of all candidates, so candidate i keeps index i and the stored
        // party's flag is the last element.
        gSeen.enabled.push_back(GetListItem(dialog, IDC_PRODUCTION_ORDERS, 0)->enabled);
        const int counters[5] = {IDC_PRODUCTION_PARTIES, IDC_PRODUCTION_PARTY_LIMIT,
                                 IDC_PRODUCTION_CAPACITY, IDC_PRODUCTION_FUNDS,
                                 IDC_PRODUCTION_RATE};
        for (int i = 0; i < 5; ++i)
            gSeen.texts[1 + i] = ControlText(dialog, counters[i]);
        gSeen.addEnabled[0] = Enabled(dialog, IDC_PRODUCTION_ADD);
        gSeen.removeEnabled[0] = Enabled(dialog, IDC_PRODUCTION_REMOVE);
    });
    EXPECT_EQ(gTemplateSeen, kSelProductionTemplate);
    EXPECT_FALSE(gSeen.radios[0]);
    EXPECT_TRUE(gSeen.radios[1]);
    EXPECT_TRUE(gSeen.radios[2]);
    EXPECT_EQ(gSeen.checked, 1);

    // The candidates are Blue's ground list without the weapons of no price,
    // each at its cost for the funds.
    ProductionOrder candidates[kProductionCandidateCapacity];
    const int count = ListProducibleWeapons(kProductionListGround, candidates, 0);
    ASSERT_GT(count, 0);
    ASSERT_EQ(static_cast<int>(gSeen.rows.size()), count);
    for (int i = 0; i < count; ++i) {
        const Weapon& weapon = GetWeaponTable()[candidates[i].id];
        char name[17] = {};
        // The name is a field of 16 bytes that may be full and then has no terminator. The
        // seventeenth byte of the zeroed buffer supplies one.
        std::memcpy(name, weapon.name, 16);
        char expected[64];
        // A candidate row is the name padded to 16 characters, a tab, the cost right-aligned in 6
        // and a closing tab. A cost of 350 would read "   350".
        std::snprintf(expected, sizeof expected, "%-16s\t%6ld\t", name,
                      static_cast<long>(GetProductionCost(weapon.price, 100)));
        EXPECT_EQ(gSeen.rows[static_cast<size_t>(i)], expected) << i;
        EXPECT_EQ(gSeen.enabled[static_cast<size_t>(i)], 1) << i;
    }
    char storedName[17] = {};
    std::memcpy(storedName, GetPartyTable()[stored].name, 16);
    EXPECT_EQ(gSeen.orderRows[0], 1);
    // A row of the order list has the same 16-character name, but a single blank where a candidate
    // shows its cost.
    EXPECT_EQ(gSeen.texts[0],
              std::string(storedName) + std::string(16 - std::strlen(storedName), ' ') + "\t \t");
    EXPECT_EQ(gSeen.enabled.back(), 0); // a stored party
    const int blueParties = CountNationParties(0);
    char parties[8];
    std::snprintf(parties, sizeof parties, "%2d", blueParties);
    EXPECT_EQ(gSeen.texts[1], parties);
    EXPECT_EQ(gSeen.texts[2], "40");
    EXPECT_EQ(gSeen.texts[3], "4");
    EXPECT_EQ(gSeen.texts[4], "100000");
    EXPECT_EQ(gSeen.texts[5], "100%");
    // No row has been clicked yet, so there is nothing to add or remove and both buttons are off.
    EXPECT_FALSE(gSeen.addEnabled[0]);
    EXPECT_FALSE(gSeen.removeEnabled[0]);
}

TEST_F(ProductionDialogTest, CapacityFourHoldingThreeTakesOneOrderThenRefuses)
{
    const unsigned weapon = FirstGroundWeapon();
    for (int i = 0; i < 3; ++i)
        StoreBlueParty(weapon);
    const uint32_t fundsBefore = BlueFunds();
    gSeen = Seen{};
    RunDialog([](HWND dialog) {
        gSeen.orderRows[0] = Rows(dialog, IDC_PRODUCTION_ORDERS);
        ClickRow(dialog, IDC_PRODUCTION_CANDIDATES, 0);
        gSeen.addEnabled[0] = Enabled(dialog, IDC_PRODUCTION_ADD);
        gSeen.cost = CostOfRow(dialog, 0);
        gSeen.checked = GetListItem(dialog, IDC_PRODUCTION_CANDIDATES, 0)->id;
        Press(dialog, IDC_PRODUCTION_ADD);
        gSeen.orderRows[1] = Rows(dialog, IDC_PRODUCTION_ORDERS);
        gSeen.funds[1] = ShownFunds(dialog);
        gSeen.nationFunds[1] = BlueFunds();
        Press(dialog, IDC_PRODUCTION_ADD);
        // The same command is also sent straight to the dialog, so the refusal is tested in the
        // command's handler too and not only through the state of the button.
        SendMessageA(dialog, WM_COMMAND, IDC_PRODUCTION_ADD, 0);
        gSeen.orderRows[2] = Rows(dialog, IDC_PRODUCTION_ORDERS);
        gSeen.funds[2] = ShownFunds(dialog);
        gSeen.nationFunds[2] = BlueFunds();
        gSeen.texts[0] = RowText(dialog, IDC_PRODUCTION_ORDERS, 3);
        Press(dialog, IDC_PRODUCTION_OK);
    });
    EXPECT_TRUE(gSeen.addEnabled[0]);
    EXPECT_EQ(gSeen.orderRows[0], 3);
    EXPECT_EQ(gSeen.orderRows[1], 4);
    EXPECT_EQ(gSeen.orderRows[2], 4);
    ASSERT_GT(gSeen.cost, 0);
    EXPECT_EQ(gSeen.funds[1], fundsBefore - static_cast<uint32_t>(gSeen.cost));
    EXPECT_EQ(gSeen.funds[2], gSeen.funds[1]);
    // The nation pays nothing while the order is only on the list.
    EXPECT_EQ(gSeen.nationFunds[1], fundsBefore);
    EXPECT_EQ(gSeen.nationFunds[2], fundsBefore);

    // OK made the order, paid for once by the production command: a new
    // Blue party stowed in the fourth place, acted.
    EXPECT_EQ(BlueFunds(), gSeen.funds[2]);
    EXPECT_EQ(BlueFunds(), fundsBefore - static_cast<uint32_t>(ProductionCost(1, gSeen.checked)));
    // The three stored parties fill places 0 to 2, so the new one must be at index 3. The number
    // is checked before it is used as an index into the party table.
    const unsigned made = Capital().parties[3];
    ASSERT_LT(made, 40u);
    const Party& party = GetPartyTable()[made];
    EXPECT_EQ(party.weapon, gSeen.checked);
    // Comparing with the whole mask demands both bits, 0x20 and 0x01. A test for non-zero would
    // pass with only one of them.
    EXPECT_EQ(party.flags & 0x21, 0x21);
    EXPECT_EQ(party.x, Capital().x);
    EXPECT_EQ(party.y, Capital().y);
}

TEST_F(ProductionDialogTest, EscapeAfterThreeOrdersPaysNothing)
{
    const uint32_t fundsBefore = BlueFunds();
    const uint8_t placesBefore = Capital().parties[0];
    const int partiesBefore = CountNationParties(0);
    gSeen = Seen{};
    RunDialog([](HWND dialog) {
        ClickRow(dialog, IDC_PRODUCTION_CANDIDATES, 0);
        // One click on the row serves for three orders, since adding an order leaves the candidate
        // selected. The empty capital has room for four, so capacity does not interfere.
        for (int i = 0; i < 3; ++i)
            Press(dialog, IDC_PRODUCTION_ADD);
        gSeen.orderRows[0] = Rows(dialog, IDC_PRODUCTION_ORDERS);
        gSeen.funds[0] = ShownFunds(dialog);
        gSeen.nationFunds[0] = BlueFunds();
        gSeen.cost = CostOfRow(dialog, 0);
        // Esc reaches a dialog as IDCANCEL.
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(gSeen.orderRows[0], 3);
    EXPECT_EQ(gSeen.funds[0], fundsBefore - 3u * static_cast<uint32_t>(gSeen.cost));
    EXPECT_EQ(gSeen.nationFunds[0], fundsBefore);
    EXPECT_EQ(BlueFunds(), fundsBefore);
    EXPECT_EQ(Capital().parties[0], placesBefore);
    EXPECT_EQ(CountNationParties(0), partiesBefore);
}

TEST_F(ProductionDialogTest, TheCloseBoxPaysNothingToo)
{
    const uint32_t fundsBefore = BlueFunds();
    gSeen = Seen{};
    RunDialog([](HWND dialog) {
        // The selection message adds nothing by itself; the one order expected below comes from
        // the double click.
        ClickRow(dialog, IDC_PRODUCTION_CANDIDATES, 0, true); // a double click adds
        gSeen.orderRows[0] = Rows(dialog, IDC_PRODUCTION_ORDERS);
        gSeen.funds[0] = ShownFunds(dialog);
        gSeen.nationFunds[0] = BlueFunds();
        gSeen.cost = CostOfRow(dialog, 0);
        SendMessageA(dialog, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(gSeen.orderRows[0], 1);
    EXPECT_EQ(gSeen.funds[0], fundsBefore - static_cast<uint32_t>(gSeen.cost));
    EXPECT_EQ(gSeen.nationFunds[0], fundsBefore);
    EXPECT_EQ(BlueFunds(), fundsBefore);
}

TEST_F(ProductionDialogTest, ARowTooDearTurnsRedAndCannotBeAdded)
{
    ProductionOrder candidates[kProductionCandidateCapacity];
    ListProducibleWeapons(kProductionListAir, candidates, 0);
    const int32_t cost = GetProductionCost(GetWeaponTable()[candidates[0].id].price, 100);
    // Enough for one order but not for two. At a cost of 500 the funds are 750, and after the
    // first order the dialog shows 250, which is cost / 2 and less than the price. Integer
    // division keeps this exact for odd costs too: 501 gives 751, then 250.
    GetNationTable()[0].funds = static_cast<uint32_t>(cost + cost / 2);
    gSeen = Seen{};
    RunDialog([](HWND dialog) {
        ClickRow(dialog, IDC_PRODUCTION_CANDIDATES, 0);
        gSeen.enabled.push_back(GetListItem(dialog, IDC_PRODUCTION_CANDIDATES, 0)->enabled);
        Press(dialog, IDC_PRODUCTION_ADD);
        gSeen.enabled.push_back(GetListItem(dialog, IDC_PRODUCTION_CANDIDATES, 0)->enabled);
        gSeen.addEnabled[0] = Enabled(dialog, IDC_PRODUCTION_ADD);
        // Neither a click on the red row nor the command itself adds it.
        ClickRow(dialog, IDC_PRODUCTION_CANDIDATES, 0, true);
        gSeen.addEnabled[1] = Enabled(dialog, IDC_PRODUCTION_ADD);
        SendMessageA(dialog, WM_COMMAND, IDC_PRODUCTION_ADD, 0);
        gSeen.orderRows[0] = Rows(dialog, IDC_PRODUCTION_ORDERS);
        gSeen.funds[0] = ShownFunds(dialog);
        gSeen.nationFunds[0] = BlueFunds();
        // The red row draws red text.
        std::vector<uint32_t> pixels =
            DrawnRow(dialog, IDC_PRODUCTION_CANDIDATES, 0, false, 200, 18);
        gSeen.redText = HasPixel(pixels, 0xFF0000); // RGB(255, 0, 0)
        // The row is drawn as selected because the structure's state says so; the list's own
        // selection is not changed for it.
        pixels = DrawnRow(dialog, IDC_PRODUCTION_ORDERS, 0, true, 200, 36);
        gSeen.skyBack = HasPixel(pixels, 0x96E0FF); // RGB(150, 224, 255)
    });
    EXPECT_EQ(gSeen.enabled[0], 1);
    EXPECT_EQ(gSeen.enabled[1], 0);
    EXPECT_FALSE(gSeen.addEnabled[0]);
    EXPECT_FALSE(gSeen.addEnabled[1]);
    EXPECT_EQ(gSeen.orderRows[0], 1);
    EXPECT_EQ(gSeen.funds[0], static_cast<uint32_t>(cost / 2));
    EXPECT_EQ(gSeen.nationFunds[0], static_cast<uint32_t>(cost + cost / 2));
    EXPECT_TRUE(gSeen.redText);
    EXPECT_TRUE(gSeen.skyBack);
}

TEST_F(ProductionDialogTest, AtThePartyLimitRemovingAnOrderLetsItAddAgain)
{
    // Room for six keeps the building's capacity out of the way, so the party limit is what stops
    // the second order. With 12 parties, for example, the limit becomes 13 and just one order
    // fits.
    Capital().capacity = 6;
    GetGameHeader()->partyLimit = static_cast<uint8_t>(CountNationParties(0) + 1);
    const uint32_t fundsBefore = BlueFunds();
    gSeen = Seen{};
    RunDialog([](HWND dialog) {
        ClickRow(dialog, IDC_PRODUCTION_CANDIDATES, 1);
        gSeen.cost = CostOfRow(dialog, 1);
        Press(dialog, IDC_PRODUCTION_ADD);
        Press(dialog, IDC_PRODUCTION_ADD);
        gSeen.orderRows[0] = Rows(dialog, IDC_PRODUCTION_ORDERS);
        gSeen.funds[0] = ShownFunds(dialog);
        gSeen.nationFunds[0] = BlueFunds();
        // The new order's row: remove is on; a stored party's would keep it off.
        ClickRow(dialog, IDC_PRODUCTION_ORDERS, 0);
        gSeen.removeEnabled[0] = Enabled(dialog, IDC_PRODUCTION_REMOVE);
        gSeen.addEnabled[0] = Enabled(dialog, IDC_PRODUCTION_ADD);
        // An order is not yet a party, so its details are those of the weapon. The nested dialog
        // is answered by AnswerDetails before the script goes on.
        Press(dialog, IDC_PRODUCTION_DETAILS);
        Press(dialog, IDC_PRODUCTION_REMOVE);
        gSeen.orderRows[1] = Rows(dialog, IDC_PRODUCTION_ORDERS);
        gSeen.funds[1] = ShownFunds(dialog);
        gSeen.nationFunds[1] = BlueFunds();
        gSeen.removeEnabled[1] = Enabled(dialog, IDC_PRODUCTION_REMOVE);
        // After the click in the order list and the removal, the candidate is selected again so
        // that details and add apply to it.
        ClickRow(dialog, IDC_PRODUCTION_CANDIDATES, 1);
        Press(dialog, IDC_PRODUCTION_DETAILS);
        Press(dialog, IDC_PRODUCTION_ADD);
        gSeen.orderRows[2] = Rows(dialog, IDC_PRODUCTION_ORDERS);
        // A double click on the new order removes it.
        ClickRow(dialog, IDC_PRODUCTION_ORDERS, 0, true);
        gSeen.orderRows[3] = Rows(dialog, IDC_PRODUCTION_ORDERS);
        gSeen.funds[3] = ShownFunds(dialog);
        gSeen.nationFunds[3] = BlueFunds();
    });
    EXPECT_EQ(gSeen.orderRows[0], 1);
    EXPECT_EQ(gSeen.funds[0], fundsBefore - static_cast<uint32_t>(gSeen.cost));
    EXPECT_TRUE(gSeen.removeEnabled[0]);
    EXPECT_FALSE(gSeen.addEnabled[0]);
    EXPECT_EQ(gSeen.orderRows[1], 0);
    EXPECT_EQ(gSeen.funds[1], fundsBefore);
    EXPECT_FALSE(gSeen.removeEnabled[1]);
    EXPECT_EQ(gSeen.orderRows[2], 1);
    EXPECT_EQ(gSeen.orderRows[3], 0);
    EXPECT_EQ(gSeen.funds[3], fundsBefore);
    // Moment 2 is left out because the script records only the row count there, not the funds.
    for (int i : {0, 1, 3})
        EXPECT_EQ(gSeen.nationFunds[i], fundsBefore) << i;
    ProductionOrder candidates[kProductionCandidateCapacity];
    ListProducibleWeapons(kProductionListAir, candidates, 0);
    ASSERT_EQ(gWeaponDetailsAsked.size(), 2u);
    // The first details request came from the order's row and the second from the candidate's row.
    // Both must name the same weapon, the second of the air list.
    EXPECT_EQ(gWeaponDetailsAsked[0], candidates[1].id);
    EXPECT_EQ(gWeaponDetailsAsked[1], candidates[1].id);
    EXPECT_TRUE(gPartyDetailsAsked.empty());
}

TEST_F(ProductionDialogTest, ABuildingOfAnotherNationCannotProduce)
{
    // Changed only now because SetUp finds the capital by its owner and needs it to be Blue's. The
    // attempt must end in one message box, with no funds spent.
    Capital().owner = 2;
    RunDialog(nullptr);
    ASSERT_EQ(gBoxTexts.size(), 1u);
    EXPECT_EQ(gBoxTexts[0], "この建物では生産できません。");
    EXPECT_EQ(gBoxCaptions[0], " ");
    EXPECT_EQ(BlueFunds(), 100000u);
}

// Both modes keep the building owner's colour as the lists' highlight
// colour while they are open.
TEST_F(ProductionDialogTest, BothModesStoreTheOwnersHighlightColour)
{
    // Static, so that the scripts can write to it without capturing. The -1 shows that a script
    // never ran.
    static int seen[2];
    seen[0] = seen[1] = -1;
    SetListHighlightColor(99);
    RunDialog([](HWND) { seen[0] = GetListHighlightColor(); });
    // Set back to 99 before the second mode, or the colour left by the first would let an
    // allocation mode that stores nothing pass.
    SetListHighlightColor(99);
    RunAllocation([](HWND) { seen[1] = GetListHighlightColor(); });
    EXPECT_EQ(seen[0], static_cast<int>(Capital().owner));
    EXPECT_EQ(seen[1], static_cast<int>(Capital().owner));
    EXPECT_EQ(Capital().owner, 1);
}

// ---- the allocation mode ----

TEST_F(ProductionDialogTest, AllocationMovesWaitingPartiesIntoTheBuilding)
{
    const unsigned stored = StoreBlueParty(FirstGroundWeapon());
    // The level shown is a tenth of the experience, rounded down: 57 is listed as "Lv.  5" and 120
    // as "Lv. 12".
    const unsigned first = WaitingBlueParty("Waiting one", 57);
    const unsigned second = WaitingBlueParty("Waiting two", 120);
    // Establishes that the hand-made parties are consistent to begin with, so a failure of the
    // same check at the end is due to the dialog.
    ASSERT_EQ(Consistency(), "");
    const uint32_t fundsBefore = BlueFunds();
    const int partiesBefore = CountNationParties(0);
    gSeen = Seen{};
    RunAllocation([](HWND dialog) {
        char caption[64] = {};
        GetWindowTextA(dialog, caption, sizeof caption);
        gSeen.texts[0] = caption;
        gSeen.texts[1] = ControlText(dialog, IDC_ALLOCATE_COST_LABEL);
        gSeen.texts[2] = ControlText(dialog, IDC_ALLOCATE_COST);
        gSeen.texts[3] = ControlText(dialog, IDC_PRODUCTION_PARTIES);
        for (int r = 0; r < Rows(dialog, IDC_PRODUCTION_CANDIDATES); ++r)
            gSeen.rows.push_back(RowText(dialog, IDC_PRODUCTION_CANDIDATES, r));
        gSeen.orderRows[0] = Rows(dialog, IDC_PRODUCTION_ORDERS);
        gSeen.radios[0] = Enabled(dialog, IDC_PRODUCTION_GROUND);
        ClickRow(dialog, IDC_PRODUCTION_CANDIDATES, 0);
        gSeen.addEnabled[0] = Enabled(dialog, IDC_PRODUCTION_ADD);
        Press(dialog, IDC_PRODUCTION_ADD);
        gSeen.orderRows[1] = Rows(dialog, IDC_PRODUCTION_ORDERS);
        gSeen.texts[4] = ControlText(dialog, IDC_PRODUCTION_PARTIES);
        gSeen.funds[1] = ShownFunds(dialog);
        gSeen.nationFunds[1] = BlueFunds();
        // Moving a party in takes it off the candidate list and moving it out puts it back, so
        // this count is 1 here and 2 after the removal.
        gSeen.enabled.push_back(Rows(dialog, IDC_PRODUCTION_CANDIDATES));
        // The stored party stays; the one moved in may go back.
        ClickRow(dialog, IDC_PRODUCTION_ORDERS, 0);
        gSeen.removeEnabled[0] = Enabled(dialog, IDC_PRODUCTION_REMOVE);
        ClickRow(dialog, IDC_PRODUCTION_ORDERS, 1);
        gSeen.removeEnabled[1] = Enabled(dialog, IDC_PRODUCTION_REMOVE);
        Press(dialog, IDC_PRODUCTION_DETAILS);
        Press(dialog, IDC_PRODUCTION_REMOVE);
        gSeen.orderRows[2] = Rows(dialog, IDC_PRODUCTION_ORDERS);
        gSeen.enabled.push_back(Rows(dialog, IDC_PRODUCTION_CANDIDATES));
        // The second waiting party (listed second) goes in; OK places it.
        ClickRow(dialog, IDC_PRODUCTION_CANDIDATES, 1, true);
        gSeen.orderRows[3] = Rows(dialog, IDC_PRODUCTION_ORDERS);
        gSeen.texts[5] = RowText(dialog, IDC_PRODUCTION_ORDERS, 1);
        SaveWindowShot(dialog, "allocation.bmp");
        Press(dialog, IDC_PRODUCTION_OK);
    });
    EXPECT_EQ(gTemplateSeen, kSelProductionTemplate);
    EXPECT_EQ(gSeen.texts[0], "配　置");
    EXPECT_EQ(gSeen.texts[1], "費用");
    EXPECT_EQ(gSeen.texts[2], "350");
    char count[8];
    std::snprintf(count, sizeof count, "%2d", partiesBefore);
    EXPECT_EQ(gSeen.texts[3], count);
    EXPECT_EQ(gSeen.texts[4], count) << "placing makes no party";
    EXPECT_EQ(gSeen.rows, (std::vector<std::string>{"Waiting one     \tLv.  5\t",
                                                    "Waiting two     \tLv. 12\t"}));
    EXPECT_EQ(gSeen.orderRows[0], 1);
    EXPECT_FALSE(gSeen.radios[0]);
    EXPECT_TRUE(gSeen.addEnabled[0]);
    EXPECT_EQ(gSeen.orderRows[1], 2);
    EXPECT_EQ(gSeen.funds[1], fundsBefore);
    EXPECT_EQ(gSeen.nationFunds[1], fundsBefore);
    EXPECT_EQ(gSeen.enabled, (std::vector<int>{1, 2}));
    EXPECT_FALSE(gSeen.removeEnabled[0]);
    EXPECT_TRUE(gSeen.removeEnabled[1]);
    EXPECT_EQ(gSeen.orderRows[2], 1);
    EXPECT_EQ(gSeen.orderRows[3], 2);
    EXPECT_EQ(gSeen.texts[5], "Waiting two     \t \t");
    ASSERT_EQ(gPartyDetailsAsked.size(), 1u);
    // Only a party that already exists has party details. The moved-in row must lead to the
    // waiting party itself, not to its weapon.
    EXPECT_EQ(gPartyDetailsAsked[0], first);
    EXPECT_TRUE(gWeaponDetailsAsked.empty());

    // OK placed the second party in the capital; the first still waits.
    EXPECT_EQ(BlueFunds(), fundsBefore);
    EXPECT_EQ(Capital().parties[0], stored);
    EXPECT_EQ(Capital().parties[1], second);
    EXPECT_EQ(GetPartyTable()[second].flags & kPartyAwaitsPlacement, 0);
    EXPECT_EQ(GetPartyTable()[second].x, Capital().x);
    EXPECT_NE(GetPartyTable()[first].flags & kPartyAwaitsPlacement, 0);
    EXPECT_EQ(CountNationParties(0), partiesBefore);
    EXPECT_EQ(Consistency(), "");
}

TEST_F(ProductionDialogTest, AllocationStopsAtTheBuildingsCapacityAndCancelPlacesNothing)
{
    // Two places with one taken leave room for exactly one of the two waiting parties.
    Capital().capacity = 2;
    StoreBlueParty(FirstGroundWeapon());
    const unsigned first = WaitingBlueParty("First", 0);
    WaitingBlueParty("Second", 0);
    // A copy of the whole party table. Comparing it byte for byte after the cancel catches a
    // change to any party, not only to the two waiting ones.
    std::vector<Party> parties(GetPartyTable(), GetPartyTable() + kPartyCount);
    gSeen = Seen{};
    RunAllocation([](HWND dialog) {
        ClickRow(dialog, IDC_PRODUCTION_CANDIDATES, 0);
        Press(dialog, IDC_PRODUCTION_ADD);
        gSeen.orderRows[0] = Rows(dialog, IDC_PRODUCTION_ORDERS);
        // The first party has left the candidates, so row 0 is now the second one.
        ClickRow(dialog, IDC_PRODUCTION_CANDIDATES, 0);
        gSeen.addEnabled[0] = Enabled(dialog, IDC_PRODUCTION_ADD);
        Press(dialog, IDC_PRODUCTION_ADD);
        SendMessageA(dialog, WM_COMMAND, IDC_PRODUCTION_ADD, 0);
        gSeen.orderRows[1] = Rows(dialog, IDC_PRODUCTION_ORDERS);
        gSeen.enabled.push_back(Rows(dialog, IDC_PRODUCTION_CANDIDATES));
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(gSeen.orderRows[0], 2);
    EXPECT_EQ(gSeen.orderRows[1], 2);
    EXPECT_EQ(gSeen.enabled, (std::vector<int>{1}));
    EXPECT_EQ(std::memcmp(parties.data(), GetPartyTable(), sizeof(Party) * kPartyCount), 0);
    EXPECT_EQ(Capital().parties[1], kNoParty);
    EXPECT_NE(GetPartyTable()[first].flags & kPartyAwaitsPlacement, 0);
    EXPECT_EQ(Consistency(), "");
}

// The capital's places have a gap (a map may store them so). A party moved in
// and out again moves the stored party after the gap up in the list; the
// parties moved in afterwards are all placed on OK, the stored ones stay.
TEST_F(ProductionDialogTest, AllocationAfterARemovalPastAGapPlacesEveryPartyShown)
{
    const unsigned stored = StoreBlueParty(FirstGroundWeapon());
    const unsigned later = StoreBlueParty(FirstGroundWeapon());
    // The places become stored, empty, later, empty. The list shows no row for the gap, so at
    // first it holds two rows, stored and later.
    Capital().parties[1] = kNoParty;
    Capital().parties[2] = static_cast<uint8_t>(later);
    const unsigned first = WaitingBlueParty("First", 0);
    const unsigned second = WaitingBlueParty("Second", 0);
    ASSERT_EQ(Consistency(), "");
    gSeen = Seen{};
    RunAllocation([](HWND dialog) {
        ClickRow(dialog, IDC_PRODUCTION_CANDIDATES, 0);
        Press(dialog, IDC_PRODUCTION_ADD);
        gSeen.orderRows[0] = Rows(dialog, IDC_PRODUCTION_ORDERS);
        // The party moved in took the gap, so it is row 1, between the two stored ones. Removing
        // it brings the later party up from row 2 to row 1, after which row numbers and place
        // numbers no longer match.
        ClickRow(dialog, IDC_PRODUCTION_ORDERS, 1);
        Press(dialog, IDC_PRODUCTION_REMOVE);
        gSeen.orderRows[1] = Rows(dialog, IDC_PRODUCTION_ORDERS);
        // The second waiting party goes in before the first, so the checks can tell the order of
        // moving in from the order in the party table. The rows are then stored, later, Second,
        // First.
        ClickRow(dialog, IDC_PRODUCTION_CANDIDATES, 1);
        Press(dialog, IDC_PRODUCTION_ADD);
        ClickRow(dialog, IDC_PRODUCTION_CANDIDATES, 0);
        Press(dialog, IDC_PRODUCTION_ADD);
        gSeen.orderRows[2] = Rows(dialog, IDC_PRODUCTION_ORDERS);
        for (int r = 0; r < Rows(dialog, IDC_PRODUCTION_ORDERS); ++r)
            gSeen.rows.push_back(RowText(dialog, IDC_PRODUCTION_ORDERS, r));
        Press(dialog, IDC_PRODUCTION_OK);
    });
    EXPECT_EQ(gSeen.orderRows[0], 3);
    EXPECT_EQ(gSeen.orderRows[1], 2);
    EXPECT_EQ(gSeen.orderRows[2], 4);
    ASSERT_EQ(gSeen.rows.size(), 4u);
    EXPECT_EQ(gSeen.rows[2], "Second          \t \t");
    EXPECT_EQ(gSeen.rows[3], "First           \t \t");
    for (unsigned moved : {first, second}) {
        EXPECT_EQ(GetPartyTable()[moved].flags & kPartyAwaitsPlacement, 0) << moved;
        EXPECT_EQ(GetPartyTable()[moved].x, Capital().x) << moved;
    }
    EXPECT_EQ(Capital().parties[0], stored);
    // On OK the moved parties take the empty places in the order they went in: Second gets place 1
    // and First gets place 3. The stored parties keep places 0 and 2.
    EXPECT_EQ(Capital().parties[1], second) << "into the gap";
    EXPECT_EQ(Capital().parties[2], later);
    EXPECT_EQ(Capital().parties[3], first);
    EXPECT_EQ(Consistency(), "");
}

TEST_F(ProductionDialogTest, AddListItemValueKeepsItsValueInTheRowsRecord)
{
    gSeen = Seen{};
    RunDialog([](HWND dialog) {
        const int before = Rows(dialog, IDC_PRODUCTION_CANDIDATES);
        // After the value come icon 7, enabled 1, nation 2 and id 201. They all differ, so two
        // fields stored the wrong way round would show in the check below.
        const int row = AddListItemValue(dialog, IDC_PRODUCTION_CANDIDATES, "Extra\t1\t",
                                         0x12345678u, 7, 1, 2, 201);
        // The row number equals the count before the call when the row is added at the end of the
        // list.
        gSeen.orderRows[0] = row - before;
        const ListItemData* item = GetListItem(dialog, IDC_PRODUCTION_CANDIDATES, row);
        if (item) {
            gSeen.cost = static_cast<int32_t>(item->value);
            gSeen.enabled = {item->icon, item->nation, item->enabled, item->id};
        }
        gSeen.texts[0] = RowText(dialog, IDC_PRODUCTION_CANDIDATES, row);
        // A control the dialog does not have takes no row.
        gSeen.orderRows[1] = AddListItemValue(dialog, 24999, "None", 1u, 0, 1, 1, 1);
    });
    EXPECT_EQ(gSeen.orderRows[0], 0);
    EXPECT_EQ(gSeen.cost, 0x12345678);
    EXPECT_EQ(gSeen.enabled, (std::vector<int>{7, 2, 1, 201}));
    EXPECT_EQ(gSeen.texts[0], "Extra\t1\t");
    EXPECT_EQ(gSeen.orderRows[1], -1);
}

TEST_F(ProductionDialogTest, ScreenshotOnTheCapital)
{
    StoreBlueParty(FirstGroundWeapon());
    RunDialog([](HWND dialog) {
        ShowWindow(dialog, SW_SHOW);
        ClickRow(dialog, IDC_PRODUCTION_CANDIDATES, 0);
        Press(dialog, IDC_PRODUCTION_ADD);
        Press(dialog, IDC_PRODUCTION_ADD);
        SaveWindowShot(dialog, "production.bmp");
        gSeen.orderRows[0] = Rows(dialog, IDC_PRODUCTION_ORDERS);
    });
    // One stored party and two orders. The script does not press OK, so RunScript cancels and no
    // party is made.
    EXPECT_EQ(gSeen.orderRows[0], 3);
}

} // namespace
