#pragma once
// The replay file: the level file's bytes exactly as they were loaded, then the story state at the
// stage's start (chunk 'rpsg', a save image), the recording's header (chunk 'rply', the blob of
// InputLogHeaderData) and one 8-byte record (uint32 tick, uint32 ControlButton mask) per update
// of the gameplay input manager, to the end of the file. Little-endian throughout. Free functions,
// no state.

#include "core/ByteIO.h"
#include "core/FourCC.h"

#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr uint32_t kReplaySaveTag = fourCC("rpsg"); // bytes on disk "gspr"
constexpr uint32_t kReplayHeaderTag = fourCC("rply"); // bytes on disk "ylpr"
constexpr size_t kReplayChunkHeadSize = 8; // tag and length
constexpr size_t kReplayRecordSize = 8;
// The most records a replay holds: one per logic tick, so about two days of play at six ticks a
// second, far longer than any stage is played. A longer tail is refused before anything is
// allocated for it, and a recording stops adding records there.
constexpr size_t kMaxReplayRecords = size_t(1) << 20;
constexpr const char* kReplayExtension = ".rpy";
// Replays may also lie in the folder gzip-compressed, under this extension.
constexpr const char* kCompressedReplayExtension = ".gzip";

// What follows the level part of a replay file, as views into the caller's bytes.
struct ReplayTail
{
    bool hasSaveImage = false;
    std::span<const uint8_t> saveImage;
    std::span<const uint8_t> header;
    std::vector<uint32_t> ticks;
    std::vector<uint32_t> masks;
    // Records left out after the first whose tick goes back (that one included).
    size_t droppedRecords = 0;
};

// Splits the bytes after the level part. The 'rpsg' chunk may be missing; the 'rply' chunk must
// follow. Every chunk length is checked against the bytes left before anything is read. Records
// must fill a multiple of 4 bytes; a final half record is ignored with a warning; more than kMaxReplayRecords
// are refused. A refusal logs which check failed, naming `source`, and gives nothing.
// The ticks of a recording only rise: after a record of tick t comes t + 1 or later, tick 0 (an
// update outside the logic ticks) or tick 1 (the first tick after a checkpoint restore, which
// starts the count again). The first record that breaks this and every record after it are
// dropped with a warning: played back, they would be skipped without a word.
std::optional<ReplayTail> parseReplayTail(std::span<const uint8_t> tail, std::string_view source = "replay");

// The two chunks written after the level bytes.
Bytes replayChunks(std::span<const uint8_t> saveImage, std::span<const uint8_t> headerBlob);

// One record as it lies in the file.
void appendReplayRecord(Bytes& out, uint32_t tick, uint32_t mask);

// Who recorded: the NameHash of the computer name followed directly by the user name.
uint32_t replayUserHash(std::string_view computerName, std::string_view userName);
// "%08X" of the user hash, "_", the time text, ".rpy".
std::string replayFileName(uint32_t userHash, std::string_view timeText);
// Local time as "%Y%m%d%H%M%S" (fourteen digits).
std::string replayTimeText(std::time_t when);
