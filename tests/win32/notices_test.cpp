// The notices: each closes on its own timer, what each says, when each stays
// away, the occupation picture cells and the label card sheet's cells.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "dialogs/notices.h"
#include "display/dib_utils_win.h"
#include "display/draw_helpers_win.h"
#include "display/icons_win.h"
#include "display/map_graphics_win.h"
#include "frame/win32_game_ui.h"
#include "model/builtin_tables.h"
#include "model/game_data.h"
#include "program_test_support.h"
#include "tests/support/window_shot.h"
#include "window/child_windows.h"
#include "window/modal_dialog.h"

namespace {

using program_test::SaveWindowShot;

std::string NoticeDistFolder()
{
    return program_test::DistProgramFolder();
}

// What the hook does with a notice once it is up.
struct NoticeAction {
    // A default action posts message 0, WM_NULL, which asks nothing of a notice, so a test has to
    // set the message before it shows one or the modal loop gets no order to end.
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    const char* shot = nullptr; // a screenshot's file name first
};

// The victory-label notice's picture as it was while the notice was up.
struct NoticePicture {
    int width = 0, height = 0;
    RGBQUAD colors[256] = {};
    // The pixel at (x, y) is pixels[y * width + x], so a reader must know the width first.
    std::vector<uint8_t> pixels; // row by row, top first
};
NoticePicture gVictoryPicture;

// The hook calls this while the dialog still runs, so the copy can be compared after the notice
// has closed and returned its result.
void CopyVictoryPicture()
{
    // Starting from an empty copy means a notice without a picture leaves width and height 0, not
    // the pixels of an earlier notice.
    gVictoryPicture = NoticePicture{};
    DibImage* picture = GetVictoryNoticePicture();
    if (!picture || picture->Empty())
        return;
    gVictoryPicture.width = picture->DibGetWidth();
    gVictoryPicture.height = picture->DibGetHeight();
    // The palette is kept too, so a test can build its own image with the same colours and compare
    // palette indices directly.
    picture->DibGetColors(0, 256, gVictoryPicture.colors);
    for (int y = 0; y < gVictoryPicture.height; ++y)
        for (int x = 0; x < gVictoryPicture.width; ++x)
            gVictoryPicture.pixels.push_back(*picture->DibPixelAddress(x, y));
}

struct SeenNotice {
    std::string name;
    std::vector<std::string> texts; // the controls' texts asked for
    SIZE client = {0, 0};
};

NoticeAction gNoticeAction;
std::vector<int> gNoticeControls;
std::vector<SeenNotice> gSeenNotices;
std::vector<std::string> gNoticeBoxes;

// Installed as the modal dialog hook, this stands in for the player: it records the name, the
// requested texts and the client size, then queues the message that is to end the notice.
void AnswerNotice(HWND dialog, const char* name)
{
    SeenNotice seen;
    seen.name = name;
    // Texts are stored in the order of gNoticeControls, so texts[0] belongs to the first id a test
    // lists there.
    for (int id : gNoticeControls) {
        char text[128] = "";
        // The text is cut to 127 bytes and a terminator; a control id the dialog lacks gives an
        // empty string.
        GetDlgItemTextA(dialog, id, text, sizeof text);
        seen.texts.push_back(text);
    }
    RECT client;
    GetClientRect(dialog, &client);
    // A client rectangle starts at (0, 0), so its right and bottom are the width and height.
    seen.client = SIZE{client.right, client.bottom};
    gSeenNotices.push_back(seen);
    CopyVictoryPicture();
    if (gNoticeAction.shot)
        SaveWindowShot(dialog, gNoticeAction.shot);
    // Posted, not sent: the message waits in the queue until the hook has returned and the
    // dialog's own loop fetches it, as real input would.
    PostMessageA(dialog, gNoticeAction.message, gNoticeAction.wParam, gNoticeAction.lParam);
}

// Takes the place of the message box, so no box waits for a person. Text and caption are joined as
// "text|caption"; tests look for the text at position 0 with rfind and so leave the caption open.
int RecordNoticeBox(HWND, const char* text, const char* caption, UINT)
{
    gNoticeBoxes.push_back(std::string(text ? text : "") + "|" + (caption ? caption : ""));
    return IDOK;
}

// Tells the tests whether the program was built with this bitmap resource, since the occupation
// notice gives a different result without it. The handle is released at once.
bool HaveBitmap(int id)
{
    HBITMAP bitmap = LoadBitmapResource(id, nullptr);
    if (bitmap)
        DeleteObject(bitmap);
    return bitmap != nullptr;
}

class NoticesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gNoticeAction = NoticeAction{};
        gNoticeControls.clear();
        gSeenNotices.clear();
        gNoticeBoxes.clear();
        // Both hooks go in before the loads below, so a box raised through the hook while loading
        // is recorded instead of stopping the run.
        SetMessageBoxHook(RecordNoticeBox);
        SetModalDialogHook(AnswerNotice);
        // The program folder is shared by the whole process; the old one is kept here for TearDown
        // to put back.
        std::strcpy(savedFolder_, GetProgramDir());
        SetProgramFolder(NoticeDistFolder().c_str());
        ASSERT_EQ(AllocGameData(), 1);
        ASSERT_EQ(LoadWeaponAndThinkTables(), 1);
        ASSERT_EQ(LoadMapGraphics(), 1);
        LoadGamePalette(nullptr);
        ASSERT_TRUE(LoadPartyIcons());
        GameHeader* header = GetGameHeader();
        header->currentNation = 1;
        header->turn = 3;
        Nation* nations = GetNationTable();
        const char* names[4] = {"Blue", "Red", "Green", "Yellow"};
        // The table counts from 0 while owners and nation numbers count from 1: nation 3 is
        // names[2], "Green", as the ruin notice's text shows.
        for (int i = 0; i < 4; ++i) {
            std::strcpy(nations[i].name, names[i]);
            nations[i].controller = kControllerHuman;
        }
        main_ = CreateWindowExA(0, "Static", "notices", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320,
                                200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_TRUE(main_);
        // The plain window plays the main frame. The occupation and victory-label notices stay
        // away unless this frame is registered and the program counts as active, so the lines here
        // set up both.
        SetChildWindowFrame(main_, nullptr);
        SetActiveWindow(main_);
        // Also undoes the inactive state that VictoryLabelNotice leaves behind.
        OnActivateApp(true);
    }

