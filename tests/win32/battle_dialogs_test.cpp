// The battle prediction and battle result dialogs over a running game of the
// built-in map: the values and marks they paint for two real parties, the
// answers, the self-closing result animation, a battle without defender,
// and when they show nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "dialogs/battle_dialogs.h"
#include "display/dib_utils_win.h"
#include "display/game_palette.h"
#include "display/icons_win.h"
#include "display/map_graphics_win.h"
#include "frame/main_frame.h"
#include "frame/map_view.h"
#include "frame/message_pump.h"
#include "frame/win32_game_ui.h"
#include "model/builtin_tables.h"
#include "model/combat.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/phases.h"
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

std::vector<std::string> gBattleBoxes;
// Same parameters as MessageBoxA, so it can take its place as the hook. Null text or caption
// becomes an empty string first, since a std::string must not be built from a null pointer.
int CountBattleBox(HWND, const char* text, const char* caption, UINT)
{
    gBattleBoxes.push_back(std::string(text ? text : "") + "|" + (caption ? caption : ""));
    return IDOK;
}

// What the hook saw of the dialog, and how it answers.
struct HookRun {
    // Counts the prediction and result dialogs; the game conditions dialog at the start is
    // answered without being counted.
    int calls = 0;
    std::string name;
    // A shallow copy taken before the first tick. Its values stay readable after the dialog
    // closes, but its picture pointer must not be followed then.
    BattleDialogState seen = {};
    int answer = 0; // command id posted, 0 none
    UINT timer = 0; // timer id sent, 0 none
    int ticks = 0;  // WM_TIMERs sent with it
    const char* shot = nullptr;
    // Negative takes the shot before the ticks, n > 0 right after tick n. With 0 no shot is taken,
    // because neither condition in the hook matches it.
    int shotAfterTicks = -1;
    std::vector<int> marks[2]; // sides' marks after each tick
    std::vector<uint8_t> steps;
    std::vector<bool> visible; // the dialog on screen after each tick
    // In client coordinates of the dialog; all zero if the dialog has no such button.
    RECT okButton = {};
};
// The hook receives just the dialog and its name, so a test passes its orders and gets its
// findings through this global. It must be filled in before the dialog is shown.
HookRun gRun;

// Runs while the dialog is open: copies the opening state, then sends the ticks, then posts the
// answer. The order matters, as both ticks and answer can end the dialog.
void AnswerBattleDialog(HWND dialog, const char* name)
{
    if (std::strcmp(name, "#151") != 0 && std::strcmp(name, "#152") != 0) {
        // Posted rather than sent, so the command waits in the queue until messages are next
        // dispatched instead of closing the dialog inside the hook.
        PostMessageA(dialog, WM_COMMAND, IDOK, 0); // the game conditions at the start
        return;
    }
    ++gRun.calls;
    gRun.name = name;
    if (const BattleDialogState* s = GetBattleDialogState(dialog))
        gRun.seen = *s;
    if (HWND ok = GetDlgItem(dialog, IDC_BATTLE_OK)) {
        GetWindowRect(ok, &gRun.okButton);
        // A null source window means screen coordinates. The RECT is converted as its two corner
        // points, hence the count of 2.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&gRun.okButton), 2);
    }
    if (gRun.shot && gRun.shotAfterTicks < 0)
        SaveWindowShot(dialog, gRun.shot);
    for (int i = 0; i < gRun.ticks; ++i) {
        // SendMessage returns after the dialog has handled the tick, so the reads below see its
        // effect and the test need not wait for real time.
        SendMessageA(dialog, WM_TIMER, gRun.timer, 0);
        // Noted for each tick, while marks and steps are noted only if the dialog still has a
        // state. After the closing tick the lists can therefore differ in length.
        gRun.visible.push_back(IsWindowVisible(dialog) != FALSE);
        if (const BattleDialogState* s = GetBattleDialogState(dialog)) {
            gRun.marks[0].push_back(s->sides[0].marks);
            gRun.marks[1].push_back(s->sides[1].marks);
            gRun.steps.push_back(s->step);
        }
        if (gRun.shot && gRun.shotAfterTicks == i + 1) {
            SaveWindowShot(dialog, gRun.shot);
        }
    }
    if (gRun.answer)
        PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(gRun.answer), 0);
}

