#include "core/json/JsonReader.h"

#include "core/Log.h"
#include "core/json/JsonMemory.h"
#include "core/json/JsonNodeData.h"
#include "core/json/JsonSource.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

enum ByteClass : uint8_t
{
    Keep, // printable ASCII: copied
    Drop, // whitespace: dropped
    Mark, // a separator or bracket: copied, and noted in the index
    Quote, // opens a string
    Hash, // opens a line comment
    Slash, // may open a comment
    Stop, // ends the text
};

constexpr std::array<uint8_t, 256> kByteClasses = [] {
    std::array<uint8_t, 256> classes {};
    for (int c = 0; c < 256; ++c)
        classes[c] = (c >= 0x20 && c <= 0x7E) ? Keep : Stop;
    for (char c : {' ', '\t', '\n', '\r'})
        classes[static_cast<unsigned char>(c)] = Drop;
    for (char c : {',', ':', '[', ']', '{', '}'})
        classes[static_cast<unsigned char>(c)] = Mark;
    classes['"'] = Quote;
    classes['#'] = Hash;
    classes['/'] = Slash;
    return classes;
}();

void warnStop(std::size_t offset, unsigned char byte)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", byte);
    logWarning("JSON text: reading stops at byte " + std::to_string(offset) + " (" + hex
        + "), which may not stand outside a string or comment");
}

// The document's index, made while its text is cleaned: outside strings and comments the cleaning
// sees exactly the characters the index records. A comment holding a quote, separator or bracket
// (which the separator search does not skip) gives the work back to the index's own pass.
class IndexWriter
{
public:
    // Room for an entry per output byte; the pages the index does not reach are never touched.
    explicit IndexWriter(std::size_t inputSize)
        : builder(inputSize + 1)
    {
    }

    void mark(std::size_t pos, char c) { builder.mark(pos, c); }
    void comment(std::string_view text)
    {
        if (text.find_first_of(",:[]{}\"") != std::string_view::npos)
            usable = false;
    }
    // The index for the document, or an empty one when a comment spoiled it.
    JsonSource::Index take() { return usable ? builder.take() : JsonSource::Index(); }

private:
    JsonSource::IndexBuilder builder;
    bool usable = true;
};

// Whether any of the eight bytes of `word` is `byte`.
constexpr bool hasByte(uint64_t word, char byte)
{
    const uint64_t x = word ^ (0x0101010101010101ULL * static_cast<unsigned char>(byte));
    return ((x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL) != 0;
}

// Sixty-four input bytes as masks, bit i for byte i.
struct BlockMasks
{
    uint64_t quote;
    uint64_t backslash;
    uint64_t space; // whitespace, dropped outside strings
    uint64_t mark; // separators and brackets
    uint64_t special; // bytes that open a comment or end the text outside strings
};

#if defined(__SSE2__)
BlockMasks classifyBlock(const char* p)
{
    const auto bits = [](__m128i v) { return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(v))); };
    BlockMasks m {};
    for (int i = 0; i < 4; ++i) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const auto is = [&x](char c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(c)); };
        const __m128i folded = _mm_or_si128(x, _mm_set1_epi8(0x20)); // '[' and ']' fall on '{' and '}'
        const __m128i space = _mm_or_si128(_mm_or_si128(is(' '), is('\n')), _mm_or_si128(is('\t'), is('\r')));
        const __m128i mark = _mm_or_si128(_mm_or_si128(is(','), is(':')),
            _mm_or_si128(_mm_cmpeq_epi8(folded, _mm_set1_epi8('{')), _mm_cmpeq_epi8(folded, _mm_set1_epi8('}'))));
        // Control bytes and bytes from 0x80 on (negative as signed bytes) but whitespace, 0x7F, and
        // the comment openers.
        const __m128i control = _mm_andnot_si128(space, _mm_cmplt_epi8(x, _mm_set1_epi8(0x20)));
        const __m128i special = _mm_or_si128(_mm_or_si128(control, is('\x7F')), _mm_or_si128(is('#'), is('/')));
        const int shift = 16 * i;
        m.quote |= bits(is('"')) << shift;
        m.backslash |= bits(is('\\')) << shift;
        m.space |= bits(space) << shift;
        m.mark |= bits(mark) << shift;
        m.special |= bits(special) << shift;
    }
    return m;
}
#else
BlockMasks classifyBlock(const char* p)
{
    BlockMasks m {};
    for (int i = 0; i < 64; ++i) {
        const uint64_t bit = uint64_t(1) << i;
        const auto c = static_cast<unsigned char>(p[i]);
        switch (kByteClasses[c]) {
        case Drop:
            m.space |= bit;
            break;
        case Mark:
            m.mark |= bit;
            break;
        case Quote:
            m.quote |= bit;
            break;
        case Hash:
        case Slash:
        case Stop:
            m.special |= bit;
            break;
        default:
            break;
        }
        if (c == '\\')
            m.backslash |= bit;
    }
    return m;
}
#endif

