// The battle scene over a running game of the built-in map, driven by the
// messages its timer and a person's click send: the state sequence, the fire
// and bomb sounds, the counts of icons, figures, explosions and marks, a ship
// and a battle without defender, pixels of the composed picture, and the
// test dialog that borrows two parties' weapon bytes. Time is virtual, so no
// explosion waits.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "common/time_source.h"
#include "dialogs/battle_scene.h"
#include "display/battle_scene_layout.h"
#include "display/dib_utils_win.h"
#include "display/game_palette.h"
#include "display/icon_cells.h"
#include "display/icons_win.h"
#include "display/map_graphics_win.h"
#include "frame/main_frame.h"
#include "frame/message_pump.h"
#include "frame/win32_game_ui.h"
#include "media/media.h"
#include "model/attack.h"
#include "model/builtin_tables.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/phases.h"
#include "model/settings.h"
#include "tests/support/window_shot.h"
#include "tests/win32/program_test_support.h"
#include "tests/win32/running_game_fixture.h"
#include "think/area_analysis.h"
#include "think/game_rules.h"
#include "window/child_windows.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"

namespace {

using program_test::SaveWindowShot;

using program_test::DistProgramFolder;

std::vector<std::string> gSceneBoxes;
// Answers IDOK and keeps "text|caption", so a test can require that no box appeared. Null pointers
// are read as empty strings.
int CountSceneBox(HWND, const char* text, const char* caption, UINT)
{
    gSceneBoxes.push_back(std::string(text ? text : "") + "|" + (caption ? caption : ""));
    return IDOK;
}

// The composed picture's palette indexes, top row first.
struct PictureCopy {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    // Does no range check: x and y must lie inside the picture, and an empty copy has no valid
    // position.
    uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// Copies the pixels because the scene's picture does not outlive the scene. A null or empty
// picture gives a copy of width 0, which tests check before reading pixels.
PictureCopy CopyPicture(DibImage* picture)
{
    PictureCopy copy;
    if (!picture || picture->Empty())
        return copy;
    copy.width = picture->DibGetWidth();
    copy.height = picture->DibGetHeight();
    // Row by row from the top, the order that At expects when it computes y * width + x.
    for (int y = 0; y < copy.height; ++y)
        for (int x = 0; x < copy.width; ++x)
            copy.pixels.push_back(*picture->DibPixelAddress(x, y));
    return copy;
}

// What the hook saw of the scene and how it drives it.
struct SceneRun {
    int calls = 0;
    // Three ticks take a scene through its whole life: the first fires, the second plays the hits
    // and shows the result, the third closes it.
    int ticks = 3;       // WM_TIMER id 1 sent after the first paint
    // The click takes the place of tick n. With 1 it comes after the first paint but before any
    // tick, with 2 after one tick; -1 never clicks.
    int clickAfter = -1; // a click after that many ticks (0: before the first paint)
    std::string shot;    // screenshot name prefix, empty for none
    // One entry per RecordState call, starting before the first paint; -1 where the dialog had no
    // state.
    std::vector<int> states;
    std::vector<bool> visible;
    // The numbers in this copy stay valid after the scene closes; its picture is kept separately
    // in startPicture.
    RealFightState start = {};  // after the first paint
    RealFightState result = {}; // after the result picture
    PictureCopy startPicture;
    PictureCopy resultPicture;
    SIZE client = {};
    // Both readings come from the virtual clock's running total, so their difference is the time
    // spent between the first paint and the result.
    uint32_t waitedAtStart = 0;
    uint32_t waitedAtResult = 0;
    std::function<void(HWND)> testDialog; // answers template IDD_REAL_FIGHT_TEST
    int partyWeapons[2] = {-1, -1};       // parties 0 and 40 while a scene is up
};
// The link between a test and the dialog hook. Tests that show several scenes assign a new
// SceneRun before each one.
SceneRun gRun;

// The sounds the scene played, as the media layer's recorder noted them:
// the fire sounds' numbers ("fireNN.wav", waited for) and the count of bomb
// sounds ("bomb.wav", in the background).
std::string CueFile(const std::string& cue)
{
    // The search for the blank starts at the last backslash, so blanks in folder names do not cut
    // the path short. From "sound d\bomb.wav async" the result is "bomb.wav".
    const size_t end = cue.find(' ', cue.rfind('\\'));
    const size_t start = cue.rfind('\\');
    // A cue of another kind or without a folder gives an empty name, which matches neither sound.
    if (cue.compare(0, 6, "sound ") != 0 || start == std::string::npos)
        return std::string();
    return cue.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}
bool CueEndsWith(const std::string& cue, const std::string& mode)
{
    // The size test comes first, because the subtraction is unsigned and would wrap for a cue
    // shorter than the mode.
    return cue.size() >= mode.size() &&
           cue.compare(cue.size() - mode.size(), mode.size(), mode) == 0;
}
std::vector<int> FireSounds()
{
    std::vector<int> numbers;
    for (const std::string& cue : GetMediaCues()) {
        int n = -1;
        // %d reads leading zeros as decimal, so "fire07.wav" gives 7. The ending must also show
        // that the sound was waited for.
        if (std::sscanf(CueFile(cue).c_str(), "fire%d.wav", &n) == 1 &&
            CueEndsWith(cue, " sync nodefault"))
            numbers.push_back(n);
    }
    return numbers;
}
int Bombs()
{
    int count = 0;
    // The blank in " async" belongs to the ending, so the mode has to be a word of its own.
    for (const std::string& cue : GetMediaCues())
        if (CueFile(cue) == "bomb.wav" && CueEndsWith(cue, " async"))
            ++count;
    return count;
}

void RecordState(HWND dialog)
{
    // The state can be gone once the scene has closed; -1 is noted then, so the list still has an
    // entry for every step.
    const RealFightState* s = GetRealFightState(dialog);
    gRun.states.push_back(s ? s->state : -1);
    gRun.visible.push_back(IsWindowVisible(dialog) != FALSE);
}

// The scene being driven, for a clock that looks at it while it waits.
HWND gSceneDialog = nullptr;

// Plays the scene's whole life from inside the hook: opening, first paint, then ticks or a click.
// Every message is sent, not posted, so the scene has handled it before the next reading.
void DriveScene(HWND dialog)
{
    ++gRun.calls;
    gSceneDialog = dialog;
    // Read while the scene is up, because the test dialog lends these two parties other weapons
    // and puts the old ones back afterwards.
    gRun.partyWeapons[0] = GetPartyTable()[kRealFightTestAttacker].weapon;
    gRun.partyWeapons[1] = GetPartyTable()[kRealFightTestDefender].weapon;
    RecordState(dialog);
    // A click before the first paint: the scene must close without having reached its aiming
    // state.
    if (gRun.clickAfter == 0) {
        SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
        RecordState(dialog);
        return;
    }
    // RDW_UPDATENOW has WM_PAINT handled before the call returns. That first paint moves the state
    // on from its start value, so it has to come before the ticks.
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); // the first paint
    RecordState(dialog);
    // Read after the first paint, so that waits during opening do not count towards the
    // explosions.
    gRun.waitedAtStart = VirtualTimeWaited();
    RECT client;
    GetClientRect(dialog, &client);
    gRun.client = {client.right, client.bottom};
    if (const RealFightState* s = GetRealFightState(dialog)) {
        gRun.start = *s;
        gRun.startPicture = CopyPicture(s->picture);
    }
    if (!gRun.shot.empty())
        SaveWindowShot(dialog, gRun.shot + "-start.bmp");
    for (int t = 1; t <= gRun.ticks; ++t) {
        if (gRun.clickAfter == t) {
            SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
            RecordState(dialog);
            return;
        }
        const RealFightState* s = GetRealFightState(dialog);
        // The result is saved before the next tick is sent, as that tick closes the scene.
        if (s && s->state == kRealFightStateShown) {
            gRun.result = *s;
            gRun.resultPicture = CopyPicture(s->picture);
            gRun.waitedAtResult = VirtualTimeWaited();
            if (!gRun.shot.empty())
                SaveWindowShot(dialog, gRun.shot + "-result.bmp");
        }
        SendMessageA(dialog, WM_TIMER, kRealFightTimer, 0);
        RecordState(dialog);
    }
}

// Called for each dialog, also for a scene opened from within the test dialog's script, so it can
// be running twice at the same time.
void AnswerSceneDialog(HWND dialog, const char* name)
{
    if (std::strcmp(name, "#10008") == 0) {
        if (gRun.testDialog)
            gRun.testDialog(dialog);
        // The test dialog stays open after its script and needs this message to end; being posted,
        // it is handled after the hook has returned.
        PostMessageA(dialog, WM_CLOSE, 0, 0);
        return;
    }
    if (lstrcmpiA(name, kRealFightTemplate) != 0) {
        PostMessageA(dialog, WM_COMMAND, IDOK, 0); // the game conditions at the start
        return;
    }
    // Posts no answer: the scene has to close through the ticks or the click that DriveScene
    // sends.
    DriveScene(dialog);
}

// Sets up a running game with two tank parties, a clock that does not sleep and a recorder for
// sounds. Tests change weapons and records on top of this and read the findings from gRun.
class BattleSceneTest : public program_test::RunningGameFixture {
protected:
    BattleSceneTest() : RunningGameFixture("scene") {}

