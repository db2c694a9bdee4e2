// The map graphics layer under Wine: the sheets loaded from the ready-to-run
// tree (and refused cleanly from a folder without them), the map buffer made
// and resized, the background read back and restored into the buffer, the
// blink of a hex, and a composed view (terrain, coasts, buildings, a tank in
// its nation's colours and the marks) copied to a window.
#include "display/map_graphics_win.h"
#include "tests/support/display_test_support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "display/bmp_codec.h"
#include "display/dib_utils_win.h"
#include "display/game_palette.h"
#include "display/map_image_win.h"
#include "model/map_document.h"
#include "model/settings.h"

#include "tests/win32/program_test_support.h"

namespace {

using display_test::RecordingUi;
using display_test::SourcePath;

using program_test::DistProgramFolder;

Image8 ReadPicture(const std::string& path)
{
    std::vector<uint8_t> bytes;
    Image8 image;
    EXPECT_TRUE(LoadFileBytes(path.c_str(), &bytes)) << path;
    EXPECT_EQ(ReadBmpImage8(bytes.data(), bytes.size(), &image), kDibOk) << path;
    return image;
}

// A program folder of its own holding copies of some of the tree's files.
class ScratchProgramFolder {
public:
    explicit ScratchProgramFolder(std::initializer_list<const char*> names)
    {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        path_ = std::string(temp) + "korvan-mapgfx-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(++count_) + "\\";
        CreateDirectoryA(path_.c_str(), nullptr);
        for (const char* name : names)
            CopyFileA((DistProgramFolder() + name).c_str(), (path_ + name).c_str(), FALSE);
    }
    ~ScratchProgramFolder()
    {
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA((path_ + "*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::string file = path_ + found.cFileName;
                SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(file.c_str());
            } while (FindNextFileA(find, &found));
            FindClose(find);
        }
        RemoveDirectoryA(path_.c_str());
    }
    const std::string& Path() const { return path_; }

private:
    static int count_;
    std::string path_;
};
int ScratchProgramFolder::count_ = 0;

class MapGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        old_ = SetGameUi(&ui_);
        std::strncpy(savedFolder_, GetProgramDir(), sizeof savedFolder_ - 1);
        savedSwitches_ = gEnvSettings;
        gEnvSettings.hexFrame = 0;
    }
    void TearDown() override
    {
        gEnvSettings = savedSwitches_;
        DestroyMapBuffer();
        FreeMapGraphics();
        SetProgramFolder(savedFolder_);
        SetGameUi(old_);
    }

    RecordingUi ui_;

private:
    GameUiPort* old_ = nullptr;
    char savedFolder_[MAX_PATH] = "";
    EnvSettings savedSwitches_ = {};
};

// Nothing of the layer is held.
void ExpectNothingLoaded()
{
    const MapGraphics& g = gMapGraphics;
    EXPECT_EQ(g.markers, nullptr);
    EXPECT_EQ(g.overlays, nullptr);
    EXPECT_EQ(g.terrain32, nullptr);
    EXPECT_EQ(g.terrain16, nullptr);
    EXPECT_EQ(g.cell32, nullptr);
    EXPECT_EQ(g.cell16, nullptr);
    EXPECT_EQ(g.sprites, nullptr);
    EXPECT_FALSE(gUnitSprites.Loaded());
    EXPECT_EQ(GetHqColorStrip(), nullptr);
    EXPECT_EQ(GetNumberMarkBitmap(), nullptr);
}