// Bit i set when an odd number of bits at or below i are set.
uint64_t prefixXor(uint64_t x)
{
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

// The bytes escaped by a backslash, taking every backslash as an escape: in a run of backslashes
// every second one is escaped, and so is the byte after a run of odd length. `carry` is 1 when the
// block's first byte is escaped, and becomes the same for the next block.
uint64_t escapedBytes(uint64_t backslash, uint64_t& carry)
{
    backslash &= ~carry;
    const uint64_t followsEscape = (backslash << 1) | carry;
    constexpr uint64_t kEven = 0x5555555555555555ULL;
    const uint64_t oddStarts = backslash & ~kEven & ~followsEscape;
    uint64_t sum = 0;
    carry = __builtin_add_overflow(oddStarts, backslash, &sum) ? 1 : 0;
    return (kEven ^ (sum << 1)) & followsEscape;
}

// The rest of a string whose opening quote is written, up to and with its closing quote (`closed`
// false when the text ends first); `escaped` when its first byte is escaped.
struct StringRest
{
    const char* p;
    char* o;
    bool closed;
};
inline StringRest copyStringRest(const char* p, const char* const e, char* o, bool markEscapedQuotes, bool escaped)
{
    if (escaped) {
        if (p == e)
            return {p, o, false};
        const char b = *p++;
        *o++ = (b == '"' && markEscapedQuotes) ? '\x01' : b;
    }
    for (;;) {
        // Eight bytes at a time while none of them is a quote or a backslash.
        while (e - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            if (hasByte(word, '"') || hasByte(word, '\\'))
                break;
            std::memcpy(o, p, 8);
            o += 8;
            p += 8;
        }
        if (p == e)
            return {p, o, false}; // the text ends inside the string
        const char b = *p++;
        *o++ = b;
        if (b == '"')
            return {p, o, true};
        if (b == '\\') {
            if (p == e)
                return {p, o, false}; // a backslash as the last byte ends the text
            const char escapedByte = *p++;
            *o++ = (escapedByte == '"' && markEscapedQuotes) ? '\x01' : escapedByte;
        }
    }
}

constexpr std::ptrdiff_t kBlockBytes = 64;
// A block's copies read up to 15 bytes past it.
constexpr std::ptrdiff_t kBlockReach = kBlockBytes + 16;

// Where a run of blocks stopped: the positions, whether a string is open there (and whether its
// next byte is escaped), and whether a block was refused, to be read byte by byte.
struct BlockRun
{
    const char* p;
    char* o;
    bool inString;
    bool escapePending;
    bool refused;
};

// The cleaning pass over whole blocks of 64 bytes, for texts that are mostly values: a block with
// a comment opener, a byte that ends the text or a backslash outside strings is refused (where a
// backslash is taken as an escape throughout, the first one outside strings lies outside them
// under that reading too). The rest comes out as the byte-by-byte pass makes it: whitespace outside
// strings dropped a run at a time, marks indexed at their output positions, escaped quotes written
// as 0x01. Starts outside strings, and stops at the first refused block or where fewer than
// kBlockReach bytes are left. The output never runs ahead of the input, so the 16-byte copies
// stay inside the output too.
BlockRun cleanBlocks(const char* p, const char* const e, char* o, char* const out, IndexWriter* index)
{
    uint64_t inString = 0; // all ones while a string is open at the block's start
    uint64_t escapeCarry = 0;
    while (e - p >= kBlockReach) {
        const BlockMasks m = classifyBlock(p);
        uint64_t carry = escapeCarry;
        const uint64_t escaped = escapedBytes(m.backslash, carry);
        const uint64_t strings = prefixXor(m.quote & ~escaped) ^ inString; // opening quotes and contents
        if (((m.backslash | m.special) & ~strings) != 0)
            return {p, o, inString != 0, escapeCarry != 0, true};
        const uint64_t marks = m.mark & ~strings;
        const uint64_t notable = marks | (m.quote & escaped);
        uint64_t keep = ~(m.space & ~strings);
        while (keep != 0) {
            const int from = __builtin_ctzll(keep);
            const uint64_t rest = keep & (keep + (keep & (0 - keep))); // less its lowest run of ones
            const uint64_t run = keep ^ rest;
            const int length = run == ~uint64_t(0) ? 64 : __builtin_ctzll(~(run >> from));
            for (int i = 0; i < length; i += 16)
                std::memcpy(o + i, p + from + i, 16);
            for (uint64_t n = notable & run; n != 0; n &= n - 1) {
                const int at = __builtin_ctzll(n);
                const std::size_t pos = static_cast<std::size_t>(o - out) + static_cast<std::size_t>(at - from);
                if ((marks >> at) & 1)
                    index->mark(pos, p[at]);
                else
                    out[pos] = '\x01';
            }
            o += length;
            keep = rest;
        }
        inString = 0 - (strings >> 63);
        escapeCarry = carry;
        p += kBlockBytes;
    }
    return {p, o, inString != 0, escapeCarry != 0, false};
}

// A comment written as a comment stretch ('#', its text, '#') when comments are kept; returns the
// new end of the output.
template <bool Indexing>
char* writeComment(char* o, const char* from, const char* to, bool keepComments, IndexWriter* index)
{
    if (!keepComments)
        return o;
    const auto size = static_cast<std::size_t>(to - from);
    *o++ = '#';
    std::memcpy(o, from, size);
    o += size;
    *o++ = '#';
    if constexpr (Indexing)
        index->comment(std::string_view(from, size));
    return o;
}

// One pass into `out`, which must hold one byte more than the input, the most the output can need:
// every input byte gives at most one output byte, except that a line comment running to the very
// end of the input gains its closing '#' with no line feed to pay for it. Returns the length.
// The read and write positions stay local to the loop (no lambda or call takes their address), so
// that they live in registers: the loop runs once per byte outside strings.
template <bool Indexing>
std::size_t cleanInto(
    std::string_view in, char* const out, bool keepComments, bool markEscapedQuotes, IndexWriter* index)
{
    char* o = out;
    const char* const begin = in.data();
    const char* p = begin;
    const char* const e = begin + in.size();
    const char* bytewiseUntil = begin; // after a refused block
    while (p < e) {
        if constexpr (Indexing) {
            if (e - p >= kBlockReach && p >= bytewiseUntil && markEscapedQuotes) {
                const BlockRun run = cleanBlocks(p, e, o, out, index);
                p = run.p;
                o = run.o;
                if (run.refused)
                    bytewiseUntil = p + kBlockBytes;
                if (run.inString) {
                    const StringRest rest = copyStringRest(p, e, o, markEscapedQuotes, run.escapePending);
                    p = rest.p;
                    o = rest.o;
                    if (!rest.closed)
                        goto done;
                }
                continue;
            }
        }
        auto c = static_cast<unsigned char>(*p);
        uint8_t kind = kByteClasses[c];
        // Whitespace and plain printable bytes: written either way, kept only when they count, with
        // no branch but the loop's.
        while (kind <= Drop) {
            *o = static_cast<char>(c);
            o += kind == Keep;
            if (++p == e)
                goto done;
            c = static_cast<unsigned char>(*p);
            kind = kByteClasses[c];
        }
        switch (kind) {
        case Mark:
            if constexpr (Indexing)
                index->mark(static_cast<std::size_t>(o - out), static_cast<char>(c));
            *o++ = static_cast<char>(c);
            ++p;
            break;
        case Quote: {
            *o++ = '"';
            const StringRest rest = copyStringRest(p + 1, e, o, markEscapedQuotes, false);
            p = rest.p;
            o = rest.o;
            if (!rest.closed)
                goto done;
            break;
        }
        case Slash:
            if (p + 1 < e && p[1] == '*') {
                p += 2;
                const char* close = p;
                while (close + 1 < e && !(close[0] == '*' && close[1] == '/'))
                    ++close;
                if (close + 1 >= e) {
                    o = writeComment<Indexing>(o, p, e, keepComments, index); // never closed: closed here
                    goto done;
                }
                o = writeComment<Indexing>(o, p, close, keepComments, index);
                p = close + 2;
                break;
            }
            if (!(p + 1 < e && p[1] == '/')) {
                warnStop(static_cast<std::size_t>(p - begin), c);
                goto done;
            }
            ++p;
            [[fallthrough]];
        case Hash: {
            ++p;
            const auto* lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(e - p)));
            if (lineEnd == nullptr) {
                o = writeComment<Indexing>(o, p, e, keepComments, index);
                goto done;
            }
            o = writeComment<Indexing>(o, p, lineEnd, keepComments, index);
            p = lineEnd + 1;
            break;
        }
        default:
            warnStop(static_cast<std::size_t>(p - begin), c);
            goto done;
        }
    }
