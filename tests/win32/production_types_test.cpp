// The production-type editor over a program folder of its own: the file's
// table edited by clicks and written back over bytes 16-1231 only, the
// failures that keep the editor shut, the full list, removal, the rename
// dialog and the question on Esc.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/builtin_resource.h"
#include "common/program_folder.h"
#include "dialogs/production_dialog.h"
#include "dialogs/production_types.h"
#include "dialogs/weapon_details.h"
#include "display/dib_utils_win.h"
#include "display/icons_win.h"
#include "display/map_graphics_win.h"
#include "frame/win32_game_ui.h"
#include "model/builtin_tables.h"
#include "model/game_data.h"
#include "tests/support/window_shot.h"
#include "tests/win32/program_test_support.h"
#include "window/modal_dialog.h"

namespace {

using program_test::SaveWindowShot;

// Also the smallest file the editor accepts: 16 header bytes and 1216 table bytes make 1232, and a
// shorter file is refused.
constexpr size_t kFileBytes = kProductFileHeaderBytes + kProductTableBytes;
// Distinct values with a zero in the middle, so a copy that stopped at a terminator would lose the
// last three bytes and show up in the whole-file comparison.
const uint8_t kTail[] = {'T', 'A', 'I', 'L', 0, 1, 2, 3};

// ---- boxes and dialogs answered by the test ----

std::vector<std::string> gBoxTexts;
// Filled in step with gBoxTexts: index i in both belongs to the same box.
std::vector<std::string> gBoxCaptions;
// The button each box reports as pressed. It holds until a test changes it, and SetUp puts it back
// to IDOK.
int gBoxAnswer = IDOK;

// Stands in for the message box, so no test waits for a person. A null text or caption is stored
// as an empty string, which keeps the two vectors the same length.
int RecordBox(HWND, const char* text, const char* caption, UINT)
{
    gBoxTexts.push_back(text ? text : "");
    gBoxCaptions.push_back(caption ? caption : "");
    return gBoxAnswer;
}

using DialogScript = void (*)(HWND dialog);
// A plain function pointer, so scripts are lambdas without captures. That is why the tests hand
// values in and out through static locals and globals.
DialogScript gScript = nullptr;
std::vector<std::string> gTemplates;
std::string gRenameTo;
std::string gRenameShown;

// The weapons the details dialogs opened by the details button showed.
std::vector<unsigned> gDetailsShown;

// The modal dialog hook, told apart by template name. Weapon details are noted and closed, the
// rename dialog is filled in and accepted, and anything else is taken for the editor and given
// gScript. It is entered again while a script runs, because pressing Rename or Details in the
// editor opens another modal dialog.
void RunScript(HWND dialog, const char* name)
{
    if (name && std::strcmp(name, kWeaponDetailsTemplate) == 0) {
        gDetailsShown.push_back(GetShownDetailsWeapon(dialog));
        // Posted rather than sent, so the hook returns before the dialog handles its own closing.
        PostMessageA(dialog, WM_COMMAND, IDC_WEAPON_DETAILS_OK, 0);
        return;
    }
    // Details dialogs have returned by now and are not listed. An empty gTemplates therefore means
    // that neither the editor nor the rename dialog was opened.
    gTemplates.push_back(name ? name : "");
    // The rename dialog, named by the "#number" form of an integer resource id. The old name is
    // read before the new one overwrites it.
    if (name && std::strcmp(name, "#10002") == 0) {
        char shown[64] = {};
        GetDlgItemTextA(dialog, IDC_RENAME_EDIT, shown, sizeof shown);
        gRenameShown = shown;
        SetDlgItemTextA(dialog, IDC_RENAME_EDIT, gRenameTo.c_str());
        // Sent, so the new name has been handled by the time this returns.
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        return;
    }
    // Null when a test expects the editor to stay shut.
    if (gScript && IsWindow(dialog))
        gScript(dialog);
    // Ends the editor after scripts that press neither OK nor Esc; without it the modal loop would
    // wait for input that never comes. Tests that finish this way rely on it to leave the file
    // unwritten.
    if (IsWindow(dialog))
        PostMessageA(dialog, WM_COMMAND, IDC_EDITOR_CANCEL, 0);
}

// ---- what a person does ----

int Rows(HWND dialog, int list)
{
    return static_cast<int>(SendDlgItemMessageA(dialog, list, LB_GETCOUNT, 0, 0));
}

// Gives 255 for a row without an item, the same value that marks an empty entry in a type's lists.
unsigned RowWeapon(HWND dialog, int list, int row)
{
    const ListItemData* item = GetListItem(dialog, list, row);
    return item ? item->id : 255u;
}

// LB_SETCURSEL moves the selection without notifying the parent, so the LBN_SELCHANGE a real click
// would cause is sent by hand. Without it the editor would not learn of the new row.
void ClickRow(HWND dialog, int list, int row)
{
    SendDlgItemMessageA(dialog, list, LB_SETCURSEL, row, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, list)));
}