    void SetUp() override
    {
        gSceneBoxes.clear();
        gRun = SceneRun();
        // The sounds go to the media layer's recorder.
        savedSwitches_ = gEnvSettings;
        StartMediaRecording();
        // Waits now add to a counter instead of sleeping. The former clock is kept, to be put back
        // in TearDown.
        previousTime_ = SetTimeSource(VirtualTimeSource(1000));
        SetMessageBoxHook(CountSceneBox);
        // Installed before the base SetUp, whose game start opens a dialog that the hook has to
        // answer.
        SetModalDialogHook(AnswerSceneDialog);
        ASSERT_NO_FATAL_FAILURE(RunningGameFixture::SetUp());
        // The pictures and sounds of the test build's tree, the sounds on.
        const std::string dist = DistProgramFolder() + "..\\";
        SetDataPath(kDataPathBackground, (dist + "realbg\\").c_str());
        SetDataPath(kDataPathWeapon, (dist + "real\\").c_str());
        SetDataPath(kDataPathFire, (dist + "fire\\").c_str());
        SetDataPath(kDataPathMusic, DistProgramFolder().c_str());
        // The tests count recorded fire and bomb sounds, so the sound effects must be switched on.
        gEnvSettings.soundEffectSw = 1;
        ASSERT_NO_FATAL_FAILURE(ActivateFrame());
        // Weapons are picked by their properties, not by record number, so the tests do not depend
        // on the order of the weapon table.
        tank_ = FindWeapon([](const Weapon& w) { return w.weaponType == 6 && w.value56 == 2; });
        fighter_ =
            FindWeapon([](const Weapon& w) { return w.domain == kDomainAir && w.weaponType == 0; });
        ship_ = FindWeapon([](const Weapon& w) {
            return w.domain == kDomainSea && (w.flags & 2) && w.weaponType == 15;
        });
        // 255 is the search's answer for no match; going on with it would place parties with a
        // wrong weapon.
        ASSERT_NE(tank_, 255u);
        ASSERT_NE(fighter_, 255u);
        ASSERT_NE(ship_, 255u);
        // Seven and five machines stay below the limit of ten drawn icons, so tests of the limit
        // set larger numbers themselves. The experience of 120 is what the rank bar test relies
        // on.
        attacker_ = NewParty(1, tank_, 7, 120, "Lancer One");
        defender_ = NewParty(2, tank_, 5, 30, "Harbour Guard");
        ASSERT_NE(attacker_, 255u);
        ASSERT_NE(defender_, 255u);
        // Comes last, so that sounds recorded while the game started do not count.
        ClearMediaCues();
    }

