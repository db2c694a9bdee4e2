// Icons and pictures under Wine: party icons from their sheets masked into a
// DC and keyed into a DibImage, weapon sprites, terrain, building and label
// icons, nation icons of a monochrome strip, number marks, flags, weapon
// photographs from the settings' folder, and a window showing them all beside
// a shadowed Japanese text and a map preview.
#include "display/dib_utils_win.h"
#include "display/draw_helpers_win.h"
#include "display/game_palette.h"
#include "display/icon_cells.h"
#include "display/icons_win.h"
#include "display/map_graphics.h"
#include "display/map_preview_win.h"
#include "tests/support/display_test_support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "model/game_data.h"
#include "model/settings.h"

namespace {

using display_test::Canvas;
using display_test::GdiObjects;

using display_test::RecordingUi;
using display_test::SourcePath;

// The ground each canvas is filled with. A canvas pixel still equal to it counts as untouched, so
// these tests tell "drawn" from "not drawn" by this one colour.
constexpr COLORREF kGround = RGB(200, 100, 50);

// Goes from the pixel's palette index through the sheet's own colour table to a COLORREF, so that
// sheet pixels can be compared with what GDI reads back. The point must lie inside the sheet.
COLORREF ColorOf(DibImage& sheet, int x, int y)
{
    RGBQUAD c;
    sheet.DibGetColors(*sheet.DibPixelAddress(x, y), 1, &c);
    return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

// Pixels of (x, y) size x size in the canvas that differ from the sheet's cell
// (key 0 showing the ground).
int WrongPixels(const Canvas& canvas, int x, int y, DibImage& sheet, IconCell cell, int size)
{
    int wrong = 0;
    for (int dy = 0; dy < size; ++dy)
        for (int dx = 0; dx < size; ++dx) {
            // Transparency is decided on the index, not on the colour: a non-zero index must be
            // drawn even if its colour equals that of entry 0.
            const uint8_t index = *sheet.DibPixelAddress(cell.left + dx, cell.top + dy);
            const COLORREF expected =
                index ? ColorOf(sheet, cell.left + dx, cell.top + dy) : kGround;
            wrong += canvas.At(x + dx, y + dy) != expected;
        }
    return wrong;
}

// Needs no sheet, so it suits the checks that a call drew nothing (0 expected) or drew something
// at all. An icon pixel of exactly the ground colour would not be counted.
int ChangedPixels(const Canvas& canvas, int x, int y, int width, int height)
{
    int changed = 0;
    for (int dy = 0; dy < height; ++dy)
        for (int dx = 0; dx < width; ++dx)
            changed += canvas.At(x + dx, y + dy) != kGround;
    return changed;
}

// Gives the tests a recorded UI, the art folder of the source tree, fresh game data and the
// palette, and undoes all of it afterwards. The icon sheets are not loaded here, because several
// tests first check what drawing does without them.
class IconsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        old_ = SetGameUi(&ui_);
        // The folder's text is copied, since SetProgramFolder is about to replace the setting. The
        // array starts zeroed and its last byte is never written, so even a cut text stays
        // terminated.
        std::strncpy(savedFolder_, GetProgramDir(), sizeof savedFolder_ - 1);
        SetProgramFolder(SourcePath("resources/art/program/").c_str());
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_EQ(AllocGameData(), 1);
        ASSERT_TRUE(LoadGamePalette(nullptr));
    }
    void TearDown() override
    {
        // The sheets and the sprite block are globals that outlive a test. Freeing them here keeps
        // the "not loaded yet" checks true whatever the order of the tests. The calls also run
        // after tests that loaded nothing, so they must accept an empty state.
        FreePartyIcons();
        FreePartyIconsRf();
        FreeTerrainIconSheet();
        FreeUnitSprites(&gUnitSprites);
        FreeGameData();
        DeleteGamePalette();
        SetProgramFolder(savedFolder_);
        SetGameUi(old_);
    }
    // Reads both sprite sheets into memory and builds gUnitSprites from them. It needs the weapon
    // table that SetUp allocated, whose sprite numbers it overwrites; FreeGameData drops them with
    // the table.
    void LoadSprites()
    {
        std::vector<uint8_t> large, small;
        ASSERT_TRUE(LoadFileBytes(SourcePath("resources/art/program/unitl.bmp").c_str(), &large));
        ASSERT_TRUE(LoadFileBytes(SourcePath("resources/art/program/units.bmp").c_str(), &small));
        ASSERT_EQ(
            LoadUnitSprites(large.data(), large.size(), small.data(), small.size(), &gUnitSprites),
            1);
        // Weapons 0..159 on sprites of their own.
        Weapon* weapons = GetWeaponTable();
        for (int i = 0; i < kSpriteWeapons; ++i)
            weapons[i].largeSprite = static_cast<uint8_t>(i);
    }
    // The weapons given a sprite of their own are 0..159. The drawing tests stay inside that range
    // (the showcase goes up to 7 * 20 = 140), while 255 serves as the weapon that does not exist.
    enum : int { kSpriteWeapons = 160 };
    // Stands in for the game's UI during the test. An empty ui_.boxes at the end of a test shows
    // that no message was raised, even where a picture was missing.
    RecordingUi ui_;
    GameUiPort* old_ = nullptr;
    char savedFolder_[MAX_PATH] = {};
};

