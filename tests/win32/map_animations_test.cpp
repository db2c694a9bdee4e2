// The map feedback animations on a real main frame with the built-in map: a
// clock whose waits move at once and photograph the map window, so every
// frame of an animation can be compared with what the strips say it draws,
// and the map checked whole again when the animation has ended.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "common/time_source.h"
#include "dialogs/env_settings.h"
#include "display/dib_utils_win.h"
#include "display/map_graphics_win.h"
#include "display/view_geometry.h"
#include "frame/main_frame.h"
#include "frame/map_animations.h"
#include "frame/map_view.h"
#include "frame/message_pump.h"
#include "frame/win32_game_ui.h"
#include "media/media.h"
#include "model/attack.h"
#include "model/builtin_tables.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/nation_status.h"
#include "model/phases.h"
#include "model/settings.h"
#include "tests/win32/program_test_support.h"
#include "tests/win32/running_game_fixture.h"
#include "think/area_analysis.h"
#include "think/game_rules.h"
#include "window/child_windows.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"

namespace {

using program_test::DistProgramFolder;

int AnswerBoxYes(HWND, const char*, const char*, UINT)
{
    return IDYES;
}

void AnswerDialogOk(HWND dialog, const char*)
{
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

// 32-bit pixels of a rectangle of a DC, rows top-down.
struct Shot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[y * width + x]; }
    bool operator==(const Shot& o) const
    {
        return width == o.width && height == o.height && pixels == o.pixels;
    }
};

