#include "world/LevelFile.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/PigStore.h"
#include "core/SafeName.h"
#include "objects/ObjectTypeRegistry.h"
#include "tiles/TileMap.h"
#include "world/BaseWorld.h"

#include <wx/stream.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

std::optional<ObjectsChunk> readObjectsChunk(std::span<const uint8_t> file, size_t offset, std::string_view source)
{
    ByteReader in(file);
    uint32_t tag = 0;
    uint32_t count = 0;
    if (!in.seek(offset) || !in.read(tag) || !in.read(count)) {
        logWarning(std::string(source) + ": the objects chunk's head is cut short at byte " + std::to_string(offset));
        return std::nullopt;
    }
    if (tag != kObjectsChunkTag) {
        logWarning(std::string(source) + ": the objects chunk at byte " + std::to_string(offset) + " has the tag \""
            + fourCCText(tag) + "\" instead of \"obj1\"");
        return std::nullopt;
    }
    ObjectsChunk chunk;
    if (count > kMaxLevelObjects) {
        logWarning(std::string(source) + ": the objects chunk announces " + std::to_string(count)
            + " records, more than the " + std::to_string(kMaxLevelObjects) + " any stage may hold");
        chunk.end = offset;
        chunk.tooMany = true;
        return chunk;
    }
    // Never more records than the bytes left could hold, whatever the count says.
    chunk.records.reserve(std::min<size_t>(count, in.remaining() / ObjectRecord::kHeaderBytes));
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = in.position();
        auto record = readObjectRecordView(in);
        if (!record) {
            logWarning(std::string(source) + ": object record " + std::to_string(i) + " at byte " + std::to_string(at)
                + " runs past the end of the file; the " + std::to_string(i) + " records before it are kept");
            chunk.end = at;
            return chunk;
        }
        chunk.records.push_back(*record);
    }
    chunk.end = in.position();
    chunk.complete = true;
    return chunk;
}

std::vector<ObjectRecordView> placeableRecords(
    std::span<const ObjectRecordView> records, int32_t width, int32_t height, std::string_view source)
{
    enum Reason
    {
        OutsideMap,
        KindOutsideTable,
        KindWithoutFactory,
    };
    // (reason, kind) -> records left out; the kind is 0 where the reason does not depend on it.
    std::map<std::pair<Reason, ObjectType>, size_t> leftOut;
    const ObjectTypeRegistry& registry = ObjectTypeRegistry::instance();
    std::vector<ObjectRecordView> kept;
    kept.reserve(records.size());
    for (const ObjectRecordView& record : records) {
        if (record.col < 0 || record.row < 0 || record.col >= width || record.row >= height)
            ++leftOut[{OutsideMap, 0}];
        else if (!ObjectTypeRegistry::isKnownKind(record.kind))
            ++leftOut[{KindOutsideTable, record.kind}];
        else if (!registry.hasFactory(record.kind))
            ++leftOut[{KindWithoutFactory, record.kind}];
        else
            kept.push_back(record);
    }
    for (const auto& [key, count] : leftOut) {
        const auto [reason, kind] = key;
        std::string why;
        switch (reason) {
        case OutsideMap:
            why = "the cell lies outside the " + std::to_string(width) + " x " + std::to_string(height) + " map";
            break;
        case KindOutsideTable:
            why = "the kind " + std::to_string(kind) + " is outside 0.." + std::to_string(kObjectTypeCount - 1);
            break;
        case KindWithoutFactory:
            why = std::string("the kind \"") + ObjectTypeRegistry::nameOf(kind) + "\" (" + std::to_string(kind)
                + ") has no factory";
            break;
        }
        logWarning(std::string(source) + ": " + why + "; " + std::to_string(count) + " object record"
            + (count == 1 ? " is" : "s are") + " left out");
    }
    return kept;
}

void writeObjectsChunk(Bytes& out, std::span<const ObjectRecord> objects)
{
    ByteWriter writer(out);
    writer.write(kObjectsChunkTag);
    writer.write(uint32_t(objects.size()));
    for (const ObjectRecord& record : objects)
        writeObjectRecord(out, record);
}

Bytes writeLevelFile(const LevelHeader& header, const TileMap& tiles, std::span<const ObjectRecord> objects,
    std::span<const uint8_t> tail)
{
    // One buffer of the file's size, the tile map written straight into it: growing it as it fills
    // would copy the tile map over and over.
    size_t size = LevelHeader::kLongSize + tiles.blobBytes() + kObjectsChunkHeadBytes + tail.size();
    for (const ObjectRecord& record : objects)
        size += ObjectRecord::kHeaderBytes + record.blob.size();
    Bytes out;
    out.reserve(size);
    ByteWriter writer(out);
    header.write(writer);
    tiles.appendBlobTo(out);
    writeObjectsChunk(out, objects);
    writer.writeBytes(tail);
    return out;
}