TEST_F(IconsTest, PartyIconsAreTheirSheetCellsMasked)
{
    Canvas canvas(64, 32, kGround);
    DrawPartyIcon(canvas.Dc(), 0, 0, 6, 2); // not loaded yet: nothing
    EXPECT_EQ(ChangedPixels(canvas, 0, 0, 16, 16), 0);

    ASSERT_TRUE(LoadPartyIcons());
    DibImage* first = gPartyIconSheet;
    ASSERT_TRUE(LoadPartyIcons()); // loaded once
    // The same pointer shows that the second call reported success without replacing the sheet, so
    // pointers taken earlier stay good.
    EXPECT_EQ(gPartyIconSheet, first);
    // 19 types of 16 pixels make 304. Type 18 is therefore the last column and type 19, used
    // below, the first one outside.
    EXPECT_EQ(gPartyIconSheet->DibGetWidth(), 304);
    DrawPartyIcon(canvas.Dc(), 0, 0, 6, 2);
    // Guards the comparison after it: a cell made of key pixels alone would match the untouched
    // ground and prove nothing.
    EXPECT_GT(ChangedPixels(canvas, 0, 0, 16, 16), 0);
    EXPECT_EQ(WrongPixels(canvas, 0, 0, *gPartyIconSheet, GetPartyIconCell(6, 2), 16), 0);
    DrawPartyIcon(canvas.Dc(), 16, 0, 18, 5); // neutral row
    EXPECT_EQ(WrongPixels(canvas, 16, 0, *gPartyIconSheet, GetPartyIconCell(18, 5), 16), 0);
    DrawPartyIcon(canvas.Dc(), 32, 0, 19, 1); // no such type
    DrawPartyIcon(canvas.Dc(), 32, 0, 0, 6);  // no such nation
    // Both refused draws aim at the same square, so one count covers the two of them.
    EXPECT_EQ(ChangedPixels(canvas, 32, 0, 32, 32), 0);

    ASSERT_TRUE(LoadPartyIconsRf());
    DrawPartyIconRf(canvas.Dc(), 0, 16, 3, 1);
    // DrawPartyIconRf numbers its nations from 0 and GetPartyIconCell from 1, so nation 1 here is
    // compared with the cell of nation 2.
    EXPECT_EQ(WrongPixels(canvas, 0, 16, *gPartyIconSheetRf, GetPartyIconCell(3, 2), 16), 0);
    EXPECT_TRUE(ui_.boxes.empty());

    FreePartyIcons();
    // The second call checks that freeing an already freed sheet does no harm; TearDown then makes
    // a third.
    FreePartyIcons();
    EXPECT_EQ(gPartyIconSheet, nullptr);
}

