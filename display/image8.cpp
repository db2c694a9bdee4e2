// 8-bit pictures in memory and the rectangle copies between them: the pixel
// rules behind the game's DIB images and the map view's off-screen buffer.
// Plain byte buffers only; the Win32 side wraps them in DIB sections.
#include "display/image8.h"

#include <algorithm>
#include <cstring>

namespace {

void (*gDibDebugSink)(const char* text) = nullptr;

void ReportDib(const char* text)
{
    if (gDibDebugSink)
        gDibDebugSink(text);
}

constexpr uint32_t kByteOnes = 0x01010101u;
constexpr uint32_t kByteHighs = 0x80808080u;

// One row of width bytes, leaving dst alone where src holds the key. The
// source is read four bytes at a time: a group without the key is one 4-byte
// store, a group of keys only writes nothing, a mixed group goes byte by byte.
// The group is loaded before anything is stored, so a row copied onto itself
// (same picture, same place) stays right.
inline void CopyRowKeyed(uint8_t* dst, const uint8_t* src, int width, uint8_t key)
{
    const uint32_t keys = key * kByteOnes;
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        uint32_t group;
        std::memcpy(&group, src + x, 4);
        const uint32_t diff = group ^ keys; // a zero byte where the source holds the key
        if (diff == 0)
            continue;
        if (((diff - kByteOnes) & ~diff & kByteHighs) == 0) {
            std::memcpy(dst + x, &group, 4);
            continue;
        }
        uint8_t bytes[4];
        std::memcpy(bytes, &group, 4);
        for (int i = 0; i < 4; ++i)
            if (bytes[i] != key)
                dst[x + i] = bytes[i];
    }
    for (; x < width; ++x)
        if (src[x] != key)
            dst[x] = src[x];
}

// Runs copy(dst, src) on height rows. The pointers move on only while rows
// remain, so they never step before or past the pictures.
template <typename RowCopy>
inline void ForEachRow(uint8_t* dst, const uint8_t* src, int height, ptrdiff_t dstStep,
                       ptrdiff_t srcStep, RowCopy copy)
{
    for (int row = 0;;) {
        copy(dst, src);
        if (++row >= height)
            break;
        dst += dstStep;
        src += srcStep;
    }
}

// A view whose sizes the copies can work with: bits present and both sides
// within kImage8MaxSide (so row bytes and offsets never overflow).
bool ViewIsUsable(const PixelView& view)
{
    return view.bits && view.width > 0 && view.width <= kImage8MaxSide &&
           view.height >= -kImage8MaxSide && view.height <= kImage8MaxSide && view.height != 0;
}

// Memory address of the start of picture row y (counted from the top).
uint8_t* RowStart(const PixelView& view, int64_t y)
{
    const int64_t row = view.height < 0 ? y : view.AbsHeight() - 1 - y;
    return view.bits + static_cast<ptrdiff_t>(row * view.RowBytes());
}

// Memory step from a picture row to the one above it.
ptrdiff_t StepUp(const PixelView& view)
{
    return view.height < 0 ? -static_cast<ptrdiff_t>(view.RowBytes())
                           : static_cast<ptrdiff_t>(view.RowBytes());
}

// The clipped copy of BlitDibClipped and InvertDibByMask: first row pointers
// (the copy's lowest row), size and steps going upwards.
struct ViewCopy {
    uint8_t* dst;
    const uint8_t* src;
    int width, height;
    ptrdiff_t dstStep, srcStep;
};

// Cuts the source rectangle to the source picture, then to the destination
// picture expressed in source coordinates; the sums are 64-bit, so corners
// and sizes anywhere in the int range clip without overflow.
bool ClipViewCopy(const PixelView& dst, int dstX, int dstY, int width, int height,
                  const PixelView& src, int srcX, int srcY, ViewCopy* out)
{
    if (!ViewIsUsable(dst) || !ViewIsUsable(src))
        return false;
    int64_t left = std::max<int64_t>(srcX, 0);
    int64_t top = std::max<int64_t>(srcY, 0);
    int64_t right = std::min<int64_t>(int64_t{srcX} + width, src.width);
    int64_t bottom = std::min<int64_t>(int64_t{srcY} + height, src.AbsHeight());
    if (left >= right || top >= bottom)
        return false;
    // The source coordinates of the destination's top-left pixel.
    const int64_t originX = int64_t{srcX} - dstX;
    const int64_t originY = int64_t{srcY} - dstY;
    left = std::max(left, originX);
    top = std::max(top, originY);
    right = std::min(right, originX + dst.width);
    bottom = std::min(bottom, originY + dst.AbsHeight());
    if (left >= right || top >= bottom)
        return false;
    const int64_t copyHeight = bottom - top;
    out->width = static_cast<int>(right - left);
    out->height = static_cast<int>(copyHeight);
    out->src = RowStart(src, bottom - 1) + left;
    out->dst = RowStart(dst, top - originY + copyHeight - 1) + (left - originX);
    out->srcStep = StepUp(src);
    out->dstStep = StepUp(dst);
    return true;
}

} // namespace

