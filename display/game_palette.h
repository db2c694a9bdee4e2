// The game palette's rules, without windows: the owner colours at fixed
// palette indexes, the game colour table that every composed picture carries,
// and the 256 entries and flags of the one logical palette the windows realise
// (display/dib_utils_win.h makes and realises it).
//
// The palette: entries 0-9 and 246-255 are the display's static colours (the
// 20 standard Windows colours when the display has no palette to read them
// from), entries 10-245 come from the game colour table with PC_NOCOLLAPSE,
// and 64-71 are also PC_RESERVED (free for palette animation).
#pragma once

#include <cstdint>

#include "display/bmp_codec.h"
#include "display/image8.h"

// Palette indexes of the owner colours: 0 black, 1-4 nations Blue, Red,
// Green, Yellow, 5 neutral, then light grey, white and a dark grey.
constexpr int kOwnerColorCount = 9;
extern const uint8_t OwnerColorIndexes[kOwnerColorCount];

// A palette-index colour reference (the Win32 PALETTEINDEX value,
// 0x01000000 | index) of owner colour n. n outside 0-8 gives index 0 (black)
// rather than reading past the table.
uint32_t GetPaletteColor(int n);

// The 20 static colours of a Windows palette display, as the system palette
// holds them: entries 0-9 of kStaticColors are system indexes 0-9, entries
// 10-19 system indexes 246-255.
enum : int { kStaticColorCount = 20, kStaticLowCount = 10, kStaticHighFirst = 246 };
extern const DibPaletteEntry kStaticColors[kStaticColorCount];

// The flags of game palette entry i: none for the static entries,
// kPcNoCollapse for 10-245, kPcNoCollapse | kPcReserved for 64-71.
uint8_t GamePaletteFlags(int index);

// 256 palette entries of a colour table's red, green and blue (null: black),
// flags 0.
void ColorTableToPaletteEntries(const Rgbq* table, DibPaletteEntry out[256]);

// The 256 entries of the game palette: colours 10-245 from table (null:
// black), the static entries from statics (20 entries ordered as
// kStaticColors; null: kStaticColors), flags by GamePaletteFlags.
void BuildGamePaletteEntries(const Rgbq* table, const DibPaletteEntry* statics,
                             DibPaletteEntry out[256]);

// A colour table whose static entries (0-9, 246-255) are the statics (null:
// kStaticColors) and whose other entries are black: what a blank picture
// takes when the display has no system palette to copy.
void MakeStaticColorTable(const DibPaletteEntry* statics, Rgbq out[256]);

// ---- the game colour table -----------------------------------------------

// gGameColorTable: the colour table of every composed picture (whole-map
// images, blank pictures) and the source of the game palette's colours 10-245.
// Entry 255 is always black: the pictures use 255 as a key and mask value,
// never as a colour of their own.
extern Rgbq gGameColorTable[256];
Rgbq* GetGameColorTable();
// All 256 entries black.
void ClearGameColorTable();
// Entries 0-254 from colors (count entries given; the rest black), entry 255
// black whatever colors holds.
void SetGameColorTable(const Rgbq* colors, int count);