// As with ClickRow, CB_SETCURSEL raises no CBN_SELCHANGE, so the notification has to follow it.
void Choose(HWND dialog, int combo, int index)
{
    SendDlgItemMessageA(dialog, combo, CB_SETCURSEL, index, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, combo)));
}

// BM_CLICK is handled before this returns, including any modal dialog the button opens, so the
// next line of a script can check the outcome.
void Press(HWND dialog, int button)
{
    SendDlgItemMessageA(dialog, button, BM_CLICK, 0, 0);
}

// An id the dialog does not have also reads as disabled, since IsWindowEnabled gets a null window.
bool Enabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

std::string ControlText(HWND dialog, int id)
{
    char text[64] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// The weapons the editor offers for a country and domain, in id order.
std::vector<unsigned> Candidates(int country, int domain)
{
    // Works the offer out from the weapon table, apart from the dialog, so that the two can be
    // compared row by row. A change to the editor's own filter has to be repeated here.
    std::vector<unsigned> ids;
    const Weapon* weapons = GetWeaponTable();
    for (unsigned id = 0; id < static_cast<unsigned>(kWeaponSlots); ++id) {
        const Weapon& w = weapons[id];
        // Leaves out slots whose catalogue or type is 255, weapons without flag 0x10 and those
        // with no price. In the domain numbers 0 is air, 1 ground and 2 sea, the same order as a
        // type's lists.
        if (w.catalogue != 255 && w.weaponType != 255 && (w.flags & 0x10) && w.price != 0 &&
            w.origin == country && w.domain == domain)
            ids.push_back(id);
    }
    return ids;
}

// Gives each test a scratch program folder holding a marked product file, with the game tables
// loaded and both hooks in place. file_ is the image expected on disk: tests change it to prepare
// a file or to describe the result, then compare it with ReadFile().
class ProductionTypesTest : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs. That is why the previous
    // UI and folder are saved before the first assertion.
    void SetUp() override
    {
        gBoxTexts.clear();
        gBoxCaptions.clear();
        gBoxAnswer = IDOK;
        gScript = nullptr;
        gTemplates.clear();
        gRenameTo.clear();
        gRenameShown.clear();
        SetMessageBoxHook(RecordBox);
        SetModalDialogHook(RunScript);
        previous_ = SetGameUi(GetWin32GameUi());
        // Copied into a buffer of the fixture's own, because the next line changes the program
        // folder and TearDown needs the old path.
        std::strcpy(savedFolder_, GetProgramDir());
        SetProgramFolder(program_.Path().c_str());
        ASSERT_EQ(AllocGameData(), 1);
        ASSERT_EQ(LoadWeaponAndThinkTables(), 1);
        ASSERT_EQ(LoadMapGraphics(), 1);
        LoadGamePalette(nullptr);
        LoadPartyIcons();
        size_t size = 0;
        const uint8_t* image =
            LoadBuiltinResource(kProductionTypeResourceType, IDR_PRODUCTION_TYPES, &size);
        ASSERT_TRUE(image != nullptr);
        ASSERT_GE(size, kFileBytes);
        // Kept unchanged through the test, as the reference for the table the games use.
        builtin_.assign(image, image + kFileBytes);
        // The shipped file with a header of its own and bytes after the
        // table, both of which the editor must leave alone.
        file_ = builtin_;
        // Both marks lie in the 16 header bytes. Byte 15 is the last before the table, so a write
        // starting one byte early would be caught.
        file_[8] = 0x5A;
        file_[15] = 0xA5;
        file_.insert(file_.end(), kTail, kTail + sizeof kTail);
        WriteFile(file_);
    }

    // Frees the graphics before the game data, the reverse of loading, then puts back the folder
    // and UI that SetUp saved and removes the hooks.
    void TearDown() override
    {
        FreePartyIcons();
        FreeMapGraphics();
        FreeGameData();
        SetProgramFolder(savedFolder_);
        SetGameUi(previous_);
        SetModalDialogHook(nullptr);
        SetMessageBoxHook(nullptr);
    }

    std::string FilePath() const { return program_.Path() + kProductFileName; }

    // Mode "wb" empties an existing file first, so a shorter image leaves nothing of a longer one
    // behind. The ASSERT leaves this helper only; the calling test goes on.
    void WriteFile(const std::vector<uint8_t>& bytes)
    {
        FILE* f = std::fopen(FilePath().c_str(), "wb");
        ASSERT_TRUE(f != nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    // A missing file gives an empty vector, so tests that look inside the result check its size
    // first.
    std::vector<uint8_t> ReadFile() const
    {
        std::vector<uint8_t> bytes;
        FILE* f = std::fopen(FilePath().c_str(), "rb");
        if (!f)
            return bytes;
        // An int, so that a 255 byte, which fills the empty list entries, is not mistaken for EOF.
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
        return bytes;
    }

    // Points into file_ just past the header. Changes reach the disk only through WriteFile, and
    // resizing file_ would leave the pointer dangling.
    ProductionType* FileTypes() { return reinterpret_cast<ProductionType*>(file_.data() + 16); }

    // Returns once the editor has closed, the script having been played by RunScript in the
    // meantime. The result is 1 after saving and 0 after leaving without saving or when the file
    // could not be read.
    INT_PTR RunEditor(DialogScript script)
    {
        gScript = script;
        return ShowProductionEdittingDialog(nullptr);
    }

    program_test::ScratchProgram program_{"prodtypes"};
    std::vector<uint8_t> builtin_;
    std::vector<uint8_t> file_;
    GameUiPort* previous_ = nullptr;
    char savedFolder_[MAX_PATH] = "";
};

// ---- the file ----

TEST_F(ProductionTypesTest, OkWritesTheEditedTableAndKeepsHeaderAndTail)
{
    // Static so the script can reach it without a capture, and cleared because a static outlives a
    // repeated run of the test.
    static std::vector<unsigned> added;
    added.clear();
    gRenameTo = "テスト用戦車隊";
    const INT_PTR result = RunEditor([](HWND dialog) {
        EXPECT_EQ(ControlText(dialog, IDC_EDITOR_COUNT_LIMIT), "20");
        // The combo starts at type 10, so index n stands for types[10 + n]: index 5 in the rename
        // test is types[15].
        Choose(dialog, IDC_EDITOR_USER_TYPE, 1); // type 11, empty
        Press(dialog, IDC_EDITOR_GROUND);
        // The button ids run from ground to air, while the lists run from air to sea: ground edits
        // lists[1].
        CheckRadioButton(dialog, IDC_EDITOR_GROUND, IDC_EDITOR_AIR, IDC_EDITOR_GROUND);
        ASSERT_GT(Rows(dialog, IDC_EDITOR_CANDIDATES), 2);
        ClickRow(dialog, IDC_EDITOR_CANDIDATES, 0);
        EXPECT_TRUE(Enabled(dialog, IDC_EDITOR_ADD));
        EXPECT_FALSE(Enabled(dialog, IDC_EDITOR_REMOVE));
        added.push_back(RowWeapon(dialog, IDC_EDITOR_CANDIDATES, 0));
        Press(dialog, IDC_EDITOR_ADD);
        // No click precedes the second add. It relies on row 0 being selected again after the
        // first, and the weapon read here must be the one that is then added.
        added.push_back(RowWeapon(dialog, IDC_EDITOR_CANDIDATES, 0));
        Press(dialog, IDC_EDITOR_ADD);
        EXPECT_EQ(Rows(dialog, IDC_EDITOR_TYPE_LIST), 2);
        // The count is right-aligned in two places, hence the blank; a full list shows "20".
        EXPECT_EQ(ControlText(dialog, IDC_EDITOR_COUNT), " 2");
        Press(dialog, IDC_EDITOR_RENAME);
        char name[64] = {};
        SendDlgItemMessageA(dialog, IDC_EDITOR_USER_TYPE, CB_GETLBTEXT, 1,
                            reinterpret_cast<LPARAM>(name));
        EXPECT_STREQ(name, "テスト用戦車隊");
        Press(dialog, IDC_EDITOR_OK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(gRenameShown, "ユーザー用２");
    ASSERT_EQ(added.size(), 2u);

    ProductionType* expected = FileTypes();
    // The whole field is cleared first, since the saved name must be followed by zeros and not by
    // the rest of the old one. Seven double-byte characters fill 14 bytes and leave two zeros.
    std::memset(expected[11].name, 0, 16);
    std::memcpy(expected[11].name, "テスト用戦車隊", std::strlen("テスト用戦車隊"));
    expected[11].lists[1][0] = static_cast<uint8_t>(added[0]);
    expected[11].lists[1][1] = static_cast<uint8_t>(added[1]);
    // Compares the complete file, so a stray change to the header, another type or the tail fails
    // as well.
    EXPECT_EQ(ReadFile(), file_);
    // The games keep the built-in types.
    EXPECT_EQ(std::memcmp(GetProductionTable(), builtin_.data() + 16, kProductTableBytes), 0);
    EXPECT_TRUE(gBoxTexts.empty());
}

TEST_F(ProductionTypesTest, AFileThatCannotBeReadKeepsTheEditorShut)
{
    struct Case {
        const char* what;
        long size; // -1: no file
        int code;
    };
    // 1000 bytes end inside the table and 16 end just before it; both count as short. The expected
    // message is string 21900 plus the code: 22001 for the missing file, 22002 for the other two.
    const Case cases[] = {{"missing", -1, 101}, {"short", 1000, 102}, {"header only", 16, 102}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the previous case left, which is all the "missing" case needs.
        DeleteFileA(FilePath().c_str());
        if (c.size >= 0)
            WriteFile(std::vector<uint8_t>(file_.begin(), file_.begin() + c.size));
        // SetUp runs once for the whole loop, so the records are emptied by hand before each case.
        gBoxTexts.clear();
        gBoxCaptions.clear();
        gTemplates.clear();
        EXPECT_EQ(RunEditor(nullptr), 0);
        EXPECT_TRUE(gTemplates.empty());
        ASSERT_EQ(gBoxCaptions.size(), 1u);
        EXPECT_EQ(gBoxCaptions[0], "product.zrp");
        char text[256];
        LoadStringA(GetModuleHandleA(nullptr), 21900 + c.code, text, sizeof text);
        EXPECT_EQ(gBoxTexts[0], text);
        // Never created.
        if (c.size < 0) {
            EXPECT_EQ(GetFileAttributesA(FilePath().c_str()), INVALID_FILE_ATTRIBUTES);
        }
    }
}

TEST_F(ProductionTypesTest, WriteFailsWithoutTheFileAndDoesNotCreateIt)
{
    uint8_t table[kProductTableBytes];
    ASSERT_EQ(ReadProductFile(nullptr, table), 1);
    EXPECT_EQ(std::memcmp(table, file_.data() + 16, sizeof table), 0);
    DeleteFileA(FilePath().c_str());
    // The call is handed the table alone. Header and tail can come only from the file on disk, so
    // without it there is nothing valid to write.
    EXPECT_EQ(WriteProductFile(nullptr, table), 0);
    EXPECT_EQ(GetFileAttributesA(FilePath().c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_EQ(gBoxTexts.size(), 1u);
    EXPECT_EQ(gBoxCaptions[0], "product.zrp");
}

// ---- the lists ----

TEST_F(ProductionTypesTest, AFullListRefusesFurtherAdds)
{
    // Type 12's air list: 20 entries of other countries than the one shown.
    std::vector<unsigned> others;
    // Starts at country 1 because the editor opens on country 0. Entries from elsewhere take
    // nothing away from the candidates shown, so a row is left to click.
    for (int country = 1; country < 10 && others.size() < 20; ++country)
        for (unsigned id : Candidates(country, 0))
            if (others.size() < 20)
                others.push_back(id);
    ASSERT_EQ(others.size(), 20u);
    ProductionType* types = FileTypes();
    for (int i = 0; i < 20; ++i)
        types[12].lists[0][i] = static_cast<uint8_t>(others[static_cast<size_t>(i)]);
    WriteFile(file_);
    const INT_PTR result = RunEditor([](HWND dialog) {
        // No domain button is pressed: the editor opens on air, which is lists[0].
        Choose(dialog, IDC_EDITOR_USER_TYPE, 2);
        EXPECT_EQ(Rows(dialog, IDC_EDITOR_TYPE_LIST), 20);
        ASSERT_GT(Rows(dialog, IDC_EDITOR_CANDIDATES), 0);
        ClickRow(dialog, IDC_EDITOR_CANDIDATES, 0);
        // Taken before the add, since a refused weapon must also stay among the candidates.
        const int candidates = Rows(dialog, IDC_EDITOR_CANDIDATES);
        Press(dialog, IDC_EDITOR_ADD);
        EXPECT_EQ(Rows(dialog, IDC_EDITOR_TYPE_LIST), 20);
        EXPECT_EQ(Rows(dialog, IDC_EDITOR_CANDIDATES), candidates);
        EXPECT_EQ(ControlText(dialog, IDC_EDITOR_COUNT), "20");
        Press(dialog, IDC_EDITOR_OK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ReadFile(), file_);
}

TEST_F(ProductionTypesTest, RemovingMovesTheRestUpAndOffersOnlyTheShownCountry)
{
    const std::vector<unsigned> usAir = Candidates(0, 0);
    const std::vector<unsigned> ruAir = Candidates(1, 0);
    ASSERT_GE(usAir.size(), 3u);
    ASSERT_GE(ruAir.size(), 1u);
    static unsigned russian;
    static unsigned american;
    russian = ruAir[0];
    american = usAir[1];
    ProductionType* types = FileTypes();
    // An American, a Russian and an American weapon, so removing row 1 twice takes out first a
    // foreign weapon and then one of the shown country.
    types[13].lists[0][0] = static_cast<uint8_t>(usAir[0]);
    types[13].lists[0][1] = static_cast<uint8_t>(russian);
    types[13].lists[0][2] = static_cast<uint8_t>(american);
    WriteFile(file_);
    const INT_PTR result = RunEditor([](HWND dialog) {
        Choose(dialog, IDC_EDITOR_USER_TYPE, 3);
        ASSERT_EQ(Rows(dialog, IDC_EDITOR_TYPE_LIST), 3);
        // Counted while two American weapons are in the list and so held back. Removing the
        // Russian one leaves the count alone; removing the American one at row 1 raises it by one.
        const int offered = Rows(dialog, IDC_EDITOR_CANDIDATES);
        // Another country's weapon leaves the list and is not offered.
        ClickRow(dialog, IDC_EDITOR_TYPE_LIST, 1);
        EXPECT_TRUE(Enabled(dialog, IDC_EDITOR_REMOVE));
        EXPECT_FALSE(Enabled(dialog, IDC_EDITOR_ADD));
        Press(dialog, IDC_EDITOR_REMOVE);
        EXPECT_EQ(Rows(dialog, IDC_EDITOR_CANDIDATES), offered);
        for (int row = 0; row < Rows(dialog, IDC_EDITOR_CANDIDATES); ++row)
            EXPECT_NE(RowWeapon(dialog, IDC_EDITOR_CANDIDATES, row), russian);
        EXPECT_EQ(RowWeapon(dialog, IDC_EDITOR_TYPE_LIST, 1), american);
        // The selection stays on the same row; the shown country's weapon
        // comes back to the candidates.
        EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_EDITOR_TYPE_LIST, LB_GETCURSEL, 0, 0), 1);
        Press(dialog, IDC_EDITOR_REMOVE);
        EXPECT_EQ(Rows(dialog, IDC_EDITOR_CANDIDATES), offered + 1);
        // The row removed was the last, so the selection steps back from 1 to 0 and Remove can be
        // pressed again without a click.
        EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_EDITOR_TYPE_LIST, LB_GETCURSEL, 0, 0), 0);
        Press(dialog, IDC_EDITOR_REMOVE);
        EXPECT_EQ(Rows(dialog, IDC_EDITOR_TYPE_LIST), 0);
        EXPECT_FALSE(Enabled(dialog, IDC_EDITOR_REMOVE));
        Press(dialog, IDC_EDITOR_OK);
    });
    EXPECT_EQ(result, 1);
    const std::vector<uint8_t> written = ReadFile();
    ASSERT_EQ(written.size(), file_.size());
    // The size check above makes sure that the table is there to be read.
    const ProductionType* saved = reinterpret_cast<const ProductionType*>(written.data() + 16);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(saved[13].lists[0][i], 255) << i;
}

TEST_F(ProductionTypesTest, CountryAndDomainChooseTheCandidates)
{
    static std::vector<unsigned> expected;
    // Needs no capture in the script for the same reason as above; the country combo's index is
    // the weapon's origin number.
    expected = Candidates(2, 2); // Germany, sea
    RunEditor([](HWND dialog) {
        Choose(dialog, IDC_EDITOR_COUNTRY, 2);
        Press(dialog, IDC_EDITOR_SEA);
        ASSERT_EQ(Rows(dialog, IDC_EDITOR_CANDIDATES), static_cast<int>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(RowWeapon(dialog, IDC_EDITOR_CANDIDATES, static_cast<int>(i)), expected[i]);
        char text[128] = {};
        if (!expected.empty()) {
            SendDlgItemMessageA(dialog, IDC_EDITOR_CANDIDATES, LB_GETTEXT, 0,
                                reinterpret_cast<LPARAM>(text));
            const Weapon& w = GetWeaponTable()[expected[0]];
            // One byte longer than the field, because a 16-character name has no terminator.
            char name[17] = {};
            std::memcpy(name, w.name, 16);
            char want[128];
            // Name padded to 16, then the price times ten in six columns, each followed by a tab.
            // A price of 25 shows as three blanks and 250.
            std::snprintf(want, sizeof want, "%-16s\t%6ld\t", name,
                          static_cast<long>(w.price) * 10);
            EXPECT_STREQ(text, want);
        }
    });
    // The script never presses OK, so browsing alone must leave the file as it was.
    EXPECT_EQ(ReadFile(), file_);
}

// The editor keeps the country shown + 1 as the lists' highlight colour.
TEST_F(ProductionTypesTest, TheHighlightColourFollowsTheCountryShown)
{
    static std::vector<int> seen;
    seen.clear();
    // A value the editor would not choose here, so the first reading shows that opening the dialog
    // sets the colour.
    SetListHighlightColor(99);
    RunEditor([](HWND dialog) {
        seen.push_back(GetListHighlightColor());
        Choose(dialog, IDC_EDITOR_COUNTRY, 2);
        seen.push_back(GetListHighlightColor());
        Choose(dialog, IDC_EDITOR_COUNTRY, 10);
        seen.push_back(GetListHighlightColor());
    });
    // Countries 0, 2 and 10, each plus one.
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 11}));
}

TEST_F(ProductionTypesTest, RenameKeepsWholeCharactersWithinSixteenBytes)
{
    struct Case {
        const char* typed;
        const char* stored;
    };
    // Sixteen bytes fit exactly and are stored without a terminator; longer input is cut. In the
    // third case the last character would take bytes 15 and 16, one beyond the field. Nine
    // double-byte characters make 18 bytes, so eight are kept.
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
        {"ABCDEFGHIJKLMNOPQR", "ABCDEFGHIJKLMNOP"},
        {"ABCDEFGHIJKLMNO\x8a\xbf", "ABCDEFGHIJKLMNO"}, // the double-byte character left out
        {"\x8a\xbf\x8a\xbf\x8a\xbf\x8a\xbf\x8a\xbf\x8a\xbf\x8a\xbf\x8a\xbf\x8a\xbf",
         "\x8a\xbf\x8a\xbf\x8a\xbf\x8a\xbf\x8a\xbf\x8a\xbf\x8a\xbf\x8a\xbf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        gRenameTo = c.typed;
        // Each round starts from the file the previous one saved, so type 15 already carries the
        // last case's name.
        RunEditor([](HWND dialog) {
            Choose(dialog, IDC_EDITOR_USER_TYPE, 5);
            Press(dialog, IDC_EDITOR_RENAME);
            Press(dialog, IDC_EDITOR_OK);
        });
        const std::vector<uint8_t> written = ReadFile();
        ASSERT_EQ(written.size(), file_.size());
        const ProductionType* saved = reinterpret_cast<const ProductionType*>(written.data() + 16);
        char name[17] = {};
        std::memcpy(name, saved[15].name, 16);
        EXPECT_STREQ(name, c.stored);
        // Matters for the 15-byte name: byte 15 held the P of the previous case and must now be
        // zero.
        for (size_t i = std::strlen(c.stored); i < 16; ++i)
            EXPECT_EQ(saved[15].name[i], '\0');
    }
}

TEST_F(ProductionTypesTest, DetailsOpenTheSelectedWeapon)
{
    static std::vector<unsigned> shown;
    // SetUp does not empty this one.
    gDetailsShown.clear();
    shown.clear();
    RunEditor([](HWND dialog) {
        // Row 1 rather than 0, so that a details button ignoring the selection would show a
        // different weapon.
        ClickRow(dialog, IDC_EDITOR_CANDIDATES, 1);
        shown.push_back(RowWeapon(dialog, IDC_EDITOR_CANDIDATES, 1));
        Press(dialog, IDC_EDITOR_DETAILS);
        Choose(dialog, IDC_EDITOR_USER_TYPE, 0);
        // The selection moves to the other list, and the details must follow it there.
        ClickRow(dialog, IDC_EDITOR_TYPE_LIST, 0);
        shown.push_back(RowWeapon(dialog, IDC_EDITOR_TYPE_LIST, 0));
        Press(dialog, IDC_EDITOR_DETAILS);
    });
    EXPECT_EQ(gDetailsShown, shown);
}

// Esc asks whether to leave without saving: OK leaves and writes nothing;
// Cancel does what the OK button does, so the edit is saved and the editor
// closes with 1.
TEST_F(ProductionTypesTest, EscAsksAndCancelSavesAndCloses)
{
    struct Case {
        int answer;
        INT_PTR result;
        bool saves;
    };
    const Case cases[] = {{IDOK, 0, false}, {IDCANCEL, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Restores the file, so no case depends on what an earlier one saved.
        WriteFile(file_);
        gBoxTexts.clear();
        gBoxAnswer = c.answer;
        static bool closed;
        static unsigned added;
        closed = false;
        const INT_PTR result = RunEditor([](HWND dialog) {
            // Shown now, so that ending the dialog shows as hiding it.
            ShowWindow(dialog, SW_SHOW);
            Choose(dialog, IDC_EDITOR_USER_TYPE, 1);
            ClickRow(dialog, IDC_EDITOR_CANDIDATES, 0);
            added = RowWeapon(dialog, IDC_EDITOR_CANDIDATES, 0);
            Press(dialog, IDC_EDITOR_ADD);
            // IDCANCEL is the command Windows sends a dialog for Esc; the editor's own Cancel
            // button has a separate id.
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            MSG msg;
            // Lets messages posted while closing be handled before the window is looked at.
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            closed = !IsWindow(dialog) || !IsWindowVisible(dialog);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(closed);
        // Exactly one question: the cancel RunScript may post after the script must not raise a
        // second.
        ASSERT_EQ(gBoxTexts.size(), 1u);
        EXPECT_EQ(gBoxTexts[0], "セーブせずに終了します。よろしいですか。");
        // A copy, so that file_ stays the starting image for the next case. The added weapon goes
        // to lists[0], since the editor opens on air.
        std::vector<uint8_t> expected = file_;
        if (c.saves)
            reinterpret_cast<ProductionType*>(expected.data() + 16)[11].lists[0][0] =
                static_cast<uint8_t>(added);
        EXPECT_EQ(ReadFile(), expected);
        // The games keep the built-in types either way.
        EXPECT_EQ(std::memcmp(GetProductionTable(), builtin_.data() + 16, kProductTableBytes), 0);
    }
}

// Sets no expectation of its own; it leaves a picture of the editor with a ground list and a
// selected candidate to be looked at.
TEST_F(ProductionTypesTest, Screenshot)
{
    RunEditor([](HWND dialog) {
        ShowWindow(dialog, SW_SHOW);
        Choose(dialog, IDC_EDITOR_USER_TYPE, 0);
        Press(dialog, IDC_EDITOR_GROUND);
        CheckRadioButton(dialog, IDC_EDITOR_GROUND, IDC_EDITOR_AIR, IDC_EDITOR_GROUND);
        ClickRow(dialog, IDC_EDITOR_CANDIDATES, 1);
        SaveWindowShot(dialog, "production_editor.bmp");
    });
}

} // namespace
