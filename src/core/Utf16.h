#pragma once
// UTF-16 text as the game keeps it (char16_t units): decoding code points without ever reading
// past the text, encoding them back, and UTF-8 to UTF-16. Pure functions; any thread.

#include <cstddef>
#include <string>
#include <string_view>

// The code point at `i` of the `count` units of `text`; `i` moves past it. A high surrogate
// followed by a low one inside the text forms a pair; every other unit, a lone surrogate
// included, is its own code point. Expects i < count.
inline char32_t nextCodePoint(const char16_t* text, size_t count, size_t& i)
{
    const char16_t unit = text[i++];
    if (unit >= 0xD800 && unit <= 0xDBFF && i < count) {
        const char16_t low = text[i];
        if (low >= 0xDC00 && low <= 0xDFFF) {
            ++i;
            return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
        }
    }
    return unit;
}

// Appends one code point: a surrogate pair above 0xFFFF, U+FFFD above 0x10FFFF.
void appendUtf16(std::u16string& out, char32_t codePoint);

// UTF-8 to UTF-16. A byte that starts no valid sequence (stray continuation bytes, overlong forms,
// encoded surrogates, values above 0x10FFFF, a sequence cut short) becomes one U+FFFD, and
// decoding goes on with the next byte, so the result never has more units than `text` has bytes.
std::u16string utf8ToUtf16(std::string_view text);
