// The tile-map blob: a 20-byte header (magic, a second word, version, width, height), then the front
// cells and the back cells row by row, each cell field by field in its record's byte order.
#include "tiles/TileMap.h"

#include "core/GameControl.h"
#include "core/Log.h"
#include "tiles/TileDefs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint32_t kCurrentVersion = 1;

// The order of the fields in the blob, shared by the writer and the reader so that it is written
// once: a front cell is its 16 bytes in record order, a back cell its 10.
template <class Cell, class Field> void frontFields(Cell& c, Field&& field)
{
    field(c.type);
    field(c.spare);
    field(c.flags);
    field(c.health);
    field(c.fallCounter);
    field(c.state);
    field(c.fillTag);
    field(c.state2);
    field(c.image);
    field(c.blendImage);
    field(c.crust);
}

template <class Cell, class Field> void backFields(Cell& c, Field&& field)
{
    field(c.type);
    field(c.image);
    field(c.blendImage);
    field(c.crust);
    field(c.spare);
}

// Writes the cells' fields in order into bytes sized for the whole blob before the first cell:
// a plain store per field, where a growing writer would pay a call and a size check for each of
// the millions of small fields of a large map. Integers are little-endian whatever the host's order.
struct SizedCursor
{
    uint8_t* at;
    template <class T> void operator()(const T& value)
    {
        if constexpr (std::is_array_v<T>) {
            std::memcpy(at, value, sizeof value);
        } else {
            static_assert(std::is_unsigned_v<T>);
            // The compiler makes one store of this on a little-endian host.
            for (std::size_t i = 0; i < sizeof(T); ++i)
                at[i] = uint8_t(value >> (8 * i));
        }
        at += sizeof value;
    }
};

// The top bit of each side whose style is kCrustStyleCount or more, the four bytes tested at once:
// a byte below 128 reaches the top bit when kCrustStyleCount less than 128 is added, and a byte
// from 128 has it already. 0 when every side is in range.
uint32_t crustOutOfRange(const uint8_t (&crust)[4])
{
    static_assert(kCrustStyleCount > 0 && kCrustStyleCount < 128);
    uint32_t sides = 0;
    std::memcpy(&sides, crust, sizeof sides);
    constexpr uint32_t kLift = 0x01010101u * uint32_t(128 - kCrustStyleCount);
    return (((sides & 0x7f7f7f7fu) + kLift) | sides) & 0x80808080u;
}

bool crustInRange(const uint8_t (&crust)[4]) { return crustOutOfRange(crust) == 0; }

// Reads the cells' fields in order from bytes whose length was checked for the whole blob before
// the first cell, so no field needs a test of its own. Integers are little-endian whatever the
// host's order.
struct CheckedCursor
{
    const uint8_t* at;

    template <class T> void operator()(T& value)
    {
        if constexpr (std::is_array_v<T>) {
            std::memcpy(value, at, sizeof value);
        } else {
            static_assert(std::is_unsigned_v<T>);
            // The compiler makes one load of this on a little-endian host.
            T v = 0;
            for (std::size_t i = 0; i < sizeof(T); ++i)
                v = T(v | T(at[i]) << (8 * i));
            value = v;
        }
        at += sizeof value;
    }
};

// Version 0 kept only the type and the two image indices of a back cell.
void readLegacyBackCell(BackTileCell& c, CheckedCursor& in)
{
    c = BackTileCell {};
    in(c.type);
    in(c.image);
    in(c.blendImage);
}

// Counts the cell bytes that index something out of range, as the cells are read.
struct CellByteCheck
{
    std::size_t defCount = 0;
    std::size_t unknownTypes = 0, badImages = 0, badCrusts = 0;

    // Without branches: a load counts what it reads, cell by cell, at about the cost of the copy.
    // Image indices are tested together, which holds while the slot count is a power of two.
    static_assert((kTileImageSlots & (kTileImageSlots - 1)) == 0);
    template <class Cell> void operator()(const Cell& c)
    {
        unknownTypes += std::size_t(defCount > 0) & std::size_t(c.type >= defCount);
        badImages += std::size_t((c.image | c.blendImage) >= kTileImageSlots);
        badCrusts += std::size_t(!crustInRange(c.crust));
    }
};

