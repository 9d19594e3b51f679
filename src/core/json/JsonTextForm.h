#pragma once
// The text forms of JSON values that code sets (numbers, bools, null) and the escaping of strings
// for output. Stateless; any thread.

#include <cstdint>
#include <string>
#include <string_view>

// The shared texts values copy from; made on first use, live until the process ends.
const std::string& jsonNullText();
const std::string& jsonTrueText();
const std::string& jsonFalseText();
const std::string& jsonEmptyText();

// Decimal digits with a leading '-' for negatives: all digits of any width, no '+', no leading zeros.
std::string jsonIntegerText(int64_t value);
std::string jsonIntegerText(uint64_t value);
// The integer form when the value is within 0.00001 of an integer in the unsigned or signed 64-bit
// range; otherwise fixed point with six decimals ("%Lf") without trailing zeros after the point (nor
// the point itself when nothing follows). Values beyond the 64-bit range (and infinities, NaN) always
// take the fixed form, written out in full however long it is.
std::string jsonNumberText(long double value);

// With `escape` clear, `text` unchanged. With it set, the output form of a string: backspace, tab,
// line feed, form feed and carriage return as \b \t \n \f \r; the quote, '/' and the backslash
// preceded by a backslash; any other byte below 0x20 or above 0x7E as \u00XX (upper-case hex); every
// other byte as itself. Reading the result back inside a string gives the original bytes.
std::string escapeJsonString(std::string_view text, bool escape);