done:
    const auto length = static_cast<std::size_t>(o - out);
    assert(length <= in.size() + 1);
    return length;
}

std::string cleanText(std::string_view in, bool keepComments, bool markEscapedQuotes)
{
    std::string out(in.size() + 1, '\0');
    out.resize(cleanInto<false>(in, out.data(), keepComments, markEscapedQuotes, nullptr));
    return out;
}

// The root test shared by parseJson and parseCleanJson, on a cleaned text in a JsonMemory block,
// which becomes the document's (or goes back when the test fails), with its index if one was made.
JsonNode rootOf(char* block, std::size_t capacity, std::size_t length, JsonSource::Index index, JsonSplit split)
{
    const std::string_view cleaned(block, length);
    const std::size_t first = skipJsonCommentStretches(cleaned, 0, length);
    const bool whole = length < JsonSource::kLongestText && first + 1 < length
        && ((cleaned[first] == '[' && cleaned.back() == ']') || (cleaned[first] == '{' && cleaned.back() == '}'));
    if (!whole) {
        JsonMemory::giveBlock(block, capacity);
        JsonMemory::giveBlock(index.entries, index.capacity);
        if (length >= JsonSource::kLongestText)
            logWarning("JSON text: refused, the cleaned text is 4 GiB or longer");
        throw std::invalid_argument("");
    }
    auto* document = new JsonSource(block, capacity, length, first, index, split);
    auto* root = JsonNodeData::makeIn(document, {}, first, length - first, 0, 0);
    document->setRoot(root);
    JsonSource::release(document);
    return JsonNode::adopt(root);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// From `i` to the end: digits with at most one '.' (when allowed), which must come before the
// exponent, then at most one exponent (when allowed): 'e' or 'E', an optional sign, at least one
// digit, and nothing after its digits.
bool isDecimalTail(std::string_view t, std::size_t i, bool dotAllowed, bool exponentAllowed)
{
    const std::size_t n = t.size();
    bool dot = !dotAllowed;
    while (i < n && (isDigit(t[i]) || (t[i] == '.' && !dot))) {
        if (t[i] == '.')
            dot = true;
        ++i;
    }
    if (i == n)
        return true;
    if (!exponentAllowed || (t[i] != 'e' && t[i] != 'E'))
        return false;
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-'))
        ++i;
    if (i == n || !isDigit(t[i]))
        return false;
    while (i < n && isDigit(t[i]))
        ++i;
    return i == n;
}

int hexValue(unsigned char c)
{
    if (c >= 'a')
        return c - 87;
    if (c >= 'A')
        return c - 55;
    return c - '0';
}

char hexByte(char high, char low)
{
    return static_cast<char>(static_cast<unsigned char>(
        (hexValue(static_cast<unsigned char>(high)) * 16) | hexValue(static_cast<unsigned char>(low))));
}

char octalByte(char a, char b, char c)
{
    const int first = static_cast<unsigned char>(a) - '0';
    const int second = static_cast<unsigned char>(b) - '0';
    const int third = static_cast<unsigned char>(c) - '0';
    return static_cast<char>(static_cast<unsigned char>((first * 64) | (second * 8) | third));
}

} // namespace