    void TearDown() override
    {
        // The game is taken down while the virtual clock and the recorder are still in place; they
        // and the settings are put back after it.
        RunningGameFixture::TearDown();
        SetTimeSource(previousTime_);
        StopMediaRecording();
        gEnvSettings = savedSwitches_;
    }

    template <typename Pred> static unsigned FindWeapon(Pred pred)
    {
        const Weapon* weapons = GetWeaponTable();
        for (unsigned i = 0; i < kWeaponRecords; ++i)
            if (weapons[i].name[0] && pred(weapons[i]))
                return i;
        return 255;
    }

    // A new party of the nation on a free land hex without building.
    static unsigned NewParty(unsigned nation, unsigned weapon, uint8_t machines, uint8_t experience,
                             const char* name)
    {
        const unsigned first = (nation - 1) * kPartiesPerNation;
        unsigned id = first;
        // Looks for an unused slot in the nation's own block of the party table; a full block
        // gives 255.
        while (id < first + kPartiesPerNation && GetPartyTable()[id].weapon != kNone8)
            ++id;
        if (id == first + kPartiesPerNation)
            return 255;
        for (int row = 4; row < kMapSize; ++row)
            for (int column = 2; column < kMapSize; ++column) {
                MapHex* hex = GetMapHex(column, row);
                // Accepts terrain kinds 1 to 6 on hexes without owner or party. Both parties
                // search from the same row, and the mark set in hex->party is what keeps them
                // apart.
                if (hex->owner != 0 || hex->party != kNone8 || hex->terrain == 0 ||
                    hex->terrain >= 7)
                    continue;
                Party& p = GetPartyTable()[id];
                ClearParty(&p);
                // Cut at the field's size and without a terminator.
                std::memcpy(p.name, name, std::min<size_t>(std::strlen(name), sizeof p.name));
                p.weapon = static_cast<uint8_t>(weapon);
                p.machines = machines;
                p.x = static_cast<uint8_t>(column);
                p.y = static_cast<uint8_t>(row);
                p.experience = experience;
                p.morale = 30;
                p.ammunition = 12;
                // The hex must name the party just as the party names the hex, or map and table
                // would disagree.
                hex->party = static_cast<uint8_t>(id);
                return id;
            }
        return 255;
    }

    // A battle record of the two parties with these kills, on the hexes the
    // parties stand on, which get the terrain kinds and road bits given.
    BattleRecord Record(unsigned defender, uint16_t attackerKills, uint16_t defenderKills,
                        uint8_t attackerTerrain = 2, uint8_t targetTerrain = 2,
                        uint8_t attackerRoads = 0, uint8_t targetRoads = 0, bool ordered = true)
    {
        BattleRecord r = {};
        r.attacker = static_cast<uint8_t>(attacker_);
        r.defender = static_cast<uint8_t>(defender);
        r.distance = 1;
        // 1 stands for an ordered attack, 0 for an ambush, which changes whose fire sound is
        // played.
        r.offerPrediction = ordered ? 1 : 0;
        r.attackerResult.actualAttack = 48;
        r.attackerResult.defence = 7;
        r.attackerResult.actualKills = attackerKills;
        r.attackerResult.terrainBonus = 10;
        r.defenderResult.actualAttack = 21;
        r.defenderResult.defence = 16;
        r.defenderResult.actualKills = defenderKills;
        r.defenderResult.terrainBonus = 20;
        const Party& a = GetPartyTable()[attacker_];
        // Without a defender the hex of the fixture's own defender serves as the target, so the
        // record still names a real place on the map.
        const Party& d = GetPartyTable()[IsPartyId(defender) ? defender : defender_];
        // The four coordinates are written by their byte offsets within the record.
        uint8_t* bytes = reinterpret_cast<uint8_t*>(&r);
        bytes[kBattleRecordAttackerX] = a.x;
        bytes[kBattleRecordAttackerY] = a.y;
        bytes[kBattleRecordTargetX] = d.x;
        bytes[kBattleRecordTargetY] = d.y;
        r.attackerTerrain = attackerTerrain;
        r.targetTerrain = targetTerrain;
        // Roads are read from the map, not from the record, so this changes the running game: a
        // later call with other road bits overrides these.
        GetMapHex(a.x, a.y)->roads = attackerRoads;
        GetMapHex(d.x, d.y)->roads = targetRoads;
        return r;
    }

