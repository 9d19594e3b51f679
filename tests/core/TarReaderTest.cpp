/*
 * Runs one table of number texts through parseTarNumber, in the header form (octal or base-256)
 * and in the pax form (plain decimal). Malformed, negative or over-large input must give no value
 * rather than a wrapped or partial one.
 */
#include "core/TarReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(TarReader, OneNumberParserForEveryForm)
{
    using namespace std::string_literals;
    struct Case
    {
        std::string text;
        bool pax;
        std::optional<uint64_t> value;
    };
    // The s suffix keeps embedded NULs, which a plain literal converted to std::string would lose.
    // Twenty-two octal digits can hold 64 bits: a leading 1 and twenty-one 7s make 1 + 21 * 3 = 64
    // set bits, so a leading 2 is already too large.
    const Case cases[] = {
        {"00000000005\0"s, false, 5},
        {"     17 \0\0\0\0"s, false, 15}, // old writers: leading spaces, a space after the digits
        {"777777777777"s, false, 68719476735}, // twelve digits filling the field
        {"\0\0\0\0\0\0\0\0\0\0\0\0"s, false, 0},
        {"0000012abc\0\0"s, false, std::nullopt},
        {"00000000008\0"s, false, std::nullopt},
        {"1777777777777777777777"s, false, UINT64_MAX},
        {"2000000000000000000000"s, false, std::nullopt}, // 2^64
        {"\x80\0\0\0\0\0\0\0\0\0\0\x05"s, false, 5}, // base-256
        {"\x80\0\0\0\xff\xff\xff\xff\xff\xff\xf8\0"s, false, 0xFFFFFFFFFFFFF800},
        {"\x80\0\0\x01\0\0\0\0\0\0\0\0"s, false, std::nullopt}, // 2^64
        {"\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xf8\0"s, false, std::nullopt}, // negative
        {"12"s, true, 12},
        {"18446744073709549568"s, true, 18446744073709549568u},
        {"18446744073709551615"s, true, UINT64_MAX},
        {"18446744073709551616"s, true, std::nullopt}, // would wrap to 0
        {"12abc"s, true, std::nullopt},
        {""s, true, std::nullopt},
        {"-5"s, true, std::nullopt},
        {"+5"s, true, std::nullopt},
        {" 5"s, true, std::nullopt},
    };
    for (const Case& c : cases) {
        // Names the failing row with its unprintable bytes escaped.
        SCOPED_TRACE(::testing::PrintToString(c.text) + (c.pax ? " (pax)" : " (header)"));
        EXPECT_EQ(parseTarNumber(c.text, c.pax), c.value);
    }
}