    void TearDown() override
    {
        DestroyWindow(main_);
        ResetChildWindowManager();
        FreePartyIcons();
        FreeMapGraphics();
        FreeGameData();
        SetProgramFolder(savedFolder_);
        // Repeated here because a failed ASSERT leaves OccupationNotice before its own reset, and
        // the missing bitmap id would then reach later tests.
        SetOccupationBitmapId(0);
        SetModalDialogHook(nullptr);
        SetMessageBoxHook(nullptr);
    }

    // Party slot 3 of Blue: weapon 66, its name and its cargo count.
    static unsigned MakeParty(const char* name, uint8_t cargoCount)
    {
        Party& party = GetPartyTable()[3];
        // The slot is used again by each call, so it is cleared first and nothing of an earlier
        // party stays in it.
        ClearParty(&party);
        std::strcpy(party.name, name);
        party.weapon = 66;
        party.machines = 6;
        party.x = 10;
        party.y = 12;
        party.cargoCount = cargoCount;
        return 3;
    }

    // Despite the name, any kind may be passed; OccupationNotice uses kind 5 for terrain that
    // cannot be occupied. A null name leaves the name and its flag as ClearBuilding set them.
    static Building City(uint8_t kind, const char* name)
    {
        Building b;
        ClearBuilding(&b);
        b.kind = kind;
        b.owner = 2;
        b.x = 8;
        b.y = 9;
        if (name) {
            std::strcpy(b.name, name);
            b.named = 1;
        }
        return b;
    }

    HWND main_ = nullptr;
    char savedFolder_[MAX_PATH] = "";
};