    // Changes the party in the running game, so it has to be called before the scene is shown. The
    // weapon also decides how many figures and explosions a side gets.
    void SetWeapon(unsigned party, unsigned weapon, uint8_t machines)
    {
        GetPartyTable()[party].weapon = static_cast<uint8_t>(weapon);
        GetPartyTable()[party].machines = machines;
    }

    const TimeSource* previousTime_ = nullptr;
    EnvSettings savedSwitches_{};
    unsigned tank_ = 255, fighter_ = 255, ship_ = 255;
    unsigned attacker_ = 255;
    unsigned defender_ = 255;
};

TEST_F(BattleSceneTest, TimerTicksRunTheStatesAndCloseWithZero)
{
    const BattleRecord record = Record(defender_, 3, 2);
    gRun.ticks = 3;
    EXPECT_EQ(ShowRealFightFromRecord(frame_, &record), 0);
    ASSERT_EQ(gRun.calls, 1);
    // Opened (0), first paint (1), fire (2), result shown (10), closed.
    const std::vector<int> states = {kRealFightStateStart, kRealFightStateAiming,
                                     kRealFightStateFiring, kRealFightStateShown,
                                     kRealFightStateShown};
    EXPECT_EQ(gRun.states, states);
    const std::vector<bool> visible = {true, true, true, true, false};
    // The third tick hides the window although the state still reads as shown, so closing is seen
    // here and not in the state list.
    EXPECT_EQ(gRun.visible, visible);
    EXPECT_EQ(gRun.client.cx, kRealFightClientWidth);
    EXPECT_EQ(gRun.client.cy, kRealFightClientHeight);
    EXPECT_EQ(FireSounds().size(), 1u);
    // Two explosions on the defender, three on the attacker, each of six
    // timed frames (16 + 16 + 16 + 32 + 32 + 128 ms), then five marks 100 ms
    // apart.
    EXPECT_EQ(gRun.result.explosions[1], 3);
    // Index 0 is the attacker's side, index 1 the defender's. A side's explosions are the
    // opponent's kills: the attacker killed 3, the defender 2.
    EXPECT_EQ(gRun.result.explosions[0], 2);
    // One bomb sound per explosion, 3 + 2.
    EXPECT_EQ(Bombs(), 5);
    EXPECT_EQ(gRun.result.marks[1], 3);
    EXPECT_EQ(gRun.result.marks[0], 2);
    // An explosion takes 240 ms. Five of them make 1200 ms, and five marks have four gaps of 100
    // ms between them, so 1600 ms in all.
    EXPECT_EQ(gRun.waitedAtResult - gRun.waitedAtStart, 5u * 240u + 4u * 100u);
    EXPECT_TRUE(gSceneBoxes.empty());
}

TEST_F(BattleSceneTest, ALeftClickClosesAtOnce)
{
    const BattleRecord record = Record(defender_, 3, 2);
    for (int clickAfter : {0, 1, 2}) {
        // A new run for each pass; otherwise the states and visibility of the earlier scene would
        // still be in the lists.
        gRun = SceneRun();
        ClearMediaCues();
        gRun.clickAfter = clickAfter;
        EXPECT_EQ(ShowRealFightFromRecord(frame_, &record), 0) << clickAfter;
        ASSERT_EQ(gRun.calls, 1);
        EXPECT_FALSE(gRun.visible.back()) << clickAfter;
        // Nothing after the click: the sounds of the states reached only.
        EXPECT_EQ(FireSounds().size(), clickAfter >= 2 ? 1u : 0u) << clickAfter;
        // Bombs belong to the second tick, which none of these runs reaches.
        EXPECT_EQ(Bombs(), 0) << clickAfter;
    }
}

TEST_F(BattleSceneTest, FireSoundOfTheAttackerOrOfTheAmbusher)
{
    SetWeapon(defender_, fighter_, 4);
    // A weapon's attacks are indexed by the domain of its target, and the second value of the
    // entry is the number of the fire sound.
    const Weapon& tank = GetWeaponTable()[tank_];
    const Weapon& fighter = GetWeaponTable()[fighter_];
    struct Case {
        bool ordered;
        int expected;
    } cases[] = {
        {true, tank.attacks[kDomainAir].second},        // the tank fires at an aircraft
        {false, fighter.attacks[kDomainGround].second}, // the aircraft ambushes a tank
    };
    // If both weapons had the same sound, the test could not tell who fired.
    ASSERT_NE(cases[0].expected, cases[1].expected);
    for (const Case& c : cases) {
        gRun = SceneRun();
        ClearMediaCues();
        // The last argument makes it an ordered attack or an ambush; everything else stays the
        // same, so the difference in sound comes from that alone.
        const BattleRecord record = Record(defender_, 1, 1, 2, 2, 0, 0, c.ordered);
        ShowRealFightFromRecord(frame_, &record);
        ASSERT_EQ(FireSounds().size(), 1u);
        EXPECT_EQ(FireSounds()[0], c.expected) << c.ordered;
        EXPECT_EQ(gRun.start.fireSound, static_cast<unsigned>(c.expected));
    }
}

TEST_F(BattleSceneTest, NeverMoreThanTenIconsFiguresExplosionsOrMarks)
{
    SetWeapon(attacker_, tank_, 14);
    SetWeapon(defender_, tank_, 25);
    // The attacker loses 13 of 14 machines, the defender 12 of 25: machines and losses both exceed
    // ten on each side.
    const BattleRecord record = Record(defender_, 12, 13);
    EXPECT_EQ(ShowRealFightFromRecord(frame_, &record), 0);
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(gRun.start.icons[side], 10) << side;
        EXPECT_EQ(gRun.start.figures[side], 10) << side;
        EXPECT_EQ(gRun.result.explosions[side], 10) << side;
        EXPECT_EQ(gRun.result.marks[side], 10) << side;
    }
    // Ten per side, not the 25 machines lost in all: the sounds follow the explosions drawn.
    EXPECT_EQ(Bombs(), 20);
    // Losses are capped at the side's machines.
    EXPECT_EQ(gRun.start.scene.sides[0].losses, 13);
    // The scene keeps the full losses; the limit of ten applies when they are drawn.
    EXPECT_EQ(gRun.start.scene.sides[1].losses, 12);
}