std::string cleanJsonText(std::string_view text) { return cleanText(text, true, true); }

std::string stripJsonText(std::string_view text, bool markEscapedQuotes)
{
    return cleanText(text, false, markEscapedQuotes);
}

JsonNode parseJson(std::string_view text, JsonSplit split)
{
    std::size_t capacity = 0;
    auto* block = static_cast<char*>(JsonMemory::takeBlock(text.size() + 1, capacity));
    if (split == JsonSplit::Scanning || text.size() >= JsonSource::kLongestIndexedText) {
        const std::size_t length = cleanInto<false>(text, block, true, true, nullptr);
        return rootOf(block, capacity, length, {}, split);
    }
    IndexWriter index(text.size());
    const std::size_t length = cleanInto<true>(text, block, true, true, &index);
    return rootOf(block, capacity, length, index.take(), split);
}

bool tryParseJson(std::string_view text, const std::string& what, JsonNode& root)
{
    try {
        root = parseJson(text);
        return true;
    } catch (const std::invalid_argument&) {
        logWarning(what + ": not a JSON array or object");
        return false;
    }
}

JsonNode parseCleanJson(std::string_view cleaned, JsonSplit split)
{
    if (cleaned.empty() || (cleaned.front() != '{' && cleaned.front() != '['))
        throw std::invalid_argument("");
    std::size_t capacity = 0;
    auto* block = static_cast<char*>(JsonMemory::takeBlock(cleaned.size(), capacity));
    std::memcpy(block, cleaned.data(), cleaned.size());
    return rootOf(block, capacity, cleaned.size(), {}, split);
}