TEST_F(IconsTest, PartyIconsIntoAPictureKeepTheKey)
{
    ASSERT_TRUE(LoadPartyIcons());
    ASSERT_TRUE(LoadPartyIconsRf());
    DibImage image(nullptr, 40, 20, reinterpret_cast<const RGBQUAD*>(GetGameColorTable()));
    // Any index but 0 would do as background. With 99, a key pixel wrongly copied as 0 can be told
    // from one that was skipped.
    std::memset(image.DibGetBits(), 99, static_cast<size_t>(image.DibGetRowBytes()) * 20);
    DrawPartyIconToDib(&image, 2, 2, 5, 1);
    DrawPartyIconRfToDib(&image, 20, 2, 5, 0);
    // One cell serves both sheets, as they share a layout: nation 1 of the first call and nation 0
    // of the Rf call are the same row.
    const IconCell cell = GetPartyIconCell(5, 1);
    int wrong = 0, kept = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Indexes are compared, not colours. A sheet index of 0 must leave the background's
            // 99, and an index of 40, say, must arrive as 40.
            const uint8_t s = *gPartyIconSheet->DibPixelAddress(cell.left + x, cell.top + y);
            const uint8_t d = *image.DibPixelAddress(2 + x, 2 + y);
            wrong += d != (s ? s : 99);
            kept += !s;
            const uint8_t r = *gPartyIconSheetRf->DibPixelAddress(cell.left + x, cell.top + y);
            wrong += *image.DibPixelAddress(20 + x, 2 + y) != (r ? r : 99);
        }
    EXPECT_EQ(wrong, 0);
    // Makes sure the cell has key pixels at all; without them the loop would not have tested
    // transparency.
    EXPECT_GT(kept, 0);
    DrawPartyIconToDib(nullptr, 0, 0, 5, 1);
    DrawPartyIconToDib(&image, 0, 0, 5, 0);
    // The corner lies outside both icons, which start at y 2, so it still holds the fill unless
    // the call for nation 0 drew there.
    EXPECT_EQ(*image.DibPixelAddress(0, 0), 99);
}

TEST_F(IconsTest, TerrainIconsComeFromTheirCells)
{
    Canvas canvas(160, 32, kGround);
    DrawTerrainIcon(canvas.Dc(), 0, 0, 8, 0); // sheet not loaded
    EXPECT_EQ(ChangedPixels(canvas, 0, 0, 32, 32), 0);
    ASSERT_TRUE(LoadTerrainIconSheet());
    DibImage& sheet = *gTerrainIconSheet;
    DrawTerrainIcon(canvas.Dc(), 0, 0, 8, 0);
    EXPECT_EQ(WrongPixels(canvas, 0, 0, sheet, GetTerrainSheetIconCell(8, 0), 32), 0);
    DrawTerrainIcon(canvas.Dc(), 32, 0, 11, 3); // a city of nation 3
    EXPECT_EQ(WrongPixels(canvas, 32, 0, sheet, GetTerrainSheetIconCell(11, 3), 32), 0);
    DrawTerrainIcon(canvas.Dc(), 64, 0, 7, 0); // river
    // The river's cell is written out instead of asked from GetTerrainSheetIconCell, which pins
    // the place itself: column 17 (17 * 32 = 544) of the second row.
    EXPECT_EQ(WrongPixels(canvas, 64, 0, sheet, IconCell{544, 32}, 32), 0);
    // Kinds 0 and 16 sit just outside the valid 1..15, one at each end.
    DrawTerrainIcon(canvas.Dc(), 96, 0, 0, 0); // no kind
    DrawTerrainIcon(canvas.Dc(), 96, 0, 16, 0);
    EXPECT_EQ(ChangedPixels(canvas, 96, 0, 32, 32), 0);

    // This call takes the position in the sheet directly, with no kind or owner to look up: x 160
    // is column 5 of the top row.
    DrawTerrainSheetCell(canvas.Dc(), 128, 0, 32, &sheet, 160, 0);
    EXPECT_EQ(WrongPixels(canvas, 128, 0, sheet, IconCell{160, 0}, 32), 0);
}

