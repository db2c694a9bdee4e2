// Shift-JIS measuring, cutting and space stripping, dialog scale and the hex
// mask picture: the pure halves of the drawing helpers.
#include "display/text_helpers.h"

#include <cstring>

namespace {

// The half-width white space of the C locale.
bool IsHalfWidthSpace(uint8_t c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

bool IsFullWidthSpaceAt(const char* text, size_t i, size_t length)
{
    return i + 1 < length && static_cast<uint8_t>(text[i]) == 0x81 &&
           static_cast<uint8_t>(text[i + 1]) == 0x40;
}

// Bytes of the character at text[i] within the first length bytes.
size_t CharBytesWithin(const char* text, size_t i, size_t length)
{
    if (IsSjisLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < length && text[i + 1] != '\0')
        return 2;
    return 1;
}

// Length of the text within at most limit bytes.
size_t BoundedLength(const char* text, size_t limit)
{
    size_t n = 0;
    while (n < limit && text[n] != '\0')
        ++n;
    return n;
}

char gStripBuffer[kStripBufferBytes];

} // namespace

int SjisCharBytes(const char* text)
{
    if (!text || text[0] == '\0')
        return 0;
    if (IsSjisLeadByte(static_cast<uint8_t>(text[0])) && text[1] != '\0')
        return 2;
    return 1;
}

int64_t TextPixelWidth(const char* text, int size)
{
    int64_t width = 0;
    if (!text)
        return 0;
    for (int n; (n = SjisCharBytes(text)) != 0; text += n)
        width += n == 2 ? size : size / 2;
    return width;
}

uint16_t FitTextLength(const char* text, int width, int size)
{
    if (!text)
        return 0;
    int64_t running = 0;
    size_t i = 0;
    for (int n; (n = SjisCharBytes(text + i)) != 0; i += n) {
        if (i >= 0xFFFF)
            return 0xFFFF;
        running += n == 2 ? size : size / 2;
        if (running > width)
            return static_cast<uint16_t>(i);
    }
    return 0;
}

void TruncateText(char* text, int n)
{
    if (!text)
        return;
    if (n < 0) {
        text[0] = '\0';
        return;
    }
    size_t i = 0;
    for (int bytes; (bytes = SjisCharBytes(text + i)) != 0; i += bytes) {
        if (i + bytes - 1 > static_cast<size_t>(n)) {
            text[i] = '\0';
            return;
        }
    }
}

size_t CopyTextWithin(const char* text, size_t maxBytes, char* out, size_t outBytes)
{
    if (!out || outBytes == 0)
        return 0;
    const size_t limit = maxBytes < outBytes - 1 ? maxBytes : outBytes - 1;
    size_t length = 0;
    if (text) {
        for (int bytes; (bytes = SjisCharBytes(text + length)) != 0; length += bytes) {
            if (length + bytes > limit)
                break;
        }
        std::memcpy(out, text, length);
    }
    out[length] = '\0';
    return length;
}

size_t TrimSpacesInto(const char* text, size_t textBytes, char* out, size_t outBytes)
{
    if (!out || outBytes == 0)
        return 0;
    size_t length = text ? BoundedLength(text, textBytes) : 0;
    size_t written = 0;
    for (size_t i = 0; i < length;) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        if (IsHalfWidthSpace(c)) {
            ++i;
            continue;
        }
        if (IsFullWidthSpaceAt(text, i, length)) {
            i += 2;
            continue;
        }
        const size_t bytes = CharBytesWithin(text, i, length);
        if (written + bytes >= outBytes)
            break; // the character and the NUL would not both fit
        std::memcpy(out + written, text + i, bytes);
        written += bytes;
        i += bytes;
    }
    out[written] = '\0';
    return written;
}

const char* TrimSpaces(const char* text, size_t textBytes)
{
    TrimSpacesInto(text, textBytes, gStripBuffer, sizeof gStripBuffer);
    return gStripBuffer;
}

const char* TrimSpaces(const char* text)
{
    return TrimSpaces(text, SIZE_MAX);
}

int FindSpaceMarker(const char* text, int n)
{
    static const char kMarker[] = "\x20\x81\x40\x20";
    if (n < 1)
        return 0;
    if (!text)
        return -1;
    int found = 0;
    // The marker starts with a half-width space, which is never a trail byte,
    // so a byte search finds only whole characters.
    for (const char* p = text; (p = std::strstr(p, kMarker)) != nullptr; ++p) {
        if (++found == n)
            return static_cast<int>(p - text);
    }
    return -1;
}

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
        const uint16_t value = static_cast<uint16_t>(data_[at_] | data_[at_ + 1] << 8);
        at_ += 2;
        return value;
    }
    uint32_t Dword()
    {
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
        while (ok_ && Word() != 0) {
        }
    }
    // None (0), an ordinal (0xFFFF and a word) or a text.
    void SkipNameOrOrdinal()
    {
        const uint16_t first = Word();
        if (first == 0xFFFF)
            Word();
        else if (first != 0)
            SkipText();
    }
    void AlignToDword() { Skip((4 - at_ % 4) % 4); }

private:
    bool Need(size_t bytes)
    {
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
    if (!in.Ok())
        return false;
    out->dialog = ScaledRect(x, y, width, height);
    out->items.reserve(count);
    for (int i = 0; i < count; ++i) {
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
    if (out->Width() != kHexMaskSize || out->Height() != kHexMaskSize)
        *out = Image8(kHexMaskSize, kHexMaskSize, out->Colors());
    out->Fill(0);
    for (int y = 0; y < kHexMaskSize; ++y) {
        const int d = y < 8 ? y : y >= 24 ? 31 - y : 15;
        const int first = d >= 8 ? 0 : 15 - 2 * d;
        const int last = d >= 8 ? 31 : 16 + 2 * d;
        for (int x = first; x <= last; ++x)
            *out->PixelAddress(x, y) = kHexMaskIndex;
    }
}
