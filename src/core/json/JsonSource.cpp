#include "core/json/JsonSource.h"

#include "core/json/JsonMemory.h"
#include "core/json/JsonReader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

// The bytes the index looks at outside strings: the separators, the brackets and the quote.
constexpr std::array<bool, 256> kIndexMarks = [] {
    std::array<bool, 256> marks {};
    for (char c : {',', ':', '[', ']', '{', '}', '"'})
        marks[static_cast<unsigned char>(c)] = true;
    return marks;
}();

} // namespace

JsonSource::JsonSource(std::string_view text, JsonSplit split)
    : wantIndex(split == JsonSplit::Indexed)
    , indexed(wantIndex && text.size() <= kLongestIndexedText)
    , length(text.size())
{
    if (text.size() >= kLongestText)
        throw std::length_error("");
    cleaned = static_cast<char*>(JsonMemory::takeBlock(std::max<std::size_t>(text.size(), 1), cleanedCapacity));
    if (!text.empty())
        std::memcpy(cleaned, text.data(), text.size());
}

JsonSource::JsonSource(
    char* block, std::size_t capacity, std::size_t size, std::size_t start, Index index, JsonSplit split)
    : wantIndex(split == JsonSplit::Indexed)
    , indexed(wantIndex && size <= kLongestIndexedText)
    , cleaned(block)
    , length(size)
    , cleanedCapacity(capacity)
    , indexStart(start)
{
    if (index.entries != nullptr && indexed) {
        pairedFromStart = {index.entries, index.count, index.capacity, true};
    } else {
        JsonMemory::giveBlock(index.entries, index.capacity);
    }
}

JsonSource::~JsonSource()
{
    for (void* chunk : chunks)
        JsonMemory::giveChunk(chunk);
    ::operator delete(firstChunk);
    for (const auto& [block, capacity] : blocks)
        JsonMemory::giveBlock(block, capacity);
    JsonMemory::giveBlock(pairedFromStart.entries, pairedFromStart.capacity);
    JsonMemory::giveBlock(other.entries, other.capacity);
    JsonMemory::giveBlock(cleaned, cleanedCapacity);
}

void JsonSource::release(JsonSource* source)
{
    if (--source->refs == 0)
        delete source;
}

// Bodies come from 64 KiB chunks kept by JsonMemory; a small document starts with a chunk sized to
// its text, so that many small documents do not hold 64 KiB each.
void* JsonSource::allocateSlowly(std::size_t bytes, std::size_t alignment)
{
    if (bytes > JsonMemory::kChunkBytes / 4) {
        std::size_t capacity = 0;
        void* block = JsonMemory::takeBlock(bytes, capacity);
        blocks.emplace_back(block, capacity);
        return block;
    }
    const std::size_t small = std::max<std::size_t>(length * 8, 1024);
    if (chunks.empty() && firstChunk == nullptr && small < JsonMemory::kChunkBytes) {
        firstChunk = ::operator new(small);
        chunkNext = static_cast<unsigned char*>(firstChunk);
        chunkLeft = small;
    } else {
        chunks.push_back(JsonMemory::takeChunk());
        chunkNext = static_cast<unsigned char*>(chunks.back());
        chunkLeft = JsonMemory::kChunkBytes;
    }
    return allocate(bytes, alignment); // fresh chunks are aligned for any type
}

std::string_view JsonSource::copyText(std::string_view text)
{
    if (text.empty())
        return {};
    auto* copy = static_cast<char*>(allocate(text.size(), 1));
    std::memcpy(copy, text.data(), text.size());
    return {copy, text.size()};
}

// Room for the whole text, as the result is never longer; the few bytes left over stay unused.
std::string_view JsonSource::unescapedCopy(std::string_view text)
{
    if (text.empty())
        return {};
    auto* copy = static_cast<char*>(allocate(text.size(), 1));
    const std::size_t length = unescapeJsonStringInto(text, copy);
    return length == 0 ? std::string_view() : std::string_view(copy, length);
}

JsonSource::IndexBuilder::IndexBuilder(std::size_t most)
{
    index.entries
        = static_cast<Entry*>(JsonMemory::takeBlock(std::max<std::size_t>(most, 1) * sizeof(Entry), index.capacity));
}

JsonSource::IndexBuilder::~IndexBuilder() { JsonMemory::giveBlock(index.entries, index.capacity); }

// Brackets never closed keep kNoMatch.
void JsonSource::IndexBuilder::leaveUnmatched(uint32_t top)
{
    while (top != kNoMatch) {
        Entry& open = index.entries[top];
        top = open.info & kNoMatch;
        open.info |= kNoMatch;
    }
}

JsonSource::Index JsonSource::IndexBuilder::take()
{
    leaveUnmatched(openBracket);
    leaveUnmatched(openBrace);
    openBracket = kNoMatch;
    openBrace = kNoMatch;
    Index result;
    std::swap(result, index);
    return result;
}

// One pass over the text. Quote characters pair up from the start of the document (or, for the
// other pairing, as if a string were open there) exactly as the separator search pairs them from
// any position outside a string, and a bracket's match found by a stack of open brackets of its
// own kind is the one the search reaches by counting that kind only, so searches over the index
// give the separator search's answers.
void JsonSource::buildIndex(Table& table, bool otherPairing)
{
    table.built = true;
    const char* text = cleaned;
    const std::size_t size = length;
    // Room for every byte of the text: never too small, and the pages the index does not reach are
    // never touched.
    IndexBuilder builder(size);
    std::size_t i = indexStart;
    if (otherPairing) {
        const void* close = std::memchr(text + i, '"', size - std::min(i, size));
        i = close == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(close) - text) + 1;
    }
    while (i < size) {
        const unsigned char c = text[i];
        if (!kIndexMarks[c]) {
            ++i;
            continue;
        }
        if (c == '"') {
            const void* close = std::memchr(text + i + 1, '"', size - i - 1);
            if (close == nullptr)
                break; // a string that never closes hides the rest of the text
            i = static_cast<std::size_t>(static_cast<const char*>(close) - text) + 1;
            continue;
        }
        builder.mark(i, static_cast<char>(c));
        ++i;
    }
    const Index index = builder.take();
    table.entries = index.entries;
    table.capacity = index.capacity;
    table.count = index.count;
}

uint32_t JsonSource::switchPairing(std::size_t pos, uint32_t hint)
{
    const uint32_t pairing = (hint & kOtherPairing) ^ kOtherPairing;
    if (!indexed)
        return pairing;
    const Table& table = tableFor(pairing);
    const Entry* first = std::lower_bound(
        table.entries, table.entries + table.count, pos, [](const Entry& e, std::size_t p) { return e.pos < p; });
    return static_cast<uint32_t>(first - table.entries) | pairing;
}

std::optional<JsonSource::Hit> JsonSource::scan(std::size_t from, std::size_t end, char separator) const
{
    const auto pos = findJsonSeparator(std::string_view(cleaned, end), from, separator);
    if (!pos)
        return std::nullopt;
    return Hit {*pos, 0};
}
