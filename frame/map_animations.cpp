// The map feedback animations: blinks, the stray shot's mark, firing and
// destruction frames and the bomb pattern, drawn into the map window's DC
// over saved cells that are put back afterwards.
#include "frame/map_animations.h"

#include "common/time_source.h"
#include "display/dib_utils_win.h"
#include "display/map_graphics.h"
#include "display/map_graphics_win.h"
#include "display/view_geometry.h"
#include "frame/main_frame.h"
#include "frame/map_view.h"
#include "media/media.h"
#include "model/attack.h"
#include "model/game_data.h"
#include "model/movement.h"
#include "model/nation_status.h"
#include "model/party_commands.h"
#include "model/settings.h"
#include "window/child_windows.h"
#include "window/message_boxes.h"

namespace {

constexpr uint32_t kBlinkPauseMs = 100;
constexpr uint32_t kFramePauseMs = 100;
constexpr uint32_t kDestructionDelayMs = 500;
constexpr uint32_t kBombFramePauseMs = 66;
constexpr uint32_t kMarkPauseMs = 100;
enum : int { kErrorNoDc = 114, kErrorNoBitmap = 115 };

// The square GoMoveWeapon saves and puts back.
constexpr int kMoveWeaponCell = 32;

int HexSizeNow()
{
    return gHexSize == 32 ? 32 : 16;
}

// Up to eight s x s cells of the map window kept in one memory bitmap (cell
// i at x = i s), each with its window position and water flag.
class SavedCells {
public:
    struct Cell {
        int x = 0, y = 0;
        bool water = false;
        bool active = false;
    };

    SavedCells(HDC window, int hexSize) : window_(window), s_(hexSize) {}
    ~SavedCells()
    {
        if (memory_) {
            if (previous_)
                SelectObject(memory_, previous_);
            DeleteDC(memory_);
        }
        if (bitmap_)
            DeleteObject(bitmap_);
    }
    SavedCells(const SavedCells&) = delete;
    SavedCells& operator=(const SavedCells&) = delete;

    // The memory DC and bitmap; the error code of the failing step, or 0.
    int Open()
    {
        if (!window_)
            return kErrorNoDc;
        memory_ = CreateCompatibleDC(window_);
        if (!memory_)
            return kErrorNoDc;
        bitmap_ = CreateCompatibleBitmap(window_, kBombCellCapacity * s_, s_);
        if (!bitmap_)
            return kErrorNoBitmap;
        previous_ = static_cast<HBITMAP>(SelectObject(memory_, bitmap_));
        return 0;
    }

    // The window cell at map hex (column, row) saved; false when all cells
    // are in use.
    bool Save(int column, int row, bool water)
    {
        if (count_ >= kBombCellCapacity)
            return false;
        Cell& c = cells_[count_];
        MapHexToClient(column, row, &c.x, &c.y);
        c.water = water;
        c.active = true;
        BitBlt(memory_, count_ * s_, 0, s_, s_, window_, c.x, c.y, SRCCOPY);
        ++count_;
        return true;
    }

    void RestoreAll() const
    {
        for (int i = 0; i < count_; ++i)
            if (cells_[i].active)
                BitBlt(window_, cells_[i].x, cells_[i].y, s_, s_, memory_, i * s_, 0, SRCCOPY);
    }