// A building drawn as the map draws it: its tile, three rows lower with hex
// frames; other kinds as the plain icon.
TEST_F(IconsTest, FramedTerrainIconsTakeTheMapsTiles)
{
    ASSERT_TRUE(LoadTerrainIconSheet());
    DibImage& sheet = *gTerrainIconSheet;
    // The frame setting is global and the fixture does not restore it, so the test has to put it
    // back itself.
    const uint8_t oldFrame = gEnvSettings.hexFrame;
    for (uint8_t frame : {0, 1}) {
        gEnvSettings.hexFrame = frame;
        // A new canvas for each pass; otherwise the icon of the first pass would show through the
        // key pixels of the second.
        Canvas canvas(64, 32, kGround);
        DrawTerrainIconFramed(canvas.Dc(), 0, 0, 11, 2); // a city of nation 2
        SheetCell tile;
        ASSERT_TRUE(GetBuildingTileCell(11, 2, 32, frame != 0, &tile));
        // The tile's top is 32 without frames and 32 + 3 * 32 = 128 with them.
        EXPECT_EQ(tile.top, 32 + (frame ? 96 : 0));
        EXPECT_EQ(
            WrongPixels(canvas, 0, 0, sheet,
                        IconCell{static_cast<uint16_t>(tile.left), static_cast<uint16_t>(tile.top)},
                        32),
            0)
            << +frame;
        DrawTerrainIconFramed(canvas.Dc(), 32, 0, 8, 0); // sea: the plain icon
        EXPECT_EQ(WrongPixels(canvas, 32, 0, sheet, GetTerrainSheetIconCell(8, 0), 32), 0);
    }
    gEnvSettings.hexFrame = oldFrame;
}