// Decodes `count` cells from `bytes` into `cells`, field by field, counting out-of-range bytes on
// the way, and answers where the bytes after them start. The bytes and the grid never overlap
// (the map owns its grids), which the restrict qualifiers tell the compiler: it then keeps the
// fields in registers between the read and the check.
template <class Cell, class Decode>
const uint8_t* decodeCells(
    const uint8_t* __restrict bytes, Cell* __restrict cells, std::size_t count, CellByteCheck& check, Decode decode)
{
    CheckedCursor in {bytes};
    CellByteCheck counts = check;
    for (std::size_t i = 0; i < count; ++i) {
        Cell cell;
        decode(cell, in);
        counts(cell);
        cells[i] = cell;
    }
    check = counts;
    return in.at;
}

// On a little-endian host a current blob's cells are their records' bytes (every field in record
// order, no padding: TileCell.h pins the offsets), so they are copied in blocks and counted in the
// cache while still there, instead of being put together field by field.
constexpr bool kCellsAreTheirBytes = std::endian::native == std::endian::little;

// Sixteen bytes handled as one: the compiler's vector type, which every target it builds for has.
using Bytes16 = uint8_t __attribute__((vector_size(16)));

// Stores sixteen bytes that nothing reads soon (a second copy of the cells kept aside) past the
// caches where the target allows it: a plain store reads each line in before writing it, which
// for a copy of megabytes costs a third stream of memory traffic. `to` is 16-byte aligned (the
// caller checks: a streamed store elsewhere faults).
inline void storeAside(uint8_t* to, Bytes16 v)
{
#if defined(__SSE2__)
    _mm_stream_si128(reinterpret_cast<__m128i*>(to), reinterpret_cast<__m128i&>(v));
#else
    std::memcpy(to, &v, sizeof v);
#endif
}

// Copies `count` cells' bytes to `out` (and to `twin` as well, when kTwin) and answers the largest
// byte at each position of a cell among them, in one pass over the bytes: sixteen at a time are
// loaded once, stored and taken into a byte-wise maximum, the cells' positions repeating every
// lcm(cell size, 16) bytes. A copy followed by a second pass for the maxima would read every byte
// twice.
template <class Cell, bool kTwin>
std::array<uint8_t, sizeof(Cell)> copyWithByteMaxima(
    const uint8_t* __restrict bytes, uint8_t* __restrict out, uint8_t* __restrict twin, std::size_t count)
{
    constexpr std::size_t kSize = sizeof(Cell);
    constexpr std::size_t kPeriod = std::lcm(kSize, sizeof(Bytes16));
    // At least four vectors a step, so that a 16-byte cell's loop is not one vector long.
    constexpr std::size_t kStep = kPeriod >= 4 * sizeof(Bytes16) ? kPeriod : 4 * sizeof(Bytes16);
    static_assert(kStep % kPeriod == 0);
    constexpr std::size_t kLanes = kStep / sizeof(Bytes16);
    const std::size_t length = count * kSize;
    const std::size_t whole = length - length % kStep;
    Bytes16 top[kLanes] = {};
    for (std::size_t at = 0; at < whole; at += kStep) {
#pragma GCC unroll 8
        for (std::size_t j = 0; j < kLanes; ++j) {
            Bytes16 v;
            std::memcpy(&v, bytes + at + j * sizeof(Bytes16), sizeof v);
            std::memcpy(out + at + j * sizeof(Bytes16), &v, sizeof v);
            if constexpr (kTwin)
                storeAside(twin + at + j * sizeof(Bytes16), v);
            top[j] = top[j] > v ? top[j] : v;
        }
    }
    std::memcpy(out + whole, bytes + whole, length - whole);
    if constexpr (kTwin) {
        std::memcpy(twin + whole, bytes + whole, length - whole);
#if defined(__SSE2__)
        _mm_sfence(); // the streamed stores are ordered before whatever reads the twin next
#endif
    }
    uint8_t wide[kStep];
    std::memcpy(wide, top, sizeof wide);
    std::array<uint8_t, kSize> maxima {};
    for (std::size_t k = 0; k < kStep; ++k)
        maxima[k % kSize] = std::max(maxima[k % kSize], wide[k]);
    for (std::size_t at = whole; at < length; ++at)
        maxima[at % kSize] = std::max(maxima[at % kSize], bytes[at]);
    return maxima;
}