TEST_F(BattleSceneTest, AShipShowsOneFigureAndOneExplosion)
{
    SetWeapon(defender_, ship_, 4);
    gRun.shot = "scene-ship-vs-ground";
    const BattleRecord record = Record(defender_, 3, 5, 4, 8);
    EXPECT_EQ(ShowRealFightFromRecord(frame_, &record), 0);
    // Four machines, yet one figure, because the weapon is a ship. The attacker's tanks below keep
    // one figure per machine.
    EXPECT_EQ(gRun.start.figures[1], 1);
    EXPECT_EQ(gRun.result.explosions[1], 1);
    EXPECT_EQ(gRun.result.marks[1], 3); // the machines still each get a mark
    EXPECT_EQ(gRun.start.figures[0], 7);
    // The ship's rule depends on the side that is hit: the attacker's five lost tanks still give
    // five explosions.
    EXPECT_EQ(gRun.result.explosions[0], 5);
}

TEST_F(BattleSceneTest, BattleWithoutDefender)
{
    gRun.shot = "scene-no-defender";
    // 255 is no party id, so Record takes the target hex from the fixture's defender, while the
    // scene must treat the side as absent.
    const BattleRecord record = Record(255, 0, 0, 2, 1);
    EXPECT_EQ(ShowRealFightFromRecord(frame_, &record), 0);
    const RealFightSide& d = gRun.start.scene.sides[1];
    EXPECT_EQ(d.party, kNoParty);
    EXPECT_EQ(d.machines, 0);
    EXPECT_EQ(d.losses, 0);
    EXPECT_EQ(d.attack, 0);
    EXPECT_EQ(d.defence, 0);
    EXPECT_EQ(d.weapon, tank_); // the attacker's weapon stands in
    // With no machines there is nothing to draw, although the side does have a weapon entry.
    EXPECT_EQ(gRun.start.icons[1], 0);
    EXPECT_EQ(gRun.start.figures[1], 0);
    EXPECT_EQ(gRun.result.explosions[1], 0);
    EXPECT_EQ(gRun.result.marks[1], 0);
    EXPECT_EQ(gRun.result.explosions[0], 0);
    // The scene still runs through to its result and closes by its ticks, as a battle with a
    // defender does.
    EXPECT_EQ(gRun.states.back(), kRealFightStateShown);
    EXPECT_FALSE(gRun.visible.back());
}

TEST_F(BattleSceneTest, AnEmptyAttackerSlotClosesAtOnce)
{
    const BattleRecord record = Record(defender_, 1, 1);
    // Emptied after the record was built, so the record names a party whose slot no longer holds a
    // weapon.
    GetPartyTable()[attacker_].weapon = kNoWeapon;
    EXPECT_EQ(ShowRealFightFromRecord(frame_, &record), 0);
    // 0 is the state before the first paint: the scene did not get as far as aiming.
    EXPECT_EQ(gRun.start.state, 0);
    EXPECT_TRUE(FireSounds().empty());
}