uint8_t* PixelView::PixelAddress(int x, int y) const
{
    if (!ViewIsUsable(*this) || x < 0 || y < 0 || x >= width || y >= AbsHeight())
        return nullptr;
    return RowStart(*this, y) + x;
}

Image8::Image8(int width, int height, const Rgbq* table)
{
    if (table)
        std::memcpy(colors_, table, sizeof colors_);
    if (width <= 0 || height <= 0 || width > kImage8MaxSide || height > kImage8MaxSide)
        return;
    width_ = width;
    height_ = height;
    bits_.assign(static_cast<size_t>(RowBytes8(width)) * static_cast<size_t>(height), 0);
}

uint8_t* Image8::PixelAddress(int x, int y)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return nullptr;
    return bits_.data() + static_cast<ptrdiff_t>(height_ - 1 - y) * RowBytes() + x;
}

const uint8_t* Image8::PixelAddress(int x, int y) const
{
    return const_cast<Image8*>(this)->PixelAddress(x, y);
}

uint8_t Image8::Pixel(int x, int y) const
{
    const uint8_t* p = PixelAddress(x, y);
    return p ? *p : 0;
}

void Image8::Fill(uint8_t index)
{
    std::fill(bits_.begin(), bits_.end(), index);
}

void SetDibDebugSink(void (*sink)(const char* text))
{
    gDibDebugSink = sink;
}

bool ClipDibCopy(int dstWidth, int dstHeight, int srcWidth, int srcHeight, int x, int y, int width,
                 int height, int srcX, int srcY, DibCopyRect* out)
{
    if (!(x < dstWidth && y < dstHeight && 0 <= srcX && srcX < srcWidth && 0 <= srcY &&
          srcY < srcHeight))
        return false;
    // 64-bit from here: a far negative corner or a huge size cannot overflow.
    int64_t dx = x, dy = y, w = width, h = height, sx = srcX, sy = srcY;
    if (dx < 0) {
        w += dx;
        sx -= dx;
        dx = 0;
    }
    if (dy < 0) {
        h += dy;
        sy -= dy;
        dy = 0;
    }
    w = std::min<int64_t>(w, dstWidth - dx);
    h = std::min<int64_t>(h, dstHeight - dy);
    // Safety change: the source is cut at its own right and bottom edges too.
    // The first test only keeps the source corner inside; a rectangle running
    // past the source, or a corner that a negative x or y pushed out of it,
    // would otherwise read past the source's pixels.
    w = std::min<int64_t>(w, srcWidth - sx);
    h = std::min<int64_t>(h, srcHeight - sy);
    if (w <= 0 || h <= 0)
        return false;
    if (out)
        *out = DibCopyRect{static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(sx),
                           static_cast<int>(sy), static_cast<int>(w),  static_cast<int>(h)};
    return true;
}

int JtDIBitBlt(Image8* dst, int x, int y, int width, int height, const Image8* src, int srcX,
               int srcY, uint8_t key)
{
    if (!src) {
        ReportDib("pSrcBuffer NULL in JtDIBitBlt\n");
        return 0;
    }
    if (!dst) {
        ReportDib("pDstBuffer NULL in JtDIBitBlt\n");
        return 0;
    }
    DibCopyRect r;
    if (!ClipDibCopy(dst->Width(), dst->Height(), src->Width(), src->Height(), x, y, width, height,
                     srcX, srcY, &r))
        return 0;
    // Rows go downwards in the picture, so upwards (minus a row) in memory.
    CopyRowsKeyed(dst->PixelAddress(r.dstX, r.dstY), src->PixelAddress(r.srcX, r.srcY), r.width,
                  r.height, -static_cast<ptrdiff_t>(dst->RowBytes()),
                  -static_cast<ptrdiff_t>(src->RowBytes()), key);
    return 1;
}