std::size_t skipJsonCommentStretchesFrom(std::string_view text, std::size_t pos, std::size_t end)
{
    while (pos < end && text[pos] == '#') {
        const std::size_t close = text.substr(0, end).find('#', pos + 1);
        if (close == std::string_view::npos)
            return end;
        pos = close + 1;
    }
    return pos;
}

std::optional<std::size_t> findJsonSeparator(std::string_view text, std::size_t start, char separator)
{
    const std::size_t n = text.size();
    for (std::size_t i = start; i < n; ++i) {
        const char c = text[i];
        if (c == separator)
            return i;
        switch (c) {
        case '"':
            i = text.find('"', i + 1);
            if (i == std::string_view::npos)
                return std::nullopt;
            break;
        case '[':
        case '{': {
            const char open = c;
            const char close = c == '[' ? ']' : '}';
            std::size_t depth = 0;
            for (; i < n; ++i) {
                const char d = text[i];
                if (d == '"') {
                    i = text.find('"', i + 1);
                    if (i == std::string_view::npos)
                        return std::nullopt;
                } else if (d == open) {
                    ++depth;
                } else if (d == close && --depth == 0) {
                    break;
                }
            }
            if (i >= n)
                return std::nullopt;
            break;
        }
        case ']':
        case '}':
            return std::nullopt;
        default:
            break;
        }
    }
    return std::nullopt;
}

bool isJsonNumber(std::string_view t)
{
    if (t.empty())
        return false;
    const std::size_t n = t.size();
    const char c = t[0];
    if (c == '+' || c == '-') {
        if (n < 2 || t[1] == '.' || t[1] == 'e' || t[1] == 'E')
            return false;
        return isDecimalTail(t, t[1] == '0' ? 2 : 1, true, true);
    }
    if (c == '.')
        return isDecimalTail(t, 1, false, true);
    if (c == '0') {
        if (n == 1)
            return true;
        const char d = t[1];
        if (d == '.')
            return isDecimalTail(t, 2, false, true);
        if (d >= '1' && d <= '7') {
            for (std::size_t i = 2; i < n; ++i)
                if (!isOctalDigit(t[i]))
                    return false;
            return true;
        }
        if (d == 'e' || d == 'E') {
            if (n < 3 || !(t[2] == '+' || t[2] == '-' || isDigit(t[2])))
                return false;
            return isDecimalTail(t, 3, false, false);
        }
        if (d == 'x') {
            for (std::size_t i = 2; i < n; ++i)
                if (!isHexDigit(t[i]))
                    return false;
            return true;
        }
        return false;
    }
    if (c >= '1' && c <= '9')
        return isDecimalTail(t, 1, true, true);
    return false;
}