// Copies `count` cells from `bytes` into `cells`, and into `twin` as well unless it is null,
// counting out-of-range bytes, and answers where the bytes after them start.
template <class Cell>
const uint8_t* copyCells(const uint8_t* __restrict bytes, Cell* __restrict cells, std::size_t count,
    CellByteCheck& check, Cell* __restrict twin = nullptr)
{
    constexpr std::size_t kBlock = 4096; // cells a block: 40-64 KB, counted before they leave the cache
    constexpr std::size_t kType = offsetof(Cell, type), kImage = offsetof(Cell, image),
                          kBlend = offsetof(Cell, blendImage), kCrust = offsetof(Cell, crust);
    CellByteCheck counts = check;
    for (std::size_t first = 0; first < count; first += kBlock) {
        const std::size_t n = std::min(kBlock, count - first);
        Cell* block = cells + first;
        // Most blocks hold nothing out of range, which the largest byte at each position shows:
        // every image, blend image and crust style is below its limit when the largest is, and no
        // type is above the one made of the largest high and the largest low byte (little-endian).
        // Only a block that fails it is counted cell by cell.
        const uint8_t* from = bytes + first * sizeof(Cell);
        auto* aside = reinterpret_cast<uint8_t*>(twin ? twin + first : nullptr);
        const bool streamed = aside && reinterpret_cast<std::uintptr_t>(aside) % sizeof(Bytes16) == 0;
        const auto top = streamed
            ? copyWithByteMaxima<Cell, true>(from, reinterpret_cast<uint8_t*>(block), aside, n)
            : copyWithByteMaxima<Cell, false>(from, reinterpret_cast<uint8_t*>(block), nullptr, n);
        if (aside && !streamed)
            std::memcpy(aside, block, n * sizeof(Cell)); // still in the cache
        const uint32_t typeBound = uint32_t(top[kType]) | uint32_t(top[kType + 1]) << 8;
        const uint8_t crustTop = std::max({top[kCrust], top[kCrust + 1], top[kCrust + 2], top[kCrust + 3]});
        const bool clean = (counts.defCount == 0 || typeBound < counts.defCount)
            && std::max(top[kImage], top[kBlend]) < kTileImageSlots && crustTop < kCrustStyleCount;
        if (!clean)
            for (std::size_t i = 0; i < n; ++i)
                counts(block[i]);
    }
    check = counts;
    return bytes + count * sizeof(Cell);
}

std::string hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", v);
    return text;
}

} // namespace

std::size_t TileMap::blobBytes() const
{
    return kBlobHeaderBytes + kBlobFrontCellBytes * front.cellCount() + kBlobBackCellBytes * back.get().cellCount();
}

Bytes TileMap::save() const
{
    Bytes bytes;
    appendBlobTo(bytes);
    return bytes;
}

void TileMap::appendBlobTo(Bytes& bytes) const
{
    const std::size_t frontCells = front.cellCount();
    const Grid2D<BackTileCell>& backLayer = back.get();
    const std::size_t backCells = backLayer.cellCount();
    const std::size_t start = bytes.size();
    bytes.reserve(start + blobBytes());
    ByteWriter out(bytes);
    out.write(kBlobMagic);
    out.write(uint32_t(0));
    out.write(kCurrentVersion);
    out.write(uint32_t(front.width()));
    out.write(uint32_t(front.height()));
    if constexpr (kCellsAreTheirBytes) {
        // Appended as they lie: one copy each, without clearing the bytes first.
        const auto* frontBytes = reinterpret_cast<const uint8_t*>(front.data());
        const auto* backBytes = reinterpret_cast<const uint8_t*>(backLayer.data());
        bytes.insert(bytes.end(), frontBytes, frontBytes + frontCells * sizeof(TileCell));
        bytes.insert(bytes.end(), backBytes, backBytes + backCells * sizeof(BackTileCell));
    } else {
        bytes.resize(start + blobBytes());
        SizedCursor cells {bytes.data() + start + kBlobHeaderBytes};
        for (std::size_t i = 0; i < frontCells; ++i)
            frontFields(front.data()[i], cells);
        for (std::size_t i = 0; i < backCells; ++i)
            backFields(backLayer.data()[i], cells);
    }
}

std::optional<std::size_t> TileMap::load(std::span<const uint8_t> buffer, std::size_t offset, TileMap* copy)
{
    const bool playing = gameControl().mode() == GameMode::Play;
    return load(buffer, offset, playing ? OnLoad::Run : OnLoad::Skip, copy);
}