TEST_F(BattleSceneTest, TheComposedPictureHoldsIconsMarksPanelsAndBackgrounds)
{
    gRun.shot = "scene-plains-road";
    // Both hexes have terrain 1, and just the attacker's has a road bit, so the two battlefields
    // need different backgrounds.
    const BattleRecord record = Record(defender_, 2, 3, 1, 1, 0x01, 0);
    ASSERT_EQ(ShowRealFightFromRecord(frame_, &record), 0);
    const PictureCopy& start = gRun.startPicture;
    const PictureCopy& result = gRun.resultPicture;
    // The sizes are asserted before any pixel is read, because a missing picture leaves a copy
    // without pixels.
    ASSERT_EQ(start.width, kRealFightClientWidth);
    ASSERT_EQ(start.height, kRealFightClientHeight);
    ASSERT_EQ(result.width, kRealFightClientWidth);
    // The attacker's first machine icon at (16, 348): the icon sheet's cell
    // where it is not black.
    ASSERT_NE(gPartyIconSheetRf, nullptr);
    const Weapon& tank = GetWeaponTable()[tank_];
    const IconCell cell = GetPartyIconCell(tank.weaponType, 1);
    int iconPixels = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint8_t want = *gPartyIconSheetRf->DibPixelAddress(cell.left + x, cell.top + y);
            // Index 0 is black and see-through in the sheet: the panel shows there, so such pixels
            // are not compared.
            if (want) {
                ASSERT_EQ(start.At(16 + x, 348 + y), want) << x << "," << y;
                ++iconPixels;
            }
        }
    // An entirely black cell would pass the loop without comparing anything; this rules that out.
    EXPECT_GT(iconPixels, 0);
    // Loss marks (bitmap 142) over the first lost machines in the result:
    // the defender lost 2, the attacker 3; the fourth attacker icon is left.
    DibImage mark("#142");
    if (!mark.Empty()) {
        // True if every pixel of the mark that is not 0 stands in the picture at that place; the
        // others let the icon through.
        auto marked = [&](const PictureCopy& p, int x0, int y0) {
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const uint8_t m = *mark.DibPixelAddress(x, y);
                    if (m && p.At(x0 + x, y0 + y) != m)
                        return false;
                }
            return true;
        };
        // Icons are 16 pixels apart, the defender's at y 128 and the attacker's at y 348. Two
        // losses mark x 16 and 32, three mark 16, 32 and 48, and x 64 is the fourth machine.
        EXPECT_TRUE(marked(result, 16, 128));
        EXPECT_TRUE(marked(result, 32, 128));
        EXPECT_TRUE(marked(result, 16, 348));
        EXPECT_TRUE(marked(result, 48, 348));
        // Before the hits the same place must be unmarked, which shows that the mark came with the
        // result.
        EXPECT_FALSE(marked(start, 16, 348));
        EXPECT_FALSE(marked(result, 64, 348));
    }
    // The rank progress of the attacker (experience 120: rank "Ｂ", 2 of 10
    // tenths) in colour 99 at the panel's (86, 38).
    EXPECT_EQ(start.At(10 + 86, 226 + 38), 99);
    // Two tenths fill 16 pixels, so the bar runs from offset 0 to 15 and is 12 rows high. Offset
    // 16 is the first pixel that must not have the colour.
    EXPECT_EQ(start.At(10 + 86 + 15, 226 + 38 + 11), 99);
    EXPECT_NE(start.At(10 + 86 + 16, 226 + 38 + 5), 99);
    // The terrain icons (plains) in both panels: something over the panel's
    // empty icon boxes.
    DibImage panel("#145");
    if (!panel.Empty()) {
        // Two boxes per panel; the attacker's lie 220 pixels below the defender's.
        for (POINT at : {POINT{20, 12}, POINT{20, 80}, POINT{20, 232}, POINT{20, 300}}) {
            int changed = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    changed +=
                        start.At(at.x + x, at.y + y) != *panel.DibPixelAddress(at.x + x, at.y + y)
                            ? 1
                            : 0;
            // A box has 1024 pixels; more than 100 must differ from the bare panel, so a few stray
            // pixels do not count as an icon.
            EXPECT_GT(changed, 100) << at.x << "," << at.y;
        }
    }
    // The battlefields' backgrounds: the attacker on plains with a road, the
    // defender on plains without.
    struct Field {
        const char* name;
        // The top-left corner of the battlefield in the scene: attacker below, defender above.
        int x, y;
    } fields[] = {{"back001b.bmp", 192, 192}, {"back000f.bmp", 192, 8}};
    for (const Field& f : fields) {
        char path[MAX_PATH];
        ASSERT_NE(MakeGraphicsPath(f.name, path, sizeof path), nullptr);
        if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
            // Not fatal, so the other background is still checked when one file is missing.
            ADD_FAILURE() << "missing background " << f.name;
            continue;
        }
        DibImage back(path);
        // The top-left corner holds no figure.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(start.At(f.x + x, f.y + y), *back.DibPixelAddress(x, y)) << f.name;
    }
}

TEST_F(BattleSceneTest, AirAgainstGroundAndSeaAgainstGround)
{
    struct Case {
        unsigned attackerWeapon, defenderWeapon;
        uint8_t attackerTerrain, targetTerrain;
        const char* shot;
    } cases[] = {
        {fighter_, tank_, 2, 6, "scene-air-vs-ground"},
        {ship_, tank_, 8, 3, "scene-sea-vs-ground"},
    };
    for (const Case& c : cases) {
        gRun = SceneRun();
        gRun.shot = c.shot;
        // Set anew in each pass, as the parties keep the weapons of the pass before.
        SetWeapon(attacker_, c.attackerWeapon, 8);
        SetWeapon(defender_, c.defenderWeapon, 6);
        const BattleRecord record = Record(defender_, 4, 3, c.attackerTerrain, c.targetTerrain);
        EXPECT_EQ(ShowRealFightFromRecord(frame_, &record), 0) << c.shot;
        // The defender is a tank party in both cases, so the attacker's 4 kills give 4 explosions,
        // even when a ship fires.
        EXPECT_EQ(gRun.result.explosions[1], 4) << c.shot;
        EXPECT_EQ(gRun.states.back(), kRealFightStateShown) << c.shot;
    }
}

