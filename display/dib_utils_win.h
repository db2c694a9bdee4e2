// The Win32 side of pictures that are not DibImages: the game palette made,
// selected and realised in the windows' DCs, the 8-bit BMP writer of the
// whole-map images, device bitmaps made from bitmap resources and BMP files,
// packed DIBs and their headers, device bitmaps turned back into packed DIBs
// and BMP files, and the drawing of bitmaps into a DC: plain, part, masked,
// stretched, greyed through a mesh, over a background texture, and text
// centred in a control.
//
// On a true-colour display (any modern Windows, Xvfb at 24 bits) palette
// realisation does nothing and a DIB's colours come from its own colour
// table; realising then maps no entries and is still a success.
#pragma once

#include "display/bmp_codec.h"
#include "display/game_palette.h"

#include <windows.h>

#include <cstdint>
#include <vector>

// ---- the game palette (game_palette_win.cpp) -------------------------------

// The game palette from the colour table of the program folder's
// "terares.bmp" (entries 0-254; 255 stays black): the game colour table is
// cleared, filled and the palette built and realised in the window's DC.
// false when the picture could not be read (the table then stays black; the
// palette is still made, with its static colours).
bool LoadGamePalette(HWND window);
// The same from the named picture (looked for as OpenDIB looks), for the
// opening ("openpal.bmp").
bool LoadOpeningPalette(HWND window, const char* name);
// Makes the game palette from gGameColorTable and the display's static colours
// (the standard ones on a display without a palette), selects it into the
// window's DC as foreground palette and realises it; the previous game palette
// is deleted. Nothing when the window has no DC.
void BuildGamePalette(HWND window);
HPALETTE GetGamePalette();
void DeleteGamePalette();
// Selects the game palette into the DC as foreground palette and realises it.
// false only when the DC or the palette is missing or the selection or
// realisation fails; a realisation that maps no colour (true colour) is fine.
bool RealizeGamePalette(HDC dc);
// What windows call before they draw: the same as RealizeGamePalette.
bool SelectGamePalette(HDC dc);
// Empties the system palette (a palette of 256 black PC_NOCOLLAPSE entries
// realised in the screen DC, then the previous palette put back).
void ClearSystemPalette();
// The display's 20 static colours (kStaticColors' order) into out; false, and
// the standard colours, on a display without a palette.
bool GetStaticSystemColors(HDC dc, DibPaletteEntry out[kStaticColorCount]);

// Writes the bitmap as an 8-bit BMP whose colour table is colors (256
// entries): 1078 + row bytes x height bytes. An 8-bit DIB section's bits are
// written as they are; another bitmap's colours are matched to the nearest
// table entries. The file is written over from its start, unshared (the same
// file, created when missing); a read-only one is refused and kept. Returns 0
// on any failure (no bitmap, no memory, a folder or file that cannot be
// written), else 1.
int SaveBitmapAsBmp(const char* fileName, HBITMAP bitmap, const RGBQUAD* colors);
// The pixels of a device bitmap as indexes of the first count entries of the
// table, rows bottom-up of RowBytes8(width) bytes: read as 32-bit colours and
// each matched to the nearest entry (the first of equal ones), so the result
// is the same on every display. Empty on failure.
// A bitmap as the bytes of an 8-bit BMP file with the 256-entry table: a
// DIB section's indexes as they are, any other bitmap's pixels as the
// nearest entries of the table (BitmapToDib8). Empty on failure.
std::vector<uint8_t> BitmapToDib(HBITMAP bitmap, const Rgbq* table);
std::vector<uint8_t> BitmapToDib8(HBITMAP bitmap, const Rgbq* table);
std::vector<uint8_t> ReadBitmapIndexes(HBITMAP bitmap, const Rgbq* table, int count, int width,
                                       int height);