// 0x00RRGGBB-free comparison: the colour of a palette index of the picture.
COLORREF PictureColor(const BattleDialogState& s, int x, int y)
{
    // The pixel holds a palette index, which the picture's own colour table turns into a colour.
    // Without a picture or address the result is CLR_INVALID, which equals no RGB() value, so a
    // comparison with a real colour fails.
    const uint8_t* p = s.picture ? s.picture->DibPixelAddress(x, y) : nullptr;
    if (!p)
        return CLR_INVALID;
    RGBQUAD c = {};
    s.picture->DibGetColors(*p, 1, &c);
    return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

// Gives each test a running game with two parties in its tables: an attacker of nation 1 with ten
// machines and a defender of nation 2 with three. The small defender makes it visible when icons
// or marks are limited by the machines.
class BattleDialogsTest : public program_test::RunningGameFixture {
protected:
    BattleDialogsTest() : RunningGameFixture("battle") {}

    void SetUp() override
    {
        gBattleBoxes.clear();
        // The globals outlive a test, so whatever the previous one ordered or recorded is dropped
        // here.
        gRun = HookRun();
        SetMessageBoxHook(CountBattleBox);
        // Must be set before the base SetUp: starting the game opens the conditions dialog, which
        // this hook answers.
        SetModalDialogHook(AnswerBattleDialog);
        // A fatal assertion leaves just the function it stands in. The wrapper makes SetUp stop
        // too, instead of placing parties in a game that did not start.
        ASSERT_NO_FATAL_FAILURE(RunningGameFixture::SetUp());
        ClearDelegateFlag();
        // The dialogs are skipped when the program is not in front, so without this the tests
        // would find no dialog to look at.
        ASSERT_NO_FATAL_FAILURE(ActivateFrame());
        attacker_ = NewParty(1, 4, 66, 10, "Lancer One");
        defender_ = NewParty(2, 20, 66, 3, "Harbour Guard 16");
        ASSERT_NE(attacker_, 255u);
        ASSERT_NE(defender_, 255u);
    }

    void TearDown() override
    {
        ClearDelegateFlag();
        // A global switch that the first test turns on; left at 1 it would change the calculations
        // of later tests.
        gIgnoreAttackRange = 0;
        RunningGameFixture::TearDown();
    }

    // A new party of the nation on the first free land hex without building
    // from the given row on; its id, 255 when there is none.
    static unsigned NewParty(unsigned nation, int fromRow, uint8_t weapon, uint8_t machines,
                             const char* name)
    {
        // Nations count from 1 and own consecutive blocks of the party table: nation 1 starts at
        // id 0, nation 2 at kPartiesPerNation.
        const unsigned first = (nation - 1) * kPartiesPerNation;
        unsigned id = first;
        // A slot is free when its weapon is kNone8. If the whole block is taken, id ends one past
        // it and the function gives up with 255.
        while (id < first + kPartiesPerNation && GetPartyTable()[id].weapon != kNone8)
            ++id;
        if (id == first + kPartiesPerNation)
            return 255;
        for (int row = fromRow; row < kMapSize; ++row)
            for (int column = 2; column < kMapSize; ++column) {
                MapHex* hex = GetMapHex(column, row);
                // A hex that already holds a party is refused, so the second call cannot land on
                // the first party's hex even if the searches overlap.
                if (hex->owner != 0 || hex->party != kNone8 || hex->terrain == 0 ||
                    hex->terrain == 8 || hex->terrain == 9)
                    continue;
                Party& p = GetPartyTable()[id];
                ClearParty(&p);
                // Copies no terminator. "Harbour Guard 16" is 16 characters long, and a longer
                // name would be cut at the field's size.
                std::memcpy(p.name, name, std::min<size_t>(std::strlen(name), sizeof p.name));
                p.weapon = weapon;
                p.machines = machines;
                p.x = static_cast<uint8_t>(column);
                p.y = static_cast<uint8_t>(row);
                p.fuel = 30;
                p.morale = 30;
                p.ammunition = 12;
                // Party and map point at each other: p.x and p.y name the hex, and the hex names
                // the party. Both must be written together.
                hex->party = static_cast<uint8_t>(id);
                hex->visibility = 0xFF;
                return id;
            }
        return 255;
    }

    // Builds a finished battle without calculating one. Attack and defence are fixed and differ
    // between the sides (48 and 7 against 21 and 16), so a swapped side shows up. A side's kills
    // are the other side's losses, and 255 as defender means there is none.
    BattleRecord Record(uint16_t attackerKills, uint16_t defenderKills, unsigned defender)
    {
        BattleRecord r = {};
        r.attacker = static_cast<uint8_t>(attacker_);
        r.defender = static_cast<uint8_t>(defender);
        r.attackerResult.actualAttack = 48;
        r.attackerResult.defence = 7;
        r.attackerResult.actualKills = attackerKills;
        r.defenderResult.actualAttack = 21;
        r.defenderResult.defence = 16;
        r.defenderResult.actualKills = defenderKills;
        return r;
    }

    unsigned attacker_ = 255;
    unsigned defender_ = 255;
};

TEST_F(BattleDialogsTest, PredictionPaintsTheCalculatedValuesOfBothParties)
{
    // The searches for a hex start at rows 4 and 20, so the parties need not stand close to each
    // other. The switch is set before CalcBattle for that reason.
    gIgnoreAttackRange = 1;
    BattleResult ra = {};
    BattleResult rd = {};
    ASSERT_EQ(CalcBattle(0, attacker_, defender_, &ra, &rd, 0), 1);
    gRun.answer = IDC_BATTLE_OK;
    gRun.shot = "battle-prediction.bmp";
    EXPECT_EQ(ShowTempBattle(GetMapWindow(), attacker_, defender_, &ra, &rd), 1);
    ASSERT_EQ(gRun.calls, 1);
    EXPECT_EQ(gRun.name, "#151");
    const BattleDialogState& s = gRun.seen;
    EXPECT_EQ(s.kind, kBattlePrediction);
    EXPECT_EQ(s.record.attacker, attacker_);
    EXPECT_EQ(s.record.defender, defender_);
    // Compares the whole structures, so fields the dialog does not paint must arrive unchanged as
    // well.
    EXPECT_EQ(std::memcmp(&s.record.attackerResult, &ra, sizeof ra), 0);
    EXPECT_EQ(std::memcmp(&s.record.defenderResult, &rd, sizeof rd), 0);
    // atoi skips leading blanks, so this checks the number and not how the text is padded.
    EXPECT_EQ(std::atoi(s.sides[0].attack), ra.expectedAttack);
    EXPECT_EQ(std::atoi(s.sides[0].defence), ra.defence);
    EXPECT_EQ(std::atoi(s.sides[1].attack), rd.expectedAttack);
    EXPECT_EQ(std::atoi(s.sides[1].defence), rd.defence);
    EXPECT_EQ(s.sides[0].icons, 10);
    EXPECT_EQ(s.sides[1].icons, 3);
    // The marks on a side are its expected losses, taken from the opponent's kills and limited by
    // its machines: here at most 10 for the attacker and 3 for the defender.
    EXPECT_EQ(s.sides[0].marks, std::min<int>(10, rd.expectedKills));
    EXPECT_EQ(s.sides[1].marks, std::min<int>(3, ra.expectedKills)); // three machines
}

TEST_F(BattleDialogsTest, PredictionAnswers)
{
    BattleResult ra = {};
    BattleResult rd = {};
    struct Case {
        // 0 makes the hook post nothing, so the dialog has to end through its timer.
        int command;
        bool delegated;
        int expected;
    } cases[] = {
        {IDC_BATTLE_OK, false, 1},
        {IDC_BATTLE_CANCEL, false, 0},
        {IDCANCEL, false, 0},
        {0, true, 1}, // the delegate's timer confirms
    };
    for (const Case& c : cases) {
        gRun = HookRun();
        gRun.answer = c.command;
        if (c.delegated) {
            // This flips the flag, so it must be off beforehand. The clear at the end of each
            // pass, and the one in SetUp, see to that.
            ToggleDelegateFlag();
            gRun.timer = kBattlePredictionTimer;
            gRun.ticks = 1;
        }
        EXPECT_EQ(ShowTempBattle(GetMapWindow(), attacker_, defender_, &ra, &rd), c.expected)
            << c.command;
        // Needed beside the return value: ShowTempBattle also returns 1 when it shows no dialog at
        // all.
        EXPECT_EQ(gRun.calls, 1);
        ClearDelegateFlag();
    }
}

TEST_F(BattleDialogsTest, PredictionPaintsTheLayoutIntoItsPicture)
{
    BattleResult ra = {};
    BattleResult rd = {};
    ra.expectedAttack = 40;
    ra.expectedKills = 2;
    rd.expectedKills = 14; // more than ten: ten marks
    gRun.answer = IDC_BATTLE_OK;
    ASSERT_EQ(ShowTempBattle(GetMapWindow(), attacker_, defender_, &ra, &rd), 1);
    const BattleDialogState& s = gRun.seen;
    EXPECT_EQ(s.sides[0].marks, 10);
    EXPECT_EQ(s.sides[1].marks, 2);
    ASSERT_NE(s.picture, nullptr);
    // The picture is gone with the dialog; the state copy kept the pointers,
    // so the layout is checked by painting a picture of our own.
    DibImage picture(GetMapWindow(), kBattlePictureWidth, kBattlePictureHeight,
                     reinterpret_cast<const RGBQUAD*>(gGameColorTable));
    // Loaded separately because the marks are checked against its pixels further down.
    DibImage backdrop(kBattlePredictionBackdrop);
    PaintTempBattle(GetMapWindow(), &picture, &backdrop, &s.record, 1);
    // A copy of the seen state whose dead picture pointer is replaced by the picture just painted,
    // so that PictureColor can read from it.
    BattleDialogState view = s;
    view.picture = &picture;
    // Background grey, machines boxes white inside and black-framed.
    const COLORREF grey = PictureColor(view, 2, 2);
    // Accepts 179 to 203, since the palette need not hold exactly this grey.
    EXPECT_NEAR(GetRValue(grey), 191, 12);
    // The attacker's box has its corner at (14, 117), on the black frame; one pixel further right
    // is inside. The defender's box starts at x 249, so 250 is inside too.
    EXPECT_EQ(PictureColor(view, 14, 117), RGB(0, 0, 0));
    EXPECT_EQ(PictureColor(view, 15, 160), RGB(255, 255, 255));
    EXPECT_EQ(PictureColor(view, 250, 160), RGB(255, 255, 255));
    // The attacker's first icon at (22, 120): drawn when the sheet is loaded.
    if (gPartyIconSheet && !gPartyIconSheet->Empty()) {
        // An icon may contain white itself, so one pixel of another colour is enough to show that
        // it was drawn.
        int drawn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                drawn += PictureColor(view, 22 + x, 120 + y) != RGB(255, 255, 255) ? 1 : 0;
        EXPECT_GT(drawn, 0);
        // The defender has three machines and two marks: the fourth cell
        // stays white.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(PictureColor(view, 249 + 8 + 3 * 33 + x, 120 + y), RGB(255, 255, 255));
    }
    // Loss marks: the backdrop's top-left 16 x 16 over the first cells.
    if (!backdrop.Empty()) {
        // Cells run in two rows of five, 33 pixels apart across and 23 down. Cell 7 is column 2 of
        // row 1: x = 22 + 66 = 88, y = 120 + 23 = 143.
        for (int cell = 0; cell < 10; ++cell) {
            const int x0 = 14 + 8 + (cell % 5) * 33;
            const int y0 = 117 + 3 + (cell / 5) * 23;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const uint8_t mark = *backdrop.DibPixelAddress(x, y);
                    // Index 0 in the mark is see-through: the icon below remains there, so those
                    // pixels are not compared.
                    if (mark) {
                        ASSERT_EQ(*picture.DibPixelAddress(x0 + x, y0 + y), mark) << cell;
                    }
                }
        }
    }
}