// The settings pages' cell: framed white square, the icon over it.
TEST_F(IconsTest, TerrainCellIsAFramedWhiteSquareWithTheIcon)
{
    ASSERT_TRUE(LoadTerrainIconSheet());
    DibImage& sheet = *gTerrainIconSheet;
    Canvas canvas(40, 40, kGround);
    DrawTerrainCell(canvas.Dc(), 2, 2, 4, 0, kNoWeapon, 1); // forest, no weapon
    // The cell drawn at (2, 2) covers 2..33 in both directions, so its frame runs through 1 and
    // 34, and (0, 0) is the first pixel beyond it.
    EXPECT_EQ(canvas.At(1, 1), RGB(0, 0, 0)) << "the frame in the DC's pen";
    EXPECT_EQ(canvas.At(34, 34), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(0, 0), kGround) << "nothing outside the frame";
    const IconCell cell = GetTerrainStripIconCell(4, 0);
    int wrong = 0;
    for (int dy = 0; dy < 32; ++dy)
        for (int dx = 0; dx < 32; ++dx) {
            const uint8_t index = *sheet.DibPixelAddress(cell.left + dx, cell.top + dy);
            const COLORREF expected =
                index ? ColorOf(sheet, cell.left + dx, cell.top + dy) : RGB(255, 255, 255);
            // Key pixels must show the white square here and not the ground, which is why
            // WrongPixels cannot do this comparison.
            wrong += canvas.At(2 + dx, 2 + dy) != expected;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(IconsTest, StripIconsCountOtherOwnersAsNeutral)
{
    ASSERT_TRUE(LoadTerrainIconSheet());
    Canvas canvas(64, 32, kGround);
    // Owner 0 is no nation, so the icon has to come from the cell of owner 5, the neutral one.
    DrawTerrainStripIcon(canvas.Dc(), 0, 0, 12, 0, gTerrainIconSheet->DibGetHBitmap());
    EXPECT_EQ(WrongPixels(canvas, 0, 0, *gTerrainIconSheet, GetTerrainIconCell(12, 5), 32), 0);
    DrawTerrainStripIcon(canvas.Dc(), 32, 0, 12, 1, nullptr);
    EXPECT_EQ(ChangedPixels(canvas, 32, 0, 32, 32), 0);
}

TEST_F(IconsTest, NationIconsColourAMonochromeStrip)
{
    // A 160 x 32 monochrome strip: in the cell of kind 11 (x 32..63) a white
    // 10 x 8 block at (4, 6) and one white pixel at (31, 31); black elsewhere.
    std::vector<uint8_t> bits(20 * 32, 0); // 20 bytes a row, top row first
    // The leftmost pixel is the highest bit of its byte. For x 36, y 6 that is byte 6 * 20 + 4 =
    // 124 and mask 0x80 >> 4 = 0x08.
    for (int y = 6; y < 14; ++y)
        for (int x = 36; x < 46; ++x)
            bits[y * 20 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    bits[31 * 20 + 63 / 8] |= 0x80 >> (63 % 8);
    // CreateBitmap expects rows padded to 16 bits; 160 pixels make 20 bytes, so none is needed
    // here. It copies the bits, and the handle stays with this test, which deletes it at the end.
    HBITMAP strip = CreateBitmap(160, 32, 1, 1, bits.data());
    ASSERT_NE(strip, nullptr);
    // owner: the colour its white takes (palette indexes 252, 249, 31, 35, 248)
    const struct {
        int owner;
        COLORREF colour;
    } owners[] = {{1, RGB(0, 0, 255)}, {2, RGB(255, 0, 0)}, {5, RGB(128, 128, 128)}};
    for (const auto& o : owners) {
        Canvas canvas(40, 40, kGround);
        DrawMaskedNationIcon(canvas.Dc(), 4, 2, 11, o.owner, strip);
        // The whole canvas is counted, so white pixels of a neighbouring cell or a wrong size
        // would break the number: 80 for the block and 1 for the corner.
        EXPECT_EQ(canvas.Count(o.colour, 0, 0, 40, 40), 10 * 8 + 1) << o.owner;
        EXPECT_EQ(canvas.At(4 + 4, 2 + 6), o.colour) << o.owner;
        // The cell's last pixel catches a copy that stops one column or row short.
        EXPECT_EQ(canvas.At(4 + 31, 2 + 31), o.colour) << o.owner;
        // The strip's black must be transparent: 1600 - 81 = 1519 pixels keep the ground.
        EXPECT_EQ(canvas.Count(kGround, 0, 0, 40, 40), 40 * 40 - 81) << o.owner;
    }
    // Nations 3 and 4 take their own palette colours (31 and 35).
    Canvas green(40, 40, kGround), yellow(40, 40, kGround);
    DrawMaskedNationIcon(green.Dc(), 0, 0, 11, 3, strip);
    DrawMaskedNationIcon(yellow.Dc(), 0, 0, 11, 4, strip);
    // Their exact shades are left open. It is enough that both differ from the ground and from
    // each other.
    EXPECT_NE(green.At(4, 6), kGround);
    EXPECT_NE(yellow.At(4, 6), kGround);
    EXPECT_NE(green.At(4, 6), yellow.At(4, 6));
    // Other kinds, no strip: nothing.
    Canvas canvas(40, 40, kGround);
    // Kinds 9 and 15 are the neighbours of the building kinds 10..14, and 0 is no kind at all.
    for (int kind : {0, 9, 15})
        DrawMaskedNationIcon(canvas.Dc(), 0, 0, kind, 1, strip);
    DrawMaskedNationIcon(canvas.Dc(), 0, 0, 11, 1, nullptr);
    DrawMaskedNationIcon(nullptr, 0, 0, 11, 1, strip);
    EXPECT_EQ(ChangedPixels(canvas, 0, 0, 40, 40), 0);
    DeleteObject(strip);
}

TEST_F(IconsTest, NumberMarksAndFlags)
{
    Canvas canvas(64, 16, kGround);
    DrawNumberMark(canvas.Dc(), 0, 0, 1);
    DrawNumberMark(canvas.Dc(), 12, 0, 10);
    EXPECT_GT(ChangedPixels(canvas, 0, 0, 12, 12), 0);
    EXPECT_GT(ChangedPixels(canvas, 12, 0, 12, 12), 0);
    // Marks exist for 1..10; 0 and 11 are the first numbers outside.
    DrawNumberMark(canvas.Dc(), 30, 0, 0);
    DrawNumberMark(canvas.Dc(), 30, 0, 11);
    EXPECT_EQ(ChangedPixels(canvas, 30, 0, 12, 12), 0);

    HBITMAP flags[kFlagBitmapCount];
    LoadFlagBitmaps(flags);
    for (int i = 0; i < kFlagBitmapCount; ++i) {
        // Fatal, so that GetObjectA is never asked about a missing bitmap, which would leave info
        // unset.
        ASSERT_NE(flags[i], nullptr) << i;
        BITMAP info;
        GetObjectA(flags[i], sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 16);
        EXPECT_EQ(info.bmHeight, 16);
    }
    FreeFlagBitmaps(flags);
    // Freeing must also clear the handles, so that a later draw or free does not meet a deleted
    // bitmap.
    EXPECT_EQ(flags[0], nullptr);
}

TEST_F(IconsTest, WeaponPicturesFromTheWeaponFolder)
{
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    std::strcat(folder, "korvan_real\\");
    // The result is ignored on purpose: a folder left by an interrupted run serves just as well.
    // GetTempPathA ends its path with a backslash, so the name can be appended directly.
    CreateDirectoryA(folder, nullptr);
    char* saved = GetDataPath(kDataPathWeapon, nullptr);
    // Kept as a copy, because the pointer belongs to the settings and the next call changes that
    // very path.
    const std::string savedText = saved ? saved : "";
    SetDataPath(kDataPathWeapon, folder);
    // The name is built from the weapon's number padded to three digits and a letter for the side:
    // 7 and true give "real007f.bmp".
    const std::string front = std::string(folder) + "real007f.bmp";
    std::vector<uint8_t> bytes;
    // The content does not matter, only that it is a bitmap that loads, so an existing one is
    // written under the photograph's name.
    ASSERT_TRUE(LoadFileBytes(SourcePath("resources/art/program/labelIn.bmp").c_str(), &bytes));
    FILE* file = std::fopen(front.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    char path[MAX_PATH];
    ASSERT_TRUE(MakeWeaponPicturePath(7, true, path, sizeof path));
    EXPECT_EQ(std::string(path), front);
    HBITMAP picture = LoadWeaponPicture(7, true);
    EXPECT_NE(picture, nullptr);
    DeleteObject(picture);
    EXPECT_EQ(LoadWeaponPicture(7, false), nullptr); // "real007r.bmp" missing
    EXPECT_EQ(LoadWeaponPicture(8, true), nullptr);
    // A missing photograph is an ordinary case: it gives a null handle and no message.
    EXPECT_TRUE(ui_.boxes.empty());
    // The file goes first, since RemoveDirectoryA removes only an empty folder.
    DeleteFileA(front.c_str());
    RemoveDirectoryA(folder);
    SetDataPath(kDataPathWeapon, savedText.c_str());
}

TEST_F(IconsTest, WeaponIconsNeedTheSpriteBlock)
{
    Canvas canvas(64, 32, kGround);
    DrawWeaponIcon(canvas.Dc(), 0, 0, 0, 1);
    EXPECT_EQ(ChangedPixels(canvas, 0, 0, 32, 32), 0);
    LoadSprites();
    DrawWeaponIcon(canvas.Dc(), 0, 0, 0, 1);
    EXPECT_GT(ChangedPixels(canvas, 0, 0, 32, 32), 20);
    // Sprite pixels in the nation's shades, the rest transparent.
    Image8 cell(32, 32, GetGameColorTable());
    // Builds the expected picture apart from DrawWeaponIcon: the same sprite, recoloured for
    // nation 1 into 8-bit indexes, which the game's colour table then turns into colours.
    ASSERT_EQ(RecolorSprite32(&cell, gUnitSprites, GetWeaponTable()[0].largeSprite, 1, 0), 1);
    int wrong = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const Rgbq c = GetGameColorTable()[cell.Pixel(x, y)];
            const COLORREF expected = cell.Pixel(x, y) ? RGB(c.red, c.green, c.blue) : kGround;
            wrong += canvas.At(x, y) != expected;
        }
    EXPECT_EQ(wrong, 0);
    DrawWeaponIcon(canvas.Dc(), 32, 0, 0, 9);   // no such nation
    DrawWeaponIcon(canvas.Dc(), 32, 0, 255, 1); // no such weapon
    EXPECT_EQ(ChangedPixels(canvas, 32, 0, 32, 32), 0);
}

TEST_F(IconsTest, LabelIcons)
{
    // Three squares of 32 pixels, one for each case below, at x 0, 32 and 64.
    DibImage image(nullptr, 96, 32, reinterpret_cast<const RGBQUAD*>(GetGameColorTable()));
    DibImage sheet("terares.bmp");
    DrawLabelIcon(&image, nullptr, 0, 0, 7, 0, 255, 0); // river: the shallows' cell
    int wrong = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            wrong += *image.DibPixelAddress(x, y) != *sheet.DibPixelAddress(224 + x, y);
    EXPECT_EQ(wrong, 0);
    // The square must still be all index 0, the state a new picture starts in.
    DrawLabelIcon(&image, nullptr, 32, 0, 10, 0, 255, 0); // a capital of nobody: none
    int drawn = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x)
            drawn += *image.DibPixelAddress(x, y) != 0;
    EXPECT_EQ(drawn, 0);
    LoadSprites();
    Canvas canvas(32, 32, kGround);
    DrawLabelIcon(&image, canvas.Dc(), 64, 0, 255, 0, 0, 2);
    DibImage frame("labelIn.bmp");
    // Compares only whether the pixel in the middle of the top edge is set, not which index it
    // has.
    EXPECT_EQ(*image.DibPixelAddress(64 + 16, 0) != 0, *frame.DibPixelAddress(16, 0) != 0);
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(IconsTest, LeavesNoGdiObjectBehind)
{
    ASSERT_TRUE(LoadPartyIcons());
    ASSERT_TRUE(LoadTerrainIconSheet());
    LoadSprites();
    Canvas canvas(64, 32, kGround);
    std::vector<uintptr_t> before;
    for (int i = 0; i < 1001; ++i) {
        // The snapshot is taken after pass 0, so 1000 passes are measured. The handles themselves
        // are compared, not just their number.
        if (i == 1)
            before = GdiObjects(); // after the first call's lasting set-up
        // The remainders keep each argument in its valid range (types 0..18, nations 1..5), so
        // these calls really draw instead of returning early.
        DrawPartyIcon(canvas.Dc(), 0, 0, i % 19, 1 + i % 5);
        DrawTerrainIcon(canvas.Dc(), 0, 0, 1 + i % 15, i % 5);
        DrawNumberMark(canvas.Dc(), 0, 0, 1 + i % 10);
        DrawWeaponIcon(canvas.Dc(), 0, 0, i % 50, 1 + i % 4);
    }
    EXPECT_EQ(GdiObjects(), before);
}

// ---- the showcase window --------------------------------------------------------

struct Showcase {
    // Owned by the test, which frees them after the window is gone; painting only borrows them.
    HBITMAP flags[kFlagBitmapCount];
};

// Draws everything from the globals and the flags, so the sheets, sprites and preview must be
// loaded before the window first paints. The window test reads one icon back from the screen, so
// its place here and the coordinates there must change together.
void PaintShowcase(HDC dc, Showcase* state)
{
    SelectGamePalette(dc);
    DrawFillRect(dc, 0, 0, 659, 465, RGB(112, 128, 144));
    DrawShadowTextRect(dc, 8, 4, 640, 28, "部隊・地形・国旗・数字 ＭＳ ゴシック", 18, true,
                       RGB(255, 255, 255), DT_LEFT);
    for (int nation = 1; nation <= 5; ++nation)
        for (int type = 0; type < kWeaponTypeCount; ++type)
            DrawPartyIcon(dc, 8 + type * 20, 32 + (nation - 1) * 20, type, nation);
    for (int kind = 1; kind <= 9; ++kind)
        DrawTerrainIcon(dc, 8 + (kind - 1) * 36, 140, kind, 0);
    DrawTerrainIcon(dc, 8 + 9 * 36, 140, 15, 0);
    // Kinds 10..14 are the buildings, which differ by owner, hence a grid with a column per kind
    // and a row per owner. The kinds drawn above take owner 0.
    for (int owner = 1; owner <= 5; ++owner)
        for (int kind = 10; kind <= 14; ++kind)
            DrawTerrainIcon(dc, 400 + (kind - 10) * 36, 32 + (owner - 1) * 36, kind, owner);
    for (int i = 0; i < kFlagBitmapCount; ++i)
        if (state->flags[i])
            DrawBitmap(dc, 8 + i * 22, 182, state->flags[i], RGB(255, 255, 255), 0);
    for (int n = 1; n <= 10; ++n)
        DrawNumberMark(dc, 8 + (n - 1) * 16, 204, n);
    for (int weapon = 0; weapon < 8; ++weapon)
        DrawWeaponIcon(dc, 8 + weapon * 36, 222, weapon * 20, 1 + weapon % 4);
    DrawHexMask(dc, 300, 222);
    DrawShadowTextRect(dc, 8, 262, 460, 286, "戦車 攻撃ヘリ 空母 ― 影付きの文字", 16, true,
                       RGB(255, 255, 0), DT_LEFT);
    DrawShadowFrameRect(dc, 6, 290, 6 + 3 * 148 + 1, 290 + 148, RGB(255, 255, 255));
    HDC memory = CreateCompatibleDC(dc);
    for (int i = 0; i < kThumbnailCount; ++i)
        if (HBITMAP thumbnail = GetMapPreviewThumbnail(i)) {
            // The thumbnail belongs to the preview and is not deleted here. It must leave the
            // memory DC again, because GDI lets a bitmap be selected into only one DC at a time.
            HGDIOBJ old = SelectObject(memory, thumbnail);
            BitBlt(dc, 8 + i * 148, 292, 144, 144, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
        }
    DeleteDC(memory);
    if (const MapPreviewRecord* record = GetMapPreviewRecord())
        DrawFontText(dc, 460, 292, record->title, 14, true, RGB(255, 255, 255));
}

LRESULT CALLBACK ShowcaseProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        auto* state = reinterpret_cast<Showcase*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        // The user data is null until the test has stored its state. BeginPaint and EndPaint run
        // even then, because an area left invalid would bring WM_PAINT back without end.
        if (state)
            PaintShowcase(dc, state);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(IconsTest, WindowShowsIconsTextAndPreview)
{
    ASSERT_TRUE(LoadPartyIcons());
    ASSERT_TRUE(LoadTerrainIconSheet());
    LoadSprites();
    Showcase state;
    LoadFlagBitmaps(state.flags);
    ASSERT_EQ(MakeMapPreview(nullptr, SourcePath("resources/maps/duel.qem").c_str(), 0), 1);

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ShowcaseProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "KorvanIconsShowcase";
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassA(&windowClass);
    RECT frame = {0, 0, 660, 466};
    // Grows the wanted client size to the outer size. Left and top become negative, so the width
    // and height are taken as differences.
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowA("KorvanIconsShowcase", "Icons", WS_OVERLAPPEDWINDOW, 0, 0,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    // Must come before ShowWindow, so that the first WM_PAINT finds the state.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    ShowWindow(window, SW_SHOW);
    // Sends WM_PAINT at once instead of leaving it in the queue, so the pixels are there when they
    // are read below.
    UpdateWindow(window);

    // A party icon's opaque pixel shows in its sheet colour.
    HDC dc = GetDC(window);
    const IconCell cell = GetPartyIconCell(6, 2);
    int checked = 0, wrong = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (*gPartyIconSheet->DibPixelAddress(cell.left + x, cell.top + y)) {
                ++checked;
                // Type 6 of nation 2 stands at x 8 + 6 * 20 = 128, y 32 + 20 = 52. Key pixels are
                // left out, as the window's background shows there.
                wrong += GetPixel(dc, 8 + 6 * 20 + x, 32 + 20 + y) !=
                         ColorOf(*gPartyIconSheet, cell.left + x, cell.top + y);
            }
    ReleaseDC(window, dc);
    EXPECT_GT(checked, 0);
    EXPECT_EQ(wrong, 0);

    // KORVAN_ICONS_WINDOW_HOLD_MS keeps the window up (for a screenshot).
    const char* hold = std::getenv("KORVAN_ICONS_WINDOW_HOLD_MS");
    const DWORD until = GetTickCount() + (hold ? static_cast<DWORD>(std::atoi(hold)) : 0);
    // Runs once even without a hold time, so waiting messages are handled. The signed difference
    // also survives the tick counter's wrap: until 5 and now 0xFFFFFFF0 give 21 ms left.
    do {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(20);
    } while (static_cast<LONG>(until - GetTickCount()) > 0);
    // The order matters: the window goes first because it points to state on this stack and paints
    // its flags, and a class can be unregistered only once its windows are gone.
    DestroyWindow(window);
    UnregisterClassA("KorvanIconsShowcase", GetModuleHandleA(nullptr));
    FreeFlagBitmaps(state.flags);
    FreeMapPreview();
    EXPECT_TRUE(ui_.boxes.empty());
}

} // namespace