// ---- packed DIBs ------------------------------------------------------------
// A packed DIB: one block from GlobalAlloc (fixed) holding the 40-byte header
// (image size and colours-used always filled in), the colour table of
// colours-used entries and the pixel rows. FreeDib releases it.

// The packed DIB of a bitmap resource (fromFile false: id or name of the
// program's RT_BITMAP resource) or of a BMP file (fromFile true: path). The
// resource form accepts only 8-bit pictures with a 40-byte header and always
// gives a 256-entry table (entries the resource does not store are black);
// anything else shows "Unknown DIB format" / "FATAL ERROR" and gives null.
// The file form accepts what ParseDib accepts. Null when missing.
BITMAPINFOHEADER* LoadDib(const char* name, bool fromFile);
// LoadDib's two forms: a file's BMP image, a bitmap resource of the program.
BITMAPINFOHEADER* LoadDibFile(const char* name);
BITMAPINFOHEADER* LoadDibResource(const char* name);
// A BMP file's bytes as a packed DIB (header, colour table, pixels); null
// when they cannot be read.
BITMAPINFOHEADER* ReadDibFile(const uint8_t* file, size_t size);
// A packed DIB from the bytes of a BMP file or packed DIB (null when refused).
BITMAPINFOHEADER* LoadPackedDibFromMemory(const uint8_t* data, size_t size);
void FreeDib(BITMAPINFOHEADER* dib);
// The first pixel row (the lowest) of a packed DIB.
uint8_t* DibBits(BITMAPINFOHEADER* dib);
// A device bitmap of the packed DIB's pixels, made in the screen DC with the
// palette (when given) selected and realised; colorUse DIB_RGB_COLORS or
// DIB_PAL_COLORS. Null on failure.
HBITMAP CreateBitmapFromDib(BITMAPINFOHEADER* dib, HPALETTE palette, UINT colorUse);
// The palette that comes with a device bitmap of the picture: every table
// entry, flags 0 (24 bits without a table: the 256-entry ramp). Null when the
// picture has no colours.
HPALETTE GetDibPalette(BITMAPINFOHEADER* dib);
// The logical palette of a parsed picture's table (null without entries).
HPALETTE CreateDibPalette(const DibRecord& record);
// A logical palette (version 0x300) of the entries, at most 256.
HPALETTE CreateLogicalPalette(const DibPaletteEntry* entries, int count);
// The header and colour table of an 8-bit picture as GDI takes them, kept in
// storage.
BITMAPINFO* MakeImage8Info(const Image8& picture, std::vector<uint8_t>* storage);
// A device bitmap of an 8-bit picture in its own colours (null for an empty
// picture or when the DC cannot make one).
HBITMAP CreateBitmapFromImage8(HDC dc, const Image8& picture);

// The hook every picture loader passes a picture to as it loads (the header
// of the packed DIB or of the picture): it does nothing.
void OnBitmapLoaded(const BITMAPINFOHEADER* picture);

// ---- packed DIB headers and conversions (dib_convert_win.cpp) ------------------

// The colour-table entries a header implies (DibNumColors): a 40-byte
// header's colours-used when not 0, else 2, 16 or 256 by its bits a pixel; a
// 12-byte core header (BITMAPCOREHEADER) by its bits a pixel. 0 for a null
// header or another header size.
int GetDibColorCount(const void* header);
// Bytes of that table (DibPaletteBytes): 4 an entry, 3 for a core header.
int GetDibPaletteSize(const void* header);
// GetDibInfo: the 40-byte header of a packed DIB (a core header widened) with
// the image size and colour count filled in when they are 0. 0 for a null
// packed DIB or an unknown header, else 1.
int GetDibHeaderCopy(const void* dib, BITMAPINFOHEADER* out);
int GetDibInfo(const void* dib, BITMAPINFOHEADER* out);

