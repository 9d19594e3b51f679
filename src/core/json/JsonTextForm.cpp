/*
 * Turns numbers, bools, null and strings into the text that goes into JSON output. jsonNumberText
 * tries the integer forms first and hands a match to jsonIntegerText, so whole numbers of every
 * source share one digit writer; it falls back on jsonNullText when formatting fails. The constant
 * texts are returned by reference, while the other functions build a new string on each call.
 */
#include "core/json/JsonTextForm.h"

#include <charconv>
#include <cstdio>

const std::string& jsonNullText()
{
    static const std::string text = "null";
    return text;
}

const std::string& jsonTrueText()
{
    static const std::string text = "true";
    return text;
}

const std::string& jsonFalseText()
{
    static const std::string text = "false";
    return text;
}

const std::string& jsonEmptyText()
{
    static const std::string text;
    return text;
}

template <typename T> static std::string integerText(T value)
{
    // The longest 64-bit texts, 18446744073709551615 and -9223372036854775808, take 20 characters,
    // so the conversion cannot run out of room. No terminator is written, hence the end pointer
    // below.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

std::string jsonIntegerText(int64_t value) { return integerText(value); }
std::string jsonIntegerText(uint64_t value) { return integerText(value); }

std::string jsonNumberText(long double value)
{
    constexpr long double kCloseEnough = 0.00001L;
    // Range tests come first: truncating a value outside the target type is undefined.
    if (value >= 0 && value < 0x1p64L) {
        const auto whole = static_cast<uint64_t>(value);
        if (value - static_cast<long double>(whole) < kCloseEnough)
            return jsonIntegerText(whole);
    }
    if (value >= -0x1p63L && value < 0x1p63L) {
        const auto whole = static_cast<int64_t>(value);
        // Truncation goes towards zero, so the remainder of a negative value is negative:
        // -3.000004 leaves about -0.000004 and becomes -3.
        const long double difference = value - static_cast<long double>(whole);
        if (difference > -kCloseEnough && difference < kCloseEnough)
            return jsonIntegerText(whole);
    }
    // Measured first, so the form is complete however many digits the value has (up to about 4,950
    // for the largest long double).
    const int length = std::snprintf(nullptr, 0, "%Lf", value);
    if (length <= 0)
        return jsonNullText();
    // The second call also writes a terminator, which lands on the string's own closing null.
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, "%Lf", value);
    if (text.find('.') != std::string::npos) {
        // The point stops this loop, so zeros of the integer part stay: 2.500000 becomes 2.5.
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

std::string escapeJsonString(std::string_view text, bool escape)
{
    if (!escape)
        return std::string(text);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() + text.size() / 8 + 2);
    for (const char c : text) {
        // Where char is signed, byte 0xE9 would be negative and index kHex out of range; unsigned,
        // it gives E and 9.
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
        case '/':
        case '\\':
            out += '\\';
            out += c;
            break;
        default:
            if (byte < 0x20 || byte > 0x7E) {
                out += "\\u00";
                out += kHex[byte >> 4];
                out += kHex[byte & 0x0F];
            } else {
                out += c;
            }
        }
    }
    return out;
}