int CopyDibRect(Image8* dst, int x, int y, int width, int height, const Image8* src, int srcX,
                int srcY)
{
    if (!src || !dst)
        return 0;
    DibCopyRect r;
    if (!ClipDibCopy(dst->Width(), dst->Height(), src->Width(), src->Height(), x, y, width, height,
                     srcX, srcY, &r))
        return 0;
    CopyRows(dst->PixelAddress(r.dstX, r.dstY), src->PixelAddress(r.srcX, r.srcY), r.width,
             r.height, -static_cast<ptrdiff_t>(dst->RowBytes()),
             -static_cast<ptrdiff_t>(src->RowBytes()));
    return 1;
}

int BlitDibClipped(const PixelView& dst, int dstX, int dstY, int width, int height,
                   const PixelView& src, int srcX, int srcY, uint8_t key, int mode)
{
    ViewCopy c;
    if (!ClipViewCopy(dst, dstX, dstY, width, height, src, srcX, srcY, &c))
        return 0;
    if (mode == 1)
        BlitKeyed8(c.dst, 0, c.src, c.width, c.height, c.dstStep, c.srcStep, key);
    else
        Blit8(c.dst, 0, c.src, c.width, c.height, c.dstStep, c.srcStep);
    return 1;
}

int BlitDibToDibKeyed(const PixelView& dst, int x, int y, const PixelView& src, uint8_t key)
{
    return BlitDibClipped(dst, x, y, src.width, src.AbsHeight(), src, 0, 0, key, 1);
}

int InvertDibByMask(const PixelView& dst, int dstX, int dstY, int width, int height,
                    const PixelView& src, int srcX, int srcY, uint8_t key)
{
    ViewCopy c;
    if (!ClipViewCopy(dst, dstX, dstY, width, height, src, srcX, srcY, &c))
        return 0;
    const int w = c.width;
    ForEachRow(c.dst, c.src, c.height, c.dstStep, c.srcStep,
               [w, key](uint8_t* d, const uint8_t* s) {
                   for (int x = 0; x < w; ++x)
                       if (s[x] != key)
                           d[x] = static_cast<uint8_t>(~d[x]);
               });
    return 1;
}

// The row copiers. The plain ones hand each row to memmove: the library copy
// moves aligned words itself (lining up the destination first) and stays
// right for a copy within one picture. The keyed ones test 4-byte groups.
void CopyRowsKeyed(uint8_t* dst, const uint8_t* src, int width, int height, ptrdiff_t dstStep,
                   ptrdiff_t srcStep, uint8_t key)
{
    if (width <= 0 || height <= 0 || !dst || !src)
        return;
    ForEachRow(dst, src, height, dstStep, srcStep,
               [width, key](uint8_t* d, const uint8_t* s) { CopyRowKeyed(d, s, width, key); });
}

void CopyRows(uint8_t* dst, const uint8_t* src, int width, int height, ptrdiff_t dstStep,
              ptrdiff_t srcStep)
{
    if (width <= 0 || height <= 0 || !dst || !src)
        return;
    const size_t bytes = static_cast<size_t>(width);
    ForEachRow(dst, src, height, dstStep, srcStep,
               [bytes](uint8_t* d, const uint8_t* s) { std::memmove(d, s, bytes); });
}

void Blit8(uint8_t* dstBase, ptrdiff_t dstOffset, const uint8_t* src, int width, int height,
           ptrdiff_t dstStep, ptrdiff_t srcStep)
{
    if (!dstBase)
        return;
    CopyRows(dstBase + dstOffset, src, width, height, dstStep, srcStep);
}

void BlitKeyed8(uint8_t* dstBase, ptrdiff_t dstOffset, const uint8_t* src, int width, int height,
                ptrdiff_t dstStep, ptrdiff_t srcStep, uint8_t key)
{
    if (!dstBase)
        return;
    CopyRowsKeyed(dstBase + dstOffset, src, width, height, dstStep, srcStep, key);
}

int ReturnTrue()
{
    return 1;
}
