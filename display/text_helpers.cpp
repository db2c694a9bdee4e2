// Dialog scale and the hex mask picture: the pure halves of the drawing
// helpers.
#include "display/text_helpers.h"

#include <cstring>

// Scales dialog units to pixels, reads a dialog template into a scaled layout and draws a
// hexagonal mask. Both scale functions cut off fractions at each division: 10 units across give
// 620, 155, 15 pixels, and 10 down give 1400, 175, 17. The template is walked strictly in order by
// a reader whose failure flag sticks, so one check after a group of reads covers them all.
int ScaleDialogX(int x)
{
    return x * 62 / 4 / 10;
}

int ScaleDialogY(int y)
{
    return y * 140 / 8 / 10;
}

namespace {

// A bounded little-endian reader of a resource's bytes.
class TemplateReader {
public:
    TemplateReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Ok() const { return ok_; }
    uint16_t Word()
    {
        if (!Need(2))
            return 0;
        // Built from single bytes, so neither the data's alignment nor the machine's byte order
        // matters.
        const uint16_t value = static_cast<uint16_t>(data_[at_] | data_[at_ + 1] << 8);
        at_ += 2;
        return value;
    }
    uint32_t Dword()
    {
        // Read in its own statement, because two Word calls in one expression could run in either
        // order.
        const uint32_t low = Word();
        return low | static_cast<uint32_t>(Word()) << 16;
    }
    int16_t Short() { return static_cast<int16_t>(Word()); }
    void Skip(size_t bytes)
    {
        if (Need(bytes))
            at_ += bytes;
    }
    // A UTF-16 text up to and with its NUL.
    void SkipText()
    {
        // Cut-off data ends the loop too, as a failed read returns 0; Ok tells the two cases
        // apart.
        while (ok_ && Word() != 0) {
        }
    }
    // None (0), an ordinal (0xFFFF and a word) or a text.
    void SkipNameOrOrdinal()
    {
        // For a text this word is already its first character, so SkipText goes on from the
        // second.
        const uint16_t first = Word();
        if (first == 0xFFFF)
            Word();
        else if (first != 0)
            SkipText();
    }
    // Counted from the start of the data, not from its address: offset 18 skips 2 bytes, offset 20
    // none thanks to the outer remainder.
    void AlignToDword() { Skip((4 - at_ % 4) % 4); }

private:
    bool Need(size_t bytes)
    {
        // The position never passes the size, so the subtraction cannot wrap, whereas adding bytes
        // to the position could. After a failure the position stays put and each later read gives
        // 0.
        if (!ok_ || bytes > size_ - at_)
            ok_ = false;
        return ok_;
    }

    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    bool ok_ = true;
};

constexpr uint32_t kDsSetFont = 0x40;

DialogRect ScaledRect(int x, int y, int width, int height)
{
    return {ScaleDialogX(x), ScaleDialogY(y), ScaleDialogX(width), ScaleDialogY(height)};
}

} // namespace

bool ReadDialogTemplateLayout(const uint8_t* data, size_t size, DialogTemplateLayout* out)
{
    if (!out)
        return false;
    out->dialog = DialogRect{0, 0, 0, 0};
    out->items.clear();
    if (!data)
        return false;
    TemplateReader in(data, size);
    const uint16_t version = in.Word();
    const uint16_t signature = in.Word();
    // In a plain template these same two words are the low and high halves of the style.
    const bool extended = version == 1 && signature == 0xFFFF;
    uint32_t style;
    if (extended) {
        in.Dword(); // help id
        in.Dword(); // extended style
        style = in.Dword();
    } else {
        style = version | static_cast<uint32_t>(signature) << 16;
        in.Dword(); // extended style
    }
    const int count = in.Word();
    const int x = in.Short();
    const int y = in.Short();
    const int width = in.Short();
    const int height = in.Short();
    in.SkipNameOrOrdinal(); // menu
    in.SkipNameOrOrdinal(); // class
    in.SkipText();          // title
    if (style & kDsSetFont) {
        in.Word(); // point size
        if (extended) {
            in.Word();  // weight
            in.Skip(2); // italic, character set
        }
        in.SkipText(); // face name
    }
    // Checked before the count is used, so a cut-off header reserves nothing and reports no
    // dialog.
    if (!in.Ok())
        return false;
    out->dialog = ScaledRect(x, y, width, height);
    out->items.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The names and data of the item before vary in length, so each item begins at the next
        // multiple of four.
        in.AlignToDword();
        DialogItemPlace item;
        int ix, iy, iw, ih;
        if (extended) {
            in.Dword(); // help id
            in.Dword(); // extended style
            in.Dword(); // style
            ix = in.Short();
            iy = in.Short();
            iw = in.Short();
            ih = in.Short();
            item.id = in.Dword();
        } else {
            in.Dword(); // style
            in.Dword(); // extended style
            ix = in.Short();
            iy = in.Short();
            iw = in.Short();
            ih = in.Short();
            item.id = in.Word();
        }
        in.SkipNameOrOrdinal(); // class
        in.SkipNameOrOrdinal(); // title
        in.Skip(in.Word());     // creation data
        // All or nothing: one cut-off item also discards the items already read.
        if (!in.Ok()) {
            out->dialog = DialogRect{0, 0, 0, 0};
            out->items.clear();
            return false;
        }
        item.rect = ScaledRect(ix, iy, iw, ih);
        out->items.push_back(item);
    }
    return true;
}

void MakeHexMaskPicture(Image8* out)
{
    if (!out)
        return;
    // A picture of the right size is reused; a replacement is given the old one's colours.
    if (out->Width() != kHexMaskSize || out->Height() != kHexMaskSize)
        *out = Image8(kHexMaskSize, kHexMaskSize, out->Colors());
    out->Fill(0);
    for (int y = 0; y < kHexMaskSize; ++y) {
        // The row's distance from the nearer of the top and bottom edges, with 15 standing for the
        // full-width middle. Row 0 has d 0 and covers x 15-16, row 7 has d 7 and covers 1-30, rows
        // 8-23 cover 0-31, and row 31 mirrors row 0. The literals hold only for a side of 32.
        const int d = y < 8 ? y : y >= 24 ? 31 - y : 15;
        const int first = d >= 8 ? 0 : 15 - 2 * d;
        const int last = d >= 8 ? 31 : 16 + 2 * d;
        for (int x = first; x <= last; ++x)
            *out->PixelAddress(x, y) = kHexMaskIndex;
    }
}
