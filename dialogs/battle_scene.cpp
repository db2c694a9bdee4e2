// The battle scene dialog and its test dialog.
#include "dialogs/battle_scene.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/sjis_text.h"
#include "common/time_source.h"
#include "display/battle_scene_layout.h"
#include "display/dib_utils_win.h"
#include "display/draw_helpers_win.h"
#include "display/game_palette.h"
#include "display/icons_win.h"
#include "media/media.h"
#include "model/attack.h"
#include "model/combat.h"
#include "model/game_data.h"
#include "model/nation_status.h"
#include "model/settings.h"
#include "window/child_windows.h"
#include "window/modal_dialog.h"
#include "window/window_place.h"

// Plays a modal animation of a fight between two parties, and offers a small dialog that runs it
// with typed values. A RealFightScene, built from a battle record or from loose numbers, goes to
// RunScene, whose RealFightRun reaches the dialog through the init lParam and stays in DWLP_USER.
// Opening paints the start picture off-screen; the first paint starts the timer, and its ticks
// lead from aiming to firing, to the hits, to the shown result and to closing. The closing flag is
// what late ticks and a running explosion sequence check before going on. The pictures are freed
// after the modal call has returned.
const char kRealFightTemplate[] = "RealFightDialogBox";

namespace {

constexpr COLORREF kTextColor = RGB(0, 0, 0);
constexpr int kPanelTextSize = 12;
constexpr uint8_t kRankBlockIndex = 99; // palette colour of the rank progress blocks
constexpr int kRankBlockWidth = 8;
constexpr int kRankBlockHeight = 12;
// Cap on the progress blocks: ten of 8 pixels make a bar 80 wide, covering panel columns 86 to
// 165.
constexpr unsigned kRankProgressFull = 10;

// Offsets of the information panel's fields from its origin.
constexpr POINT kPanelSiteIcon = {10, 6};
constexpr POINT kPanelMachinesMark = {30, 22}; // the sprite's corner + (20, 16)
constexpr POINT kPanelPartyName = {54, 6};
constexpr POINT kPanelWeaponName = {54, 22};
constexpr POINT kPanelRankLetter = {66, 38};
constexpr POINT kPanelRankProgress = {86, 38};
constexpr POINT kPanelAttack = {78, 54};
constexpr POINT kPanelDefence = {138, 54};
constexpr POINT kPanelTerrainIcon = {10, 74};
constexpr POINT kPanelTerrainName = {54, 78};
constexpr POINT kPanelTerrainBonus = {138, 94};

// These values index scene.sides, kPlaces and the picture arrays, and the drawing loops count down
// from kDefenderSide to kAttackerSide, so the order and the start at 0 matter.
enum : int { kAttackerSide = 0, kDefenderSide = 1 };

// Where each side's things go: battlefield, panel, icon row.
struct SidePlaces {
    POINT field;
    POINT panel;
    // Corner of the first icon; the following ones go kRealFightIconStep to the right each.
    POINT icons;
};
// Attacker first, since the entries are picked by kAttackerSide and kDefenderSide.
constexpr SidePlaces kPlaces[2] = {
    {{kRealFightAttackerFieldX, kRealFightAttackerFieldY},
     {kRealFightAttackerPanelX, kRealFightAttackerPanelY},
     {kRealFightAttackerIconsX, kRealFightAttackerIconsY}},
    {{kRealFightDefenderFieldX, kRealFightDefenderFieldY},
     {kRealFightDefenderPanelX, kRealFightDefenderPanelY},
     {kRealFightDefenderIconsX, kRealFightDefenderIconsY}},
};

// Everything a running scene owns: made by ShowRealFight, filled when the
// dialog opens and released after it has closed, so nothing is freed while a
// paint or an explosion of the dialog is still running.
struct RealFightRun {
    // Holds the scene before the dialog opens; its picture is created in OnRealFightInit and freed
    // along with the pictures below.
    RealFightState state = {};
    // This and the pictures below may stay null when loading fails; the painting then leaves them
    // out and the scene still runs.
    DibImage* panel = nullptr;
    DibImage* backs[2] = {};
    DibImage* figures[2] = {};
    // Explosion frames for a side whose weapon belongs to the air domain; the next strip serves
    // the other domains.
    DibImage* airStrip = nullptr;
    DibImage* strip = nullptr;
    DibImage* lossMark = nullptr;
};

// Gives a pointer into the shared party table, not a copy, so a later change to the party shows
// through it. Null without a table or for a number that is no party id.
const Party* PartyOf(unsigned party)
{
    const Party* table = GetPartyTable();
    return table && IsPartyId(party) ? &table[party] : nullptr;
}

// The side's hex as the scene shows it: the map's hex (roads, owner) with the
// scene's terrain kind.
MapHex SceneHex(const RealFightSide& side)
{
    MapHex hex = {};
    // Without a map, or with the side off it, the hex stays zeroed and just the terrain below is
    // set.
    if (GetMapHexTable() && IsHexOnMap(side.x, side.y))
        hex = *GetMapHex(side.x, side.y);
    // Set after the copy so that the scene's terrain wins over the map's, as when the test dialog
    // asks for a terrain of its own.
    hex.terrain = side.terrain;
    return hex;
}

// A picture of the program's bitmap resources, or null when the program has
// no such resource (so the loader shows no box).
DibImage* LoadResourcePicture(int id)
{
    // Resource type 2 is RT_BITMAP.
    if (!FindResourceA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2)))
        return nullptr;
    char name[16];
    // "#" and a decimal number is the Windows text form of an integer resource id: 120 becomes
    // "#120". Sixteen bytes hold the longest int with its sign.
    std::snprintf(name, sizeof name, "#%d", id);
    DibImage* image = new DibImage(name);
    // An image that failed to load is dropped here, so callers have a single sign of failure to
    // test, the null pointer. A returned image belongs to the caller.
    if (image->Empty()) {
        delete image;
        return nullptr;
    }
    return image;
}