    int Count() const { return count_; }
    Cell& At(int i) { return cells_[i]; }

private:
    HDC window_;
    int s_;
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HBITMAP previous_ = nullptr;
    Cell cells_[kBombCellCapacity];
    int count_ = 0;
};

// The map window's DC for the length of one animation.
class MapWindowDc {
public:
    MapWindowDc() : window_(GetMapWindow()), dc_(window_ ? GetDC(window_) : nullptr)
    {
        if (dc_)
            SelectGamePalette(dc_);
    }
    ~MapWindowDc()
    {
        if (dc_)
            ReleaseDC(window_, dc_);
    }
    MapWindowDc(const MapWindowDc&) = delete;
    MapWindowDc& operator=(const MapWindowDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// Waits until ms have passed since *last, then moves *last to now.
void WaitSince(uint32_t* last, uint32_t ms)
{
    const uint32_t elapsed = GetTickMs() - *last;
    if (elapsed < ms)
        WaitMilliseconds(ms - elapsed);
    *last = GetTickMs();
}

// Eight frames of the strip at each active cell of cells whose flag in draw
// is set, 100 ms each counted from the previous frame, then every cell put
// back. Each frame is drawn over the cells as they were saved, not over the
// frame before it: the strips' smoke thins out and would otherwise stay.
void PlayStripFrames(HDC dc, HBITMAP strip, SavedCells* cells, const bool* draw,
                     POINT (*origin)(int, int))
{
    const int s = HexSizeNow();
    uint32_t last = GetTickMs();
    for (int f = 0; f < kFireFrameCount; ++f) {
        const POINT at = origin(s, f);
        if (f > 0)
            cells->RestoreAll();
        for (int i = 0; i < cells->Count(); ++i)
            if (draw[i])
                DrawMaskedBitmap(dc, cells->At(i).x, cells->At(i).y, strip, at.x, at.y, s, s);
        GdiFlush();
        WaitSince(&last, kFramePauseMs);
    }
    cells->RestoreAll();
    GdiFlush();
}

bool IsWaterHex(int column, int row)
{
    return IsHexOnMap(column, row) && IsWaterTerrain(GetMapHex(column, row)->terrain);
}

// The reused bytes of a battle record (positions and keep-machines flags).
int RecordByte(const BattleRecord* record, int offset)
{
    return reinterpret_cast<const uint8_t*>(record)[offset];
}

} // namespace

POINT FiringFrameOrigin(int hexSize, int frame)
{
    const int s = hexSize == 32 ? 32 : 16;
    return POINT{frame * s, s == 32 ? 0 : 64};
}

POINT DestructionFrameOrigin(int hexSize, int frame)
{
    if (hexSize == 32)
        return POINT{frame * 32, 32};
    return POINT{128 + frame * 16, 64};
}

int BombStripId(int hexSize, bool water)
{
    if (hexSize == 32)
        return water ? IDB_BOMB_WATER32 : IDB_BOMB_LAND32;
    return water ? IDB_BOMB_WATER16 : IDB_BOMB_LAND16;
}

bool IsWaterTerrain(int terrain)
{
    return terrain == 7 || terrain == 8 || terrain == 9;
}

void ScrollMapToHex(int column, int row)
{
    if (!IsHexInView(column, row))
        ScrollToHex(column, row, 0);
    HWND window = GetMapWindow();
    if (IsMapBufferReady() && IsHexOnMap(column, row)) {
        DrawTargetMarkAtHex(*SyncedMapGraphics(), column - gViewOrigin[0], row - gViewOrigin[1]);
        if (window) {
            int x, y;
            MapHexToClient(column, row, &x, &y);
            RECT square = {x, y, x + gHexSize, y + gHexSize};
            HDC dc = GetDC(window);
            SelectGamePalette(dc);
            BlitMapToWindow(window, dc, &square);
            GdiFlush();
            ReleaseDC(window, dc);
        }
    }
    WaitMilliseconds(kMarkPauseMs);
}

void BlinkHex(HDC dc, int column, int row, int n)
{
    if (!IsHexInView(column, row))
        ScrollToHex(column, row, 0);
    SelectGamePalette(dc);
    for (int i = 0; i < n; ++i) {
        WaitMilliseconds(kBlinkPauseMs);
        InvertHexOnMap(dc, column, row);
        GdiFlush();
        WaitMilliseconds(kBlinkPauseMs);
        InvertHexOnMap(dc, column, row);
        GdiFlush();
    }
}

void ShowAndBlinkHex(int column, int row, int force)
{
    HWND frame = GetViewFrameWindow();
    HWND client = GetMdiClient();
    if (frame && client)
        SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(frame), 0);
    ScrollToHex(column, row, force);
    HWND window = GetMapWindow();
    if (!window)
        return;
    HDC dc = GetDC(window);
    BlinkHex(dc, column, row, 2);
    ReleaseDC(window, dc);
}

int PlayMapBattleAnimation(const BattleRecord* record, int mode)
{
    if (!record)
        return 1;
    const int ax = RecordByte(record, kBattleRecordAttackerX);
    const int ay = RecordByte(record, kBattleRecordAttackerY);
    const int tx = RecordByte(record, kBattleRecordTargetX);
    const int ty = RecordByte(record, kBattleRecordTargetY);
    const EnvSettings& env = gEnvSettings;
    const bool firing = mode != 3 && !env.realFightSw;
    // A shot that struck an empty hex wiped nothing out: its cleared
    // keep-machines flag does not stand for a destroyed party.
    const bool attackerGone = RecordByte(record, kBattleRecordAttackerKeeps) == 0;
    const bool defenderGone =
        record->defender != 255 && RecordByte(record, kBattleRecordDefenderKeeps) == 0;
    const bool destruction = mode != 2 && env.bombSw && (attackerGone || defenderGone);
    if (!firing && !destruction)
        return 1;

    MapWindowDc dc;
    if (!dc.Get())
        return 1;
    SavedCells cells(dc.Get(), HexSizeNow());
    if (cells.Open() != 0)
        return 1;
    cells.Save(ax, ay, false);
    cells.Save(tx, ty, false);
    HBITMAP strip = LoadBitmapResource(IDB_MAP_FIRE, nullptr);
    if (!strip)
        return 1;
    if (firing) {
        // Indirect fire shows only at the firing hex.
        const bool draw[2] = {true, record->attackerResult.indirect == 0};
        PlayStripFrames(dc.Get(), strip, &cells, draw, FiringFrameOrigin);
    }
    if (destruction) {
        WaitMilliseconds(kDestructionDelayMs);
        PlayExplosionSound1(); // a side wiped out
        const bool draw[2] = {attackerGone, defenderGone};
        PlayStripFrames(dc.Get(), strip, &cells, draw, DestructionFrameOrigin);
    }
    DeleteObject(strip);
    return 1;
}

int PutBomberPattern(const BattleRecord* record, int mode)
{
    if (record) {
        PlayMapBattleAnimation(record, mode);
        if (mode != 2)
            return 1;
    }
    if (!record || !gEnvSettings.bombSw)
        return 1;

    const int s = HexSizeNow();
    HBITMAP land = LoadBitmapResource(BombStripId(s, false), nullptr);
    HBITMAP water = LoadBitmapResource(BombStripId(s, true), nullptr);
    int result = 1;
    {
        MapWindowDc dc;
        SavedCells cells(dc.Get(), s);
        const int failure = cells.Open();
        if (failure != 0) {
            ErrorMessageBox("PutBomberPattern", failure);
            result = 0;
        } else {
            const int tx = RecordByte(record, kBattleRecordTargetX);
            const int ty = RecordByte(record, kBattleRecordTargetY);
            cells.Save(tx, ty, IsWaterHex(tx, ty));
            HexInfo around[kDirectionCount];
            GetNeighbourHexes(tx, ty, around);
            for (const HexInfo& h : around)
                if (IsHexOnMap(h.x, h.y) && IsHexInView(h.x, h.y))
                    cells.Save(h.x, h.y, IsWaterHex(h.x, h.y));
            PlayExplosionSound2(); // the bomb pattern
            for (int f = 0; f < kBombFrameCount; ++f) {
                for (int i = 0; i < cells.Count(); ++i) {
                    const SavedCells::Cell& c = cells.At(i);
                    // A missing strip leaves its cells as they are.
                    HBITMAP strip = c.water ? water : land;
                    if (strip)
                        DrawMaskedBitmap(dc.Get(), c.x, c.y, strip, f * s, 0, s, s);
                }
                GdiFlush();
                WaitMilliseconds(kBombFramePauseMs);
                cells.RestoreAll();
                GdiFlush();
            }
        }
    }
    if (land)
        DeleteObject(land);
    if (water)
        DeleteObject(water);
    if (result)
        PlayMapBattleAnimation(record, 3);
    return result;
}

void PutBomberPatternMessage()
{
    PutBomberPattern(nullptr, 2);
}

void PlayBattleAnimationOfRecord(const BattleRecord* record)
{
    if (!record)
        return;
    PutBomberPattern(record, record->attackerResult.indirect ? 2 : 1);
}

int GoMoveWeapon(int last, unsigned party, int column, int row)
{
    if (!IsLivePartyId(party) || !IsHexOnMap(column, row) || !IsHexInView(column, row))
        return 1;
    const GameHeader* header = GetGameHeader();
    if (header->fogOfWar && !IsNationPlayedHere(header->currentNation))
        return 1;
    HWND window = GetMapWindow();
    if (!window || !IsMapBufferReady())
        return 1;
    const int s = HexSizeNow();
    int result = 1;
    HDC dc = GetDC(window);
    SelectGamePalette(dc);
    {
        // The buffer's 32 x 32 square at the hex saved (at either hex size),
        // so that the sprite leaves no trace.
        SavedCells cells(gMapBuffer.dc, kMoveWeaponCell);
        const int failure = cells.Open();
        if (failure != 0) {
            ErrorMessageBox("GoMoveWeapon", failure);
            result = 0;
        } else {
            cells.Save(column, row, false);
            const Party& p = GetPartyTable()[party];
            const MapGraphics& g = *SyncedMapGraphics();
            const HexPoint at = ViewHexToPixel(s, column - gViewOrigin[0], row - gViewOrigin[1]);
            const int nation = static_cast<int>(GetPartyNation(party));
            if (s == 32)
                DrawPartySpriteLarge(g, at.x, at.y, p.weapon, nation, 0);
            else
                DrawPartySpriteSmall(g, at.x, at.y, p.weapon, nation, 0);
            RECT square = {at.x, at.y, at.x + kMoveWeaponCell, at.y + kMoveWeaponCell};
            BlitMapToWindow(window, dc, &square);
            GdiFlush();
            WaitMilliseconds(kMarkPauseMs);
            cells.RestoreAll();
            if (last == 1)
                RedrawMapView();
            else
                BlitMapToWindow(window, dc, &square);
        }
    }
    ReleaseDC(window, dc);
    return result;
}