TEST_F(BattleSceneTest, TestDialogPlaysTypedWeaponsAndRestoresTheBytes)
{
    Party* parties = GetPartyTable();
    // Both borrowed parties start with a weapon that is neither of the two typed below, so a byte
    // that was not put back would be noticed.
    parties[kRealFightTestAttacker].weapon = static_cast<uint8_t>(fighter_);
    parties[kRealFightTestDefender].weapon = static_cast<uint8_t>(fighter_);
    const uint8_t kept[2] = {parties[kRealFightTestAttacker].weapon,
                             parties[kRealFightTestDefender].weapon};
    std::vector<std::string> pictures;
    // Stays at -1 if the dialog's script did not run to its end.
    int scenesAfterBadNumber = -1;
    gRun.ticks = 3;
    // Captures by reference, which works because the script runs inside ShowRealFightTestDialog,
    // while these locals still exist.
    gRun.testDialog = [&](HWND dialog) {
        char text[32];
        GetDlgItemTextA(dialog, IDC_REAL_FIGHT_TEST_ATTACKER_WEAPON, text, sizeof text);
        EXPECT_STREQ(text, "0");
        GetDlgItemTextA(dialog, IDC_REAL_FIGHT_TEST_ATTACKER_MACHINES, text, sizeof text);
        EXPECT_STREQ(text, "10");
        GetDlgItemTextA(dialog, IDC_REAL_FIGHT_TEST_DEFENDER_LOSSES, text, sizeof text);
        EXPECT_STREQ(text, "10");
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_REAL_FIGHT_TEST_ATTACKER_TERRAIN)));
        SetDlgItemInt(dialog, IDC_REAL_FIGHT_TEST_ATTACKER_WEAPON, tank_, FALSE);
        SaveWindowShot(dialog, "scene-test-dialog.bmp");
        SetDlgItemInt(dialog, IDC_REAL_FIGHT_TEST_DEFENDER_WEAPON, ship_, FALSE);
        SetDlgItemInt(dialog, IDC_REAL_FIGHT_TEST_ATTACKER_LOSSES, 3, FALSE);
        // Returns when the scene has been played and closed: the hook drives it in a nested call
        // before the next line runs.
        SendMessageA(dialog, WM_COMMAND, IDC_REAL_FIGHT_TEST_PLAY, 0);
        for (int id :
             {IDC_REAL_FIGHT_TEST_ATTACKER_PICTURE, IDC_REAL_FIGHT_TEST_DEFENDER_PICTURE}) {
            GetDlgItemTextA(dialog, id, text, sizeof text);
            pictures.push_back(text);
        }
        // A weapon number past the table plays nothing.
        SetDlgItemTextA(dialog, IDC_REAL_FIGHT_TEST_DEFENDER_WEAPON, "300");
        SendMessageA(dialog, WM_COMMAND, IDC_REAL_FIGHT_TEST_PLAY, 0);
        // Still 1 if the second press opened no scene; kept here because the checks follow after
        // the dialog has closed.
        scenesAfterBadNumber = gRun.calls;
    };
    ShowRealFightTestDialog(frame_);
    EXPECT_EQ(gRun.calls, 1);
    EXPECT_EQ(scenesAfterBadNumber, 1);
    // These are the weapons noted while the scene was up, so they are the typed ones; the table
    // itself must hold the old bytes again below.
    EXPECT_EQ(gRun.partyWeapons[0], static_cast<int>(tank_));
    EXPECT_EQ(gRun.partyWeapons[1], static_cast<int>(ship_));
    EXPECT_EQ(parties[kRealFightTestAttacker].weapon, kept[0]);
    EXPECT_EQ(parties[kRealFightTestDefender].weapon, kept[1]);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0], std::to_string(GetWeaponTable()[tank_].picture));
    EXPECT_EQ(pictures[1], std::to_string(GetWeaponTable()[ship_].picture));
    // The scene of plain values: an ambush at distance 1 with the typed
    // machines and losses.
    const RealFightScene& scene = gRun.start.scene;
    EXPECT_EQ(scene.distance, 1);
    EXPECT_EQ(scene.orderedAttack, 0);
    // Ten machines and the defender's ten losses are the dialog's own defaults; of these numbers
    // just the 3 was typed.
    EXPECT_EQ(scene.sides[0].machines, 10);
    EXPECT_EQ(scene.sides[0].losses, 3);
    EXPECT_EQ(scene.sides[1].losses, 10);
    EXPECT_EQ(gRun.result.explosions[1], 1); // a ship
    EXPECT_EQ(gRun.result.explosions[0], 3);
}

} // namespace

TEST_F(BattleSceneTest, QuickStatusShowsTheLastFramesWithoutWaiting)
{
    // The live switch decides, not the record read from the settings file.
    const EnvSettings saved = gEnvSettings;
    // The two places are set to opposite values, so the result shows which one the scene follows.
    GetSettings()->switches.realFightStatus = 0;
    gEnvSettings.realFightStatus = 1;
    const BattleRecord record = Record(defender_, 3, 2);
    EXPECT_EQ(ShowRealFightFromRecord(frame_, &record), 0);
    // The same battle as in the timed test must end with the same counts and sounds; only the
    // waiting falls away.
    EXPECT_EQ(gRun.result.explosions[1], 3);
    EXPECT_EQ(gRun.result.marks[0], 2);
    EXPECT_EQ(Bombs(), 5);
    EXPECT_EQ(gRun.waitedAtResult - gRun.waitedAtStart, 0u);
    gEnvSettings = saved;
}