// A picture file, or null when it is missing or cannot be read.
DibImage* LoadFilePicture(const char* path)
{
    if (!path || !path[0] || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return nullptr;
    DibImage* image = new DibImage(path);
    if (image->Empty()) {
        delete image;
        return nullptr;
    }
    return image;
}

// The attacker's figures in the weapon picture's first facing, the
// defender's in the second.
DibImage* LoadFigure(const RealFightSide& side, bool attackerSide)
{
    // An unknown weapon or a path that cannot be made gives null, which DrawBattlefield takes as
    // figures that are counted but not drawn.
    const Weapon* weapon = WeaponAt(side.weapon);
    char path[MAX_PATH + 16];
    if (!weapon || !MakeWeaponPicturePath(weapon->picture, attackerSide, path, sizeof path))
        return nullptr;
    return LoadFilePicture(path);
}

// Runs once per scene, after the attacker has been checked. The panel depends on whether the
// attacker's nation is played here, the backgrounds and figures on each side's weapon.
void LoadScenePictures(RealFightRun* run)
{
    const RealFightScene& scene = run->state.scene;
    const unsigned nation = scene.sides[kAttackerSide].nation;
    run->panel = LoadResourcePicture(IsNationPlayedHere(nation) ? kRealFightPanelOwnBitmap
                                                                : kRealFightPanelOtherBitmap);
    for (int side = 0; side < 2; ++side) {
        const RealFightSide& s = scene.sides[side];
        // For a side without a party this is the attacker's weapon standing in, so a background is
        // still looked up for an empty target hex.
        const Weapon* weapon = WeaponAt(s.weapon);
        char name[kRealFightNameBytes];
        char path[MAX_PATH + kRealFightNameBytes];
        if (weapon &&
            MakeRealFightBackName(*weapon, SceneHex(s), side == kAttackerSide, name, sizeof name))
            run->backs[side] = LoadFilePicture(MakeGraphicsPath(name, path, sizeof path));
        run->figures[side] = LoadFigure(s, side == kAttackerSide);
    }
    run->airStrip = LoadResourcePicture(kRealFightAirExplosionBitmap);
    run->strip = LoadResourcePicture(kRealFightExplosionBitmap);
    run->lossMark = LoadResourcePicture(kRealFightLossMarkBitmap);
}

// Must run after the modal dialog has ended, because the dialog's paint and explosions use these
// pictures. Pictures that never loaded are null, which delete accepts, and the final reset leaves
// no stale pointers in the run.
void FreeScenePictures(RealFightRun* run)
{
    delete run->state.picture;
    delete run->panel;
    for (int side = 0; side < 2; ++side) {
        delete run->backs[side];
        delete run->figures[side];
    }
    delete run->airStrip;
    delete run->strip;
    delete run->lossMark;
    *run = RealFightRun();
}

// Copies (x, y, width, height) of the picture to the same place of the
// window's client area, so an explosion frame shows at once.
void ShowPictureArea(HWND window, DibImage* picture, int x, int y, int width, int height)
{
    // The window is tested again on each call because the explosions wait between frames, and it
    // may be gone by then.
    if (!window || !IsWindow(window) || !picture || !picture->DibGetHBitmap())
        return;
    HDC dc = GetDC(window);
    if (!dc)
        return;
    HDC memory = CreateCompatibleDC(dc);
    if (memory) {
        HGDIOBJ old = SelectObject(memory, picture->DibGetHBitmap());
        // On a palette display the window's DC needs the game's palette before the copy, or the
        // 8-bit colours come out wrong.
        RealizeGamePalette(dc);
        BitBlt(dc, x, y, width, height, memory, x, y, SRCCOPY);
        // The picture's bitmap has to leave the memory DC before that is deleted; a bitmap can be
        // selected into one DC at a time, and later drawing needs it again.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    // Reached also when the memory DC could not be made, so the window's DC is given back either
    // way.
    ReleaseDC(window, dc);
}

// Pixels (x, y, width, height) of the picture set to the palette index,
// clipped to the picture.
void FillPictureIndex(DibImage* picture, int x, int y, int width, int height, uint8_t index)
{
    // Writes palette indices straight into the pixels, without any colour matching. The clipping
    // comes from DibPixelAddress giving null for a place outside the picture.
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            if (uint8_t* p = picture->DibPixelAddress(column, row))
                *p = index;
}

// x and y are the panel's origin and at is the field's offset in it, so the same offsets serve
// both panels.
void DrawPanelText(HDC dc, int x, int y, POINT at, const char* text)
{
    DrawFontText(dc, x + at.x, y + at.y, text, kPanelTextSize, true, kTextColor);
}

// One battlefield: the background, then the figures keyed on black at their
// places; returns the figures drawn.
int DrawBattlefield(DibImage* picture, DibImage* back, DibImage* figure, const RealFightSide& side,
                    bool attackerSide, POINT field)
{
    if (back)
        CopyDibRect(picture, field.x, field.y, kRealFightFieldWidth, kRealFightFieldHeight, back, 0,
                    0);
    const Weapon* weapon = WeaponAt(side.weapon);
    if (!weapon)
        return 0;
    // Counted before the picture is looked at, so the result is the same when the figure file is
    // missing.
    const int count = CountRealFightFigures(*weapon, side.machines);
    if (!figure)
        return count;
    // Positions are relative to the battlefield's corner; the null asks for no explosion
    // positions.
    RealFightPoint base[kRealFightMaxFigures];
    GetRealFightPositions(*weapon, attackerSide, base, nullptr);
    for (int i = 0; i < count; ++i) {
        // Clipped to the battlefield so a large picture never covers a panel.
        const int width = std::min(figure->DibGetWidth(), kRealFightFieldWidth - base[i].x);
        const int height = std::min(figure->DibGetHeight(), kRealFightFieldHeight - base[i].y);
        // A place at or past the field's edge gives a width or height of zero or less and is
        // skipped. A figure 64 wide placed 20 pixels before the right edge is cut to 20.
        if (width > 0 && height > 0)
            JtDIBitBlt(picture, field.x + base[i].x, field.y + base[i].y, width, height, figure, 0,
                       0, 0);
    }
    return count;
}

// A side without a party gets no icons, even though it carries the attacker's weapon for its
// battlefield.
void DrawMachineIcons(DibImage* picture, const RealFightSide& side, POINT at)
{
    const Weapon* weapon = WeaponAt(side.weapon);
    if (side.party == kNoParty || !weapon)
        return;
    // Icons stand for groups of machines as CountRealFightIcons reckons them, and the same
    // function later turns losses into marks, so the two rows use one scale.
    const int count = CountRealFightIcons(side.machines);
    for (int i = 0; i < count; ++i)
        DrawPartyIconRfToDib(picture, at.x + i * kRealFightIconStep, at.y, weapon->weaponType,
                             side.nation - 1);
}

// One explosion with its top-left at (x, y) of the picture: the bomb sound,
// frames 0-5 each over the saved area for its time, frame 6 left standing.
// With status 1 only the last frame. The explosion takes its time even when
// the strip is missing, so the scene runs the same without its pictures.
void PlayExplosion(HWND window, DibImage* picture, DibImage* strip, int frameWidth, int x, int y,
                   int status)
{
    // Started before the first frame, and with status 1 too, where the frames in between are left
    // out.
    PlayBombSound();
    const int h = kRealFightExplosionHeight;
    const int last = kRealFightExplosionFrames - 1;
    if (status != 1) {
        // The area is saved once, before the first frame, so it holds the battlefield with its
        // figures and any earlier explosions that overlap it.
        DibImage saved(window, frameWidth, h, reinterpret_cast<const RGBQUAD*>(gGameColorTable));
        CopyDibRect(&saved, 0, 0, frameWidth, h, picture, x, y);
        for (int frame = 0; frame < last; ++frame) {
            // The frames lie side by side in the strip, so frame 3 begins at column 3 *
            // frameWidth. The width passed in has to belong to this strip.
            if (strip)
                JtDIBitBlt(picture, x, y, frameWidth, h, strip, frame * frameWidth, 0, 0);
            ShowPictureArea(window, picture, x, y, frameWidth, h);
            WaitMilliseconds(kRealFightExplosionFrameMs[frame]);
            // The frames are keyed on black, so without this restore the earlier ones would show
            // through the later. The last round also leaves the area clean for the standing frame
            // below.
            CopyDibRect(picture, x, y, frameWidth, h, &saved, 0, 0);
        }
    }
    if (strip)
        JtDIBitBlt(picture, x, y, frameWidth, h, strip, last * frameWidth, 0, 0);
    ShowPictureArea(window, picture, x, y, frameWidth, h);
}

// The explosions of one side; returns how many were drawn.
int PlaySideExplosions(HWND window, DibImage* picture, DibImage* airStrip, DibImage* strip,
                       const RealFightSide& side, bool attackerSide, POINT field, int status,
                       bool (*stop)(HWND))
{
    const Weapon* weapon = WeaponAt(side.weapon);
    if (!weapon)
        return 0;
    // The domain of the weapon being hit decides, not that of the one firing. Frame width and
    // strip are both chosen from this flag and must stay in step.
    const bool air = weapon->domain == kDomainAir;
    const int frameWidth = air ? kRealFightAirExplosionWidth : kRealFightExplosionWidth;
    RealFightPoint shifted[kRealFightMaxFigures];
    // Asks for the explosion positions alone, which differ from the places of the figures.
    GetRealFightPositions(*weapon, attackerSide, nullptr, shifted);
    const int count = CountRealFightExplosions(*weapon, side.losses);
    int drawn = 0;
    for (int i = 0; i < count; ++i) {
        // Asked between explosions, so one already begun plays to its end and the count returned
        // covers those really drawn.
        if (stop && stop(window))
            break;
        PlayExplosion(window, picture, air ? airStrip : strip, frameWidth, field.x + shifted[i].x,
                      field.y + shifted[i].y, status);
        ++drawn;
    }
    return drawn;
}

// The loss marks over one side's icons; *placed counts every mark of the
// scene so far (the pause goes between two marks).
int DrawSideMarks(HWND window, DibImage* picture, DibImage* lossMark, const RealFightSide& side,
                  POINT at, int status, bool (*stop)(HWND), int* placed)
{
    // Marks go over the icon row from the left with the same step, so mark i covers icon i.
    // SideOfParty keeps the losses from exceeding the machines.
    const int count = CountRealFightIcons(side.losses);
    int drawn = 0;
    for (int i = 0; i < count; ++i) {
        if (stop && stop(window))
            break;
        // The pause comes before a mark rather than after it, and *placed runs on from one side to
        // the next. Three defender marks followed by two attacker marks make four pauses, with
        // none before the first or after the last.
        if (*placed > 0 && status != 1)
            WaitMilliseconds(kRealFightLossMarkMs);
        const int x = at.x + i * kRealFightIconStep;
        if (lossMark)
            JtDIBitBlt(picture, x, at.y, kRealFightIconSize, kRealFightIconSize, lossMark, 0, 0, 0);
        ShowPictureArea(window, picture, x, at.y, kRealFightIconSize, kRealFightIconSize);
        ++*placed;
        ++drawn;
    }
    return drawn;
}

// ---- the dialog ----------------------------------------------------------------

RealFightRun* RunOf(HWND dialog)
{
    // Null before WM_INITDIALOG has stored the pointer and again after WM_DESTROY has cleared it,
    // so callers test the result.
    return reinterpret_cast<RealFightRun*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// A click waiting in the queue (or the end already asked for) stops the
// explosions: the click then closes the scene as soon as it is read.
bool StopOnClick(HWND dialog)
{
    const RealFightRun* run = RunOf(dialog);
    // Set by CloseScene, which can run while the explosions are still waiting.
    if (run && run->state.closing)
        return true;
    MSG msg;
    return PeekMessageA(&msg, dialog, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE) != FALSE;
}

// The window sized so that its client area is the scene's, whatever frame
// the system gives a dialog of its style, and centred on the screen.
void PlaceScene(HWND dialog)
{
    RECT window;
    RECT client;
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    // The client rectangle starts at 0, so window width less client.right is the frame's share. A
    // window 406 wide with a client of 400 adds 6 to the wanted client width.
    const int width = kRealFightClientWidth + (window.right - window.left) - client.right;
    const int height = kRealFightClientHeight + (window.bottom - window.top) - client.bottom;
    MoveWindowToCenter(dialog, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

unsigned ChooseFireSound(const RealFightScene& scene)
{
    const Weapon* attacker = WeaponAt(scene.sides[kAttackerSide].weapon);
    const Weapon* defender = WeaponAt(scene.sides[kDefenderSide].weapon);
    if (!attacker || !defender)
        return 0;
    return GetRealFightFireSound(*attacker, *defender, scene.orderedAttack != 0);
}

// The common way out for a click, cancel, the last tick and a scene that cannot start.
void CloseScene(HWND dialog)
{
    // KillTimer does not take back a WM_TIMER already queued; the closing flag makes
    // OnRealFightTimer ignore such a tick.
    KillTimer(dialog, kRealFightTimer);
    if (RealFightRun* run = RunOf(dialog))
        run->state.closing = true;
    // EndDialog just marks the dialog as ended and returns, so code further up the call chain goes
    // on running and has to look at closing itself.
    EndDialog(dialog, 0);
}

INT_PTR OnRealFightInit(HWND dialog, LPARAM lParam)
{
    RealFightRun* run = reinterpret_cast<RealFightRun*>(lParam);
    // Stored before anything else, since CloseScene below already finds the run through the
    // window.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    if (!run)
        return TRUE;
    RealFightState& s = run->state;
    const Party* attacker = PartyOf(s.scene.sides[kAttackerSide].party);
    // A scene needs an attacking party with a weapon. Ending the dialog during WM_INITDIALOG
    // closes it before it is shown, and no picture has been loaded yet.
    if (!attacker || attacker->weapon == kNoWeapon) {
        CloseScene(dialog);
        return TRUE;
    }
    PlaceScene(dialog);
    LoadScenePictures(run);
    // The terrain icons' sheet is loaded by its first user and kept for the
    // rest of the run.
    LoadTerrainIconSheet();
    // Chosen now and kept in the state; it is played when the aiming time runs out.
    s.fireSound = ChooseFireSound(s.scene);
    s.picture = new DibImage(dialog, kRealFightClientWidth, kRealFightClientHeight,
                             reinterpret_cast<const RGBQUAD*>(gGameColorTable));
    // Fills the off-screen picture before the window appears and records the number of figures of
    // each side.
    PaintRealFightStart(dialog, s.picture, run->panel, run->backs, run->figures, s.scene,
                        s.figures);
    // Follows the rule of DrawMachineIcons: no party, no icons.
    for (int side = 0; side < 2; ++side)
        s.icons[side] = s.scene.sides[side].party == kNoParty
                            ? 0
                            : CountRealFightIcons(s.scene.sides[side].machines);
    // Has to be set before the window is shown, because the first paint looks for this state to
    // start the timer.
    s.state = kRealFightStateStart;
    ShowWindow(dialog, SW_SHOW);
    return TRUE;
}

void OnRealFightPaint(HWND dialog)
{
    RealFightRun* run = RunOf(dialog);
    PaintWindowBitmap(dialog,
                      run && run->state.picture ? run->state.picture->DibGetHBitmap() : nullptr);
    // The clock starts with the first paint, so slow loading does not eat into the time the
    // opening picture is seen. Moving on to aiming keeps later repaints from restarting it.
    if (run && run->state.state == kRealFightStateStart && !run->state.closing) {
        SetTimer(dialog, kRealFightTimer, kRealFightFirstMs, nullptr);
        run->state.state = kRealFightStateAiming;
    }
}

void OnRealFightFire(HWND dialog, RealFightRun* run)
{
    // Setting a timer with the same id replaces the running one, so the first interval gives way
    // to the step interval.
    SetTimer(dialog, kRealFightTimer, kRealFightStepMs, nullptr);
    PlayFireSound(static_cast<int>(run->state.fireSound));
    run->state.state = kRealFightStateFiring;
    // No erase, as the picture covers the whole client area.
    InvalidateRect(dialog, nullptr, FALSE);
}

// Plays the hits within a single timer message: it does not return until the explosions and marks
// are done or stopped.
void OnRealFightHit(HWND dialog, RealFightRun* run)
{
    RealFightState& s = run->state;
    // The explosions can outlast the interval. With the timer stopped and the state on hitting, no
    // tick can start the sequence a second time or close the scene in the middle.
    KillTimer(dialog, kRealFightTimer);
    s.state = kRealFightStateHitting;
    const int status = gEnvSettings.realFightStatus;
    PaintRealFightResult(dialog, s.picture, run->airStrip, run->strip, run->lossMark, s.scene,
                         status, StopOnClick, s.explosions, s.marks);
    // The scene may have been closed during the waits; going on would start a new timer for a
    // dialog that has already ended.
    if (s.closing)
        return;
    // One more interval to look at the result, after which the next tick closes the scene.
    SetTimer(dialog, kRealFightTimer, kRealFightStepMs, nullptr);
    s.state = kRealFightStateShown;
    InvalidateRect(dialog, nullptr, FALSE);
}

void OnRealFightTimer(HWND dialog, WPARAM id)
{
    RealFightRun* run = RunOf(dialog);
    // Drops ticks of other timers, and those still queued when the scene was closed.
    if (id != kRealFightTimer || !run || run->state.closing)
        return;
    switch (run->state.state) {
    case kRealFightStateAiming:
        OnRealFightFire(dialog, run);
        break;
    case kRealFightStateFiring:
        OnRealFightHit(dialog, run);
        break;
    case kRealFightStateShown:
        CloseScene(dialog);
        break;
    // Ticks in the start and hitting states change nothing.
    default:
        break;
    }
}

// ---- the test dialog ---------------------------------------------------------------

struct TestSideIds {
    int weapon, terrain, machines, losses, picture;
};
// Attacker first, matching values[0] and values[1] in OnRealFightTestPlay.
constexpr TestSideIds kTestIds[2] = {
    {IDC_REAL_FIGHT_TEST_ATTACKER_WEAPON, IDC_REAL_FIGHT_TEST_ATTACKER_TERRAIN,
     IDC_REAL_FIGHT_TEST_ATTACKER_MACHINES, IDC_REAL_FIGHT_TEST_ATTACKER_LOSSES,
     IDC_REAL_FIGHT_TEST_ATTACKER_PICTURE},
    {IDC_REAL_FIGHT_TEST_DEFENDER_WEAPON, IDC_REAL_FIGHT_TEST_DEFENDER_TERRAIN,
     IDC_REAL_FIGHT_TEST_DEFENDER_MACHINES, IDC_REAL_FIGHT_TEST_DEFENDER_LOSSES,
     IDC_REAL_FIGHT_TEST_DEFENDER_PICTURE},
};

struct TestSideValues {
    unsigned weapon, terrain, machines, losses;
};

// A typed number no larger than limit - 1; false (the edit focused) when the
// text is not such a number.
bool ReadTypedNumber(HWND dialog, int id, unsigned limit, unsigned* out)
{
    // Empty text, anything but digits, a minus sign or a number too large leaves ok FALSE. The
    // limit itself is refused: with 256, 255 passes and 256 does not. *out is left alone on
    // failure.
    BOOL ok = FALSE;
    const UINT value = GetDlgItemInt(dialog, id, &ok, FALSE);
    if (!ok || value >= limit) {
        SetFocus(GetDlgItem(dialog, id));
        // Selects the whole text, so typing replaces the refused value.
        SendDlgItemMessageA(dialog, id, EM_SETSEL, 0, -1);
        return false;
    }
    *out = value;
    return true;
}

// Every typed value checked: weapon numbers must name a weapon slot, the
// terrain a terrain kind, machines and losses a byte.
bool ReadTestSide(HWND dialog, const TestSideIds& ids, TestSideValues* out)
{
    const Weapon* weapons = GetWeaponTable();
    // Stops at the first bad value, so the focus lands there and no later field steals it. The
    // table is required because the weapon number is used as an index into it afterwards.
    return weapons && ReadTypedNumber(dialog, ids.weapon, kWeaponSlots, &out->weapon) &&
           ReadTypedNumber(dialog, ids.machines, 256, &out->machines) &&
           ReadTypedNumber(dialog, ids.losses, 256, &out->losses) &&
           ReadTypedNumber(dialog, ids.terrain, kTerrainKinds, &out->terrain);
}

INT_PTR OnRealFightTestInit(HWND dialog)
{
    for (const TestSideIds& ids : kTestIds) {
        SetDlgItemTextA(dialog, ids.weapon, "0");
        SetDlgItemTextA(dialog, ids.terrain, "0");
        SetDlgItemTextA(dialog, ids.machines, "10");
        SetDlgItemTextA(dialog, ids.losses, "10");
        SetDlgItemTextA(dialog, ids.picture, "");
    }
    RECT r;
    GetWindowRect(dialog, &r);
    // Keeps the size the template gave and moves the dialog to the centre.
    MoveWindowToCenter(dialog, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(dialog, SW_SHOW);
    return TRUE;
}

// Lends the typed weapons to two real entries of the party table for as long as the scene runs,
// because SideOfParty takes the weapon from there.
void OnRealFightTestPlay(HWND dialog)
{
    TestSideValues values[2] = {};
    Party* parties = GetPartyTable();
    // Both sides are read before anything is changed, so a bad value leaves the party table as it
    // was.
    if (!parties || !ReadTestSide(dialog, kTestIds[0], &values[0]) ||
        !ReadTestSide(dialog, kTestIds[1], &values[1])) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    const Weapon* weapons = GetWeaponTable();
    for (int side = 0; side < 2; ++side) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", weapons[values[side].weapon].picture);
        SetDlgItemTextA(dialog, kTestIds[side].picture, text);
    }
    Party& attacker = parties[kRealFightTestAttacker];
    Party& defender = parties[kRealFightTestDefender];
    // Kept for the restore after the scene. A new early return between here and there would leave
    // the test weapons in the game's data.
    const uint8_t keptAttacker = attacker.weapon;
    const uint8_t keptDefender = defender.weapon;
    attacker.weapon = static_cast<uint8_t>(values[0].weapon);
    defender.weapon = static_cast<uint8_t>(values[1].weapon);
    // Modal: it returns once the scene has closed, so the weapons stay in place for as long as
    // they are needed.
    ShowRealFight(dialog, kRealFightTestAttacker, values[0].machines, values[0].losses,
                  values[0].terrain, kRealFightTestDefender, values[1].machines, values[1].losses,
                  values[1].terrain);
    attacker.weapon = keptAttacker;
    defender.weapon = keptDefender;
}

// IDCANCEL also comes from the Esc key; other controls' notifications are ignored.
void OnRealFightTestCommand(HWND dialog, int id)
{
    if (id == IDC_REAL_FIGHT_TEST_PLAY)
        OnRealFightTestPlay(dialog);
    else if (id == IDCANCEL)
        EndDialog(dialog, 0);
}

// Fills one side from the party table. Attack, defence, terrain bonus and map place stay 0 for the
// caller to set.
RealFightSide SideOfParty(unsigned party, unsigned machines, unsigned losses, unsigned terrain)
{
    RealFightSide s = {};
    // What a missing or weaponless party keeps: no party, no weapon, no machines or losses, but
    // the terrain, so its hex can still be drawn.
    s.party = kNoParty;
    s.weapon = kNoWeapon;
    s.terrain = static_cast<uint8_t>(terrain);
    const Party* p = PartyOf(party);
    if (!p || p->weapon == kNoWeapon)
        return s;
    s.party = static_cast<uint8_t>(party);
    s.nation = static_cast<uint8_t>(GetPartyNation(party));
    s.weapon = p->weapon;
    // Capped rather than cut to a byte: 300 machines become 255, where a plain cast would give 44.
    s.machines = static_cast<uint8_t>(std::min(machines, 255u));
    // Compared with the capped machines, so no side loses more than it has: 14 losses of 10
    // machines become 10.
    s.losses = static_cast<uint8_t>(std::min(losses, static_cast<unsigned>(s.machines)));
    return s;
}

int RunScene(HWND owner, const RealFightScene& scene)
{
    // Lives on this stack frame for the whole modal loop; the dialog holds a pointer to it, so the
    // call has to stay modal.
    RealFightRun run;
    run.state.scene = scene;
    const INT_PTR result =
        RunModalDialog(kRealFightTemplate, owner, RealFightDlgProc, reinterpret_cast<LPARAM>(&run));
    FreeScenePictures(&run);
    // A dialog that could not be opened (-1) is reported as 0, the value CloseScene ends with too.
    return result == -1 ? 0 : static_cast<int>(result);
}

} // namespace

// The pointer leads into RunScene's own frame, so it is good while that dialog is open and no
// longer.
const RealFightState* GetRealFightState(HWND dialog)
{
    if (!IsWindow(dialog))
        return nullptr;
    const RealFightRun* run = RunOf(dialog);
    return run ? &run->state : nullptr;
}

RealFightScene MakeRealFightScene(const BattleRecord& record)
{
    RealFightScene scene = {};
    // The map places are read as single bytes at fixed offsets in the record, so a change to
    // BattleRecord's layout has to be matched in the kBattleRecord offsets.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
    scene.distance = record.distance;
    scene.orderedAttack = record.offerPrediction ? 1 : 0;
    const Party* attacker = PartyOf(record.attacker);
    const Party* defender = PartyOf(record.defender);
    RealFightSide& a = scene.sides[kAttackerSide];
    RealFightSide& d = scene.sides[kDefenderSide];
    // A side's losses are the other side's kills: defenderResult.actualKills of 3 takes 3 machines
    // from the attacker. The machines come from the party table as it stands at this call, not
    // from the record.
    a = SideOfParty(record.attacker, attacker ? attacker->machines : 0,
                    record.defenderResult.actualKills, record.attackerTerrain);
    a.attack = record.attackerResult.actualAttack;
    a.defence = record.attackerResult.defence;
    a.terrainBonus = record.attackerResult.terrainBonus;
    a.x = bytes[kBattleRecordAttackerX];
    a.y = bytes[kBattleRecordAttackerY];
    d = SideOfParty(record.defender, defender ? defender->machines : 0,
                    record.attackerResult.actualKills, record.targetTerrain);
    // An empty target keeps attack and defence at 0, but its terrain bonus and place are still
    // filled in below.
    if (d.party != kNoParty) {
        d.attack = record.defenderResult.actualAttack;
        d.defence = record.defenderResult.defence;
    } else {
        d.weapon = a.weapon; // the attacker's weapon stands in for the figures
    }
    d.terrainBonus = record.defenderResult.terrainBonus;
    d.x = bytes[kBattleRecordTargetX];
    d.y = bytes[kBattleRecordTargetY];
    return scene;
}

void DrawCombatantPanel(HWND window, DibImage* picture, int x, int y, const RealFightSide& side)
{
    if (!picture || picture->Empty())
        return;
    const MapHex hex = SceneHex(side);
    // Without a party the weapon is null as well, and the panel shows just the terrain part with
    // its bonus.
    const Party* party = side.party == kNoParty ? nullptr : PartyOf(side.party);
    const Weapon* weapon = party ? WeaponAt(side.weapon) : nullptr;
    // Kept outside the block so that the DC is closed before the rank blocks are written straight
    // into the pixels. It stays 0, and so draws no blocks, without a party.
    unsigned progress = 0;
    {
        PictureDc dc(window, picture);
        HDC hdc = dc.Get();
        if (!hdc)
            return;
        if (party && weapon) {
            // The terrain goes first because the weapon icon is laid over it at the same place.
            DrawTerrainIcon(hdc, x + kPanelSiteIcon.x, y + kPanelSiteIcon.y, side.terrain,
                            hex.owner);
            DrawWeaponIcon(hdc, x + kPanelSiteIcon.x, y + kPanelSiteIcon.y, side.weapon,
                           side.nation);
            // The mark gives the number of icons in the row, not of machines, and is left out at
            // zero.
            if (side.machines)
                DrawNumberMark(hdc, x + kPanelMachinesMark.x, y + kPanelMachinesMark.y,
                               CountRealFightIcons(side.machines));
            char text[kRealFightNameBytes + 8];
            CopyTextField(text, sizeof text, party->name, sizeof party->name);
            DrawPanelText(hdc, x, y, kPanelPartyName, text);
            CopyTextField(text, sizeof text, weapon->name, sizeof weapon->name);
            DrawPanelText(hdc, x, y, kPanelWeaponName, text);
            char letter[8] = {};
            GetPartyRankLetter(side.party, letter);
            DrawPanelText(hdc, x, y, kPanelRankLetter, letter);
            // Progress beyond ten is cut, so 13 draws ten blocks and the bar stays within its
            // width.
            progress = std::min(GetPartyRankProgress(side.party), kRankProgressFull);
            // Padded to three places, so 7 and 107 end in the same column in a fixed-width font.
            std::snprintf(text, sizeof text, "%3d", side.attack);
            DrawPanelText(hdc, x, y, kPanelAttack, text);
            std::snprintf(text, sizeof text, "%3d", side.defence);
            DrawPanelText(hdc, x, y, kPanelDefence, text);
        }
        DrawTerrainIcon(hdc, x + kPanelTerrainIcon.x, y + kPanelTerrainIcon.y, side.terrain,
                        hex.owner);
        const TerrainType* terrains = GetTerrainTypeTable();
        // The terrain indexes the table, so a kind beyond it leaves the name out.
        if (terrains && side.terrain < kTerrainKinds) {
            // One byte more than the field, leaving room for the terminator when the name fills
            // it.
            char name[sizeof terrains->name + 1];
            CopyTextField(name, sizeof name, terrains[side.terrain].name, sizeof terrains->name);
            DrawPanelText(hdc, x, y, kPanelTerrainName, name);
        }
        char bonus[16];
        std::snprintf(bonus, sizeof bonus, "%2d", side.terrainBonus);
        DrawPanelText(hdc, x, y, kPanelTerrainBonus, bonus);
    }
    for (unsigned i = 0; i < progress; ++i)
        FillPictureIndex(picture, x + kPanelRankProgress.x + static_cast<int>(i) * kRankBlockWidth,
                         y + kPanelRankProgress.y, kRankBlockWidth, kRankBlockHeight,
                         kRankBlockIndex);
}

// Paints the scene before the shot, from the bottom layer up. Missing pictures and a null figures
// array are accepted.
void PaintRealFightStart(HWND window, DibImage* picture, DibImage* panel, DibImage* backs[2],
                         DibImage* figureImages[2], const RealFightScene& scene, int figures[2])
{
    if (!picture || picture->Empty())
        return;
    if (panel) {
        // Comes first, because it covers the whole scene and would wipe out whatever was drawn
        // before it.
        CopyDibRect(picture, 0, 0, kRealFightPanelWidth, kRealFightPanelHeight, panel, 0, 0);
        // The client is two rows higher than the panel: its last row repeated.
        for (int y = kRealFightPanelHeight; y < kRealFightClientHeight; ++y)
            CopyDibRect(picture, 0, y, kRealFightPanelWidth, 1, panel, 0,
                        kRealFightPanelHeight - 1);
    }
    char distance[16];
    std::snprintf(distance, sizeof distance, "%2d", scene.distance);
    DrawFontTextOnDib(window, picture, kRealFightDistanceX, kRealFightDistanceY, distance,
                      kRealFightDistanceTextSize, true, kTextColor);
    DrawCombatantPanel(window, picture, kPlaces[kDefenderSide].panel.x,
                       kPlaces[kDefenderSide].panel.y, scene.sides[kDefenderSide]);
    DrawCombatantPanel(window, picture, kPlaces[kAttackerSide].panel.x,
                       kPlaces[kAttackerSide].panel.y, scene.sides[kAttackerSide]);
    for (int side = kDefenderSide; side >= kAttackerSide; --side)
        DrawMachineIcons(picture, scene.sides[side], kPlaces[side].icons);
    // Drawn one field at a time, with each figure clipped to its own field, so the sides cannot
    // run into each other or the panels.
    for (int side = kDefenderSide; side >= kAttackerSide; --side) {
        const int drawn = DrawBattlefield(
            picture, backs ? backs[side] : nullptr, figureImages ? figureImages[side] : nullptr,
            scene.sides[side], side == kAttackerSide, kPlaces[side].field);
        if (figures)
            figures[side] = drawn;
    }
}

void PaintRealFightResult(HWND window, DibImage* picture, DibImage* airStrip, DibImage* strip,
                          DibImage* lossMark, const RealFightScene& scene, int status,
                          bool (*stop)(HWND), int explosions[2], int marks[2])
{
    if (!picture || picture->Empty())
        return;
    // Counted locally because either output array may be null.
    int hits[2] = {};
    int crosses[2] = {};
    // Both sides' explosions, the defender's first, are over before the first loss mark is set.
    for (int side = kDefenderSide; side >= kAttackerSide; --side)
        hits[side] = PlaySideExplosions(window, picture, airStrip, strip, scene.sides[side],
                                        side == kAttackerSide, kPlaces[side].field, status, stop);
    // Shared by both sides, so the pause also falls between the defender's last mark and the
    // attacker's first.
    int placed = 0;
    for (int side = kDefenderSide; side >= kAttackerSide; --side)
        if (scene.sides[side].party != kNoParty)
            crosses[side] = DrawSideMarks(window, picture, lossMark, scene.sides[side],
                                          kPlaces[side].icons, status, stop, &placed);
    // Written after a stop as well, with the numbers reached by then.
    for (int side = 0; side < 2; ++side) {
        if (explosions)
            explosions[side] = hits[side];
        if (marks)
            marks[side] = crosses[side];
    }
}

int ShowRealFightFromRecord(HWND owner, const BattleRecord* record)
{
    // In the background nothing is shown and the answer is 1; a scene that was shown gives 0, as
    // does a missing record or a foreign active window.
    if (!IsAppActive())
        return 1;
    if (!IsActiveWindowOurs() || !record)
        return 0;
    return RunScene(owner, MakeRealFightScene(*record));
}

int ShowRealFight(HWND owner, unsigned attacker, unsigned attackerMachines, unsigned attackerLosses,
                  unsigned attackerTerrain, unsigned defender, unsigned defenderMachines,
                  unsigned defenderLosses, unsigned defenderTerrain)
{
    RealFightScene scene = {};
    // Loose numbers carry no distance or order, so the scene is shown at distance 1 as not
    // ordered, with attack, defence and bonus at 0.
    scene.distance = 1;
    scene.orderedAttack = 0;
    scene.sides[kAttackerSide] =
        SideOfParty(attacker, attackerMachines, attackerLosses, attackerTerrain);
    scene.sides[kDefenderSide] =
        SideOfParty(defender, defenderMachines, defenderLosses, defenderTerrain);
    if (scene.sides[kDefenderSide].party == kNoParty)
        scene.sides[kDefenderSide].weapon = scene.sides[kAttackerSide].weapon;
    return RunScene(owner, scene);
}

INT_PTR CALLBACK RealFightDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnRealFightInit(dialog, lParam);
    case WM_PAINT:
        OnRealFightPaint(dialog);
        return TRUE;
    case WM_ERASEBKGND:
        // A dialog procedure returns a message's result through DWLP_MSGRESULT; the 1 says the
        // background is erased, which spares the flicker before the picture is copied.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_TIMER:
        OnRealFightTimer(dialog, wParam);
        return TRUE;
    // A click closes the scene in whatever state it is. During the explosions StopOnClick sees it
    // waiting and cuts them short.
    case WM_LBUTTONDOWN:
        CloseScene(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL)
            CloseScene(dialog);
        return TRUE;
    case WM_DESTROY:
        KillTimer(dialog, kRealFightTimer);
        // The run outlives the window just briefly, so the pointer is cleared and RunOf gives null
        // for messages that still arrive.
        SetWindowLongPtrA(dialog, DWLP_USER, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

void ShowRealFightTestDialog(HWND owner)
{
    RunModalDialog(MAKEINTRESOURCEA(IDD_REAL_FIGHT_TEST), owner, RealFightTestDlgProc, 0);
}

INT_PTR CALLBACK RealFightTestDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        return OnRealFightTestInit(dialog);
    case WM_COMMAND:
        OnRealFightTestCommand(dialog, LOWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}