TEST_F(MapGraphicsTest, LoadsEverySheetFromTheReadyToRunTree)
{
    SetProgramFolder(DistProgramFolder().c_str());
    ASSERT_EQ(LoadMapGraphics(), 1);
    EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes[0];
    const MapGraphics& g = gMapGraphics;
    ASSERT_NE(g.markers, nullptr);
    EXPECT_EQ(g.markers->Width(), 136);
    EXPECT_EQ(g.markers->Height(), 76);
    ASSERT_NE(g.overlays, nullptr);
    EXPECT_EQ(g.overlays->Width(), kOverlaySheetWidth);
    EXPECT_EQ(g.overlays->Height(), kOverlaySheetHeight);
    ASSERT_NE(g.terrain32, nullptr);
    EXPECT_EQ(g.terrain32->Width(), 576);
    ASSERT_NE(g.terrain16, nullptr);
    EXPECT_EQ(g.terrain16->Width(), 288);
    ASSERT_NE(g.cell32, nullptr);
    EXPECT_EQ(g.cell32->Width(), 32);
    ASSERT_NE(g.cell16, nullptr);
    EXPECT_EQ(g.cell16->Width(), 16);
    EXPECT_EQ(g.sprites, &gUnitSprites);
    EXPECT_TRUE(gUnitSprites.Loaded());
    BITMAP strip;
    ASSERT_EQ(GetObjectA(GetHqColorStrip(), sizeof strip, &strip), (int)sizeof strip);
    EXPECT_EQ(strip.bmWidth, 72);
    BITMAP marks;
    ASSERT_EQ(GetObjectA(GetNumberMarkBitmap(), sizeof marks, &marks), (int)sizeof marks);
    EXPECT_EQ(marks.bmWidth, 120);
    EXPECT_EQ(marks.bmHeight, 12);

    // The terrain sheet is the program folder's file.
    const Image8 terrain = ReadPicture(DistProgramFolder() + "terares.bmp");
    EXPECT_EQ(std::memcmp(g.terrain32->Bits(), terrain.Bits(), terrain.ImageBytes()), 0);

    // The buffer's colours: the standard statics (no palette under Xvfb),
    // the rest from 8012's table.
    const RGBQUAD* colors = gMapBuffer.info.colors;
    EXPECT_EQ(colors[255].rgbRed, 255);
    EXPECT_EQ(colors[255].rgbGreen, 255);
    EXPECT_EQ(colors[255].rgbBlue, 255);
    EXPECT_EQ(colors[249].rgbRed, 255);
    EXPECT_EQ(colors[249].rgbGreen, 0);
    EXPECT_EQ(colors[7].rgbRed, 192);
    int differing = 0;
    for (int i = 10; i < 246; ++i)
        differing += std::memcmp(&colors[i], &g.cell32->Colors()[i], 3) != 0;
    EXPECT_EQ(differing, 0);

    FreeMapGraphics();
    ExpectNothingLoaded();
    FreeMapGraphics(); // twice does no harm
}

TEST_F(MapGraphicsTest, EmptyFolderFailsCleanlyWithoutABox)
{
    ScratchProgramFolder folder({});
    SetProgramFolder(folder.Path().c_str());
    EXPECT_EQ(LoadMapGraphics(), 0);
    EXPECT_TRUE(ui_.boxes.empty());
    ExpectNothingLoaded();
}

// The HQ strip's own failures: no such resource, a resource that is no
// 8-bit picture (after LoadDib's own box).
TEST_F(MapGraphicsTest, HqStripFailuresShowTheirOwnBoxes)
{
    struct Case {
        const char* resource;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"NOSUCH.BMP", {"HQ|Load error"}},
        {MAKEINTRESOURCEA(9901), {"FATAL ERROR|Unknown DIB format", "|HQ MEM", "|HQ BITMAP"}},
        {"HQTERA.BMP", {}},
    };
    for (const Case& c : cases) {
        ui_.boxes.clear();
        const bool made = c.boxes.empty();
        EXPECT_EQ(LoadHqStripResource(c.resource), made ? 1 : 0);
        EXPECT_EQ(ui_.boxes, c.boxes);
        EXPECT_EQ(GetHqColorStrip() != nullptr, made);
    }
    BITMAP strip;
    ASSERT_EQ(GetObjectA(GetHqColorStrip(), sizeof strip, &strip), (int)sizeof strip);
    EXPECT_EQ(strip.bmWidth, 72);
    EXPECT_EQ(strip.bmHeight, 3);
    FreeHqPalette();
    EXPECT_EQ(GetHqColorStrip(), nullptr);
}

