// BMP files and packed DIBs as plain bytes: the header rules that the picture
// loaders share (optional 14-byte "BM" file header, 40-byte or 12-byte core
// info header, implied image size and colour count, 3- or 4-byte colour-table
// entries), decoding into an Image8, the 8-bit BMP writer of the whole-map
// images, and the palette rules of a picture's header. Every input is
// untrusted: each size, count and offset is checked against the buffer before
// a byte is read, and a refused input gives a DibResult code. The Win32 side
// does the file and resource reads and hands the bytes over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/image8.h"

constexpr size_t kBmpFileHeaderBytes = 14;
constexpr size_t kDibInfoHeaderBytes = 40;
constexpr size_t kDibCoreHeaderBytes = 12;
// File header + info header + 256 four-byte colours: where an 8-bit BMP
// written here keeps its pixels.
constexpr size_t kBmp8PixelOffset = kBmpFileHeaderBytes + kDibInfoHeaderBytes + 256 * 4; // 1078

// "BM" read as a little-endian word.
enum : uint16_t { kBmpFileType = 19778 };

// Palette entry flags (the Win32 PC_ values).
enum : uint8_t { kPcReserved = 0x01, kPcExplicit = 0x02, kPcNoCollapse = 0x04 };

// Why a picture was refused.
enum DibResult : int {
    kDibOk = 0,
    kDibTruncatedHeader = 1,  // shorter than its file header or info header
    kDibBadHeaderSize = 2,    // info header neither 40 nor 12 bytes
    kDibBadFormat = 3,        // planes not 1, or bits a pixel not 1, 4, 8, 16, 24 or 32
    kDibCompressed = 4,       // compression other than none (no RLE, no bit fields)
    kDibBadDimensions = 5,    // width or height <= 0 or above kImage8MaxSide
    kDibTooManyColors = 6,    // colour table of more than 256 entries
    kDibTruncatedColors = 7,  // colour table past the end of the bytes
    kDibBadPixelOffset = 8,   // file header's pixel offset inside the headers or past the end
    kDibTruncatedPixels = 9,  // pixel rows past the end of the bytes
    kDibUnsupportedDepth = 10 // decoding into an Image8: not 1, 4 or 8 bits a pixel
};

// A short English text of the code, for logs and test messages.
const char* DibResultText(DibResult result);

// The 40-byte BITMAPINFOHEADER field for field (same layout, little-endian).
struct DibInfoHeader {
    uint32_t size; // 40; 12 for a core header as stored
    int32_t width;
    int32_t height; // > 0: rows stored bottom-up
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed;
    uint32_t clrImportant;
};
static_assert(sizeof(DibInfoHeader) == 40, "DibInfoHeader");

// A logical palette entry as the Win32 PALETTEENTRY holds it. A kPcExplicit
// entry names a system palette index in red (low byte) and green (high byte).
struct DibPaletteEntry {
    uint8_t red, green, blue, flags;
};
static_assert(sizeof(DibPaletteEntry) == 4, "DibPaletteEntry");

// Colour-table entries a header implies: a 40-byte header's colours-used
// when not 0, else by bits a pixel 1 -> 2, 4 -> 16, 8 -> 256, other -> 0 (a
// 12-byte core header by its bits a pixel alike).
int DibNumColors(const DibInfoHeader& header);
// Bytes of that colour table: 4 an entry, 3 for a 12-byte core header.
int DibPaletteBytes(const DibInfoHeader& header);
// Bytes of one stored row: width x bits rounded up to whole 4-byte words.
// Computed in 64 bits; 0 for a width <= 0.
uint64_t DibRowBytes(int64_t width, int bitCount);

// The header of GetDibHeaderCopy: a stored 40-byte header, or a 12-byte core
// header widened as ParseDib widens it, with a zero image size filled in as
// row bytes x |height| and a zero colours-used as the implied count. false
// (out untouched) for a null pointer, fewer bytes than the header's size, a
// header size other than 40 or 12, or an image size past 32 bits.
bool ReadDibHeaderCopy(const uint8_t* header, size_t bytes, DibInfoHeader* out);

// The 16 standard VGA colours in the order of a 4-bit DIB: black, dark red,
// dark green, olive, navy, purple, teal, silver, grey, red, green, yellow,
// blue, magenta, cyan, white.
extern const Rgbq kVgaColors[16];
// The bytes of CreateBlankDib: a packed DIB (40-byte header, colour table,
// pixels all 0) of width x height at 4 or 8 bits a pixel, image size and
// colours-used filled in, whose table is kVgaColors (repeated 16 times to 256
// entries at 8 bits). Empty for another depth or a side outside
// 1..kImage8MaxSide.
std::vector<uint8_t> MakeBlankPackedDib(int width, int height, int bitCount);

// The index of the table entry (of the first count, at most 256) nearest to
// the colour 0xRRGGBB by the sum of squared differences; the first of equal
// ones. 0 for an empty table.
int NearestTableIndex(const Rgbq* table, int count, uint32_t rgb);

// Rows of one index a byte (8-bit rows of RowBytes8(width) bytes, bottom-up)
// packed at 1, 4 or 8 bits a pixel into rows of DibRowBytes(width, bitCount)
// bytes, the leftmost pixel in the high bits, padding 0. Empty for another
// depth or an empty size.
std::vector<uint8_t> PackIndexRows(const uint8_t* rows, int width, int height, int bitCount);

