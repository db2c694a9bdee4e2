// The game palette's rules: owner colours, static colours, entry flags and the
// game colour table.
#include "display/game_palette.h"

#include <cstring>

// Owners 3, 4 and 8 (indexes 31, 35 and 16) take their colour from the game colour table and
// change with it; the other six point at static entries.
const uint8_t OwnerColorIndexes[kOwnerColorCount] = {0, 252, 249, 31, 35, 248, 247, 255, 16};

// The standard static colours of Windows' default palette.
const DibPaletteEntry kStaticColors[kStaticColorCount] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

Rgbq gGameColorTable[256];

namespace {

// The palette index of static entry k (0-19).
int StaticIndex(int k)
{
    // k = 9 gives 9, k = 10 jumps to 246 and k = 19 gives 255.
    return k < kStaticLowCount ? k : kStaticHighFirst + (k - kStaticLowCount);
}

} // namespace

uint32_t GetPaletteColor(int n)
{
    const uint8_t index = n >= 0 && n < kOwnerColorCount ? OwnerColorIndexes[n] : 0;
    // Owner 1 gives 0x010000FC, index 252.
    return 0x01000000u | index;
}

uint8_t GamePaletteFlags(int index)
{
    if (index < kStaticLowCount || index >= kStaticHighFirst)
        return 0;
    if (index >= 64 && index <= 71)
        return kPcNoCollapse | kPcReserved;
    return kPcNoCollapse;
}

void ColorTableToPaletteEntries(const Rgbq* table, DibPaletteEntry out[256])
{
    for (int i = 0; i < 256; ++i) {
        const Rgbq c = table ? table[i] : Rgbq{0, 0, 0, 0};
        // Copied by field name, because Rgbq starts with blue and DibPaletteEntry with red.
        out[i] = DibPaletteEntry{c.red, c.green, c.blue, 0};
    }
}

void BuildGamePaletteEntries(const Rgbq* table, const DibPaletteEntry* statics,
                             DibPaletteEntry out[256])
{
    if (!statics)
        statics = kStaticColors;
    ColorTableToPaletteEntries(table, out);
    // Has to follow the conversion, which sets every flag to 0.
    for (int i = 0; i < 256; ++i)
        out[i].flags = GamePaletteFlags(i);
    for (int k = 0; k < kStaticColorCount; ++k) {
        DibPaletteEntry& e = out[StaticIndex(k)];
        // Only the three channels are copied, so the flags set above survive whatever statics
        // holds in its own.
        e.red = statics[k].red;
        e.green = statics[k].green;
        e.blue = statics[k].blue;
    }
}

void MakeStaticColorTable(const DibPaletteEntry* statics, Rgbq out[256])
{
    if (!statics)
        statics = kStaticColors;
    std::memset(out, 0, 256 * sizeof *out);
    for (int k = 0; k < kStaticColorCount; ++k)
        out[StaticIndex(k)] = Rgbq{statics[k].blue, statics[k].green, statics[k].red, 0};
}

Rgbq* GetGameColorTable()
{
    return gGameColorTable;
}

void ClearGameColorTable()
{
    std::memset(gGameColorTable, 0, sizeof gGameColorTable);
}

void SetGameColorTable(const Rgbq* colors, int count)
{
    // Clearing first keeps a short table from leaving old colours behind, so colors must not point
    // into gGameColorTable. The logical palette does not follow by itself; BuildGamePalette has to
    // run afterwards.
    ClearGameColorTable();
    if (!colors || count <= 0)
        return;
    // A full table of 256 copies entries 0 to 254, and entry 255 keeps the black just cleared.
    if (count > 255)
        count = 255;
    std::memcpy(gGameColorTable, colors, static_cast<size_t>(count) * sizeof *colors);
}