// BitmapToDibGeneral: a packed DIB of the bitmap's pixels, uncompressed
// (compression other than BI_RGB gives null). At 1, 4 or 8 bits a pixel the
// colour table is the palette's entries (at most 2 to the bits; a null
// palette is the stock default palette) and each pixel the nearest of them;
// bitCount 0 takes 4 bits for a palette of at most 16 entries, else 8. At 24
// or 32 bits the colours are taken as they are, without a table. Null for
// another depth, no bitmap, or no memory. FreeDib frees it.
BITMAPINFOHEADER* BitmapToDibGeneral(HBITMAP bitmap, DWORD compression, int bitCount,
                                     HPALETTE palette);
// BitmapToDibGeneral uncompressed.
BITMAPINFOHEADER* DibFromBitmap(HBITMAP bitmap, int bitCount, HPALETTE palette);
// The packed DIB as a BMP file (the "BM" header, then the packed DIB). 1 when
// the whole file was written, 0 on any failure.
int WriteDibFile(const char* path, const BITMAPINFOHEADER* dib);
// The bitmap written as a BMP file: with a palette, indexed by it (bits as
// DibFromBitmap chooses them); without one at 24 bits, so no colour is lost.
// 1 when written, 0 on any failure.
int SaveBitmapFile(const char* path, HBITMAP bitmap, HPALETTE palette);
// A packed DIB of width x height at 4 or 8 bits a pixel, every pixel 0, whose
// colour table is the 16 standard VGA colours (16 times over at 8 bits). Null
// for another depth or size.
BITMAPINFOHEADER* CreateBlankDib(int width, int height, int bitCount);
// The packed DIB's colour table from the palette: with DIB_RGB_COLORS its
// entries' colours (entries past the palette's end black), with
// DIB_PAL_COLORS the 16-bit indexes 0, 1, 2, ... Returns the entries filled
// (the packed DIB's colours-used), 0 for a null DIB or palette.
int FillDibColorsFromPalette(BITMAPINFOHEADER* dib, HPALETTE palette, UINT colorUse);
// The packed DIB's pixels remapped to the nearest entries of the palette and
// its colour table made the palette's colours, grown or shrunk to the
// palette's size (at most 16 entries for a 4-bit picture): 8-bit pictures,
// uncompressed or run-length, and uncompressed 4-bit ones (display/dib_remap.h
// MapPackedDibToPalette). Returns the new packed DIB, the old one freed; null
// when the picture or palette is refused (another depth or compression, a
// damaged picture, an empty palette), the old one then untouched and still
// the caller's (as GlobalReAlloc leaves it).
BITMAPINFOHEADER* MapDibToPalette(BITMAPINFOHEADER* dib, HPALETTE palette);
// A device bitmap of a packed DIB, the hourglass shown meanwhile and the
// palette (when given) selected and realised in the screen DC first.
HBITMAP DibToBitmap(BITMAPINFOHEADER* dib, HPALETTE palette);

// ---- device bitmaps -----------------------------------------------------------

// A device bitmap of the program's bitmap resource id (made with the game
// palette in force), its own palette into *palette (when not null). Null, and
// a null palette, when there is no such resource.
HBITMAP LoadBitmapResource(int id, HPALETTE* palette);
// The same for a resource by name ("AMIBMP", "BMP16").
HBITMAP LoadBitmapResource(const char* name, HPALETTE* palette);
// The same from a BMP file.
HBITMAP LoadBitmapFile(const char* path, HPALETTE* palette);
// Deletes the palette, then the bitmap, each when set.
void DeleteBitmapAndPalette(HBITMAP bitmap, HPALETTE palette);

// ---- drawing into a DC --------------------------------------------------------

// The whole bitmap at (x, y), plain copy, with the DC's background and text
// colours set for the copy (they colour a monochrome bitmap) and put back.
void DrawBitmap(HDC dc, int x, int y, HBITMAP bitmap, COLORREF background, COLORREF text);
// A part of the bitmap, plain copy (the game palette in the source DC).
void DrawBitmapPart(HDC dc, int x, int y, HBITMAP bitmap, int srcX, int srcY, int width,
                    int height);
