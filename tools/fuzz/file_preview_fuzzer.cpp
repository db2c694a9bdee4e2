// Fuzz target of the file dialogs' preview reader (ParseFilePreview) and the
// rules the pane applies to what it read: a refused input leaves the preview
// untouched; an accepted one has terminated texts, counts only of real
// buildings, and comment lines of at most 23 bytes. The chosen-path split
// and the extension test take the input as a path.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "model/file_preview.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

bool Terminated(const char* text, size_t size)
{
    return std::memchr(text, '\0', size) != nullptr;
}

void CheckLines(const char* text, size_t size)
{
    size_t lines = 0;
    for (const std::string& line : WrapCommentText(text, size)) {
        Require(!line.empty() && line.size() <= kCommentLineBytes + 1);
        ++lines;
    }
    Require(lines <= kCommentMaxLines);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static auto preview = std::make_unique<FilePreview>();
    static auto before = std::make_unique<FilePreview>();
    std::memset(preview.get(), 0xA5, sizeof *preview);
    std::memcpy(before.get(), preview.get(), sizeof *preview);
    if (!ParseFilePreview(data, size, preview.get())) {
        Require(std::memcmp(preview.get(), before.get(), sizeof *preview) == 0);
    } else {
        Require(preview->kind == kPreviewKindMap || preview->kind == kPreviewKindSavedGame);
        Require(Terminated(preview->title, sizeof preview->title));
        int total = 0;
        for (const auto& row : preview->buildingCounts)
            for (uint8_t count : row)
                total += count;
        Require(total <= kBuildingCount);
        for (const auto& page : preview->pages) {
            Require(Terminated(page, sizeof page));
            CheckLines(page, sizeof page);
        }
    }
    CheckLines(reinterpret_cast<const char*>(data), size);
    std::string path(reinterpret_cast<const char*>(data), size < 1024 ? size : 1024);
    SplitPath split;
    SplitFilePath(path.c_str(), &split);
    Require(Terminated(split.drive, sizeof split.drive) &&
            Terminated(split.dir, sizeof split.dir) && Terminated(split.name, sizeof split.name) &&
            Terminated(split.ext, sizeof split.ext));
    FileKindOfExtension(split.ext);
    return 0;
}
