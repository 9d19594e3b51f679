// The tile-map blob: a 20-byte header (magic, a second word, version, width, height), then the front
// cells and the back cells row by row, each cell field by field in its record's byte order.
#include "tiles/TileMap.h"

#include "core/GameControl.h"
#include "core/Log.h"
#include "tiles/TileDefs.h"

#include <cstdio>
#include <string>
#include <type_traits>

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

auto writerOf(ByteWriter& out)
{
    return [&out](const auto& value) {
        if constexpr (std::is_array_v<std::remove_cvref_t<decltype(value)>>)
            out.writeBytes(value, sizeof value);
        else
            out.write(value);
    };
}

// The reader runs after the whole blob's length has been checked, so no read can fail.
auto readerOf(ByteReader& in)
{
    return [&in](auto& value) {
        if constexpr (std::is_array_v<std::remove_cvref_t<decltype(value)>>)
            in.readBytes(value, sizeof value);
        else
            in.read(value);
    };
}

// Version 0 kept only the type and the two image indices of a back cell.
void readLegacyBackCell(ByteReader& in, BackTileCell& c)
{
    in.read(c.type);
    in.read(c.image);
    in.read(c.blendImage);
}

bool crustInRange(const uint8_t (&crust)[4])
{
    for (uint8_t style : crust) {
        if (style >= kCrustStyleCount)
            return false;
    }
    return true;
}

std::string hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", v);
    return text;
}

} // namespace

Bytes TileMap::save() const
{
    const std::size_t frontCells = front.cellCount();
    const std::size_t backCells = back.cellCount();
    Bytes bytes;
    bytes.reserve(kBlobHeaderBytes + kBlobFrontCellBytes * frontCells + kBlobBackCellBytes * backCells);
    ByteWriter out(bytes);
    out.write(kBlobMagic);
    out.write(uint32_t(0));
    out.write(kCurrentVersion);
    out.write(uint32_t(front.width()));
    out.write(uint32_t(front.height()));
    for (std::size_t i = 0; i < frontCells; ++i)
        frontFields(front.data()[i], writerOf(out));
    for (std::size_t i = 0; i < backCells; ++i)
        backFields(back.data()[i], writerOf(out));
    return bytes;
}

std::optional<std::size_t> TileMap::load(std::span<const uint8_t> buffer, std::size_t offset)
{
    const bool playing = gameControl().mode() == GameMode::Play;
    return load(buffer, offset, playing ? OnLoad::Run : OnLoad::Skip);
}

std::optional<std::size_t> TileMap::load(std::span<const uint8_t> buffer, std::size_t offset, OnLoad onLoad)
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

    resize(int32_t(width), int32_t(height));
    for (std::size_t i = 0; i < cells; ++i)
        frontFields(front.data()[i], readerOf(in));
    for (std::size_t i = 0; i < cells; ++i) {
        if (legacy)
            readLegacyBackCell(in, back.data()[i]);
        else
            backFields(back.data()[i], readerOf(in));
    }
    warnAboutCellBytes();

    if (onLoad == OnLoad::Run) {
        for (int32_t col = 0; col < mapWidth; ++col) {
            for (int32_t row = 0; row < mapHeight; ++row)
                tileAct(*this, col, row, TilePhase::OnLoad);
        }
    }
    return offset + std::size_t(total);
}

// Cell bytes that index something (a definition, an image slot, a crust style) are kept as they
// are, so a blob saves back unchanged; the readers that use them answer nothing for values out of
// range. One warning says how many cells carry such values.
void TileMap::warnAboutCellBytes() const
{
    const std::size_t defCount = tileDefCount();
    std::size_t unknownTypes = 0, badImages = 0, badCrusts = 0;
    auto check = [&](uint16_t type, uint8_t image, uint8_t blendImage, const uint8_t(&crust)[4]) {
        if (defCount > 0 && type >= defCount)
            ++unknownTypes;
        if (image >= kTileImageSlots || blendImage >= kTileImageSlots)
            ++badImages;
        if (!crustInRange(crust))
            ++badCrusts;
    };
    for (std::size_t i = 0; i < front.cellCount(); ++i) {
        const TileCell& c = front.data()[i];
        check(c.type, c.image, c.blendImage, c.crust);
    }
    for (std::size_t i = 0; i < back.cellCount(); ++i) {
        const BackTileCell& c = back.data()[i];
        check(c.type, c.image, c.blendImage, c.crust);
    }
    if (unknownTypes + badImages + badCrusts == 0)
        return;
    logWarning("tile map: cells with a type no definition has: " + std::to_string(unknownTypes)
        + ", with an image index past " + std::to_string(kTileImageSlots - 1) + ": " + std::to_string(badImages)
        + ", with a crust style past " + std::to_string(kCrustStyleCount - 1) + ": " + std::to_string(badCrusts)
        + "; such types act as the empty tile, and such images and crusts are not drawn");
}
