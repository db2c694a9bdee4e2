// Lengths at which the loader tests cut a file short: every length near the
// start and the end of the file and near each section boundary, where the
// loaders' size and offset checks turn, and every 97th length in between.
// The fuzz targets (tools/fuzz) run the loaders on the lengths left out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/data_files.h"

namespace truncated {

constexpr size_t kEdgeBytes = 64;    // every length this close to either end
constexpr size_t kBoundaryBytes = 8; // every length this close to a boundary
constexpr size_t kStride = 97;       // every 97th length elsewhere

// The sampled lengths of a file of fileBytes bytes, longest first, each once,
// all shorter than the file. The boundaries are the section tables' starts
// and ends and any other offsets the caller names.
template <size_t N>
std::vector<size_t> SampledLengths(size_t fileBytes, const FileSection (&sections)[N],
                                   std::initializer_list<size_t> otherBoundaries = {})
{
    std::vector<size_t> boundaries(otherBoundaries);
    for (const FileSection& s : sections) {
        boundaries.push_back(s.offset);
        boundaries.push_back(s.offset + s.size);
    }
    std::vector<size_t> lengths;
    auto add = [&](size_t from, size_t to) { // [from, to], clipped to the file
        for (size_t length = from; length <= to && length < fileBytes; ++length)
            lengths.push_back(length);
    };
    add(0, kEdgeBytes);
    add(fileBytes > kEdgeBytes ? fileBytes - kEdgeBytes : 0, fileBytes);
    for (size_t boundary : boundaries)
        add(boundary > kBoundaryBytes ? boundary - kBoundaryBytes : 0, boundary + kBoundaryBytes);
    for (size_t length = 0; length < fileBytes; length += kStride)
        lengths.push_back(length);
    std::sort(lengths.begin(), lengths.end(), std::greater<size_t>());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
    return lengths;
}

// Calls load(path) for a file holding bytes cut to each of the lengths
// (longest first), cutting one file down rather than writing a new one each
// time; returns how many loads succeeded.
template <typename Load>
int CountLoadsOfPrefixes(const std::string& path, const std::vector<uint8_t>& bytes,
                         const std::vector<size_t>& lengths, Load load)
{
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    int accepted = 0;
    for (size_t length : lengths) {
        std::filesystem::resize_file(path, length);
        accepted += load(path.c_str());
    }
    return accepted;
}

} // namespace truncated
