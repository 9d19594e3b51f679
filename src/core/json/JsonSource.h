#pragma once
// The cleaned text of one JSON document, with an index of the characters that separate members
// (made while the text is cleaned, or on the first split) and the memory of the value bodies cut
// from it. With the index, cutting an array or object into members costs time in proportion to its
// own members instead of rescanning the text of everything nested inside it; with the body memory,
// making a member is a pointer bump. Reference-counted by the bodies that point into its text or
// live in its memory, so everything goes when the last of them does (or at once with the root, see
// releaseWhole). One thread at a time.

#include "core/json/JsonType.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// How arrays and objects of a document are cut into members. Both give the same members; Scanning
// is the plain separator search over the text, kept as the reference the index is checked against.
enum class JsonSplit
{
    Indexed,
    Scanning,
};

class JsonNodeData;

class JsonSource
{
public:
    // Texts of this length and more are refused: positions and lengths inside are 32-bit.
    static constexpr std::size_t kLongestText = UINT32_MAX;

    // The index: where the separators and brackets outside strings are, with each opening bracket's
    // match. Searches over it give the separator search's answers without reading the text.
    struct Entry
    {
        uint32_t pos; // position of , : [ ] { } outside strings
        uint32_t info; // the kind in the top 3 bits; for [ and { the entry of the match, or kNoMatch
    };
    enum EntryKind : uint32_t
    {
        Comma,
        Colon,
        OpenBracket,
        CloseBracket,
        OpenBrace,
        CloseBrace,
    };
    static constexpr uint32_t kKindShift = 29;
    static constexpr uint32_t kNoMatch = (uint32_t(1) << kKindShift) - 1;
    // Longer texts are cut into members by the plain separator search.
    static constexpr std::size_t kLongestIndexedText = kNoMatch - 1;
    struct Index
    {
        Entry* entries = nullptr; // a JsonMemory block, or null to build the index on first use
        std::size_t capacity = 0; // of the block, in bytes
        std::size_t count = 0;
    };
    // Builds an index from the separators and brackets outside strings, given in order. The
    // brackets still open are kept as two stacks threaded through their own entries (an open
    // entry's match field names the entry open before it until its match is found), so marking
    // allocates nothing.
    class IndexBuilder
    {
    public:
        // Room for `most` entries.
        explicit IndexBuilder(std::size_t most);
        ~IndexBuilder();
        IndexBuilder(const IndexBuilder&) = delete;
        IndexBuilder& operator=(const IndexBuilder&) = delete;

        void mark(std::size_t pos, char c)
        {
            const auto k = static_cast<uint32_t>(index.count++);
            Entry* const entries = index.entries;
            const auto at = static_cast<uint32_t>(pos);
            switch (c) {
            case ',':
                entries[k] = {at, Comma << kKindShift};
                break;
            case ':':
                entries[k] = {at, Colon << kKindShift};
                break;
            case '[':
                entries[k] = {at, OpenBracket << kKindShift | openBracket};
                openBracket = k;
                break;
            case '{':
                entries[k] = {at, OpenBrace << kKindShift | openBrace};
                openBrace = k;
                break;
            case ']':
                entries[k] = {at, CloseBracket << kKindShift};
                close(openBracket, k);
                break;
            default:
                entries[k] = {at, CloseBrace << kKindShift};
                close(openBrace, k);
                break;
            }
        }
        Index take();

    private:
        // Matches the innermost open bracket of a stack (if any) with the closing entry `k`.
        void close(uint32_t& top, uint32_t k)
        {
            if (top == kNoMatch)
                return;
            Entry& open = index.entries[top];
            top = open.info & kNoMatch;
            open.info = (open.info & ~kNoMatch) | k;
        }
        void leaveUnmatched(uint32_t top);

        Index index;
        uint32_t openBracket = kNoMatch; // innermost open '[' without a match, or kNoMatch
        uint32_t openBrace = kNoMatch;
    };
    // Starts with one reference, which the caller holds. The text is copied; kLongestText or more
    // throws std::length_error.
    explicit JsonSource(std::string_view text, JsonSplit split = JsonSplit::Indexed);
    // Takes over a text written into a block from JsonMemory::takeBlock: `length` bytes of it, which
    // must be below kLongestText, and an index of it made on the way; quotes pair up from
    // `indexStart` (where the document starts after its leading comments).
    JsonSource(
        char* block, std::size_t capacity, std::size_t length, std::size_t indexStart, Index index, JsonSplit split);
    JsonSource(const JsonSource&) = delete;
    JsonSource& operator=(const JsonSource&) = delete;

    void retain() { ++refs; }
    static void release(JsonSource* source);