// A DIB section DC of width x height, top-down 32 bits.
class DibDc {
public:
    DibDc(int width, int height) : width_(width), height_(height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        previous_ = SelectObject(dc_, bitmap_);
    }
    ~DibDc()
    {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC Get() const { return dc_; }
    void Put(const Shot& shot)
    {
        GdiFlush();
        std::memcpy(bits_, shot.pixels.data(), shot.pixels.size() * sizeof(uint32_t));
    }
    Shot Take() const
    {
        GdiFlush();
        Shot s;
        s.width = width_;
        s.height = height_;
        const auto* p = static_cast<const uint32_t*>(bits_);
        s.pixels.assign(p, p + width_ * height_);
        for (uint32_t& v : s.pixels)
            v &= 0xFFFFFF;
        return s;
    }

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
};

Shot ShootWindow(HWND window, int x, int y, int width, int height)
{
    DibDc target(width, height);
    HDC dc = GetDC(window);
    BitBlt(target.Get(), 0, 0, width, height, dc, x, y, SRCCOPY);
    ReleaseDC(window, dc);
    return target.Take();
}

// The s x s square of map hex (column, row) in the map window.
Shot ShootHex(int column, int row, int size)
{
    int x, y;
    MapHexToClient(column, row, &x, &y);
    return ShootWindow(GetMapWindow(), x, y, size, size);
}

// What a masked strip cell drawn over a square gives.
Shot MaskedOver(const Shot& under, HBITMAP strip, POINT source, int s)
{
    DibDc target(under.width, under.height);
    target.Put(under);
    DrawMaskedBitmap(target.Get(), 0, 0, strip, source.x, source.y, s, s);
    return target.Take();
}

// The middle of an s-pixel hex lies wholly inside it: a neighbour's frame
// never reaches there.
bool SameMiddle(const Shot& a, const Shot& b, int s)
{
    for (int y = s / 4; y < s - s / 4; ++y)
        for (int x = s / 4; x < s - s / 4; ++x)
            if (a.At(x, y) != b.At(x, y))
                return false;
    return true;
}

// The recording clock: each wait photographs the watched hexes and moves the
// virtual time on.
struct Recorder {
    uint32_t now = 1000;
    std::vector<uint32_t> waits;
    std::vector<std::pair<int, int>> hexes;
    int size = 32;
    std::vector<std::vector<Shot>> shots; // one row a wait
    std::function<void()> duringWait;     // runs at each wait, after the shots
    std::string saveWindowAt;             // a BMP of the whole window at wait saveWait
    int saveWait = -1;
};
Recorder gRec;

uint32_t RecorderNow()
{
    return gRec.now;
}

void RecorderWait(uint32_t ms)
{
    std::vector<Shot> row;
    for (const auto& h : gRec.hexes)
        row.push_back(ShootHex(h.first, h.second, gRec.size));
    if (!gRec.saveWindowAt.empty() && static_cast<int>(gRec.waits.size()) == gRec.saveWait) {
        RECT client;
        GetClientRect(GetMapWindow(), &client);
        HDC dc = GetDC(GetMapWindow());
        HBITMAP copy = CreateCompatibleBitmap(dc, client.right, client.bottom);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(memory, copy);
        BitBlt(memory, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        SelectObject(memory, previous);
        DeleteDC(memory);
        ReleaseDC(GetMapWindow(), dc);
        SaveBitmapFile(gRec.saveWindowAt.c_str(), copy, nullptr);
        DeleteObject(copy);
        gRec.saveWindowAt.clear();
    }
    gRec.shots.push_back(row);
    if (gRec.duringWait)
        gRec.duringWait();
    gRec.waits.push_back(ms);
    gRec.now += ms;
}

const TimeSource kRecorder = {RecorderNow, RecorderWait};

// How often the media layer's recorder noted an explosion sound in the
// background: "exp1.wav" (a side wiped out), "exp2.wav" (the bomb pattern).
int SoundsOf(const char* file)
{
    const std::string tail = std::string("\\") + file + " async";
    int count = 0;
    for (const std::string& cue : GetMediaCues())
        if (cue.compare(0, 6, "sound ") == 0 && cue.size() >= tail.size() &&
            cue.compare(cue.size() - tail.size(), tail.size(), tail) == 0)
            ++count;
    return count;
}
int Sound1()
{
    return SoundsOf("exp1.wav");
}
int Sound2()
{
    return SoundsOf("exp2.wav");
}

uint32_t TotalWaited()
{
    uint32_t total = 0;
    for (uint32_t w : gRec.waits)
        total += w;
    return total;
}

class MapAnimationsTest : public program_test::RunningGameFixture {
protected:
    MapAnimationsTest() : RunningGameFixture("map") {}

    void SetUp() override
    {
        gRec = Recorder();
        savedSwitches_ = gEnvSettings;
        StartMediaRecording();
        SetMessageBoxHook(AnswerBoxYes);
        SetModalDialogHook(AnswerDialogOk);
        ASSERT_NO_FATAL_FAILURE(RunningGameFixture::SetUp());
        ASSERT_NE(GetMapWindow(), nullptr);
        ShowWindow(frame_, SW_SHOW);
        UpdateWindow(frame_);
        Drain();
        // The explosion sounds play (the program active, the sounds on),
        // from the test build's tree.
        ASSERT_NO_FATAL_FAILURE(ActivateFrame());
        SetDataPath(kDataPathMusic, DistProgramFolder().c_str());
        gEnvSettings.realFightSw = 0;
        gEnvSettings.bombSw = 1;
        gEnvSettings.soundEffectSw = 1;
        ClearMediaCues();
        previousClock_ = SetTimeSource(&kRecorder);
    }

    void TearDown() override
    {
        SetTimeSource(previousClock_);
        RunningGameFixture::TearDown();
        StopMediaRecording();
        gEnvSettings = savedSwitches_;
    }

    // A battle between two hexes of the view, nobody wiped out.
    static BattleRecord Battle(int ax, int ay, int tx, int ty)
    {
        BattleRecord r = {};
        r.defender = 3;
        auto* b = reinterpret_cast<uint8_t*>(&r);
        b[kBattleRecordAttackerX] = static_cast<uint8_t>(ax);
        b[kBattleRecordAttackerY] = static_cast<uint8_t>(ay);
        b[kBattleRecordTargetX] = static_cast<uint8_t>(tx);
        b[kBattleRecordTargetY] = static_cast<uint8_t>(ty);
        b[kBattleRecordAttackerKeeps] = 1;
        b[kBattleRecordDefenderKeeps] = 1;
        return r;
    }

    // A hex of the view away from its edges.
    static void InnerHex(int dc, int dr, int* column, int* row)
    {
        *column = gViewOrigin[0] + 2 + dc;
        *row = gViewOrigin[1] + 2 + dr;
    }

    EnvSettings savedSwitches_ = {};
    const TimeSource* previousClock_ = nullptr;
};

TEST_F(MapAnimationsTest, StripLayoutFollowsTheHexSize)
{
    struct Case {
        int size, frame;
        POINT firing, destruction;
    };
    const Case cases[] = {
        {32, 0, {0, 0}, {0, 32}},
        {32, 7, {224, 0}, {224, 32}},
        {16, 0, {0, 64}, {128, 64}},
        {16, 7, {112, 64}, {240, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size * 100 + c.frame);
        EXPECT_EQ(FiringFrameOrigin(c.size, c.frame).x, c.firing.x);
        EXPECT_EQ(FiringFrameOrigin(c.size, c.frame).y, c.firing.y);
        EXPECT_EQ(DestructionFrameOrigin(c.size, c.frame).x, c.destruction.x);
        EXPECT_EQ(DestructionFrameOrigin(c.size, c.frame).y, c.destruction.y);
    }
    EXPECT_EQ(BombStripId(32, false), 8800);
    EXPECT_EQ(BombStripId(32, true), 8802);
    EXPECT_EQ(BombStripId(16, false), 8994);
    EXPECT_EQ(BombStripId(16, true), 8993);
    for (int t = 0; t < 16; ++t)
        EXPECT_EQ(IsWaterTerrain(t), t == 7 || t == 8 || t == 9) << t;
}

TEST_F(MapAnimationsTest, BlinkInvertsTheHexAndPutsItBack)
{
    int x, y;
    InnerHex(1, 1, &x, &y);
    const Shot before = ShootHex(x, y, 32);
    gRec.hexes = {{x, y}};
    HDC dc = GetDC(GetMapWindow());
    BlinkHex(dc, x, y, 2);
    ReleaseDC(GetMapWindow(), dc);
    // Waits: before inverting (hex as it was), before inverting back
    // (hex inverted), twice.
    ASSERT_EQ(gRec.waits, (std::vector<uint32_t>{100, 100, 100, 100}));
    EXPECT_TRUE(gRec.shots[0][0] == before);
    EXPECT_FALSE(gRec.shots[1][0] == before);
    EXPECT_NE(gRec.shots[1][0].At(16, 16), before.At(16, 16));
    EXPECT_TRUE(gRec.shots[2][0] == before);
    EXPECT_TRUE(ShootHex(x, y, 32) == before);
}

TEST_F(MapAnimationsTest, ShowAndBlinkBringsAFarHexIntoViewAndBlinksTwice)
{
    SetViewOrigin(0, 0);
    ShowAndBlinkHex(40, 40, 0);
    EXPECT_TRUE(IsHexInView(40, 40));
    EXPECT_EQ(TotalWaited(), 400u);
}

TEST_F(MapAnimationsTest, FiringFramesAreDrawnAndTheMapIsRestored)
{
    HBITMAP strip = LoadBitmapResource(IDB_MAP_FIRE, nullptr);
    ASSERT_NE(strip, nullptr);
    struct Case {
        int realFight;
        int indirect;
        bool atFirer, atTarget;
    };
    const Case cases[] = {{0, 0, true, true}, {0, 1, true, false}, {1, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.realFight * 10 + c.indirect);
        gRec = Recorder();
        int ax, ay, tx, ty;
        InnerHex(0, 0, &ax, &ay);
        InnerHex(4, 2, &tx, &ty);
        gRec.hexes = {{ax, ay}, {tx, ty}};
        const Shot firer = ShootHex(ax, ay, 32);
        const Shot target = ShootHex(tx, ty, 32);
        gEnvSettings.realFightSw = static_cast<uint8_t>(c.realFight);
        BattleRecord r = Battle(ax, ay, tx, ty);
        r.attackerResult.indirect = static_cast<uint8_t>(c.indirect);
        EXPECT_EQ(PlayMapBattleAnimation(&r, 1), 1);
        if (!c.atFirer) {
            EXPECT_TRUE(gRec.waits.empty());
        } else {
            ASSERT_EQ(gRec.waits.size(), 8u);
            EXPECT_EQ(TotalWaited(), 800u);
            for (int f = 0; f < 8; ++f) {
                SCOPED_TRACE(f);
                const POINT at = FiringFrameOrigin(32, f);
                EXPECT_TRUE(SameMiddle(gRec.shots[f][0], MaskedOver(firer, strip, at, 32), 32));
                const Shot wanted = c.atTarget ? MaskedOver(target, strip, at, 32) : target;
                EXPECT_TRUE(SameMiddle(gRec.shots[f][1], wanted, 32));
            }
            EXPECT_FALSE(gRec.shots[1][0] == firer);
        }
        EXPECT_TRUE(ShootHex(ax, ay, 32) == firer);
        EXPECT_TRUE(ShootHex(tx, ty, 32) == target);
        EXPECT_EQ(Sound1(), 0);
    }
    DeleteObject(strip);
}

TEST_F(MapAnimationsTest, AWipedOutSideExplodesAfterHalfASecond)
{
    HBITMAP strip = LoadBitmapResource(IDB_MAP_FIRE, nullptr);
    ASSERT_NE(strip, nullptr);
    int ax, ay, tx, ty;
    InnerHex(0, 0, &ax, &ay);
    InnerHex(4, 2, &tx, &ty);
    gRec.hexes = {{ax, ay}, {tx, ty}};
    const Shot firer = ShootHex(ax, ay, 32);
    const Shot target = ShootHex(tx, ty, 32);
    BattleRecord r = Battle(ax, ay, tx, ty);
    reinterpret_cast<uint8_t*>(&r)[kBattleRecordDefenderKeeps] = 0;
    // A picture of the whole map window during the explosion, for a person
    // to look at, when a folder is named.
    if (const char* dir = std::getenv("KORVAN_SHOT_DIR"))
        gRec.saveWindowAt = std::string(dir) + "\\map-explosion.bmp";
    gRec.saveWait = 4; // the destruction's fourth frame
    EXPECT_EQ(PlayMapBattleAnimation(&r, 3), 1);
    ASSERT_EQ(gRec.waits.size(), 9u);
    EXPECT_EQ(gRec.waits[0], 500u);
    EXPECT_EQ(Sound1(), 1);
    for (int f = 0; f < 8; ++f) {
        SCOPED_TRACE(f);
        const auto& row = gRec.shots[f + 1];
        EXPECT_TRUE(row[0] == firer);
        EXPECT_TRUE(
            SameMiddle(row[1], MaskedOver(target, strip, DestructionFrameOrigin(32, f), 32), 32));
    }
    EXPECT_TRUE(ShootHex(tx, ty, 32) == target);

    // Switched off, or nobody wiped out, or a shot into an empty hex: nothing.
    gRec.waits.clear();
    gEnvSettings.bombSw = 0;
    PlayMapBattleAnimation(&r, 3);
    gEnvSettings.bombSw = 1;
    BattleRecord empty = Battle(ax, ay, tx, ty);
    empty.defender = 255;
    reinterpret_cast<uint8_t*>(&empty)[kBattleRecordDefenderKeeps] = 0;
    PlayMapBattleAnimation(&empty, 3);
    PlayMapBattleAnimation(&empty, 2);
    EXPECT_TRUE(gRec.waits.size() == 8u); // mode 2 still fires, never explodes
    EXPECT_EQ(Sound1(), 1);
    DeleteObject(strip);
}

// The environment settings dialog's OK takes effect at the next battle: the
// battle scene switched on leaves no firing frames, the explosion switched
// off no destruction, whatever the record read from the settings file says.
void SwitchSceneOnAndBombsOff(HWND dialog, const char* name)
{
    if (std::strcmp(name, "#116") == 0) {
        SendDlgItemMessageA(GetEnvSettingsPage(0), IDC_ENV_REAL_FIGHT, BM_CLICK, 0, 0);
        SendDlgItemMessageA(GetEnvSettingsPage(1), IDC_ENV_BOMBS, BM_CLICK, 0, 0);
    }
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
}

TEST_F(MapAnimationsTest, EnvironmentDialogTakesEffectAtOnce)
{
    int ax, ay, tx, ty;
    InnerHex(0, 0, &ax, &ay);
    InnerHex(4, 2, &tx, &ty);
    gRec.hexes = {{ax, ay}, {tx, ty}};
    BattleRecord r = Battle(ax, ay, tx, ty);
    reinterpret_cast<uint8_t*>(&r)[kBattleRecordDefenderKeeps] = 0;
    const EnvSettings fileSwitches = GetSettings()->switches;
    GetSettings()->switches.realFightSw = 0;
    GetSettings()->switches.bombSw = 1;

    SetModalDialogHook(SwitchSceneOnAndBombsOff);
    SendMessageA(frame_, WM_COMMAND, IDM_ENVIRONMENT, 0);
    SetModalDialogHook(AnswerDialogOk);
    Drain();
    ASSERT_EQ(+gEnvSettings.realFightSw, 1);
    ASSERT_EQ(+gEnvSettings.bombSw, 0);

    gRec.waits.clear();
    EXPECT_EQ(PlayMapBattleAnimation(&r, 1), 1);
    EXPECT_TRUE(gRec.waits.empty()) << gRec.waits.size();
    // An indirect shot's bombing is an explosion too.
    EXPECT_EQ(PutBomberPattern(&r, 2), 1);
    EXPECT_TRUE(gRec.waits.empty()) << gRec.waits.size();
    EXPECT_EQ(Sound1(), 0);
    EXPECT_EQ(Sound2(), 0);
    GetSettings()->switches = fileSwitches;
}

TEST_F(MapAnimationsTest, MessageBomberPatternChangesNothing)
{
    int x, y;
    InnerHex(2, 2, &x, &y);
    RECT client;
    GetClientRect(GetMapWindow(), &client);
    const Shot before = ShootWindow(GetMapWindow(), 0, 0, client.right, client.bottom);
    SendMessageA(GetMapWindow(), UM_BOMBER_PATTERN, 0, 0);
    EXPECT_TRUE(gRec.waits.empty());
    EXPECT_EQ(Sound2(), 0);
    EXPECT_TRUE(ShootWindow(GetMapWindow(), 0, 0, client.right, client.bottom) == before);
    EXPECT_EQ(PutBomberPattern(nullptr, 2), 1);
    EXPECT_TRUE(gRec.waits.empty());
}

TEST_F(MapAnimationsTest, IndirectFireBombsTheTargetAndItsNeighboursByTerrain)
{
    int ax, ay, tx, ty;
    InnerHex(0, 0, &ax, &ay);
    InnerHex(5, 4, &tx, &ty); // an even row
    // The target on land, its east neighbour at sea, its west one a river.
    GetMapHex(tx, ty)->terrain = 0;
    GetMapHex(tx + 1, ty)->terrain = 8;
    GetMapHex(tx - 1, ty)->terrain = 7;
    GetMapHex(tx, ty - 1)->terrain = 0;
    gRec.hexes = {{tx, ty}, {tx + 1, ty}, {tx - 1, ty}, {tx, ty - 1}};
    std::vector<Shot> before;
    for (const auto& h : gRec.hexes)
        before.push_back(ShootHex(h.first, h.second, 32));
    HBITMAP land = LoadBitmapResource(8800, nullptr);
    HBITMAP water = LoadBitmapResource(8802, nullptr);
    ASSERT_NE(land, nullptr);
    ASSERT_NE(water, nullptr);
    BattleRecord r = Battle(ax, ay, tx, ty);
    r.attackerResult.indirect = 1;
    EXPECT_EQ(PutBomberPattern(&r, 2), 1);
    // 8 firing frames at the firer only, then 9 bomb frames of 66 ms.
    ASSERT_EQ(gRec.waits.size(), 17u);
    EXPECT_EQ(gRec.waits[8], 66u);
    EXPECT_EQ(Sound2(), 1);
    const bool isWater[] = {false, true, true, false};
    for (int f = 0; f < 9; ++f) {
        for (size_t h = 0; h < gRec.hexes.size(); ++h) {
            SCOPED_TRACE(f * 10 + static_cast<int>(h));
            const Shot wanted =
                MaskedOver(before[h], isWater[h] ? water : land, POINT{f * 32, 0}, 32);
            EXPECT_TRUE(SameMiddle(gRec.shots[8 + f][h], wanted, 32));
        }
    }
    for (size_t h = 0; h < gRec.hexes.size(); ++h)
        EXPECT_TRUE(ShootHex(gRec.hexes[h].first, gRec.hexes[h].second, 32) == before[h]) << h;

    // A plain attack never bombs.
    gRec.waits.clear();
    ClearMediaCues();
    EXPECT_EQ(PutBomberPattern(&r, 1), 1);
    EXPECT_EQ(gRec.waits.size(), 8u);
    EXPECT_EQ(Sound2(), 0);
    DeleteObject(land);
    DeleteObject(water);
}

TEST_F(MapAnimationsTest, SixteenPixelHexesUseSixteenPixelCells)
{
    SetZoom(0);
    RedrawMapView();
    Drain();
    ASSERT_EQ(gHexSize, 16);
    HBITMAP strip = LoadBitmapResource(IDB_MAP_FIRE, nullptr);
    ASSERT_NE(strip, nullptr);
    int ax, ay, tx, ty;
    InnerHex(2, 2, &ax, &ay);
    InnerHex(12, 10, &tx, &ty);
    gRec.size = 32; // the 16-pixel cell and the pixels right and below it
    gRec.hexes = {{ax, ay}};
    const Shot firer = ShootHex(ax, ay, 32);
    BattleRecord r = Battle(ax, ay, tx, ty);
    reinterpret_cast<uint8_t*>(&r)[kBattleRecordAttackerKeeps] = 0;
    PlayMapBattleAnimation(&r, 1);
    ASSERT_EQ(gRec.waits.size(), 17u);
    for (int f = 0; f < 8; ++f) {
        SCOPED_TRACE(f);
        const Shot& shot = gRec.shots[f][0];
        const Shot wanted = MaskedOver(firer, strip, FiringFrameOrigin(16, f), 16);
        EXPECT_TRUE(SameMiddle(shot, wanted, 16));
        const Shot& blast = gRec.shots[9 + f][0];
        EXPECT_TRUE(
            SameMiddle(blast, MaskedOver(firer, strip, DestructionFrameOrigin(16, f), 16), 16));
        // Nothing beyond the 16-pixel cell.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (x >= 16 || y >= 16) {
                    ASSERT_EQ(shot.At(x, y), firer.At(x, y)) << x << "," << y;
                    ASSERT_EQ(blast.At(x, y), firer.At(x, y)) << x << "," << y;
                }
    }
    EXPECT_TRUE(ShootHex(ax, ay, 32) == firer);
    DeleteObject(strip);
}

TEST_F(MapAnimationsTest, StrayShotMarksTheHexInView)
{
    SetViewOrigin(0, 0);
    ScrollMapToHex(44, 44);
    EXPECT_TRUE(IsHexInView(44, 44));
    EXPECT_EQ(gRec.waits, (std::vector<uint32_t>{100}));
}

// A party's sprite shown on a hex in view for 100 ms, then the hex put back
// (last 0) or the whole view redrawn (last 1); nothing off the view, for a
// slot without a party, or under the fog of a nation not played here.
TEST_F(MapAnimationsTest, MovingWeaponShowsItsSpriteOnTheHexForATenthOfASecond)
{
    // A party of nation 2 somewhere off the view; the next slot stays empty.
    const unsigned party = kPartiesPerNation;
    const unsigned empty = party + 1;
    Party& p = GetPartyTable()[party];
    ClearParty(&p);
    p.weapon = 66;
    p.machines = 10;
    ClearParty(&GetPartyTable()[empty]);
    GameHeader* header = GetGameHeader();
    Nation& acting = GetNationTable()[header->currentNation - 1];
    const uint8_t controller = acting.controller;
    ASSERT_TRUE(IsNationPlayedHere(header->currentNation));
    struct Case {
        const char* name;
        int last;
        bool inView;
        bool live;
        bool fogOfAnotherMachine;
        bool shows;
    };
    const Case cases[] = {
        {"in view, put back", 0, true, true, false, true},
        {"in view, view redrawn", 1, true, true, false, true},
        {"out of view", 0, false, true, false, false},
        {"no party", 0, true, false, false, false},
        {"fog of a nation played elsewhere", 0, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gRec = Recorder();
        int x, y;
        InnerHex(3, 3, &x, &y);
        if (!c.inView)
            x = gViewOrigin[0] > 0 ? 0 : kMapSize - 1;
        ASSERT_EQ(IsHexInView(x, y), c.inView);
        header->fogOfWar = c.fogOfAnotherMachine ? 1 : 0;
        acting.controller = c.fogOfAnotherMachine ? uint8_t{kControllerComputer} : controller;
        const Shot before = c.inView ? ShootHex(x, y, 32) : Shot{};
        gRec.hexes = {{x, y}};
        EXPECT_EQ(GoMoveWeapon(c.last, c.live ? party : empty, x, y), 1);
        acting.controller = controller;
        header->fogOfWar = 0;
        if (!c.shows) {
            EXPECT_TRUE(gRec.waits.empty());
            continue;
        }
        ASSERT_EQ(gRec.waits, (std::vector<uint32_t>{100}));
        EXPECT_FALSE(SameMiddle(gRec.shots[0][0], before, 32)) << "the sprite during the pause";
        EXPECT_TRUE(ShootHex(x, y, 32) == before) << "and gone after it";
    }
}

// At 16-pixel hexes too the whole 32 x 32 square at the hex is saved and put
// back: whatever the buffer took there during the pause is gone after it.
TEST_F(MapAnimationsTest, MovingWeaponPutsBackThe32PixelSquareAtEitherSize)
{
    SetZoom(0);
    RedrawMapView();
    Drain();
    ASSERT_EQ(gHexSize, 16);
    const unsigned party = kPartiesPerNation;
    Party& p = GetPartyTable()[party];
    ClearParty(&p);
    p.weapon = 66;
    p.machines = 10;
    int x, y;
    InnerHex(3, 3, &x, &y);
    int px, py;
    MapHexToClient(x, y, &px, &py);
    const COLORREF before = GetPixel(gMapBuffer.dc, px + 24, py + 24);
    gRec.duringWait = [px, py] { PatBlt(gMapBuffer.dc, px + 20, py + 20, 8, 8, WHITENESS); };
    EXPECT_EQ(GoMoveWeapon(0, party, x, y), 1);
    gRec.duringWait = nullptr;
    ASSERT_EQ(gRec.waits, (std::vector<uint32_t>{100}));
    EXPECT_EQ(GetPixel(gMapBuffer.dc, px + 24, py + 24), before);
}

} // namespace
