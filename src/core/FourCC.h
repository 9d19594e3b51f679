#pragma once
// Four-character chunk tags. A tag 'savh' is the 32-bit value ('s'<<24 | 'a'<<16 | 'v'<<8 | 'h'),
// so written little-endian it lies in a file as the bytes "hvas".

#include <cstdint>
#include <string>

constexpr uint32_t fourCC(const char (&tag)[5])
{
    return (uint32_t(uint8_t(tag[0])) << 24) | (uint32_t(uint8_t(tag[1])) << 16) | (uint32_t(uint8_t(tag[2])) << 8)
        | uint32_t(uint8_t(tag[3]));
}

// The tag as its four characters, for log messages.
inline std::string fourCCText(uint32_t tag)
{
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((tag >> (24 - 8 * i)) & 0xFF);
        s[i] = (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return s;
}