    std::string_view text() const { return {cleaned, length}; }
    JsonSplit split() const { return wantIndex ? JsonSplit::Indexed : JsonSplit::Scanning; }
    // Wholesale release. While every body of the document is held only by its parent's slot (and
    // the root by the handle the reader returned), and none owns anything of its own, the root's
    // death is the death of them all: the document then goes at once instead of body by body.
    // Anything else (a second reference to a body, an edit, a member of a parent outside the
    // document) spoils that, for good.
    void setRoot(const JsonNodeData* body) { root = body; }
    bool isRoot(const JsonNodeData* body) const { return body == root; }
    void spoil() { spoiled = true; }
    bool isWhole() const { return !spoiled; }
    // Frees the document when `body` is its root and nothing spoiled it; false otherwise.
    bool releaseWhole(const JsonNodeData* body)
    {
        if (spoiled || body != root)
            return false;
        delete this;
        return true;
    }

    // True only the first time it is asked, so a document reports its too-deep nesting once.
    bool firstDepthWarning()
    {
        const bool first = !depthWarned;
        depthWarned = true;
        return first;
    }

    struct Hit
    {
        std::size_t pos;
        uint32_t entry; // where the search resumes (index entry of pos, with its pairing); 0 without an index
    };
    // Quotes pair up from the start of the document, except after an array element's leading
    // comments that hold an odd number of quotes: the separator search starts afresh after them, so
    // there every quote that opened a string now closes one. A hint with this bit set searches the
    // second index, which pairs quotes that other way; nested elements can switch back.
    static constexpr uint32_t kOtherPairing = uint32_t(1) << 31;

    // The first `separator` (',' or ':') in [from, end) that lies outside strings and brackets, by
    // the separator rule of the reader (see findJsonSeparator). `from` must lie outside any string
    // under the hint's pairing; `hint` is an entry at or before `from` (0 is always valid, and so is
    // kOtherPairing alone).
    std::optional<Hit> find(std::size_t from, std::size_t end, char separator, uint32_t hint)
    {
        if (from >= end)
            return std::nullopt;
        if (!indexed)
            return scan(from, end, separator);
        const uint32_t pairing = hint & kOtherPairing;
        const Table& table = tableFor(pairing);
        std::size_t k = hintFor(from, hint) & ~kOtherPairing;
        const uint32_t wanted = separator == ',' ? Comma : Colon;
        while (k < table.count) {
            const Entry& e = table.entries[k];
            if (e.pos >= end)
                return std::nullopt;
            const uint32_t kind = e.info >> kKindShift;
            if (kind == wanted)
                return Hit {e.pos, static_cast<uint32_t>(k) | pairing};
            if (kind == OpenBracket || kind == OpenBrace) {
                const uint32_t match = e.info & kNoMatch;
                if (match == kNoMatch || table.entries[match].pos >= end)
                    return std::nullopt; // the skip runs into the end of the text
                k = match + 1;
            } else if (kind == CloseBracket || kind == CloseBrace) {
                return std::nullopt;
            } else {
                ++k; // the other separator
            }
        }
        return std::nullopt;
    }
    // The separators of one array or object at its top level, in order, as successive `find`
    // calls from one hit onward meet them: each search resumes where the last one stopped instead
    // of looking up its start again. Only for an indexed document (see walk).
    class SeparatorWalk
    {
    public:
        // The next ',' or ':' before the end at the top level, with `colon` telling which; false
        // where every search from here finds none (a closing bracket, a bracket whose match is
        // missing or lies at or past the end, or the end itself).
        bool next(Hit& hit, bool& colon)
        {
            group = kNoMatch;
            while (k < count) {
                const Entry& e = entries[k];
                if (e.pos >= end)
                    return false;
                const uint32_t kind = e.info >> kKindShift;
                if (kind <= Colon) {
                    hit = {e.pos, k | pairing};
                    colon = kind == Colon;
                    ++k;
                    return true;
                }
                if (kind != OpenBracket && kind != OpenBrace)
                    return false;
                const uint32_t match = e.info & kNoMatch;
                if (match == kNoMatch || entries[match].pos >= end)
                    return false;
                group = k;
                k = match + 1;
                // Walks over large containers go forward through the index and the text with gaps
                // the hardware does not follow: fetch a few lines ahead of both.
                prefetchAhead(entries + k, 48 * sizeof(Entry));
                prefetchAhead(text + entries[match].pos, 384);
            }
            return false;
        }
        // JsonArray or JsonObject when the text [start, end) is exactly the last bracket pair the
        // latest `next` passed over, JsonNull otherwise: the type the value's text gives it, found
        // without reading the text.
        JsonType lastGroupSpanning(std::size_t start, std::size_t end) const
        {
            if (group == kNoMatch)
                return JsonNull;
            const Entry& open = entries[group];
            if (open.pos != start || entries[open.info & kNoMatch].pos + std::size_t(1) != end)
                return JsonNull;
            return (open.info >> kKindShift) == OpenBracket ? JsonArray : JsonObject;
        }

