#pragma once
// Builds the bytes of a binding file (a tag and int32 entries, little-endian) for the tests of
// "keyConfig.dat" and "xbtnConfig.dat".

#include <cstdint>
#include <string>
#include <vector>

inline std::string bindingBlob(uint32_t tag, const std::vector<int32_t>& entries)
{
    std::string out;
    auto put = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put(tag);
    for (const int32_t e : entries)
        put(static_cast<uint32_t>(e));
    return out;
}

inline std::vector<uint8_t> asBytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

template <typename Table> std::vector<int32_t> tableEntries(const Table& table)
{
    return std::vector<int32_t>(table.begin(), table.end());
}