Bytes writeLevelFile(const BaseWorld& world, std::span<const ObjectRecord> objects)
{
    const auto gemHolders = std::count_if(
        objects.begin(), objects.end(), [](const ObjectRecord& r) { return r.kind == kObjectGemHolder; });
    return writeLevelFile(
        LevelHeader::fromStage(world.stageSettings(), world.tiles().stageFlag() != 0, uint32_t(gemHolders)),
        world.tiles(), objects);
}

bool saveLevelFile(const std::string& path, std::span<const uint8_t> level) { return writeFileAtomically(path, level); }

bool isPlainStageName(std::string_view name)
{
    return isSafeDataName(name) && name.find('.') == std::string_view::npos;
}

bool isLevelPath(std::string_view stage)
{
    const std::filesystem::path path(stage);
    return path.has_extension() || stage.find_first_of("/\\") != std::string_view::npos;
}

std::string stageNameOfPath(std::string_view path) { return std::filesystem::path(path).stem().string(); }

namespace {

// Reads a stream to its end, refusing one longer than kMaxLevelBytes.
std::optional<Bytes> readStream(wxInputStream& stream, std::string_view source)
{
    Bytes bytes;
    uint8_t chunk[65536];
    while (true) {
        const size_t got = stream.Read(chunk, sizeof chunk).LastRead();
        if (got == 0)
            break;
        if (bytes.size() + got > kMaxLevelBytes) {
            logWarning(std::string(source) + ": the level is larger than " + std::to_string(kMaxLevelBytes >> 20)
                + " MiB; it is not read");
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    if (stream.GetLastError() != wxSTREAM_EOF && stream.GetLastError() != wxSTREAM_NO_ERROR) {
        logWarning(std::string(source) + ": the level could not be read to its end");
        return std::nullopt;
    }
    return bytes;
}

} // namespace

std::optional<LevelLayout> readLevelLayout(std::span<const uint8_t> level, const std::string& source, LevelRefusal* why)
{
    const auto refuse = [why](LevelRefusal reason) {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    std::optional<LevelHeader> header = LevelHeader::read(level, source);
    if (!header)
        return refuse(LevelRefusal::Header);
    LevelLayout layout;
    layout.form = LevelHeader::formOf(level);
    layout.tileOffset = LevelHeader::tileMapOffset(layout.form, header->version);
    const std::optional<TileMap::BlobShape> shape = TileMap::blobShape(level, layout.tileOffset);
    if (shape && shape->end < level.size())
        layout.chunk = readObjectsChunk(level, shape->end, source);
    if (!shape || (layout.chunk && layout.chunk->tooMany)) {
        logWarning(
            source + (shape ? ": the objects chunk" : ": the tile map") + " cannot be read; the level is not loaded");
        return refuse(shape ? LevelRefusal::TooManyObjects : LevelRefusal::TileMap);
    }
    layout.header = *header;
    layout.shape = *shape;
    return layout;
}

bool canLoadStage(std::string_view name)
{
    const std::optional<Bytes> level = readNamedLevel(name);
    if (!level) {
        logWarning("the stage \"" + std::string(name) + "\" cannot be found");
        return false;
    }
    const std::optional<LevelLayout> layout = readLevelLayout(*level, std::string(name));
    if (!layout)
        return false;
    if (!layout->chunk || !layout->chunk->complete) {
        logWarning("the stage \"" + std::string(name) + "\" has no whole objects chunk; nobody can arrive there");
        return false;
    }
    return true;
}

std::optional<Bytes> readNamedLevel(std::string_view name)
{
    if (!isPlainStageName(name)) {
        logWarning("\"" + std::string(name) + "\" is not a plain stage name; no level is opened for it");
        return std::nullopt;
    }
    std::shared_ptr<wxInputStream> stream;
    if (!openLevel(std::string(name), stream) || !stream)
        return std::nullopt;
    return readStream(*stream, name);
}

namespace {

// The most bytes a deflate stream can give for each byte of it: a run coded as the longest
// match in the shortest codes.
constexpr size_t kMostInflatedPerByte = 1032;
// A gzip member's ten-byte header and eight-byte trailer (the data's CRC, then its length).
constexpr size_t kGzipFrameBytes = 18;

// The size the output starts at. A gzip stream ends with its length (modulo 2^32), which lets the
// output be sized once; the trailer is believed only where the stream could inflate to it and the
// limit allows it, so one that lies costs no large allocation. Otherwise (a zlib header, a length
// of nothing) a guess from the usual ratio of a level. Either way the inflate below grows or trims
// the output to what the stream really gives, so a wrong start costs time, never a wrong result.
size_t firstOutputSize(std::span<const uint8_t> compressed, size_t maxBytes)
{
    const size_t guess = std::min(maxBytes, std::max<size_t>(compressed.size() * 4, 4096));
    if (compressed.size() < kGzipFrameBytes || compressed[0] != 0x1F || compressed[1] != 0x8B)
        return guess;
    ByteReader trailer(compressed.last(4));
    uint32_t told = 0;
    if (!trailer.read(told) || told == 0 || told > maxBytes)
        return guess;
    const size_t possible
        = compressed.size() > SIZE_MAX / kMostInflatedPerByte ? SIZE_MAX : compressed.size() * kMostInflatedPerByte;
    return told <= possible ? size_t(told) : guess;
}

} // namespace

std::optional<Bytes> inflateLevel(std::span<const uint8_t> compressed, std::string_view source, size_t maxBytes)
{
    z_stream z {};
    // 15 window bits plus 32: a zlib or a gzip header, whichever the stream has.
    if (inflateInit2(&z, 15 + 32) != Z_OK) {
        logWarning(std::string(source) + ": the decompressor could not start");
        return std::nullopt;
    }
    Bytes out;
    // Doubled from the first size as needed. Each size is reserved exactly before the resize: a
    // plain resize may let the vector take twice what it grows to.
    const auto growTo = [&out](size_t size) {
        out.reserve(size);
        out.resize(size);
    };
    growTo(firstOutputSize(compressed, maxBytes));
    z.next_in = const_cast<Bytef*>(compressed.data());
    z.avail_in = uInt(std::min<size_t>(compressed.size(), UINT32_MAX));
    int result = Z_OK;
    while (true) {
        if (z.total_out == out.size()) {
            if (out.size() >= maxBytes) {
                result = Z_BUF_ERROR;
                break;
            }
            growTo(out.size() <= maxBytes / 2 ? out.size() * 2 : maxBytes);
        }
        z.next_out = out.data() + z.total_out;
        z.avail_out = uInt(std::min<size_t>(out.size() - z.total_out, UINT32_MAX));
        result = inflate(&z, Z_NO_FLUSH);
        if (result == Z_STREAM_END || (result != Z_OK && result != Z_BUF_ERROR))
            break;
        if (result == Z_BUF_ERROR && z.avail_in == 0)
            break; // the input ended before the stream did
    }
    const size_t produced = z.total_out;
    inflateEnd(&z);
    if (result != Z_STREAM_END) {
        logWarning(std::string(source)
            + (produced >= maxBytes ? ": the compressed level inflates past the size limit; it is not read"
                                    : ": the compressed level is broken or cut short; it is not read"));
        return std::nullopt;
    }
    out.resize(produced);
    // A trailer that claimed more than the stream gave leaves no more than the data's size unused.
    if (out.capacity() / 2 > produced)
        out.shrink_to_fit();
    return out;
}

std::optional<Bytes> deflateLevel(std::span<const uint8_t> plain, int effort, PackedHeader header)
{
    z_stream z {};
    // 15 window bits, plus 16 for a gzip header instead of a zlib one.
    const int windowBits = header == PackedHeader::Gzip ? 15 + 16 : 15;
    if (plain.size() > UINT32_MAX || deflateInit2(&z, effort, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        logWarning("a level could not be packed: the compressor could not start");
        return std::nullopt;
    }
    // deflateBound leaves room for a zlib header; a gzip one is longer.
    Bytes out(deflateBound(&z, uLong(plain.size())) + 32);
    z.next_in = const_cast<Bytef*>(plain.data());
    z.avail_in = uInt(plain.size());
    z.next_out = out.data();
    z.avail_out = uInt(std::min<size_t>(out.size(), UINT32_MAX));
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END) {
        logWarning("a level could not be packed: the compressor stopped early");
        return std::nullopt;
    }
    return out;
}

std::optional<Bytes> readLevelPath(const std::string& path)
{
    if (!isRegularFile(path))
        return std::nullopt;
    auto bytes = readWholeFile(path, kMaxLevelBytes);
    if (!bytes) {
        logWarning(path + ": the level file could not be read or is larger than the size limit");
        return std::nullopt;
    }
    const std::string extension = std::filesystem::path(path).extension().string();
    if (extension == std::string(".") + kGzipExtension)
        return inflateLevel(*bytes, path);
    return bytes;
}
