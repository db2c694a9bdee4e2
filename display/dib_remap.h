// A packed DIB's pixels remapped to the nearest colours of another palette
// (the pixel work of MapDibToPalette): 8-bit and 4-bit rows and run-length
// 8-bit streams, with the colour table then grown or shrunk to the palette's
// size and filled with its colours. The picture is untrusted: every count and
// offset is checked against the bytes before one is read or written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/image8.h"

// The compressions of a DIB header (the Win32 BI_ values).
enum : uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2 };

// Every pixel of height rows of width 8-bit pixels, rowBytes apart, replaced
// by map[pixel]. The padding of each row is left alone.
void MapPixels8(uint8_t* rows, int width, int height, size_t rowBytes, const uint8_t map[256]);
// The same for 4-bit rows (two pixels a byte, the left one in the high
// nibble): both nibbles of each pixel byte go through map; the low nibble
// of the last byte of an odd width is padding and stays.
void MapPixels4(uint8_t* rows, int width, int height, size_t rowBytes, const uint8_t map[16]);
// A run-length 8-bit stream of size bytes: the colour of each encoded run and
// every pixel of each absolute run go through map; the escapes (end of line,
// end of picture, delta) and the counts stay. Reading stops at the end of
// picture or at the end of the bytes (a run cut off there is mapped as far as
// it goes). true when the end-of-picture escape was reached.
bool MapPixelsRle8(uint8_t* stream, size_t size, const uint8_t map[256]);
// count bytes moved from base + from to base + to; the two ranges may
// overlap either way (the pixels move down when the colour table shrinks,
// up when it grows).
void MoveBytesDown(uint8_t* base, size_t to, size_t from, size_t count);

// MapDibToPalette over a packed DIB held as bytes (40-byte header, colour
// table, pixels): each pixel becomes the index of the palette entry nearest
// to its colour (NearestTableIndex: sum of squared differences, the first of
// equal ones; a pixel past the stored table counts as black); the table then
// has min(count, 2 to the bits) entries, the palette's colours with reserved
// bytes 0, the pixels follow it, the header's colours-used is that count,
// colours-important 0 and the image size the pixel bytes. Bytes after the
// pixels are dropped. Pictures of 8 bits (uncompressed or run-length) and of
// 4 bits (uncompressed) are remapped; anything else (a core header, 1, 16,
// 24 or 32 bits, run-length 4-bit pixels, a damaged header, table or pixel
// area) and an empty palette are refused: false, and *dib stays as it was.
bool MapPackedDibToPalette(std::vector<uint8_t>* dib, const Rgbq* palette, int count);