TEST_F(MapGraphicsTest, MissingSheetFreesWhatWasLoadedBeforeIt)
{
    // The sprites and the large terrain sheet are there, the small one not.
    ScratchProgramFolder folder({"unitl.bmp", "units.bmp", "terares.bmp"});
    SetProgramFolder(folder.Path().c_str());
    EXPECT_EQ(LoadMapGraphics(), 0);
    ASSERT_EQ(ui_.boxes.size(), 2u);
    EXPECT_EQ(ui_.boxes[0], "OpenDIB|オープン失敗 terare16.bmp");
    EXPECT_EQ(ui_.boxes[1], "OpenDIB|リード失敗");
    ExpectNothingLoaded();
    // The same again after a success: the failure takes everything back.
    SetProgramFolder(DistProgramFolder().c_str());
    ASSERT_EQ(LoadMapGraphics(), 1);
    SetProgramFolder(folder.Path().c_str());
    EXPECT_EQ(LoadMapGraphics(), 0);
    ExpectNothingLoaded();
}

TEST_F(MapGraphicsTest, BufferIsMadeBlackAndResized)
{
    SetProgramFolder(DistProgramFolder().c_str());
    ASSERT_EQ(LoadMapGraphics(), 1);
    EXPECT_FALSE(IsMapBufferReady());
    HDC dc = CreateMapBuffer(200, 100);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(IsMapBufferReady());
    EXPECT_EQ(gMapBuffer.width, 200);
    EXPECT_EQ(gMapBuffer.info.header.biHeight, 100); // bottom-up
    ASSERT_NE(gMapBuffer.bits, nullptr);
    EXPECT_EQ(gMapGraphics.buffer.bits, gMapBuffer.bits);
    EXPECT_EQ(gMapGraphics.buffer.width, 200);
    EXPECT_EQ(gMapGraphics.buffer.height, 100);
    DIBSECTION section;
    ASSERT_EQ(GetObjectA(GetCurrentObject(dc, OBJ_BITMAP), sizeof section, &section),
              (int)sizeof section);
    EXPECT_EQ(section.dsBmih.biBitCount, 8);
    RGBQUAD table[256];
    ASSERT_EQ(GetDIBColorTable(dc, 0, 256, table), 256u);
    EXPECT_EQ(std::memcmp(table, gMapBuffer.info.colors, sizeof table), 0);
    std::memset(gMapBuffer.bits, 77, 200 * 100);

    HDC again = CreateMapBuffer(300, 150);
    EXPECT_EQ(again, dc); // the same DC, a new section
    EXPECT_EQ(gMapBuffer.width, 300);
    EXPECT_EQ(gMapBuffer.height, 150);
    EXPECT_EQ(gMapGraphics.buffer.bits, gMapBuffer.bits);
    EXPECT_EQ(gMapGraphics.buffer.width, 300);
    int nonBlack = 0;
    for (int i = 0; i < 300 * 150; ++i)
        nonBlack += gMapBuffer.bits[i] != 0;
    EXPECT_EQ(nonBlack, 0);
    // What the DC shows is black too.
    EXPECT_EQ(GetPixel(dc, 299, 149), RGB(0, 0, 0));

    DestroyMapBuffer();
    EXPECT_EQ(gMapBuffer.dc, nullptr);
    EXPECT_EQ(gMapGraphics.buffer.bits, nullptr);
    EXPECT_FALSE(IsMapBufferReady());
    DestroyMapBuffer();
}

