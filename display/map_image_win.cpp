// The whole-map images rendered and written on Win32.
#include "display/map_image_win.h"

#include <cstring>
#include <new>

#include "common/program_folder.h"
#include "display/dib_image_win.h"
#include "display/dib_utils_win.h"
#include "display/game_palette.h"
#include "display/map_editing.h"
#include "display/map_image.h"
#include "model/map_document.h"
#include "model/settings.h"
#include "model/ui_notices.h"
#include "resources/resource_ids.h"

namespace {

// "ファイルに書き込みできません。" after the file's path.

// The mark sheet of the work buffers: loaded with them, as the map editor
// draws with it; the rendering itself does not.
DibImage* gMarkSheet = nullptr;

// A DibImage's pixels and table as an Image8 (empty for an empty picture).
Image8 ToImage8(DibImage& picture)
{
    if (picture.Empty())
        return Image8();
    Image8 image(picture.DibGetWidth(), picture.DibGetHeight(),
                 reinterpret_cast<const Rgbq*>(picture.header->bmiColors));
    if (!image.Empty())
        std::memcpy(image.Bits(), picture.DibGetBits(), image.ImageBytes());
    return image;
}

// A sheet by name as OpenDIB finds it: a bitmap resource of the name first,
// then the program folder's file. A missing one has shown its box and stays
// empty; its cells are then skipped and the hexes keep the white beneath.
Image8 LoadSheet(const char* name)
{
    DibImage picture(name);
    return ToImage8(picture);
}

// The picture copied into a DIB section with the game colour table and
// written as an 8-bit BMP (the section's indexes as they are). A failure
// shows the warning naming the file.
bool WritePicture(HWND window, const Image8& picture, const char* name)
{
    char path[MAX_PATH];
    bool written = false;
    if (MakeProgramFilePath(path, sizeof path, name)) {
        DibImage section(window, picture.Width(), picture.Height(),
                         reinterpret_cast<const RGBQUAD*>(gGameColorTable));
        if (!section.Empty() && section.DibGetRowBytes() == picture.RowBytes()) {
            GdiFlush();
            std::memcpy(section.DibGetBits(), picture.Bits(), picture.ImageBytes());
            written = SaveBitmapAsBmp(path, section.DibGetHBitmap(),
                                      reinterpret_cast<const RGBQUAD*>(gGameColorTable)) == 1;
        }
    } else {
        std::strncpy(path, name, sizeof path - 1);
        path[sizeof path - 1] = '\0';
    }
    if (!written)
        GameNotices()->WarningMessageBox(IDS_CANNOT_WRITE, nullptr, path);
    return written;
}

} // namespace

int AllocMapWorkBuffers()
{
    if (!AllocMapDocumentImage())
        return 0;
    gMapEditorLock = 0;
    ClearMapEditorImageFlag();
    ClearEditorDirtyMarks();
    delete gMarkSheet;
    gMarkSheet = new (std::nothrow) DibImage("Zrmark8.bmp");
    return 1;
}

void FreeMapWorkBuffers()
{
    delete gMarkSheet;
    gMarkSheet = nullptr;
    FreeMapDocumentImage();
}

int BuildMapImages(HWND window, const char* path, int raw)
{
    LoadGamePalette(window);
    if (!path || !AllocMapWorkBuffers())
        return 0;
    MapDocument document;
    if (!document.ReadMapImage(gMapImage, path, raw ? kReadMapRaw : kReadMapConvert)) {
        FreeMapWorkBuffers();
        return 0;
    }

    int result = 0;
    try {
        MapSheetSet sheets;
        sheets.terrain32 = LoadSheet("terares.bmp");
        sheets.terrain16 = LoadSheet("terare16.bmp");
        sheets.beach32 = LoadSheet("Beach_32.bmp");
        // Loaded for the map editor's sake as the game does (a missing one
        // shows its boxes); the rendering draws nothing from them.
        LoadSheet("Zrmark8.bmp");
        LoadSheet("Teramsk8.bmp");
        sheets.road32 = LoadSheet("Road_32.bmp");
        sheets.road16 = LoadSheet("Road_16.bmp");

        MapImageSources sources;
        sources.hexes = gMapImage->hexes;
        sources.editorLayer = nullptr; // rendering for play: the editor's layer is empty
        sources.hexFrame = gEnvSettings.hexFrame != 0;
        sources.sheets32 = sheets.Sheets32();
        sources.colors = gGameColorTable;
        sources.whiteIndex = kWhiteIndex;
        // The small picture is made before anything is written: when it
        // cannot be had, neither file is written (a game shown from a large
        // picture alone would end at its first zoom, unsaved).
        MapImages pictures;
        pictures.small =
            Image8(MapImageWidth(kMapImageHex16), MapImageHeight(kMapImageHex16), gGameColorTable);
        if (pictures.small.Empty() || !RenderMapImage(sources, true, &pictures.large)) {
            GameNotices()->WarningMessageBox(IDS_CANNOT_WRITE, nullptr, "temp.bml");
        } else if (WritePicture(window, pictures.large, "temp.bml")) {
            // The beach sheet replaced by the small one for the second pass.
            sheets.beach16 = LoadSheet("Beach_16.bmp");
            sources.sheets16 = sheets.Sheets16();
            if (RenderMapImage(sources, false, &pictures.small) &&
                WritePicture(window, pictures.small, "temp.bms"))
                result = 1;
        }
    } catch (const std::bad_alloc&) {
        GameNotices()->ShowMessageBox("メモリー確保失敗", "malloc", kMbOk, kOwnerNone);
        result = 0;
    }
    FreeMapWorkBuffers();
    return result;
}