    private:
        friend class JsonSource;
        // A hint only: the address may lie past the end of the memory, so it is formed as a number.
        static void prefetchAhead(const void* from, std::size_t bytes)
        {
            __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(from) + bytes));
        }

        const char* text = nullptr;
        const Entry* entries = nullptr;
        uint32_t k = 0;
        uint32_t count = 0;
        std::size_t end = 0;
        uint32_t pairing = 0;
        uint32_t group = kNoMatch; // the open entry of the last pair passed over
    };
    // A walk of the separators in [from, end) as `find` sees them, `hint` as for find; false when
    // the document has no index (then find scans).
    bool walk(std::size_t from, std::size_t end, uint32_t hint, SeparatorWalk& walk)
    {
        if (!indexed)
            return false;
        const uint32_t pairing = hint & kOtherPairing;
        const Table& table = tableFor(pairing);
        walk.text = cleaned;
        walk.entries = table.entries;
        walk.count = static_cast<uint32_t>(table.count);
        walk.k = hintFor(from, hint) & ~kOtherPairing;
        walk.end = end;
        walk.pairing = pairing;
        return true;
    }
    // An entry hint for `pos`, starting from a valid hint before it (same pairing).
    uint32_t hintFor(std::size_t pos, uint32_t hint)
    {
        if (!indexed)
            return 0;
        const uint32_t pairing = hint & kOtherPairing;
        const Table& table = tableFor(pairing);
        std::size_t k = hint & ~kOtherPairing;
        while (k < table.count && table.entries[k].pos < pos)
            ++k;
        return static_cast<uint32_t>(k) | pairing;
    }
    // The hint for `pos` under the pairing opposite to the one of `hint`; `pos` must lie outside
    // strings under that opposite pairing.
    uint32_t switchPairing(std::size_t pos, uint32_t hint);

    // Memory that lives as long as this document (value bodies, member slots, unescaped texts).
    // Never freed singly.
    void* allocate(std::size_t bytes, std::size_t alignment)
    {
        const std::size_t skip = (alignment - reinterpret_cast<std::uintptr_t>(chunkNext) % alignment) % alignment;
        if (chunkNext == nullptr || chunkLeft < skip + bytes)
            return allocateSlowly(bytes, alignment);
        chunkNext += skip;
        chunkLeft -= skip;
        void* memory = chunkNext;
        chunkNext += bytes;
        chunkLeft -= bytes;
        // Bodies are written one after another: fetching the lines a few bodies ahead hides the
        // wait for memory that nothing else in this document has touched yet.
        __builtin_prefetch(chunkNext + 512, 1);
        return memory;
    }
    // A copy of `text` in this document's memory.
    std::string_view copyText(std::string_view text);
    // The same with the escapes of a string's content replaced (see unescapeJsonString).
    std::string_view unescapedCopy(std::string_view text);

private:
    struct Table
    {
        Entry* entries = nullptr;
        std::size_t count = 0;
        std::size_t capacity = 0; // in bytes
        bool built = false;
    };
    ~JsonSource();
    const Table& tableFor(uint32_t pairing)
    {
        Table& table = pairing ? other : pairedFromStart;
        if (!table.built)
            buildIndex(table, pairing != 0);
        return table;
    }
    void buildIndex(Table& table, bool otherPairing);
    std::optional<Hit> scan(std::size_t from, std::size_t end, char separator) const;
    void* allocateSlowly(std::size_t bytes, std::size_t alignment);

    uint32_t refs = 1;
    bool wantIndex;
    bool indexed;
    bool depthWarned = false;
    bool spoiled = false;
    const JsonNodeData* root = nullptr;
    char* cleaned;
    std::size_t length;
    std::size_t cleanedCapacity;
    std::size_t indexStart = 0;
    Table pairedFromStart; // made while cleaning, or on first use
    Table other; // made on first use, by the first element after a comment with an odd quote count
    std::vector<void*> chunks; // JsonMemory chunks, except the first when it is smaller
    std::vector<std::pair<void*, std::size_t>> blocks; // allocations larger than a chunk
    void* firstChunk = nullptr; // a small first chunk for a small document
    unsigned char* chunkNext = nullptr;
    std::size_t chunkLeft = 0;
};
