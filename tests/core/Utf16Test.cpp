#include "core/Utf16.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::vector<char32_t> decodeAll(const std::u16string& text)
{
    // A heap copy of exactly the text's length: reading past it trips the address sanitizer.
    auto units = std::make_unique<char16_t[]>(text.size());
    std::copy(text.begin(), text.end(), units.get());
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();)
        out.push_back(nextCodePoint(units.get(), text.size(), i));
    return out;
}

} // namespace

TEST(Utf16, DecodingPairsOnlyWellFormedSurrogates)
{
    const struct
    {
        std::u16string text;
        std::vector<char32_t> want;
    } cases[] = {
        {u"aZ", {U'a', U'Z'}},
        {u"\U0001F600", {0x1F600}},
        {u"\U0010FFFF", {0x10FFFF}},
        {{char16_t(0xD83D)}, {0xD83D}}, // lone high surrogate at the end
        {{char16_t(0xD83D), u'x'}, {0xD83D, U'x'}},
        {{char16_t(0xDE00), char16_t(0xD83D)}, {0xDE00, 0xD83D}}, // low before high
        {{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)}, {0xD83D, 0x1F600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeAll(c.text), c.want);
}

TEST(Utf16, EncodingAndUtf8Conversion)
{
    std::u16string out;
    for (char32_t c : {char32_t(U'A'), char32_t(0xE9), char32_t(0x1F600), char32_t(0x110000)})
        appendUtf16(out, c);
    EXPECT_EQ(out, u"A\u00E9\U0001F600\uFFFD");

    const struct
    {
        std::string utf8;
        std::u16string want;
    } cases[] = {
        {"plain", u"plain"}, {"\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80", u"\u00E9\u3042\U0001F600"},
        {"\x80x", u"\uFFFDx"}, // stray continuation byte
        {"\xC0\xAF", u"\uFFFD\uFFFD"}, // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"ab\xE3\x81", u"ab\uFFFD\uFFFD"}, // cut short at the end
    };
    for (const auto& c : cases) {
        const std::u16string got = utf8ToUtf16(c.utf8);
        EXPECT_EQ(got, c.want) << c.utf8;
        EXPECT_LE(got.size(), c.utf8.size());
    }
}
