#pragma once
// Reading JSON definition texts into `JsonNode` trees, leniently and lazily. A cleaning pass drops
// whitespace outside strings, turns comments ("#", "//" and "/* */") into comment stretches
// ('#', the comment's text, '#') and stops at the first byte outside printable ASCII that is not
// whitespace (a byte-order signature, a form feed, UTF-8 outside strings). The only hard test is that
// the cleaned text is one array or one object; everything inside is cut into members when first
// looked at, and a member whose text matches no value form reads as null instead of failing the file.
// Stateless; any thread.

#include "core/json/JsonNode.h"
#include "core/json/JsonSource.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Arrays and objects nested deeper than this read as null (with a warning), so that code walking a
// tree recursively has a bounded depth however the file is written. The root is level 0.
constexpr int kMaxJsonDepth = 256;

// Cleans `text` and returns its root, an array or object that is not read yet. Throws
// std::invalid_argument with an empty message when the cleaned text is not one array or object.
JsonNode parseJson(std::string_view text, JsonSplit split = JsonSplit::Indexed);
// The same without throwing: logs "<what>: not a JSON array or object" and returns false, leaving
// `root` unchanged. Loaders use this so that a broken definition file costs only its own contents.
[[nodiscard]] bool tryParseJson(std::string_view text, const std::string& what, JsonNode& root);
// Takes an already cleaned text: throws std::invalid_argument (empty message) unless it starts with
// '{' or '[' and ends with its counterpart.
JsonNode parseCleanJson(std::string_view cleaned, JsonSplit split = JsonSplit::Indexed);

// The cleaning pass. Escaped quotes inside strings are stored as a backslash and the byte 0x01, so
// that every quote character of the result opens or closes a string (or lies in a comment). The
// result can be one byte longer than the input (a line comment at the very end gains its '#').
std::string cleanJsonText(std::string_view text);
// A cleaning pass that drops comments entirely and stores escaped quotes as backslash and 0x01 only
// when `markEscapedQuotes` is set.
std::string stripJsonText(std::string_view text, bool markEscapedQuotes);

// The first `separator` at or after `start` that lies outside strings and brackets, or none. A quote
// skips to the next quote; '[' skips to its matching ']' counting only square brackets (and '{'
// likewise), skipping strings; a ']' or '}' met outside a skip, or the end of the text during a skip,
// ends the search with none. Comment stretches get no special treatment.
std::optional<std::size_t> findJsonSeparator(std::string_view text, std::size_t start, char separator);
// The position after the comment stretches ('#' to the next '#') that start at `pos`, or `end` when
// the last of them is not closed before `end`.
std::size_t skipJsonCommentStretchesFrom(std::string_view text, std::size_t pos, std::size_t end);
inline std::size_t skipJsonCommentStretches(std::string_view text, std::size_t pos, std::size_t end)
{
    return pos < end && text[pos] == '#' ? skipJsonCommentStretchesFrom(text, pos, end) : pos;
}
// Whether a value text passes as a number: decimal forms, "0x" with hex digits, '0' with octal
// digits. (Only the decimal reading is used for the value: 0x1F reads as 0, 017 as 17.)
bool isJsonNumber(std::string_view text);
// The value of a number text: the longest prefix that forms a decimal number (sign, digits with at
// most one '.', exponent), 0 when there is none; out-of-range values give infinity or 0.
double readJsonDecimal(std::string_view text);
// A plain whole number ("0", or an optional '-' and 1 to 15 digits without a leading 0): true with
// its value, which is readJsonDecimal's; false for any other text (which may still be a number).
bool readJsonWholeNumber(std::string_view text, double& value);
// Whether a text holds a backslash (whether a string's content has escapes).
bool hasJsonEscape(std::string_view text);
// Replaces the escapes of a string's content (between its quotes) by the bytes they stand for.
std::string unescapeJsonString(std::string_view text);
// The same into `out`, which must hold text.size() bytes (the result is never longer than the
// text); returns the length written.
std::size_t unescapeJsonStringInto(std::string_view text, char* out);
// Adds one member cut from a parent's text: an array element from its piece (leading comment
// stretches passed over), or an object member from its name text (comment stretches and the opening
// quote dropped, the rest unescaped) and its value text.
void addJsonChild(JsonNodeData& parent, std::string_view piece, std::string_view nameText, bool arrayElement);