TEST_F(BattleDialogsTest, ResultClosesAfterThirteenTicksWithGrowingMarks)
{
    // The attacker's ten machines face 12 kills and the defender's three face 7, so both sides
    // reach their limit of marks during the ticks.
    const BattleRecord record = Record(7, 12, defender_);
    gRun.timer = kBattleResultTimer;
    gRun.ticks = 13;
    gRun.shot = "battle-result.bmp";
    gRun.shotAfterTicks = 6;
    EXPECT_EQ(ShowBattleResult(frame_, &record), 1);
    ASSERT_EQ(gRun.calls, 1);
    EXPECT_EQ(gRun.name, "#152");
    // Twelve ticks leave the dialog open, the thirteenth ends it; marks of
    // tick t are those of step t: min(10, kills, t - 1).
    std::vector<bool> open(13, true);
    // Index 12 is the thirteenth tick, the one that ends the dialog.
    open[12] = false;
    EXPECT_EQ(gRun.visible, open);
    // At least 12, not exactly 13: whether the closing tick still leaves a state to read is not
    // part of the test.
    ASSERT_GE(gRun.marks[0].size(), 12u);
    for (int t = 1; t <= 12; ++t) {
        const int step = std::min(t, 11); // step 12's tick only slows the timer
        // Tick 5 leaves 4 marks on the attacker, while the defender stopped at 3. From tick 11 on
        // the attacker has all 10.
        EXPECT_EQ(gRun.marks[0][t - 1], std::min({10, 12, step - 1})) << t;
        EXPECT_EQ(gRun.marks[1][t - 1], std::min({3, 7, step - 1})) << t; // three machines
        // The step is raised after the tick's painting: it opens at 1, is 2 after the first tick
        // and 13 after the twelfth.
        EXPECT_EQ(gRun.steps[t - 1], t + 1);
    }
    EXPECT_EQ(gRun.seen.kind, kBattleOutcome);
    // The opening state, copied before any tick, therefore has no marks yet.
    EXPECT_EQ(gRun.seen.step, 1);
    EXPECT_EQ(gRun.seen.sides[0].marks, 0);
    EXPECT_EQ(std::atoi(gRun.seen.sides[0].attack), 48);
    EXPECT_EQ(std::atoi(gRun.seen.sides[1].defence), 16);
    // The OK button sits at the horizontal centre, 80 pixels above the bottom.
    const int width = gRun.okButton.right - gRun.okButton.left;
    EXPECT_EQ(gRun.okButton.left, (kBattlePictureWidth - width) / 2);
    EXPECT_EQ(gRun.okButton.top, kBattlePictureHeight - kBattleResultButtonRise);
}

