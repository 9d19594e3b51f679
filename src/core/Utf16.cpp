/*
 * Encodes code points into UTF-16 units, and decodes UTF-8 by taking a length, payload bits and a
 * smallest allowed value from each lead byte, then folding in the continuation bytes and checking
 * the result before it is appended.
 */
#include "core/Utf16.h"

void appendUtf16(std::u16string& out, char32_t codePoint)
{
    if (codePoint > 0x10FFFF)
        codePoint = 0xFFFD;
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    // The 20 bits left are split ten and ten: 0x1F600 becomes 0xF600, giving 0xD83D and 0xDE00.
    codePoint -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
}

std::u16string utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        size_t length = 0;
        char32_t value = 0;
        char32_t minimum = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
            minimum = 0x10000;
        }
        // Length 0 marks a lead byte outside the three ranges; testing the end here keeps the loop
        // inside the text.
        bool valid = length != 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3F);
        }
        // The minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
        valid = valid && value >= minimum && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
        if (!valid) {
            out.push_back(u'\uFFFD');
            // Only the lead is skipped: E2 82 41 yields two U+FFFD, then "A".
            ++i;
            continue;
        }
        appendUtf16(out, value);
        i += length;
    }
    return out;
}
