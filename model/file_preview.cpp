// The preview of a map or saved game and the path rules of the file dialogs.
#include "model/file_preview.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "model/data_files.h"

namespace {

bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

bool IsTrailByte(unsigned char c)
{
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// Bytes of the character at text[i] within length bytes: 2 for a lead byte
// with a trail byte after it, else 1.
size_t CharBytesAt(const char* text, size_t i, size_t length)
{
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(c) && i + 1 < length && IsTrailByte(static_cast<unsigned char>(text[i + 1])))
        return 2;
    return 1;
}

// A lead byte with nothing after it: half a character, never shown.
bool IsDanglingLeadByte(const char* text, size_t i, size_t length)
{
    return i + 1 >= length && IsLeadByte(static_cast<unsigned char>(text[i]));
}

// Copies length bytes of text into out (outBytes >= 1), cut at a character
// boundary when they do not fit, and terminates.
void CopyBounded(char* out, size_t outBytes, const char* text, size_t length)
{
    size_t n = 0;
    while (n < length && !IsDanglingLeadByte(text, n, length)) {
        const size_t step = CharBytesAt(text, n, length);
        if (n + step >= outBytes)
            break;
        n += step;
    }
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// A fixed text field that may fill its bytes without a NUL.
void CopyField(char* out, size_t outBytes, const char* field, size_t fieldBytes)
{
    const void* end = std::memchr(field, '\0', fieldBytes);
    const size_t length = end ? static_cast<const char*>(end) - field : fieldBytes;
    CopyBounded(out, outBytes, field, length);
}

// The fields both kinds share, from the sections of the file.
void FillCommon(FilePreview* out, const GameHeader& header, const Building* buildings,
                const Nation* nations, const MapHex* hexes)
{
    CopyField(out->title, sizeof out->title, header.mapTitle, sizeof header.mapTitle);
    out->fogOfWar = header.fogOfWar;
    out->difficulty = header.difficulty;
    for (int nation = 1; nation <= kNationCount; ++nation) {
        const uint8_t controller = nations[nation - 1].controller;
        if (controller != kControllerAbsent && controller != kControllerNotParticipating) {
            out->nationMask |= static_cast<uint16_t>(1u << (nation - 1));
            ++out->nationCount;
        }
    }
    // Only real owners and building kinds are counted: a damaged record can
    // name no cell outside the table.
    for (int i = 0; i < kBuildingCount; ++i) {
        const Building& b = buildings[i];
        if (b.kind < kBuildingCapital || b.kind > kBuildingNavalBase)
            continue;
        if (b.owner < 1 || b.owner > kPreviewOwnerRows)
            continue;
        ++out->buildingCounts[b.owner - 1][b.kind - kBuildingCapital];
    }
    std::memcpy(out->hexes, hexes, sizeof out->hexes);
}

bool HasMagic(const void* data, int kind)
{
    const char* magic = GetFileKindMagic(kind);
    return magic && std::memcmp(data, magic, 8) == 0;
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        if (LowerAscii(*a) != LowerAscii(*b))
            return false;
    }
    return *a == *b;
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

} // namespace

int ParseFilePreview(const void* data, size_t size, FilePreview* out)
{
    if (!data || !out)
        return 0;
    auto preview = std::make_unique<FilePreview>();
    std::memset(preview.get(), 0, sizeof *preview);
    if (size == kMapFileBytes && HasMagic(data, kDataFileMap)) {
        auto map = std::make_unique<MapFile>();
        std::memcpy(map.get(), data, sizeof *map);
        preview->kind = kPreviewKindMap;
        for (int page = 0; page < kPreviewPages; ++page)
            CopyField(preview->pages[page], sizeof preview->pages[page], map->comments[page],
                      kCommentPageBytes);
        FillCommon(preview.get(), map->gameHeader, map->buildings, map->nations, map->hexes);
    } else if (size == kGameFileBytes && HasMagic(data, kDataFileGame)) {
        auto game = std::make_unique<GameFile>();
        std::memcpy(game.get(), data, sizeof *game);
        preview->kind = kPreviewKindSavedGame;
        CopyField(preview->pages[0], sizeof preview->pages[0], game->description,
                  sizeof game->description);
        FillCommon(preview.get(), game->gameHeader, game->buildings, game->nations, game->hexes);
    } else {
        return 0;
    }
    std::memcpy(out, preview.get(), sizeof *out);
    return 1;
}

int ReadFilePreview(const char* path, FilePreview* out)
{
    if (!path || !out)
        return 0;
    // One byte more than a saved game: a longer file is refused, not cut.
    std::vector<uint8_t> bytes(kGameFileBytes + 1);
    size_t length = 0;
    if (!ReadDataFileUpTo(path, bytes.data(), bytes.size(), &length))
        return 0;
    return ParseFilePreview(bytes.data(), length, out);
}

std::vector<std::string> WrapCommentText(const char* text, size_t textBytes)
{
    std::vector<std::string> lines;
    if (!text)
        return lines;
    const size_t limit = kCommentTextBytes;
    size_t end = textBytes < limit ? textBytes : limit;
    const void* zero = std::memchr(text, '\0', end);
    if (zero)
        end = static_cast<const char*>(zero) - text;
    size_t pos = 0;
    while (pos < end && lines.size() < static_cast<size_t>(kCommentMaxLines)) {
        while (pos < end && IsLineBreak(text[pos]))
            ++pos;
        if (pos >= end)
            break;
        std::string line;
        while (pos < end && line.size() < static_cast<size_t>(kCommentLineBytes)) {
            if (IsLineBreak(text[pos])) {
                const bool cr = text[pos] == '\r';
                ++pos;
                if (cr && pos < end && text[pos] == '\n')
                    ++pos;
                break;
            }
            if (IsDanglingLeadByte(text, pos, end)) {
                pos = end;
                break;
            }
            const size_t step = CharBytesAt(text, pos, end);
            line.append(text + pos, step);
            pos += step;
        }
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

bool IsPreviewPageEnabled(int fileKind, bool havePreview, uint16_t nationMask, int page)
{
    if (page == 0)
        return true;
    if (page < 1 || page > kNationCount || fileKind != kPreviewKindMap || !havePreview)
        return false;
    return (nationMask & (1u << (page - 1))) != 0;
}

int FileKindOfExtension(const char* extension)
{
    if (!extension)
        return -1;
    if (EqualsIgnoringCase(extension, ".qem"))
        return kPreviewKindMap;
    if (EqualsIgnoringCase(extension, ".qeg"))
        return kPreviewKindSavedGame;
    return -1;
}

void SplitFilePath(const char* path, SplitPath* out)
{
    if (!out)
        return;
    std::memset(out, 0, sizeof *out);
    if (!path)
        return;
    const size_t length = std::strlen(path);
    size_t start = 0;
    if (length >= 2 && path[1] == ':' && static_cast<unsigned char>(path[0]) < 0x80) {
        CopyBounded(out->drive, sizeof out->drive, path, 2);
        start = 2;
    }
    // The file part starts after the last separator, the extension at the
    // last dot of the file part; both found character by character.
    size_t fileStart = start;
    for (size_t i = start; i < length; i += CharBytesAt(path, i, length)) {
        if (IsSeparator(path[i]))
            fileStart = i + 1;
    }
    size_t dot = length;
    for (size_t i = fileStart; i < length; i += CharBytesAt(path, i, length)) {
        if (path[i] == '.')
            dot = i;
    }
    CopyBounded(out->dir, sizeof out->dir, path + start, fileStart - start);
    CopyBounded(out->name, sizeof out->name, path + fileStart, dot - fileStart);
    CopyBounded(out->ext, sizeof out->ext, path + dot, length - dot);
}
