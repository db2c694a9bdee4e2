// The rules of the battle scene's pictures that need no window: which
// background file a side stands on, where a weapon's figures and their
// explosions go on a battlefield, how many figures, explosions and loss marks
// a side gets, which fire sound a battle plays, and the scene's fixed layout
// (pixels of the 520 x 378 client area).
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/records.h"

enum : int {
    kRealFightClientWidth = 520,
    kRealFightClientHeight = 378,
    kRealFightPanelWidth = 520, // the panel backgrounds (bitmaps 145 and 146)
    kRealFightPanelHeight = 376,
    kRealFightFieldWidth = 320, // a battlefield and its background file
    kRealFightFieldHeight = 176,
    kRealFightDefenderFieldX = 192,
    kRealFightDefenderFieldY = 8,
    kRealFightAttackerFieldX = 192,
    kRealFightAttackerFieldY = 192,
    kRealFightDefenderPanelX = 10,
    kRealFightDefenderPanelY = 6,
    kRealFightAttackerPanelX = 10,
    kRealFightAttackerPanelY = 226,
    kRealFightDefenderIconsX = 16, // machine icons and loss marks
    kRealFightDefenderIconsY = 128,
    kRealFightAttackerIconsX = 16,
    kRealFightAttackerIconsY = 348,
    kRealFightIconStep = 16,
    kRealFightIconSize = 16,
    kRealFightDistanceX = 144,
    kRealFightDistanceY = 180,
    kRealFightDistanceTextSize = 16,
    kRealFightMaxFigures = 10, // also the most icons, explosions and marks a side shows
    kRealFightFigureKinds = 7,
    kRealFightExplosionFrames = 7,
    kRealFightExplosionHeight = 48,
    kRealFightAirExplosionWidth = 48, // bitmap 8803
    kRealFightExplosionWidth = 40,    // bitmap 8804
    kRealFightNameBytes = 16,         // "back%02d%1d%s.bmp" and its NUL fit easily
};

// Bitmap resources of the scene.
enum : int {
    kRealFightPanelOwnBitmap = 145,   // the attacker's nation is played here
    kRealFightPanelOtherBitmap = 146, // any other battle
    kRealFightAirExplosionBitmap = 8803,
    kRealFightExplosionBitmap = 8804,
    kRealFightLossMarkBitmap = 142,
};

// How long each of the explosion's frames 0-5 stays before the next (frame 6
// stays for good), and the pause between two loss marks, in milliseconds.
extern const uint16_t kRealFightExplosionFrameMs[kRealFightExplosionFrames - 1];
constexpr uint16_t kRealFightLossMarkMs = 100;

// Kinds of background of the terrain kinds 0-15 (terrain kinds past the table
// count as 0).
extern const uint8_t kRealFightBackKinds[kTerrainKinds];

struct RealFightBackground {
    uint8_t kind;    // 0-16
    uint8_t variant; // 0 or 1
    char side;       // 'b' attacker (and every aircraft), 'f' defender
};

// The background a side's weapon stands on: for an aircraft kind 13
// (helicopters, weapon types 4 and 5) or 14, variant 0, side 'b'; otherwise the
// kind of the hex's terrain with the road and domain rules. hex is the side's
// hex as the scene shows it (its terrain is the scene's terrain kind).
RealFightBackground GetRealFightBackground(const Weapon& weapon, const MapHex& hex,
                                           bool attackerSide);
// "back%02d%1d%s.bmp" of that background into out (size bytes); returns out,
// or null (and an empty out when size allows) when it does not fit.
char* MakeRealFightBackName(const Weapon& weapon, const MapHex& hex, bool attackerSide, char* out,
                            size_t size);
// A file of the background folder (the settings' BackgroundPath): the folder
// followed by name. Null, and an empty out, when it does not fit.
char* MakeGraphicsPath(const char* name, char* out, size_t size);

struct RealFightPoint {
    int x, y;
};

// Figure kind (Weapon byte 56) as the tables take it: kinds past 6 count as
// 0 so a damaged weapon record never reads past the tables.
int GetRealFightFigureKind(const Weapon& weapon);
// Width of one figure of the kind in pixels.
int GetRealFightFigureWidth(int figureKind);
// The figures' corners on the battlefield (base) and the corners of the
// explosions that hit them (shifted), relative to the battlefield's corner.
// Kinds 4-6 have one place; their other entries repeat it.
void GetRealFightPositions(const Weapon& weapon, bool attackerSide,
                           RealFightPoint base[kRealFightMaxFigures],
                           RealFightPoint shifted[kRealFightMaxFigures]);

// A weapon with the single-figure flag (Weapon byte 24 & 2) shows one figure.
bool IsRealFightSingleFigure(const Weapon& weapon);
// Figures drawn for a side of that many machines: at most 10, at most one for
// a single-figure weapon, none without machines.
int CountRealFightFigures(const Weapon& weapon, unsigned machines);
// Explosions of a side that lost that many machines: at most 10, at most one
// for a single-figure weapon.
int CountRealFightExplosions(const Weapon& weapon, unsigned losses);
// Machine icons or loss marks in a row: at most 10.
int CountRealFightIcons(unsigned count);

// The fire sound the scene plays: byte 1 of the firing weapon's attack slot
// against the target's domain. An ordered attack fires the attacker's weapon
// at the defender; an ambush the defender's (the ambusher's) at the attacker.
// A domain past 2 counts as ground.
unsigned GetRealFightFireSound(const Weapon& attacker, const Weapon& defender, bool orderedAttack);

// Two helpers of the scene that nothing calls: the path of the moving picture
// "rmove%02d.bmp" of number n in the weapon picture folder (null, and an empty
// out, when it does not fit), and a row of count flags, 0 before index
// threshold and 1 from it on.
char* MakeRealFightMovePath(unsigned n, char* out, size_t size);
void FillFromThreshold(uint8_t* flags, int count, int threshold);
