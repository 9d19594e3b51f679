#pragma once
// The level file around its header: the tile-map blob, the objects chunk ('obj1', a record count
// and the object records) and, after the chunk, an optional replay tail; the writer every level
// comes from (the editor, the demo generator, tests); and the two ways a level's bytes are found
// (a plain stage name through the archive store, or a path the developer or the replay browser
// chose, gzip-inflated for the "gzip" extension). Free functions, no state; GUI thread (the
// archive store is).

#include "core/ByteIO.h"
#include "core/FourCC.h"
#include "objects/ObjectRecord.h"
#include "tiles/TileMap.h"
#include "world/LevelHeader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class BaseWorld;

constexpr uint32_t kObjectsChunkTag = fourCC("obj1"); // "1jbo" on disk
constexpr size_t kObjectsChunkHeadBytes = 8;
// The largest level the loader reads or inflates: the largest tile map a blob may describe (about
// 27 MB), the most objects a stage may hold and a long replay fit well below it, so that a lying
// gzip stream or archive entry cannot ask for more.
constexpr size_t kMaxLevelBytes = size_t(64) << 20;
// The most object records a level may carry: far beyond any stage made (the largest holds a few
// thousand), and a count above it refuses the level before a record is read.
constexpr uint32_t kMaxLevelObjects = 65536;
// The stage every stage change falls back to when a path names no file.
constexpr const char* kFallbackLevelPath = "./levels/this_is_a_puzzle.dat";
// The editor's play-test file: loading it leaves the window title alone.
constexpr const char* kEditorTestLevelFile = "tempMap.dat";
constexpr const char* kGzipExtension = "gzip";

// The objects chunk as read: views into the file's bytes.
struct ObjectsChunk
{
    std::vector<ObjectRecordView> records;
    // Just past the last record read.
    size_t end = 0;
    // Every announced record was read whole. A chunk cut short by a record that overruns the file
    // keeps the records before it, and what follows cannot be trusted to be a replay.
    bool complete = false;
    // The chunk announces more than kMaxLevelObjects records: no record was read, and the level
    // that holds it is refused.
    bool tooMany = false;
};

// Reads the chunk that starts at `offset`. Nothing, with a warning naming `source`, when the
// chunk's head is cut short or its tag is not 'obj1'; a record whose head or blob runs past the
// end of the file stops the chunk with a warning and keeps the records before it. A count above
// kMaxLevelObjects gives a chunk marked `tooMany` (warned) before anything is read or reserved.
std::optional<ObjectsChunk> readObjectsChunk(std::span<const uint8_t> file, size_t offset, std::string_view source);

// What a level's bytes hold, checked before anything is made of them: the header and its form,
// where the tile map lies and its shape, and the objects chunk when the file has one.
struct LevelLayout
{
    LevelHeader header;
    LevelHeader::Form form {};
    size_t tileOffset = 0;
    TileMap::BlobShape shape;
    std::optional<ObjectsChunk> chunk;
};
// Why readLevelLayout refused a level.
enum class LevelRefusal
{
    Header,
    TileMap,
    TooManyObjects,
};
// Nothing, with a warning naming `source`, when the header or the tile map cannot be read or the
// objects chunk announces too many records: the level cannot be loaded. `why`, when given, learns
// which of these it was.
std::optional<LevelLayout> readLevelLayout(
    std::span<const uint8_t> level, const std::string& source, LevelRefusal* why = nullptr);
// The stage of a plain name is found, its level's layout reads and its objects chunk is whole (tag
// and every record): what a door asks before it saves the way there, since a stage with its
// objects cut or lost has no door back. False (warned) otherwise.
bool canLoadStage(std::string_view name);

// The records a stage of `width` x `height` cells can place, in order: those whose cell lies
// inside the map (an object outside it could never be found by its cell) and whose kind has a
// factory. Each reason a record is left out is logged once, naming `source`, with how many records
// it left out, so a file of a million bad records writes one line, not a million.
std::vector<ObjectRecordView> placeableRecords(
    std::span<const ObjectRecordView> records, int32_t width, int32_t height, std::string_view source);

// Writes the chunk for the records, in order.
void writeObjectsChunk(Bytes& out, std::span<const ObjectRecord> objects);
// A whole level file: the header in its version's layout, the tile map's blob, the objects chunk
// and then `tail` (a replay) as it is.
Bytes writeLevelFile(const LevelHeader& header, const TileMap& tiles, std::span<const ObjectRecord> objects,
    std::span<const uint8_t> tail = {});
// The level file of a world's stage: the header from the world's settings with the gem holders
// among `objects` counted, the world's tile map and the objects.
Bytes writeLevelFile(const BaseWorld& world, std::span<const ObjectRecord> objects);
// Writes the level to `path` through the atomic write; false (logged) when it failed.
[[nodiscard]] bool saveLevelFile(const std::string& path, std::span<const uint8_t> level);

// A stage name that data may name (doors, scripts, save games, replays): a plain file name with no
// folder part, no ".." and no extension at all.
bool isPlainStageName(std::string_view name);
// A stage argument names a file rather than a stage: it has a folder part or an extension.
bool isLevelPath(std::string_view stage);
// The file's base name: without its folders and its extension.
std::string stageNameOfPath(std::string_view path);

// Reads a plain stage name through the archive store ("levels.pig", else "levels/<name>.dat").
// Nothing when the name is not plain (warned) or the level is not found or cannot be read.
std::optional<Bytes> readNamedLevel(std::string_view name);
// Reads the file at `path`, inflating a gzip stream (any zlib or gzip header) when the extension
// is "gzip". Nothing, with a warning, when it cannot be read, is larger than kMaxLevelBytes or is
// a broken compressed stream; a missing file is nothing without a warning (the caller falls back).
std::optional<Bytes> readLevelPath(const std::string& path);
// Inflates a zlib or gzip stream; nothing (warned, naming `source`) for a broken stream or one
// that inflates past `maxBytes`. A gzip stream's output is sized once from the length its trailer
// gives, where the stream could really inflate to it; other output grows in doublings from a
// guess. Memory is reserved exactly, never past `maxBytes`, whatever the stream claims.
std::optional<Bytes> inflateLevel(
    std::span<const uint8_t> compressed, std::string_view source, size_t maxBytes = kMaxLevelBytes);
// The header a packed level starts with; the reader takes either.
enum class PackedHeader
{
    Gzip,
    Zlib,
};
// Packs a level (or any bytes) into the one stream `inflateLevel` reads, at zlib's compression
// `effort` (0 fastest to 9 smallest); the "gzip" files of the demo content and the benchmarks come
// from here. Nothing (warned) when the compressor fails or the input is too large for one stream.
std::optional<Bytes> deflateLevel(
    std::span<const uint8_t> plain, int effort = 9, PackedHeader header = PackedHeader::Gzip);
