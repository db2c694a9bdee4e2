// Map preview records and their thumbnails as device bitmaps.
#include "display/map_preview_win.h"

#include "display/dib_image_win.h"
#include "display/dib_utils_win.h"
#include "model/map_document.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Turns a map or saved game file into the one current preview record with its thumbnail bitmaps,
// and also draws thumbnails straight into a DC or a picture. MakeMapPreview reads the file into a
// temporary image, fills a new record from it, draws each mode from the colour strip into a bitmap
// and then publishes the record through this pointer. The getters hand out what the record still
// owns, so their results die when the record is replaced or freed. The document drawers leave the
// record alone and read gMapImage.
MapPreviewRecord* gMapPreview = nullptr;

// Sets the pixels of the 8-bit picture at (0, 0) of the DC through its own
// colour table.
int SetPictureToDc(HDC dc, const Image8& picture)
{
    std::vector<uint8_t> storage;
    BITMAPINFO* info = MakeImage8Info(picture, &storage);
    // SetDIBitsToDevice returns the number of scan lines set, so 0 counts as failure.
    return SetDIBitsToDevice(dc, 0, 0, picture.Width(), picture.Height(), 0, 0, 0, picture.Height(),
                             picture.Bits(), info, DIB_RGB_COLORS) > 0;
}

int DrawThumbnailFromStrip(HDC dc, const MapFile& image, const Image8& strip, int mode)
{
    Image8 thumbnail;
    if (!dc || !DrawMapThumbnail(&thumbnail, image.hexes, &strip, mode))
        return 0;
    return SetPictureToDc(dc, thumbnail);
}

// Deleting a record does not delete its GDI bitmaps, so this must run first. Nulling each slot
// makes a second call harmless.
void DeleteThumbnails(MapPreviewRecord* record)
{
    for (void*& thumbnail : record->thumbnails) {
        if (thumbnail)
            DeleteObject(static_cast<HBITMAP>(thumbnail));
        thumbnail = nullptr;
    }
}

// The three thumbnails as bitmaps compatible with the window's DC.
void MakeThumbnails(HWND window, const MapFile& image, MapPreviewRecord* record)
{
    HDC windowDc = GetDC(window);
    if (!windowDc)
        return;
    RealizeGamePalette(windowDc);
    HDC memory = CreateCompatibleDC(windowDc);
    if (memory) {
        HPALETTE oldPalette = nullptr;
        if (HPALETTE game = GetGamePalette()) {
            oldPalette = SelectPalette(memory, game, FALSE);
            RealizePalette(memory);
        }
        const Image8 strip = LoadThumbnailStrip();
        for (int mode = 0; mode < kThumbnailCount; ++mode) {
            HBITMAP bitmap = CreateCompatibleBitmap(windowDc, kThumbnailSize, kThumbnailSize);
            // The slot keeps the null FillMapPreviewRecord gave it, and the other modes are still
            // tried.
            if (!bitmap)
                continue;
            HGDIOBJ old = SelectObject(memory, bitmap);
            DrawThumbnailFromStrip(memory, image, strip, mode);
            // GDI does not delete a bitmap that is selected into a DC, so it is deselected before
            // the record takes it over.
            SelectObject(memory, old);
            record->thumbnails[mode] = bitmap;
        }
        // The game palette is shared, so it is taken out of the memory DC before that DC is
        // deleted.
        if (oldPalette)
            SelectPalette(memory, oldPalette, FALSE);
        DeleteDC(memory);
    }
    ReleaseDC(window, windowDc);
}

// One hex of the document's image from the strip at its place in the picture.
void CopyDocumentHexCell(DibImage* target, DibImage* strip, int column, int row, int mode)
{
    const int cell = MapDocumentThumbnailCell(gMapImage->hexes[row * kMapSize + column], mode);
    if (cell < 0)
        return;
    // The hex at column 5, row 2 with cell 12 is copied from strip x 36 to (15, 6).
    JtDIBitBlt(target, column * kThumbnailCellSize, row * kThumbnailCellSize, kThumbnailCellSize,
               kThumbnailCellSize, strip, cell * kThumbnailCellSize, 0, 0);
}

} // namespace

Image8 LoadThumbnailStrip()
{
    DibImage strip("HQTERA.BMP");
    const int width = strip.DibGetWidth();
    const int height = strip.DibGetHeight();
    Image8 out(width, height);
    if (out.Empty() || strip.Empty())
        return Image8();
    strip.DibGetColors(0, 256, reinterpret_cast<RGBQUAD*>(out.Colors()));
    // Copied row by row through each picture's own addressing, so the two row layouts need not
    // match; 8-bit pixels make width the byte count.
    for (int y = 0; y < height; ++y)
        std::memcpy(out.PixelAddress(0, y), strip.DibPixelAddress(0, y), width);
    return out;
}

int MakeMapPreview(HWND window, const char* path, int noBitmaps)
{
    if (!path)
        return 0;
    auto image = std::make_unique<MapFile>();
    MapDocument document;
    if (!document.ReadMapImage(image.get(), path, kReadMapConvert) || !IsPreviewableImage(*image))
        return 0;
    auto record = std::make_unique<MapPreviewRecord>();
    if (!FillMapPreviewRecord(*image, path, record.get()))
        return 0;
    // The old record goes only once the new one is filled. path has been copied by then, so it may
    // even point into the old record.
    FreeMapPreview();
    if (!noBitmaps)
        MakeThumbnails(window, *image, record.get());
    // Ownership passes to the global pointer; FreeMapPreview deletes it.
    gMapPreview = record.release();
    return 1;
}

int FreeMapPreview()
{
    if (gMapPreview) {
        DeleteThumbnails(gMapPreview);
        delete gMapPreview;
        gMapPreview = nullptr;
    }
    return 1;
}

void ClearMapPreview()
{
    FreeMapPreview();
}

MapPreviewRecord* GetMapPreviewRecord()
{
    return gMapPreview;
}

HBITMAP GetMapPreviewThumbnail(int which)
{
    if (!gMapPreview || which < 0 || which >= kThumbnailCount)
        return nullptr;
    return static_cast<HBITMAP>(gMapPreview->thumbnails[which]);
}

bool IsPreviewOf(const char* path)
{
    return IsPreviewOf(gMapPreview, path);
}

int DrawMapThumbnail(HDC dc, const MapFile& image, int mode)
{
    return DrawThumbnailFromStrip(dc, image, LoadThumbnailStrip(), mode);
}

int DrawMapDocumentThumbnail(DibImage* target, int mode)
{
    if (!target || !gMapImage)
        return 0;
    // Loaded once for the whole map, whereas the single-hex version loads it on each call.
    DibImage strip("Hqtera.bmp");
    if (strip.Empty())
        return 0;
    for (int row = 0; row < kMapSize; ++row)
        for (int column = 0; column < kMapSize; ++column)
            CopyDocumentHexCell(target, &strip, column, row, mode);
    return 1;
}

int DrawMapDocumentHexThumbnail(DibImage* target, int column, int row, int mode)
{
    if (!target || !gMapImage || column < 0 || column >= kMapSize || row < 0 || row >= kMapSize)
        return 0;
    DibImage strip("Hqtera.bmp");
    if (strip.Empty())
        return 0;
    CopyDocumentHexCell(target, &strip, column, row, mode);
    return 1;
}