// A part of the bitmap with its black pixels transparent: the destination
// XOR the source, AND a mask that is 1 where the source is black, XOR the
// source again.
void DrawMaskedBitmap(HDC dc, int x, int y, HBITMAP bitmap, int srcX, int srcY, int width,
                      int height);
// The whole bitmap with the raster operation, the palette (when given)
// selected and realised first. 1 on success; a failing step shows the warning
// box of string IDS_NO_MEMORY with "BMP->CreateCompatibleDC", "BMP->SelectObject" or
// "BMP->BitBlt" and gives 0.
int BltBitmap(HDC dc, HBITMAP bitmap, HPALETTE palette, int x, int y, DWORD rop);
// (x, y)-(x + width - 1, y + height - 1) filled and outlined in the colour.
void FillRectColor(HDC dc, int x, int y, int width, int height, COLORREF color);
// The whole bitmap stretched into (x, y, width, height), colour on colour, the
// game palette in the source DC.
void DrawBitmapStretched(HDC dc, int x, int y, int width, int height, HBITMAP bitmap);

// The background textures of DrawOnBackground, in the background folder.
enum : int { kBackgroundSky = 0, kBackgroundPlain = 1, kBackgroundSea = 2 };
// A piece of the texture of kind (0 "back130b.bmp" from its top-left, 1
// "back001f.bmp" from its bottom-left, 2 "back070f.bmp" from its centre) as
// large as the bitmap at (x, y), then the bitmap masked over it (black
// transparent). A piece larger than the texture starts at its edge. A missing
// texture, or a kind outside 0-2, draws the bitmap alone. 1, or 0 without DC
// or bitmap.
int DrawOnBackground(HDC dc, HBITMAP bitmap, int kind, int x, int y);
// The text drawn with DrawText and the format into the client rectangle of
// the control (id 0: the window itself), its top moved down by (client height
// - size) / 2, in the bold gothic game font of that size, on a transparent
// background, in the DC's text colour.
void DrawCenteredText(HWND window, int controlId, int size, const char* text, UINT format);
// A copy of the bitmap greyed out through the 16 x 16 mesh of bitmap
// "AMIBMP": its pixels where the mesh is white, black (transparent when drawn
// masked) where it is black. When the DCs cannot be had, code 121 goes to the
// error box with the caption "GetMaskBitmap" and the result is null; null too
// without the mesh or the bitmap. The caller deletes it.
HBITMAP GetMaskBitmap(HBITMAP bitmap);
// A Shift-JIS fixed-pitch font of that height in the game's gothic face
// (string IDS_GOTHIC_FACE: "ＭＳ ゴシック", in English "MS Gothic"; "ＭＳ ゴシック" when
// the program lacks the string).
HFONT CreateGothicFont(int height);
// on: the hourglass, the replaced cursor remembered; off: that cursor back.
// Calls nest: the first on remembers, its matching off puts the cursor back.
void SetWaitCursor(int on);
// True for the maximize system command (its low four bits cleared).
bool IsMaximizeCommand(WPARAM command);

// ---- the control library ------------------------------------------------------

// The control library "jtctl.dll" of the program folder, loaded and kept
// (a second call returns the one kept). When it cannot be loaded, string IDS_CANNOT_OPEN
// ("ファイルをオープンできません。") goes to the warning box with the subject
// "jtctl,dll" and the result is null; nothing else depends on it, so the
// program goes on without it.
HMODULE LoadControlLibrary();
// The kept control library released (nothing when none is loaded).
void FreeControlLibrary();
// The control library kept, or null.
HMODULE GetControlLibrary();

// ---- the current directory --------------------------------------------------------

enum : int { kCurrentDirBytes = 260 };
// The process's current directory into buffer (kCurrentDirBytes bytes):
// its length, or 0 (buffer emptied) when it cannot be had or does not fit.
int GetCurrentDir(char* buffer);