double readJsonDecimal(std::string_view t)
{
    const std::size_t n = t.size();
    std::size_t i = 0;
    if (i < n && (t[i] == '+' || t[i] == '-'))
        ++i;
    // Whole numbers of up to 15 digits, the usual case, are exact in a double as they are summed.
    {
        std::size_t j = i;
        uint64_t whole = 0;
        while (j < n && j - i < 15 && isDigit(t[j]))
            whole = whole * 10 + static_cast<uint64_t>(t[j++] - '0');
        if (j > i && (j == n || !(isDigit(t[j]) || t[j] == '.' || t[j] == 'e' || t[j] == 'E'))) {
            const auto value = static_cast<double>(whole);
            return t[0] == '-' ? -value : value;
        }
    }
    std::size_t digits = 0;
    bool dot = false;
    for (; i < n; ++i) {
        if (isDigit(t[i]))
            ++digits;
        else if (t[i] == '.' && !dot)
            dot = true;
        else
            break;
    }
    if (digits == 0)
        return 0;
    std::size_t end = i;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (t[j] == '+' || t[j] == '-'))
            ++j;
        if (j < n && isDigit(t[j])) {
            while (j < n && isDigit(t[j]))
                ++j;
            end = j;
        }
    }
    const std::size_t from = t[0] == '+' ? 1 : 0; // from_chars takes no '+'
    double value = 0;
    const auto result = std::from_chars(t.data() + from, t.data() + end, value);
    if (result.ec == std::errc() && result.ptr == t.data() + end)
        return value;
    // Beyond the range of a double: the C library's reading (infinity, or 0 for tiny values).
    const std::string copy(t.substr(from, end - from));
    return std::strtod(copy.c_str(), nullptr);
}

bool readJsonWholeNumber(std::string_view t, double& value)
{
    const std::size_t n = t.size();
    if (n == 0)
        return false;
    const bool negative = t[0] == '-';
    std::size_t i = negative ? 1 : 0;
    if (n - i == 0 || n - i > 15 || (t[i] == '0' && n - i != 1))
        return false;
    uint64_t whole = 0;
    for (; i < n; ++i) {
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(t[i]) - '0');
        if (digit > 9)
            return false;
        whole = whole * 10 + digit;
    }
    value = negative ? -static_cast<double>(whole) : static_cast<double>(whole);
    return true;
}

// Eight bytes at a time: names and strings are mostly longer than a few bytes.
bool hasJsonEscape(std::string_view text)
{
    const char* p = text.data();
    std::size_t n = text.size();
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        if (hasByte(word, '\\'))
            return true;
    }
    for (; n > 0; ++p, --n)
        if (*p == '\\')
            return true;
    return false;
}

std::size_t unescapeJsonStringInto(std::string_view s, char* const out)
{
    char* o = out;
    std::size_t i = s.find('\\');
    if (i == std::string_view::npos)
        i = s.size();
    if (i != 0)
        std::memcpy(o, s.data(), i);
    o += i;
    const std::size_t n = s.size();
    while (i < n) {
        const char c = s[i];
        if (c != '\\') {
            *o++ = c;
            ++i;
            continue;
        }
        if (i + 1 == n)
            break; // a backslash as the last byte gives nothing
        const char b = s[i + 1];
        const std::size_t after = n - (i + 2); // bytes after the escape letter
        i += 2;
        switch (b) {
        case '\x01':
            *o++ = '"';
            break;
        case 'b':
            *o++ = '\x08';
            break;
        case 'f':
            *o++ = '\x0C';
            break;
        case 'n':
            *o++ = '\x0A';
            break;
        case 'r':
            *o++ = '\x0D';
            break;
        case 't':
            *o++ = '\x09';
            break;
        case 'v':
            *o++ = '\x0B';
            break;
        case 'u':
            // The first two digits are passed over unread: one byte comes out.
            if (after >= 4) {
                *o++ = hexByte(s[i + 2], s[i + 3]);
                i += 4;
            } else {
                *o++ = '\0';
            }
            break;
        case 'x':
            if (after >= 2) {
                *o++ = hexByte(s[i], s[i + 1]);
                i += 2;
            } else {
                *o++ = '\0';
            }
            break;
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
            if (after >= 2) {
                *o++ = octalByte(b, s[i], s[i + 1]);
                i += 2;
            } else {
                *o++ = '\0';
            }
            break;
        default:
            *o++ = b; // '/', the backslash and any other byte stand for themselves
            break;
        }
    }
    return static_cast<std::size_t>(o - out);
}

std::string unescapeJsonString(std::string_view s)
{
    std::string out(s.size(), '\0');
    out.resize(unescapeJsonStringInto(s, out.data()));
    return out;
}

void addJsonChild(JsonNodeData& parent, std::string_view piece, std::string_view nameText, bool arrayElement)
{
    auto* document = new JsonSource(piece);
    parent.addMember(nameText, false, document, 0, piece.size(), 0, arrayElement);
    JsonSource::release(document);
}
