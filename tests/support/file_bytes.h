// The whole content of a file as bytes, for test drivers and tests that
// compare what arrived with what was sent.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// false (and bytes left empty) when the file cannot be opened.
inline bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* bytes)
{
    bytes->clear();
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    uint8_t chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes->insert(bytes->end(), chunk, chunk + got);
    }
    fclose(file);
    return true;
}

// Empty when the file cannot be opened.
inline std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    ReadFileBytes(path, &bytes);
    return bytes;
}