TEST_F(NoticesTest, EachNoticeClosesOnItsTimer)
{
    const bool occupationArt = HaveBitmap(kOccupationBitmap);
    const unsigned party = MakeParty("Eagle", 0);
    const Building city = City(kBuildingCity, nullptr);
    Label& label = GetLabelTable()[12];
    ClearLabel(&label);
    label.owner = 2;
    label.broken = 1;
    label.target = 5;
    std::strcpy(label.name, "Harbour");
    std::strcpy(label.comment, "hold it");

    struct Case {
        const char* name;
        WPARAM timer;
        int expected;
        // One signature for all four notices lets the loop treat them alike; each lambda captures
        // nothing, so it converts to this plain pointer, and it ignores the arguments its notice
        // has no use for.
        int (*show)(HWND owner, unsigned party, const Building* city);
    };
    const Case cases[] = {
        {"FallDialogBox", kFallTimerId, 1,
         [](HWND owner, unsigned p, const Building*) { return ShowFallDialog(owner, p, 1); }},
        {"RuinDialogBox", kRuinTimerId, 0,
         [](HWND owner, unsigned, const Building*) {
             // Its result is not looked at here; the 0 returned below only matches the expected
             // value in the table.
             ShowRuinDialog(owner, 2);
             return 0;
         }},
        {"OccupayionDialogBox", kOccupationTimerId, 1,
         [](HWND owner, unsigned, const Building* b) { return ShowOccupationDialog(owner, b, 7); }},
        {"#10004", kVictoryLabelTimerId, 1,
         [](HWND owner, unsigned, const Building*) { return ShowVictoryLabelBroken(owner, 12); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gSeenNotices.clear();
        gNoticeBoxes.clear();
        gNoticeAction.message = WM_TIMER;
        gNoticeAction.wParam = c.timer;
        // Without the bitmap the occupation notice still reaches the hook, hence one seen notice
        // in both cases, but it returns 0 and raises one box beginning with "TESTBMP2".
        const bool missingPicture =
            std::strcmp(c.name, "OccupayionDialogBox") == 0 && !occupationArt;
        EXPECT_EQ(c.show(main_, party, &city), missingPicture ? 0 : c.expected);
        ASSERT_EQ(gSeenNotices.size(), 1u);
        EXPECT_EQ(gSeenNotices[0].name, c.name);
        if (missingPicture) {
            ASSERT_EQ(gNoticeBoxes.size(), 1u);
            EXPECT_EQ(gNoticeBoxes[0].rfind("TESTBMP2", 0), 0u) << gNoticeBoxes[0];
        } else {
            EXPECT_TRUE(gNoticeBoxes.empty());
        }
    }
}

TEST_F(NoticesTest, CrashNoticeNamesThePartyAndItsCargo)
{
    gNoticeControls = {IDC_NOTICE_PARTY_NAME, IDC_NOTICE_CARGO_LINE};
    gNoticeAction.message = WM_COMMAND;
    gNoticeAction.wParam = IDC_NOTICE_OK;
    struct Case {
        uint8_t cargo;
        const char* line;
    };
    // With cargo count 0 the cargo line must be empty; with 2 it must say that the party was
    // carrying something.
    for (const Case& c : {Case{0, ""}, Case{2, "輸送中でした。"}}) {
        gSeenNotices.clear();
        gNoticeAction.shot = c.cargo ? "crash-notice.bmp" : nullptr;
        EXPECT_EQ(ShowFallDialog(main_, MakeParty("Falcon", c.cargo), 0), 1);
        ASSERT_EQ(gSeenNotices.size(), 1u);
        EXPECT_EQ(gSeenNotices[0].texts[0], "Falcon");
        EXPECT_EQ(gSeenNotices[0].texts[1], std::string(c.line));
    }
}

TEST_F(NoticesTest, RuinNoticeSaysWhoAndClosesOnEscape)
{
    gNoticeControls = {IDC_NOTICE_RUIN_TEXT};
    gNoticeAction.message = WM_KEYDOWN;
    gNoticeAction.wParam = VK_ESCAPE;
    gNoticeAction.shot = "ruin-notice.bmp";
    // Nation 3 is the table's entry 2, so the text must begin with "Green".
    ShowRuinDialog(main_, 3);
    ASSERT_EQ(gSeenNotices.size(), 1u);
    EXPECT_EQ(gSeenNotices[0].texts[0], std::string("Greenは、滅亡しました。"));
}

TEST_F(NoticesTest, OccupationNotice)
{
    // The cells of the strip by building kind; none for other kinds.
    struct Cell {
        unsigned kind;
        bool found;
        LONG x, y;
    };
    // Cells lie 208 pixels apart across and 112 down. Kinds 12 to 14 fill the top row, so 14
    // starts at (14 - 12) * 208 = 416; kinds 10 and 11 fill the second row at y = 112.
    for (const Cell& c : {Cell{10, true, 0, 112}, Cell{11, true, 208, 112}, Cell{12, true, 0, 0},
                          Cell{13, true, 208, 0}, Cell{14, true, 416, 0}, Cell{9, false, 0, 0},
                          Cell{15, false, 0, 0}, Cell{255, false, 0, 0}}) {
        // No cell has a negative corner, so a call that reports success without filling the point
        // cannot pass.
        POINT p = {-1, -1};
        EXPECT_EQ(GetOccupationCell(c.kind, &p), c.found) << c.kind;
        if (c.found) {
            EXPECT_TRUE(p.x == c.x && p.y == c.y) << c.kind << ": " << p.x << "," << p.y;
        }
    }

    // A kind that cannot be occupied: the box of string IDS_CANNOT_OCCUPY, no notice up.
    Building field = City(5, nullptr);
    // Should a notice come up after all, this timer message would close it.
    gNoticeAction.message = WM_TIMER;
    gNoticeAction.wParam = kOccupationTimerId;
    EXPECT_EQ(ShowOccupationDialog(main_, &field, 3), 0);
    ASSERT_EQ(gNoticeBoxes.size(), 1u);
    EXPECT_EQ(gNoticeBoxes[0].rfind(std::string("その地形は占領できません。"), 0), 0u);

    // A missing picture: the warning, and the notice ends with 0.
    gNoticeBoxes.clear();
    // Stands for an id with no bitmap behind it, so the load fails even in a build that has the
    // real picture.
    SetOccupationBitmapId(1);
    Building city = City(kBuildingCity, "Port Azur");
    EXPECT_EQ(ShowOccupationDialog(main_, &city, 3), 0);
    ASSERT_EQ(gNoticeBoxes.size(), 1u);
    EXPECT_EQ(gNoticeBoxes[0].rfind("TESTBMP2" + std::string("ファイルを読み込めません。"), 0), 0u)
        << gNoticeBoxes[0];
    SetOccupationBitmapId(0);
    // The rest needs the real picture; without it every way out would give 0.
    if (!HaveBitmap(kOccupationBitmap))
        return;

    // The ways out: a left click and OK give 1, Cancel, IDC_NOTICE_CLOSE and Esc 0.
    struct Way {
        UINT message;
        WPARAM wParam;
        int result;
    };
    for (const Way& w : {Way{WM_LBUTTONDOWN, MK_LBUTTON, 1}, Way{WM_COMMAND, IDC_NOTICE_OK, 1},
                         Way{WM_COMMAND, IDC_NOTICE_CANCEL, 0},
                         Way{WM_COMMAND, IDC_NOTICE_CLOSE, 0}, Way{WM_KEYDOWN, VK_ESCAPE, 0}}) {
        gSeenNotices.clear();
        // Replacing the whole action also clears the screenshot name and lParam of the previous
        // one.
        gNoticeAction = NoticeAction{w.message, w.wParam, 0, nullptr};
        EXPECT_EQ(ShowOccupationDialog(main_, &city, 3), w.result) << w.message << " " << w.wParam;
        ASSERT_EQ(gSeenNotices.size(), 1u);
        // Only a lower bound is checked here, while the victory-label notice must have its exact
        // client size.
        EXPECT_GE(gSeenNotices[0].client.cx, kOccupationClientWidth);
        EXPECT_GE(gSeenNotices[0].client.cy, 150) << "room for both lines";
    }
    gNoticeAction = NoticeAction{WM_TIMER, kOccupationTimerId, 0, "occupation-notice.bmp"};
    EXPECT_EQ(ShowOccupationDialog(main_, &city, 3), 1);

    // Another application active: no notice.
    gSeenNotices.clear();
    SetChildWindowFrame(nullptr, nullptr);
    EXPECT_EQ(ShowOccupationDialog(main_, &city, 3), 0);
    EXPECT_TRUE(gSeenNotices.empty());
}

TEST_F(NoticesTest, VictoryLabelNotice)
{
    Label& label = GetLabelTable()[0];
    ClearLabel(&label);
    label.owner = 1;
    label.broken = 1;
    label.target = 4;
    label.x = 20;
    label.y = 21;
    std::strcpy(label.name, "Eagle");
    std::strcpy(label.weaponName, "F-2");
    std::strcpy(label.comment, "keep flying");

    gNoticeAction = NoticeAction{WM_COMMAND, IDOK, 0, "victory-label-notice.bmp"};
    EXPECT_EQ(ShowVictoryLabelBroken(main_, 0), 1);
    ASSERT_EQ(gSeenNotices.size(), 1u);
    EXPECT_EQ(gSeenNotices[0].client.cx, kVictoryNoticeWidth);
    EXPECT_EQ(gSeenNotices[0].client.cy, kVictoryNoticeHeight);
    gNoticeAction = NoticeAction{WM_KEYDOWN, VK_ESCAPE, 0, nullptr};
    EXPECT_EQ(ShowVictoryLabelBroken(main_, 0), 0);

    // The main frame not the active window: 1 without a notice; the program
    // not active either way gives no notice.
    gSeenNotices.clear();
    SetChildWindowFrame(nullptr, nullptr);
    EXPECT_EQ(ShowVictoryLabelBroken(main_, 0), 1);
    EXPECT_TRUE(gSeenNotices.empty());
    // The frame is registered again so that the next call differs from a normal one in the
    // program's active state alone. The results differ too: 1 with no frame, 0 with the program
    // inactive.
    SetChildWindowFrame(main_, nullptr);
    OnActivateApp(false);
    EXPECT_EQ(ShowVictoryLabelBroken(main_, 0), 0);
    EXPECT_TRUE(gSeenNotices.empty());
    EXPECT_EQ(ShowVictoryLabelBroken(main_, kLabelCount), 0) << "a slot outside the table";
}

// The notice shows the label's card as the label window draws it: the card
// picture and DrawLabelCard's texts over it, for a party label (icon, names,
// slot number, rank letter and progress boxes) and a hex label (icon, name,
// vision, income, position), live and broken. Its comment is cut after 20
// bytes without splitting a double-byte character (the card's own rule).
TEST_F(NoticesTest, VictoryLabelNoticeShowsTheLabelWindowsCard)
{
    LoadTerrainIconSheet();
    GetPartyTable()[4].weapon = 66;
    // "a" and ten double-byte characters: 21 bytes, the tenth character
    // stands across the 20th byte.
    const char comment[] = "aあいうえおかきくけこ";
    struct Case {
        const char* what;
        uint8_t isHexLabel, broken;
    };
    for (const Case& c : {Case{"party label, live", 0, 0}, Case{"party label, broken", 0, 1},
                          Case{"hex label, live", 1, 0}, Case{"hex label, broken", 1, 1}}) {
        SCOPED_TRACE(c.what);
        Label& label = GetLabelTable()[8];
        ClearLabel(&label);
        label.owner = 1;
        label.isHexLabel = c.isHexLabel;
        label.broken = c.broken;
        label.x = 20;
        label.y = 21;
        // The "a" and nine characters take 1 + 9 * 2 = 19 bytes. A tenth would need bytes 20 and
        // 21, so the cut must fall after 19 bytes, not 20.
        std::strcpy(label.comment, comment);
        if (c.isHexLabel) {
            label.target = 3; // building 3
            label.subject = kBuildingCity;
            label.vision = 3;
            label.income = 300;
            std::strcpy(label.name, "Port Azur");
        } else {
            label.target = 4; // Blue's party 4: slot number 4
            label.subject = 66;
            label.experience = 45;
            std::strcpy(label.name, "Eagle");
            std::strcpy(label.weaponName, "F-2");
        }
        gSeenNotices.clear();
        gNoticeAction = NoticeAction{WM_COMMAND, IDOK, 0,
                                     c.isHexLabel ? "victory-label-notice-hex.bmp"
                                                  : "victory-label-notice-party.bmp"};
        EXPECT_EQ(ShowVictoryLabelBroken(main_, 8), 1);
        ASSERT_EQ(gSeenNotices.size(), 1u);
        // Both sizes are asserted before the comparison, because the index into the copied pixels
        // below relies on them.
        ASSERT_EQ(gVictoryPicture.width, kVictoryNoticeWidth);
        ASSERT_EQ(gVictoryPicture.height, kVictoryNoticeHeight);

        // The same card drawn by the label window's routines on the
        // notice's background.
        DibImage sheet(kLabelCardSheet);
        ASSERT_FALSE(sheet.Empty());
        // Built with the notice's own palette, so that equal colours have equal indices and a byte
        // comparison is enough.
        DibImage card(nullptr, kVictoryNoticeWidth, kVictoryNoticeHeight, gVictoryPicture.colors);
        ASSERT_FALSE(card.Empty());
        FillRectOnDib(nullptr, &card, 0, 0, kVictoryNoticeWidth - 1, kVictoryNoticeHeight - 1,
                      RGB(223, 223, 223));
        // The last argument is 1 for a live label and 2 for a broken one; the card sits 8 pixels
        // in from the notice's left and top edges.
        DrawLabelCardPicture(nullptr, &card, &sheet, 8, 8, c.isHexLabel, c.broken + 1);
        DrawLabelCard(nullptr, &card, 8, 8, &label, c.broken + 1);
        // Counts unequal pixels across the card's width in rows top to bottom - 1; the margin
        // around the card is left out.
        auto differing = [&card](int top, int bottom) {
            int count = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = 8; x < 8 + kLabelCardWidth; ++x)
                    if (*card.DibPixelAddress(x, y) !=
                        gVictoryPicture.pixels[static_cast<size_t>(y * kVictoryNoticeWidth + x)])
                        ++count;
            return count;
        };
        EXPECT_EQ(differing(8, 8 + kLabelCardHeight), 0) << "the card";
        // The comment's band (y + 60, 14 pixels): "aあいうえおかきくけ" and no
        // half of "こ".
        EXPECT_EQ(differing(8 + 58, 8 + 78), 0) << "the comment";
        // The card holds more than its picture: the texts and the icon.
        DibImage bare(nullptr, kVictoryNoticeWidth, kVictoryNoticeHeight, gVictoryPicture.colors);
        // The same background and card picture without DrawLabelCard, so any difference from card
        // comes from what that call drew.
        FillRectOnDib(nullptr, &bare, 0, 0, kVictoryNoticeWidth - 1, kVictoryNoticeHeight - 1,
                      RGB(223, 223, 223));
        DrawLabelCardPicture(nullptr, &bare, &sheet, 8, 8, c.isHexLabel, c.broken + 1);
        int drawn = 0;
        for (int y = 8 + 6; y < 8 + 38; ++y) // the icon's rows
            for (int x = 8 + 8; x < 8 + 40; ++x)
                if (*bare.DibPixelAddress(x, y) != *card.DibPixelAddress(x, y))
                    ++drawn;
        EXPECT_GT(drawn, 0) << "no icon on the card";
    }
    FreeTerrainIconSheet();
}

TEST(LabelCardSheet, SourceCorners)
{
    struct Case {
        int inUse, kind;
        unsigned nation;
        LONG x, y;
    };
    // Cards are 192 by 80. The first value picks the column, and any but 0 or 1 gives (0, 0). Kind
    // 0 takes a row by nation, so nation 3 gives (3 - 1) * 80 = 160; kind 1 takes row 4 at 320,
    // and kinds 2 and 7 row 5 at 400, whatever the nation.
    for (const Case& c : {Case{0, 0, 1, 0, 0}, Case{0, 0, 3, 0, 160}, Case{1, 0, 4, 192, 240},
                          Case{1, 1, 2, 192, 320}, Case{0, 2, 2, 0, 400}, Case{1, 7, 1, 192, 400},
                          Case{2, 1, 2, 0, 0}, Case{-1, 0, 3, 0, 0}}) {
        const POINT p = GetLabelCardSource(c.inUse, c.kind, c.nation);
        EXPECT_TRUE(p.x == c.x && p.y == c.y)
            << c.inUse << "," << c.kind << "," << c.nation << ": " << p.x << "," << p.y;
    }
}

TEST_F(NoticesTest, LabelCardPictureCopiesOneCardKeyed)
{
    // Two columns of 192 and six rows of 80, the layout SourceCorners checks.
    DibImage sheet(nullptr, 384, 480, nullptr);
    DibImage picture(nullptr, 200, 100, nullptr);
    ASSERT_FALSE(sheet.Empty());
    ASSERT_FALSE(picture.Empty());
    // Each cell gets its own value from 1 to 12, so a copied pixel tells which cell it came from,
    // and none is the key value 0.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 384; ++x)
            *sheet.DibPixelAddress(x, y) = static_cast<uint8_t>(1 + (y / 80) * 2 + x / 192);
    *sheet.DibPixelAddress(192 + 5, 320 + 5) = 0; // key: left as it was
    // 200 lies outside the cells' values, so it marks every pixel the copy left alone.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            *picture.DibPixelAddress(x, y) = 200;
    DrawLabelCardPicture(nullptr, &picture, &sheet, 4, 6, 1, 1);
    // Row 4, column 1 of the sheet, the cell at (192, 320), holds 1 + 4 * 2 + 1 = 10.
    EXPECT_EQ(*picture.DibPixelAddress(4, 6), 1 + 4 * 2 + 1);
    // The card's last pixel: 4 + 192 - 1 = 195 across and 6 + 80 - 1 = 85 down.
    EXPECT_EQ(*picture.DibPixelAddress(195, 85), 1 + 4 * 2 + 1);
    EXPECT_EQ(*picture.DibPixelAddress(4 + 5, 6 + 5), 200);
    // One pixel left of the card, and below it one row under the card, must keep the old value:
    // the copy may not spill over.
    EXPECT_EQ(*picture.DibPixelAddress(3, 6), 200);
    EXPECT_EQ(*picture.DibPixelAddress(4, 86), 200);
}

} // namespace