TEST_F(MapGraphicsTest, FileExistsOnlyForAReadableFile)
{
    EXPECT_TRUE(FileExists((DistProgramFolder() + "terares.bmp").c_str()));
    EXPECT_FALSE(FileExists((DistProgramFolder() + "nosuch.bmp").c_str()));
    EXPECT_FALSE(FileExists(DistProgramFolder().c_str()));
    EXPECT_FALSE(FileExists(nullptr));

    // Shared for reading only: a file another handle holds open for writing
    // cannot be opened so, and counts as not there.
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string held =
        std::string(temp) + "korvan-held-" + std::to_string(GetCurrentProcessId()) + ".bin";
    HANDLE writer = CreateFileA(held.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(FileExists(held.c_str()));
    CloseHandle(writer);
    EXPECT_TRUE(FileExists(held.c_str()));
    DeleteFileA(held.c_str());
}

// ---- a composed view in a window ---------------------------------------------------

// The rectangle of the view window's last paint.
RECT gLastPaint = {};

LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        gLastPaint = paint.rcPaint;
        BitBlt(dc, 0, 0, gMapBuffer.width, gMapBuffer.height, gMapBuffer.dc, 0, 0, SRCCOPY);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The window pixel of buffer pixel (x, y) shows that pixel's table colour.
COLORREF BufferColor(int x, int y)
{
    const RGBQUAD& c = gMapBuffer.info.colors[*gMapGraphics.buffer.PixelAddress(x, y)];
    return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

TEST_F(MapGraphicsTest, ComposedViewShowsInAWindow)
{
    ScratchProgramFolder folder(
        {"unitl.bmp", "units.bmp", "terares.bmp", "terare16.bmp", "Road_32.bmp", "Road_16.bmp"});
    SetProgramFolder(folder.Path().c_str());
    const std::string map = SourcePath("resources/maps/duel.qem");
    ASSERT_EQ(BuildMapImages(nullptr, map.c_str(), 0), 1);
    ASSERT_EQ(LoadMapGraphics(), 1);
    std::unique_ptr<MapFile> image(new MapFile);
    MapDocument document;
    ASSERT_EQ(document.ReadMapImage(image.get(), map.c_str(), kReadMapConvert), 1);

    constexpr int kWidth = 1040, kHeight = 640;
    ASSERT_NE(CreateMapBuffer(kWidth, kHeight), nullptr);
    gMapGraphics.view = HexViewOrigin{32, 4, 0};
    ASSERT_EQ(ReloadMapBackground(image->hexes), 1);
    EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes[0];
    // The buildings were painted into the background after the restore, as
    // the view's next composition would show them: restore once more.
    MapGraphics g = *GetMapGraphics();
    RestoreAllHexes(g);

    // A plain hex shows the background's pixel at its place.
    const HexPoint at = ViewHexToPixel(32, 20 - 4, 8);
    EXPECT_EQ(gMapGraphics.buffer.PixelAddress(at.x + 16, at.y + 16)[0],
              gMapGraphics.background->Pixel(20 * 32 + 16, 8 * 24 + 16));

    // A tank (M-1A2, large sprite 66) of nation 2 (red) that has not moved,
    // one of nation 1 (blue) that has, the cursor's crosshair on the red one
    // with its count and state marks, a target and an outlined hex.
    std::vector<Weapon> weapons(kWeaponSlots);
    std::memset(weapons.data(), 0, weapons.size() * sizeof(Weapon));
    weapons[6].largeSprite = 66;
    g.weapons = weapons.data();
    g.weaponCount = kWeaponSlots;
    g.countSwitch = true;
    const HexPoint red = ViewHexToPixel(32, 22 - 4, 8);
    const HexPoint blue = ViewHexToPixel(32, 9 - 4, 17);
    DrawPartySpriteLarge(g, red.x, red.y, 6, 2, 0);
    DrawPartySpriteLarge(g, blue.x, blue.y, 6, 1, 1);
    DrawCrosshairMarkAtHex(g, 22 - 4, 8);
    DrawPartyMarks(g, 22 - 4, 8, 3, true, false);
    DrawTargetMarkAtHex(g, 25 - 4, 10);
    DrawHexOutlineMark(g, 24 - 4, 12);
    // A selected red tank of ten machines in its movement range: sprite,
    // count and outline of each hex in the map view's order, row by row.
    for (int row = 13; row <= 15; ++row)
        for (int column = 12; column <= 14; ++column) {
            if (column == 13 && row == 14) {
                const HexPoint ten = ViewHexToPixel(32, column - 4, row);
                DrawPartySpriteLarge(g, ten.x, ten.y, 6, 2, 0);
                DrawPartyMarks(g, column - 4, row, 10, false, false);
            }
            DrawHexOutlineMark(g, column - 4, row);
        }
    // Red's shades are 27-29 and the shared outline 224; blue moved 39-41.
    int redPixels = 0, bluePixels = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint8_t r = *gMapGraphics.buffer.PixelAddress(red.x + x, red.y + y);
            const uint8_t b = *gMapGraphics.buffer.PixelAddress(blue.x + x, blue.y + y);
            redPixels += r >= 27 && r <= 29;
            bluePixels += b >= 39 && b <= 41;
        }
    EXPECT_GT(redPixels, 40);
    EXPECT_GT(bluePixels, 40);

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ViewProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "KorvanMapViewTest";
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassA(&windowClass);
    RECT frame = {0, 0, kWidth, kHeight};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowA("KorvanMapViewTest", "Map view", WS_OVERLAPPEDWINDOW, 0, 0,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    // On top of any window another test left on the screen, painted, and
    // every pending message handled before the screen is read.
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
    GdiFlush();

    HDC dc = GetDC(window);
    int wrong = 0;
    for (int y = 0; y < kHeight; y += 7)
        for (int x = 0; x < kWidth; x += 7)
            wrong += GetPixel(dc, x, y) != BufferColor(x, y);
    EXPECT_EQ(wrong, 0);

    // The blink: the hex inverted in the buffer and copied to the window,
    // the pixels outside its shape untouched, and the map window repainted
    // over the hex's square; twice puts it back.
    const HexPoint blink = ViewHexToPixel(32, 12 - 4, 6);
    const uint8_t centre = *gMapGraphics.buffer.PixelAddress(blink.x + 16, blink.y + 16);
    const uint8_t corner = *gMapGraphics.buffer.PixelAddress(blink.x, blink.y);
    SetMapWindowForInvalidate(window);
    gLastPaint = RECT{};
    InvertHexOnMap(dc, 12, 6);
    EXPECT_EQ(gLastPaint.left, blink.x);
    EXPECT_EQ(gLastPaint.top, blink.y);
    EXPECT_EQ(gLastPaint.right, blink.x + 32);
    EXPECT_EQ(gLastPaint.bottom, blink.y + 32);
    EXPECT_EQ(*gMapGraphics.buffer.PixelAddress(blink.x + 16, blink.y + 16),
              static_cast<uint8_t>(~centre));
    EXPECT_EQ(*gMapGraphics.buffer.PixelAddress(blink.x, blink.y), corner);
    EXPECT_EQ(GetPixel(dc, blink.x + 16, blink.y + 16), BufferColor(blink.x + 16, blink.y + 16));
    InvertHexOnMap(nullptr, 12, 6); // the repaint alone shows it
    EXPECT_EQ(*gMapGraphics.buffer.PixelAddress(blink.x + 16, blink.y + 16), centre);
    EXPECT_EQ(GetPixel(dc, blink.x + 16, blink.y + 16), BufferColor(blink.x + 16, blink.y + 16));
    SetMapWindowForInvalidate(nullptr);
    ReleaseDC(window, dc);

    // KORVAN_MAP_WINDOW_HOLD_MS keeps the window up (for a screenshot).
    const char* hold = std::getenv("KORVAN_MAP_WINDOW_HOLD_MS");
    const DWORD until = GetTickCount() + (hold ? static_cast<DWORD>(std::atoi(hold)) : 0);
    do {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(20);
    } while (static_cast<LONG>(until - GetTickCount()) > 0);
    DestroyWindow(window);
    UnregisterClassA("KorvanMapViewTest", GetModuleHandleA(nullptr));
    DeleteGamePalette();
}

} // namespace