// A packed DIB (stored header, colour table, pixels) as the bytes of a BMP
// file: the 14-byte header ("BM", file size, reserved 0, pixel offset = 14 +
// stored header + colour table) followed by the packed DIB. Empty when the
// header is refused by ReadDibHeaderCopy, is compressed, or its table and
// image do not fit in bytes.
std::vector<uint8_t> WrapPackedDibAsBmp(const uint8_t* dib, size_t bytes);

// A parsed picture. The header is always a 40-byte one: a core header is
// widened (width and height to 32 bits, planes and bits kept, compression,
// image size and resolutions 0, colours used and important the implied
// count), sizeImage is the image size below and clrUsed the colour count.
struct DibRecord {
    DibInfoHeader header;
    uint32_t storedHeaderBytes; // 40, or 12 for a core header
    bool hasFileHeader;         // began with the 14-byte "BM" header
    int colorCount;             // entries of the stored table, 0-256
    Rgbq colors[256];           // the table (core entries widened); unused entries 0
    size_t pixelOffset;         // of the first stored row, in the parsed bytes
    // Stored rows x row bytes. A stored image size is not trusted: an
    // uncompressed picture always has exactly this many pixel bytes, and a
    // larger stored size would make a reader copy past the rows it allocated.
    size_t imageBytes;
    const uint8_t* pixels; // the rows, bottom-up, inside the parsed bytes
};

// The 14-byte file header at the start of the bytes: when they begin with
// "BM", *hasFileHeader and the pixel offset it gives; else the bytes are a
// packed DIB (false, 0). false only for "BM" bytes too short for the header.
bool ReadBitmapFileHeader(const uint8_t* data, size_t size, bool* hasFileHeader,
                          uint32_t* pixelOffset);

// Parses a BMP file (with its "BM" header; the pixel offset honoured) or a
// packed DIB (header, colour table, pixels in a row). Fills *out only on
// kDibOk; out->pixels then points into data.
DibResult ParseDib(const uint8_t* data, size_t size, DibRecord* out);

// Decodes a parsed picture of 1, 4 or 8 bits a pixel into an 8-bit picture
// with the same colour table (1- and 4-bit pixels become their index). *out
// is replaced only on kDibOk.
DibResult DecodeDibImage8(const DibRecord& record, Image8* out);
// ParseDib and DecodeDibImage8 in one.
DibResult ReadBmpImage8(const uint8_t* data, size_t size, Image8* out);

// A picture whose stored rows are kept as they are (the 4-bit sprite sheets,
// whose nibbles the sprite code recolours itself): parses, then copies the
// rows into *rows. info->pixels then points into *rows. Both are replaced
// only on kDibOk.
DibResult ReadBmpStoredRows(const uint8_t* data, size_t size, DibRecord* info,
                            std::vector<uint8_t>* rows);

// Size of an 8-bit BMP file written here: 1078 + row bytes x height
// (1552 x 1160 -> 1,801,398; 776 x 580 -> 451,158); 0 for an empty size.
size_t Bmp8FileBytes(int width, int height);
// An 8-bit BMP file image of the pixels: "BM" header (file size, reserved 0,
// pixel offset 1078), 40-byte header (positive height, planes 1, 8 bits, no
// compression, image size, resolutions 0, colours used 256, colours important
// 0), the 256 colours (reserved bytes written 0), then the rows bottom-up with
// their padding bytes 0. A top-down view is written bottom-up. Empty for a
// view without pixels or sizes beyond kImage8MaxSide; a null table writes
// black.
std::vector<uint8_t> WriteBmp8(const PixelView& view, const Rgbq* table);
// The 40-byte header of such a file: positive height, planes 1, 8 bits, no
// compression, the image size (row bytes x height), resolutions 0, colours
// used 256, colours important 0.
DibInfoHeader NormalizeDibHeader(int width, int height);
std::vector<uint8_t> WriteBmpImage8(const Image8& image);

// The palette of a picture's header (DibCreatePalette): only a 40-byte header
// gives one. With n = DibNumColors > 0 (at most 256): n entries, entry 0
// kPcExplicit system index 0, entries 1 to n - 2 the table's colours with
// kPcNoCollapse, and for n = 256 entry 255 kPcExplicit system index 255 (the
// last entry of a shorter table stays black without a flag). Without a table
// at 24 bits a pixel: the 256-entry ramp, flags 0, red by 32 fastest, then
// green by 32, then blue by 64. Returns the entry count, 0 for no palette;
// out (256 entries) is zero past the count.
int DibCreatePalette(const DibInfoHeader& header, const Rgbq* table, DibPaletteEntry* out);
int DibCreatePalette(const DibRecord& record, DibPaletteEntry* out);
// The palette that comes with a device bitmap made from a picture: every
// table entry as it is, flags 0; the same ramp at 24 bits without a table.
int DibCreatePlainPalette(const DibRecord& record, DibPaletteEntry* out);

// Whole files through the common file class, moved by the data files'
// chunked helpers (pieces of at most 32768 bytes). LoadFileBytes refuses a
// file over kMaxLoadFileBytes; SaveFileBytes creates or truncates it. Both
// return false on any failure (a missing file, a read-only folder, a short
// read or write), so the caller can report it.
constexpr size_t kMaxLoadFileBytes = 64u << 20;
bool LoadFileBytes(const char* path, std::vector<uint8_t>* out);
bool SaveFileBytes(const char* path, const std::vector<uint8_t>& bytes);