TEST_F(BattleDialogsTest, ResultOkClosesAtOnce)
{
    const BattleRecord record = Record(1, 1, defender_);
    gRun.answer = IDC_BATTLE_OK;
    EXPECT_EQ(ShowBattleResult(frame_, &record), 1);
    // Shows that the dialog did open, since ShowBattleResult also returns 1 while the program is
    // inactive.
    EXPECT_EQ(gRun.calls, 1);
}

TEST_F(BattleDialogsTest, BattleWithoutDefenderShowsAnEmptyDefenderSide)
{
    const BattleRecord record = Record(0, 0, 255);
    gRun.answer = IDC_BATTLE_OK;
    gRun.shot = "battle-result-no-defender.bmp";
    ASSERT_EQ(ShowBattleResult(frame_, &record), 1);
    const BattleDialogState& s = gRun.seen;
    EXPECT_FALSE(s.sides[1].present);
    // The absent side gets blanks, not a zero that could be read as a value.
    EXPECT_STREQ(s.sides[1].attack, "   ");
    EXPECT_STREQ(s.sides[1].defence, "   ");
    EXPECT_EQ(s.sides[1].icons, 0);
    DibImage picture(frame_, kBattlePictureWidth, kBattlePictureHeight,
                     reinterpret_cast<const RGBQUAD*>(gGameColorTable));
    // Step 11 is the one at which ten marks would be reached. A null backdrop is passed along, as
    // a battle without kills has no marks to take from it.
    PaintBattleResult(frame_, &picture, nullptr, &s.record, 11);
    BattleDialogState view = s;
    view.picture = &picture;
    // The defender's machines box is grey and empty.
    const COLORREF fill = PictureColor(view, 250, 118);
    for (int y = 118; y < 162; y += 3)
        for (int x = 250; x < 416; x += 3)
            ASSERT_EQ(PictureColor(view, x, y), fill) << x << "," << y;
    EXPECT_NEAR(GetRValue(fill), 127, 12);
}

