// 8-bit pictures in memory, laid out as device-independent bitmaps: rows
// bottom-up (the first row in memory is the picture's lowest), each row padded
// to a multiple of four bytes, pixels indexing a 256-entry colour table. The
// pixel rules of the game's drawing work on these plain buffers, so they build
// and are tested natively; the Win32 side wraps them in DIB sections.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One colour-table entry as a DIB stores it.
struct Rgbq {
    uint8_t blue, green, red, reserved;
};
static_assert(sizeof(Rgbq) == 4, "Rgbq");

// Longest side of a picture in memory or in a file. The game's pictures are at
// most 2048 pixels wide; a larger side is damage, and the limit keeps every
// size sum of a picture well inside 64 bits.
constexpr int kImage8MaxSide = 32767;

// The rectangle of a copy, after clipping.
struct DibCopyRect {
    int dstX, dstY, srcX, srcY, width, height;
};

// Bytes of one row of an 8-bit picture of this width (a multiple of 4).
inline int RowBytes8(int width)
{
    return (width + 3) & ~3;
}

// A view of 8-bit DIB pixels owned elsewhere (a DIB section, a loaded file).
// height < 0 marks a top-down buffer (first memory row = top row).
struct PixelView {
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;

    int AbsHeight() const { return height < 0 ? -height : height; }
    int RowBytes() const { return RowBytes8(width); }
    // Address of pixel (x, y) counted from the top-left, or null outside (and
    // for a view without bits or with a side past kImage8MaxSide).
    uint8_t* PixelAddress(int x, int y) const;
};

// An 8-bit picture that owns its pixels and colour table.
class Image8 {
public:
    Image8() = default;
    // A blank width x height picture (pixels 0) with the given table (256
    // entries; null: all black). Width or height <= 0, or above
    // kImage8MaxSide, gives an empty picture.
    Image8(int width, int height, const Rgbq* table = nullptr);

    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int RowBytes() const { return RowBytes8(width_); }
    uint8_t* Bits() { return bits_.data(); }
    const uint8_t* Bits() const { return bits_.data(); }
    size_t ImageBytes() const { return bits_.size(); }
    Rgbq* Colors() { return colors_; }
    const Rgbq* Colors() const { return colors_; }
    PixelView View() { return PixelView{bits_.data(), width_, height_}; }

    // Address of pixel (x, y) counted from the top-left, or null outside.
    uint8_t* PixelAddress(int x, int y);
    const uint8_t* PixelAddress(int x, int y) const;
    // The pixel's index, or 0 outside.
    uint8_t Pixel(int x, int y) const;
    void Fill(uint8_t index);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> bits_;
    Rgbq colors_[256] = {};
};

// Rectangle copies between pictures, clipped to both pictures. JtDIBitBlt
// leaves destination pixels alone where the source pixel equals key;
// CopyDibRect copies every pixel. Both return 1 when something was copied,
// 0 when nothing was (a null picture, a corner outside, an empty rectangle).
int JtDIBitBlt(Image8* dst, int x, int y, int width, int height, const Image8* src, int srcX,
               int srcY, uint8_t key);
int CopyDibRect(Image8* dst, int x, int y, int width, int height, const Image8* src, int srcX,
                int srcY);
// The clipping of those two: false when nothing is left to copy. The
// destination corner must lie before the destination's right and bottom edges
// and the source corner inside the source, whatever the rectangle would
// overlap; a negative destination corner moves the source corner by as much;
// the rectangle is then cut at the right and bottom edges of both pictures.
bool ClipDibCopy(int dstWidth, int dstHeight, int srcWidth, int srcHeight, int x, int y, int width,
                 int height, int srcX, int srcY, DibCopyRect* out);

// Copies into the map view's raw buffer (bottom-up or top-down). Mode 1 skips
// source pixels equal to key, any other mode copies all. 1 when copied.
int BlitDibClipped(const PixelView& dst, int dstX, int dstY, int width, int height,
                   const PixelView& src, int srcX, int srcY, uint8_t key, int mode);
// The whole source placed with its top-left pixel at (x, y) of the
// destination, clipped, source pixels equal to key skipped: BlitDibClipped of
// the source's full size in mode 1. 1 when something was copied.
int BlitDibToDibKeyed(const PixelView& dst, int x, int y, const PixelView& src, uint8_t key);
// Every destination pixel of the clipped rectangle whose source pixel differs
// from key becomes its bitwise complement. 1 when something was inverted.
int InvertDibByMask(const PixelView& dst, int dstX, int dstY, int width, int height,
                    const PixelView& src, int srcX, int srcY, uint8_t key);

// Row copiers: height rows of width bytes, each pointer advancing by its
// (signed) whole-row step after a row. Nothing happens for a width or height
// <= 0 or a null pointer.
void CopyRowsKeyed(uint8_t* dst, const uint8_t* src, int width, int height, ptrdiff_t dstStep,
                   ptrdiff_t srcStep, uint8_t key);
void CopyRows(uint8_t* dst, const uint8_t* src, int width, int height, ptrdiff_t dstStep,
              ptrdiff_t srcStep);

// The row copiers of BlitDibClipped: the first destination byte is
// dstBase + dstOffset; otherwise as CopyRows and CopyRowsKeyed.
void Blit8(uint8_t* dstBase, ptrdiff_t dstOffset, const uint8_t* src, int width, int height,
           ptrdiff_t dstStep, ptrdiff_t srcStep);
void BlitKeyed8(uint8_t* dstBase, ptrdiff_t dstOffset, const uint8_t* src, int width, int height,
                ptrdiff_t dstStep, ptrdiff_t srcStep, uint8_t key);

// Where JtDIBitBlt reports a null picture ("pSrcBuffer NULL in JtDIBitBlt\n",
// "pDstBuffer NULL in JtDIBitBlt\n"): the Win32 side passes the debugger's
// output; null (the default) drops the text.
void SetDibDebugSink(void (*sink)(const char* text));

// Returns 1 whatever it is asked: the picture layer's always-true answer for
// a caller that needs one. Nothing in the game calls it.
int ReturnTrue();