std::optional<TileMap::BlobShape> TileMap::blobShape(std::span<const uint8_t> buffer, std::size_t offset)
{
    ByteReader in(buffer);
    uint32_t magic = 0, second = 0, version = 0, width = 0, height = 0;
    if (!in.seek(offset) || !in.read(magic) || !in.read(second)) {
        logWarning("tile map: no tile-map blob at offset " + std::to_string(offset) + " (the data ends first)");
        return std::nullopt;
    }
    if (magic != kBlobMagic && !(magic == kLegacyMagic0 && second == kLegacyMagic1)) {
        logWarning("tile map: not a tile-map blob at offset " + std::to_string(offset) + " (magic " + hex(magic) + " "
            + hex(second) + ")");
        return std::nullopt;
    }
    if (!in.read(version) || !in.read(width) || !in.read(height)) {
        logWarning("tile map: the blob's header is cut off");
        return std::nullopt;
    }
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    const uint64_t cells = uint64_t(width) * uint64_t(height);
    if (cells == 0) {
        logWarning("tile map: a map of " + size + " cells has no cell to stand on");
        return std::nullopt;
    }
    if (width > kMaxBlobSide || height > kMaxBlobSide || cells > kMaxBlobCells) {
        logWarning("tile map: a map of " + size + " cells is larger than any stage may be (at most "
            + std::to_string(kMaxBlobSide) + " a side and " + std::to_string(kMaxBlobCells) + " cells)");
        return std::nullopt;
    }
    const bool legacy = version == 0;
    const uint64_t cellBytes = kBlobFrontCellBytes + (legacy ? kBlobLegacyBackCellBytes : kBlobBackCellBytes);
    const uint64_t total = kBlobHeaderBytes + cells * cellBytes;
    if (in.remaining() < total - kBlobHeaderBytes) {
        logWarning("tile map: the blob of " + size + " cells needs " + std::to_string(total) + " bytes, "
            + std::to_string(in.remaining() + kBlobHeaderBytes) + " are there");
        return std::nullopt;
    }
    return BlobShape {int32_t(width), int32_t(height), legacy, offset + std::size_t(total)};
}

std::optional<std::size_t> TileMap::load(
    std::span<const uint8_t> buffer, std::size_t offset, OnLoad onLoad, TileMap* copy)
{
    const std::optional<BlobShape> shape = blobShape(buffer, offset);
    if (!shape)
        return std::nullopt;
    const int32_t width = shape->width;
    const int32_t height = shape->height;
    const std::size_t cells = std::size_t(width) * std::size_t(height);
    // Every cell is written below, so the grids are not filled with new cells first.
    resizeGrids(width, height, true);
    const uint8_t* at = buffer.data() + offset + kBlobHeaderBytes;
    CellByteCheck check;
    check.defCount = tileDefCount();
    static_assert(sizeof(TileCell) == kBlobFrontCellBytes && sizeof(BackTileCell) == kBlobBackCellBytes);
    const auto readFront = [&](TileCell* into, TileCell* twin) {
        if constexpr (kCellsAreTheirBytes) {
            at = copyCells(at, into, cells, check, twin);
        } else {
            at = decodeCells(at, into, cells, check, [](TileCell& cell, CheckedCursor& in) { frontFields(cell, in); });
            if (twin)
                std::copy_n(into, cells, twin);
        }
    };
    if (copy && copy != this)
        front.writeTwinned(copy->front, readFront);
    else
        readFront(front.data(), nullptr);
    if (shape->legacyBackCells)
        decodeCells(at, back.edit().data(), cells, check, readLegacyBackCell);
    else if constexpr (kCellsAreTheirBytes)
        copyCells(at, back.edit().data(), cells, check);
    else
        decodeCells(
            at, back.edit().data(), cells, check, [](BackTileCell& cell, CheckedCursor& in) { backFields(cell, in); });
    warnAboutCellBytes(check.unknownTypes, check.badImages, check.badCrusts);
    // The copy takes the rest of the map as loaded; its front cells are there and equal, so this
    // copies none of them.
    if (copy && copy != this)
        *copy = *this;

    if (onLoad == OnLoad::Run) {
        for (int32_t col = 0; col < mapWidth; ++col) {
            for (int32_t row = 0; row < mapHeight; ++row)
                tileAct(*this, col, row, TilePhase::OnLoad);
        }
    }
    return shape->end;
}

// Cell bytes that index something (a definition, an image slot, a crust style) are kept as they
// are, so a blob saves back unchanged; the readers that use them answer nothing for values out of
// range. One warning says how many cells carry such values.
void TileMap::warnAboutCellBytes(std::size_t unknownTypes, std::size_t badImages, std::size_t badCrusts)
{
    if (unknownTypes + badImages + badCrusts == 0)
        return;
    logWarning("tile map: cells with a type no definition has: " + std::to_string(unknownTypes)
        + ", with an image index past " + std::to_string(kTileImageSlots - 1) + ": " + std::to_string(badImages)
        + ", with a crust style past " + std::to_string(kCrustStyleCount - 1) + ": " + std::to_string(badCrusts)
        + "; such types act as the empty tile, and such images and crusts are not drawn");
}