TEST_F(BattleSceneTest, NothingShownWhileTheProgramIsInactive)
{
    const BattleRecord record = Record(defender_, 1, 1);
    OnActivateApp(false);
    // 1 tells that no scene was shown; a scene that was played returns 0.
    EXPECT_EQ(ShowRealFightFromRecord(frame_, &record), 1);
    OnActivateApp(true);
    EXPECT_EQ(gRun.calls, 0);
    EXPECT_TRUE(FireSounds().empty());
}

// A clock that, at each wait, notes which frame of the explosion strip stands
// at a place of the scene's picture, and takes a screenshot at one wait.
struct FrameWatch {
    // Points at the test's own image, so it is valid just for the length of that test.
    DibImage* strip = nullptr;
    int frameWidth = 0;
    POINT at = {};
    // Counted from 1; -1 takes no screenshot.
    int shotAtWait = -1;
    std::vector<int> frames; // per wait: the frame standing there, -1 none
};
FrameWatch gWatch;
uint32_t gWatchNow = 0;

uint32_t WatchNow()
{
    return gWatchNow;
}

// Finds the first frame whose drawn pixels all stand in the picture at the watched place. Pixels
// of index 0 are skipped, since the background shows through them.
int StandingFrame(DibImage* picture)
{
    for (int frame = 0; frame < kRealFightExplosionFrames; ++frame) {
        int inked = 0;
        bool all = true;
        for (int y = 0; y < kRealFightExplosionHeight && all; ++y)
            for (int x = 0; x < gWatch.frameWidth; ++x) {
                const uint8_t want =
                    *gWatch.strip->DibPixelAddress(frame * gWatch.frameWidth + x, y);
                if (!want)
                    continue;
                ++inked;
                if (*picture->DibPixelAddress(gWatch.at.x + x, gWatch.at.y + y) != want) {
                    all = false;
                    break;
                }
            }
        // A frame without any drawn pixel would match every picture, so it must not count.
        if (all && inked)
            return frame;
    }
    return -1;
}

void WatchWait(uint32_t ms)
{
    // Moves the clock on instead of sleeping, so WatchNow reports the time as passed.
    gWatchNow += ms;
    const RealFightState* s = GetRealFightState(gSceneDialog);
    // Waits in other states of the scene, or without a scene, are not noted, so the list holds
    // just those made while the hits play.
    if (!s || s->state != kRealFightStateHitting)
        return;
    gWatch.frames.push_back(StandingFrame(s->picture));
    if (static_cast<int>(gWatch.frames.size()) == gWatch.shotAtWait)
        SaveWindowShot(gSceneDialog, "scene-explosion-frame.bmp");
}

TEST_F(BattleSceneTest, ExplosionFramesPlayInOrderOverTheSavedArea)
{
    DibImage strip("#8804");
    ASSERT_FALSE(strip.Empty());
    RealFightPoint shifted[kRealFightMaxFigures];
    // Gives the places of the figures for this weapon; the first one is where a single explosion
    // appears.
    GetRealFightPositions(GetWeaponTable()[tank_], false, nullptr, shifted);
    gWatch = FrameWatch();
    gWatch.strip = &strip;
    gWatch.frameWidth = kRealFightExplosionWidth;
    // The positions are relative to the battlefield, so the origin of the defender's field is
    // added to get a place in the whole picture.
    gWatch.at = {kRealFightDefenderFieldX + shifted[0].x, kRealFightDefenderFieldY + shifted[0].y};
    // The fourth wait, which is when frame 3 stands.
    gWatch.shotAtWait = 4;
    // Static, because the clock is set by pointer and stays in use until TearDown puts the former
    // one back.
    static const TimeSource watch = {WatchNow, WatchWait};
    SetTimeSource(&watch);
    // A single kill on one side: one explosion and one mark, so no gap between marks can add a
    // wait to the list.
    const BattleRecord record = Record(defender_, 1, 0);
    EXPECT_EQ(ShowRealFightFromRecord(frame_, &record), 0);
    // One explosion: frames 0 to 5 each stand through their wait; the last
    // frame stays in the result picture over what was there before.
    const std::vector<int> frames = {0, 1, 2, 3, 4, 5};
    EXPECT_EQ(gWatch.frames, frames);
    const PictureCopy& start = gRun.startPicture;
    const PictureCopy& result = gRun.resultPicture;
    for (int y = 0; y < kRealFightExplosionHeight; ++y)
        for (int x = 0; x < kRealFightExplosionWidth; ++x) {
            const uint8_t last = *strip.DibPixelAddress(
                (kRealFightExplosionFrames - 1) * kRealFightExplosionWidth + x, y);
            const int px = gWatch.at.x + x;
            const int py = gWatch.at.y + y;
            // Where the last frame has index 0, the picture must look as it did at the start.
            // Pixels left over from an earlier frame would fail here.
            ASSERT_EQ(result.At(px, py), last ? last : start.At(px, py)) << x << "," << y;
        }
}
