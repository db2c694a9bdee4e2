// DibImage: an 8-bit picture in a DIB section, the form of every picture the
// game composes in memory (whole-map images, icon sheets, result, notice and
// opening pictures). It keeps the header and 256-entry colour table in a
// global memory block, the DIB section and its bits, and the name it was
// loaded by. Rows are bottom-up and padded to four bytes, as display/image8.h
// describes, so the pixel core's copies work on View().
//
// Pictures load by name: a bitmap resource of the program of that name first
// (case-insensitive, as FindResource matches names), then the file of that
// name in the program folder; never the current directory, which the file
// dialogs move about. A picture that cannot be read shows "リード失敗"
// through the game UI port (caption "OpenDIB"); one found nowhere shows
// "オープン失敗 %s" and then "リード失敗". Either stays empty: width and
// height 0, every copy to or from it does nothing.
#pragma once

#include "display/image8.h"

#include <windows.h>

#include <cstdint>

class DibImage {
public:
    // ConstructDibImage: every field cleared.
    DibImage();
    // ConstructDibImageFromName.
    explicit DibImage(const char* name);
    // ConstructEmptyDibImage.
    DibImage(HWND window, int width, int height, const RGBQUAD* colors);
    // DeleteDibImage: DestroyDib.
    virtual ~DibImage();

    DibImage(const DibImage&) = delete;
    DibImage& operator=(const DibImage&) = delete;

    // The header (40 bytes) and colour table, or null.
    virtual BITMAPINFO* DibGetBitmapInfo();
    virtual uint8_t* DibGetBits();
    // A new logical palette from the header (entries 0 and 255 bound to the
    // system's, the others PC_NOCOLLAPSE); the caller deletes it. Null
    // without a header.
    virtual HPALETTE DibMakePalette();
    virtual HBITMAP DibGetHBitmap();
    // Pixel (x, y) counted from the top-left, or null outside or without bits.
    virtual uint8_t* DibPixelAddress(int x, int y);
    // 0x02BBGGRR (a palette-relative colour) of the table entry pixel (x, y)
    // indexes; 0 outside.
    virtual uint32_t DibGetPixel(int x, int y);
    // Copies table entries first, first + 1, ... until count are copied or the
    // table ends; the number copied (0 without a header).
    virtual int DibGetColors(int first, int count, RGBQUAD* out);
    virtual int DibGetWidth();
    virtual int DibGetHeight();
    // The width rounded up to a multiple of 4.
    virtual int DibGetRowBytes();
    virtual const char* DibGetName();

    // The pixels for the copies of display/image8.h (empty without bits).
    PixelView View();
    bool Empty() { return !bits; }

    // 1 once the name constructor has run its load (found or not); for the
    // size constructor 1 when the DIB section was made.
    uint32_t flag = 0;
    BITMAPINFO* header = nullptr; // inside headerBlock (locked for the image's life)
    HGLOBAL headerBlock = nullptr;
    uint8_t* bits = nullptr; // owned by bitmap
    HBITMAP bitmap = nullptr;
    char* name = nullptr;
};

// Every field of the image cleared (what it held freed first); flag 0.
void ConstructDibImage(DibImage* image);
// Loads the picture called name into image (emptied first); null name leaves
// it empty. flag becomes 1.
void ConstructDibImageFromName(DibImage* image, const char* name);
// A blank width x height picture (pixels 0) whose colour table is colors (256
// entries) or, when null, the system palette of the window's display (null
// window: the screen). A display without a palette (true colour) has none to
// give: the 20 standard static colours then fill entries 0-9 and 246-255 and
// the others are black. A size <= 0 or above kImage8MaxSide makes nothing.
void ConstructEmptyDibImage(DibImage* image, HWND window, int width, int height,
                            const RGBQUAD* colors);
// Frees the name, the DIB section and the header block.
void DestroyDib(DibImage* image);
// The loader of ConstructDibImageFromName (see the top of this file). Returns
// true when the picture was loaded. Pictures of 1, 4 or 8 bits a pixel load
// (1 and 4 bits widened to one index a byte); other depths, compressed and
// damaged files are refused with "リード失敗".
bool OpenDIB(DibImage* image, const char* name);
void DeleteDibImage(DibImage* image);

// A memory DC, compatible with the window's, with the picture's DIB section
// selected, so that GDI can draw into the picture; for the lifetime of the
// object. Get() is null when the picture (or its DIB section) is missing or no
// DC could be made. The end flushes GDI's drawing into the bits.
class PictureDc {
public:
    PictureDc(HWND window, DibImage* picture)
    {
        HDC screen = GetDC(window);
        dc_ = CreateCompatibleDC(screen);
        ReleaseDC(window, screen);
        if (dc_ && picture && picture->DibGetHBitmap())
            old_ = SelectObject(dc_, picture->DibGetHBitmap());
    }
    ~PictureDc()
    {
        GdiFlush();
        if (old_)
            SelectObject(dc_, old_);
        if (dc_)
            DeleteDC(dc_);
    }
    PictureDc(const PictureDc&) = delete;
    PictureDc& operator=(const PictureDc&) = delete;
    HDC Get() const { return old_ ? dc_ : nullptr; }

private:
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// Rectangle copies between DibImages: display/image8.h's JtDIBitBlt and
// CopyDibRect (same clipping, key and results) over the DIB sections' pixels,
// and from an Image8 (a sheet decoded in memory) into a DibImage.
int JtDIBitBlt(DibImage* dst, int x, int y, int width, int height, DibImage* src, int srcX,
               int srcY, uint8_t key);
int CopyDibRect(DibImage* dst, int x, int y, int width, int height, DibImage* src, int srcX,
                int srcY);
int JtDIBitBlt(DibImage* dst, int x, int y, int width, int height, const Image8* src, int srcX,
               int srcY, uint8_t key);
// The whole source picture (raw 8-bit DIB: header and bits, rows bottom-up)
// placed with its top-left at (x, y) of the destination (rows bottom-up, or
// top-down for a negative height), clipped, source pixels equal to key
// skipped. 1 when something was copied; 0 for a header that is not 8 bits a
// pixel or a missing one. The three arguments before the key are not used.
int BlitDibToDibKeyed(const BITMAPINFO* dstHeader, uint8_t* dstBits, int x, int y,
                      const uint8_t* srcBits, const BITMAPINFO* srcHeader, int unused1, int unused2,
                      int unused3, uint8_t key);