TEST_F(BattleDialogsTest, NothingIsShownWhenTheProgramIsNotInFront)
{
    BattleResult ra = {};
    BattleResult rd = {};
    const BattleRecord record = Record(1, 1, defender_);
    OnActivateApp(false);
    EXPECT_EQ(ShowTempBattle(GetMapWindow(), attacker_, defender_, &ra, &rd), 1);
    EXPECT_EQ(ShowBattleResult(frame_, &record), 1);
    // Active again before the second half, so that there the foreign window alone is what keeps
    // the dialogs away.
    OnActivateApp(true);
    EXPECT_EQ(gRun.calls, 0);
    // Another program's window active (a window outside the main frame).
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    SetActiveWindow(other);
    // Checks the precondition: if the window did not become active, the calls below would open
    // real dialogs.
    ASSERT_FALSE(IsActiveWindowOurs());
    EXPECT_EQ(ShowTempBattle(GetMapWindow(), attacker_, defender_, &ra, &rd), 1);
    // Here the result dialog returns 0, while for the inactive program above it returned 1; the
    // prediction returns 1 in both cases.
    EXPECT_EQ(ShowBattleResult(frame_, &record), 0);
    EXPECT_EQ(gRun.calls, 0);
    DestroyWindow(other);
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    // TRUE for WM_INITDIALOG lets Windows set the focus, FALSE leaves everything else to default
    // handling. The controls thus show just what the test puts there.
    return message == WM_INITDIALOG;
}

