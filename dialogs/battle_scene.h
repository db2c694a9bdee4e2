// The battle scene: the modal dialog "RealFightDialogBox" that plays one
// battle as a short picture show. Two information panels, two rows of machine
// icons and two battlefields (the defender's above, the attacker's below) with
// the parties' figures on backgrounds chosen by terrain; half a second after
// the first paint the fire sound plays (the attack slot's sound number), two
// seconds later explosions hit the lost figures (each with the bomb sound) and
// loss marks cross out the lost machines, and two seconds after that the scene
// closes by itself. A left click closes it at once. The scene only shows a
// battle: nothing in it changes the game.
//
// The picture is composed in an off-screen 8-bit picture in the game's
// colours (520 x 378) and copied to the client area. Pictures that are
// missing (a bitmap resource, a background or weapon picture file) leave
// their place empty without a message.
//
// Also the developer's test dialog (template IDD_REAL_FIGHT_TEST) that plays the scene from
// typed-in weapon numbers and machine counts.
#pragma once

#include <windows.h>

#include <cstdint>

#include "display/dib_image_win.h"
#include "resources/resource_ids.h"

struct BattleRecord;

enum : int {
    kRealFightTimer = 1,
    kRealFightFirstMs = 500,
    kRealFightStepMs = 2000,
    // Scene states.
    kRealFightStateStart = 0,   // waiting for the first paint
    kRealFightStateAiming = 1,  // the start picture is up
    kRealFightStateFiring = 2,  // the fire sound has played
    kRealFightStateHitting = 3, // explosions and marks being drawn
    kRealFightStateShown = 10,  // the result picture is up
    // The test dialog.
    // The parties whose weapon bytes the test dialog borrows.
    kRealFightTestAttacker = 0,
    kRealFightTestDefender = 40,
};

extern const char kRealFightTemplate[]; // "RealFightDialogBox"

// One side of the scene (0 attacker, 1 defender).
struct RealFightSide {
    uint8_t party;  // 255: none (a battle without defender)
    uint8_t nation; // 1-4, 0 without party
    uint8_t weapon; // the weapon whose figures and background are shown
    uint8_t machines;
    uint8_t losses;  // machines lost, at most machines
    uint16_t attack; // actual attack
    uint16_t defence;
    uint8_t terrain; // terrain kind of the side's hex
    uint16_t terrainBonus;
    uint8_t x, y; // the side's hex
};

// The scene's values, set before the dialog opens and kept for its lifetime.
struct RealFightScene {
    RealFightSide sides[2];
    uint8_t distance;
    uint8_t orderedAttack; // 1 ordered attack, 0 ambush
};

// What an open scene holds (for tests): its values, state, the fire sound it
// chose and what the result picture drew. Null for another window.
struct RealFightState {
    RealFightScene scene;
    int state;
    unsigned fireSound;
    int figures[2];    // figures drawn on each side's battlefield
    int explosions[2]; // explosions drawn on each side
    int marks[2];      // loss marks drawn over each side's icons
    int icons[2];      // machine icons in each side's row
    bool closing;      // a click or the last tick ended it
    DibImage* picture; // the composed 520 x 378 picture
};
const RealFightState* GetRealFightState(HWND dialog);

// The scene of a battle record over owner (the main window). Shows nothing
// and returns 0 when the active window is not the program's, 1 when the
// program is not the active application; else the dialog's result (0).
int ShowRealFightFromRecord(HWND owner, const BattleRecord* record);
// The same scene from plain values: attack, defence and bonuses 0, distance
// 1, both hexes (0, 0), an ambush.
int ShowRealFight(HWND owner, unsigned attacker, unsigned attackerMachines, unsigned attackerLosses,
                  unsigned attackerTerrain, unsigned defender, unsigned defenderMachines,
                  unsigned defenderLosses, unsigned defenderTerrain);
// The scene's values of a battle record, read from the party and weapon
// tables as they stand (before the battle's losses are applied).
RealFightScene MakeRealFightScene(const BattleRecord& record);

INT_PTR CALLBACK RealFightDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The start picture of the scene into picture (520 x 378): panel background,
// distance, both panels, machine icons and battlefields with their figures.
// panel, backs and figures are the pictures of the scene (any may be null or
// empty). Returns the figures drawn on each side through figures (when set).
void PaintRealFightStart(HWND window, DibImage* picture, DibImage* panel, DibImage* backs[2],
                         DibImage* figureImages[2], const RealFightScene& scene, int figures[2]);
// The result over the start picture: explosions on the lost figures (each
// shown frame by frame in window when it is set), then the loss marks over
// the machine icons. status is RealFightStatus (1: no animation). Stops early,
// leaving the picture as far as drawn, when stop returns true between two
// explosions or marks. Counts through explosions and marks (when set).
void PaintRealFightResult(HWND window, DibImage* picture, DibImage* airStrip, DibImage* strip,
                          DibImage* lossMark, const RealFightScene& scene, int status,
                          bool (*stop)(HWND), int explosions[2], int marks[2]);
// One information panel at its origin: terrain icon, weapon sprite and
// machines mark, party and weapon names, rank letter and progress, attack,
// defence, the terrain again with its name and bonus. Without a party only
// the terrain fields.
void DrawCombatantPanel(HWND window, DibImage* picture, int x, int y, const RealFightSide& side);

// The developer's test dialog over owner.
void ShowRealFightTestDialog(HWND owner);
INT_PTR CALLBACK RealFightTestDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