// The English form's static controls take the prediction: machines, names,
// weapons and the expected attack and defence of each side.
TEST_F(BattleDialogsTest, TemplateWithStaticsShowsThePredictionInItsControls)
{
    // A modeless dialog, so the test goes on at once and has to destroy it itself at the end.
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), "TEMPBATTLEDIALOGBOX", frame_,
                                     PlainDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    BattleRecord record = Record(0, 0, defender_);
    // Record leaves the expected values at 0, and a prediction shows those. The defender's 7
    // differs from its actual attack of 21, so using the wrong field would be noticed.
    record.attackerResult.expectedAttack = 48;
    record.defenderResult.expectedAttack = 7;
    FillTempBattleControls(dialog, &record);
    auto text = [dialog](int id) {
        char buffer[64] = {};
        GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
        return std::string(buffer);
    };
    // strnlen stops at the field's end, as a name filling the whole field need not have a
    // terminator.
    const std::string weapon(GetWeaponTable()[66].name,
                             strnlen(GetWeaponTable()[66].name, sizeof GetWeaponTable()[66].name));
    // The record holds no machine counts; these come from the party table as the fixture filled
    // it.
    EXPECT_EQ(text(IDC_TEMP_BATTLE_ATTACKER_MACHINES), "10");
    EXPECT_EQ(text(IDC_TEMP_BATTLE_DEFENDER_MACHINES), "3");
    EXPECT_EQ(text(IDC_TEMP_BATTLE_ATTACKER_PARTY), "Lancer One");
    EXPECT_EQ(text(IDC_TEMP_BATTLE_DEFENDER_PARTY), "Harbour Guard 16");
    EXPECT_EQ(text(IDC_TEMP_BATTLE_ATTACKER_WEAPON), weapon);
    EXPECT_EQ(text(IDC_TEMP_BATTLE_DEFENDER_WEAPON), weapon);
    // The side's own result goes first and the opponent's second; for the defender they are
    // swapped.
    const BattleSideReport sides[2] = {
        MakeBattleSideReport(kBattlePrediction, true, record.attackerResult, record.defenderResult,
                             10, 1),
        MakeBattleSideReport(kBattlePrediction, true, record.defenderResult, record.attackerResult,
                             3, 1)};
    EXPECT_EQ(text(IDC_TEMP_BATTLE_ATTACKER_ATTACK), sides[0].attack);
    EXPECT_EQ(text(IDC_TEMP_BATTLE_ATTACKER_DEFENCE), sides[0].defence);
    EXPECT_EQ(text(IDC_TEMP_BATTLE_DEFENDER_ATTACK), sides[1].attack);
    EXPECT_EQ(text(IDC_TEMP_BATTLE_DEFENDER_DEFENCE), sides[1].defence);
    // Fixed numbers as well, so that the comparison does not rest on MakeBattleSideReport agreeing
    // with itself.
    EXPECT_EQ(std::atoi(sides[0].attack), 48);
    EXPECT_EQ(std::atoi(sides[1].defence), 16);
    // Without a record the controls keep what they show.
    FillTempBattleControls(dialog, nullptr);
    EXPECT_EQ(text(IDC_TEMP_BATTLE_ATTACKER_PARTY), "Lancer One");
    DestroyWindow(dialog);
}

} // namespace
