/*
 * Reads and builds the part of a replay that follows the level bytes. parseReplayTail takes the
 * chunks in file order, then the records; a bad structure gives no result, while a tick out of
 * order only cuts the list short. For writing, the output of replayChunks comes first and
 * appendReplayRecord then adds one record at a time, while the remaining functions build the file
 * name from a user hash and a time text.
 */
#include "input/ReplayFile.h"

#include "core/Log.h"
#include "core/NameHash.h"

#include <cstdio>

namespace {

void refuse(std::string_view source, const std::string& why)
{
    logWarning(std::string(source) + ": not a replay (" + why + ")");
}

} // namespace

std::optional<ReplayTail> parseReplayTail(std::span<const uint8_t> tail, std::string_view source)
{
    ReplayTail result;
    ByteReader in(tail);
    uint32_t tag = 0;
    uint32_t length = 0;
    // A chunk head, then its length checked against what is left.
    const auto readChunk = [&](std::span<const uint8_t>& body) {
        if (!in.read(tag) || !in.read(length)) {
            refuse(source, "the appended part ends inside a chunk head");
            return false;
        }
        if (length > in.remaining()) {
            refuse(source,
                "chunk '" + fourCCText(tag) + "' claims " + std::to_string(length) + " bytes, "
                    + std::to_string(in.remaining()) + " are left");
            return false;
        }
        body = in.take(length);
        return true;
    };

    std::span<const uint8_t> body;
    if (!readChunk(body))
        return std::nullopt;
    if (tag == kReplaySaveTag) {
        result.hasSaveImage = true;
        result.saveImage = body;
        // This overwrites tag and body, so the check below sees the first chunk's tag when there
        // is no save image and the second's otherwise.
        if (!readChunk(body))
            return std::nullopt;
    }
    if (tag != kReplayHeaderTag) {
        refuse(source, "chunk '" + fourCCText(tag) + "' where the 'rply' header belongs");
        return std::nullopt;
    }
    result.header = body;

    const size_t left = in.remaining();
    // 20 bytes hold two records and 4 spare bytes, which are ignored; 18 bytes are refused.
    if (left % 4 != 0) {
        refuse(source, "the records fill " + std::to_string(left) + " bytes, not a multiple of 4");
        return std::nullopt;
    }
    const size_t count = left / kReplayRecordSize;
    if (left % kReplayRecordSize != 0)
        logWarning(std::string(source) + ": the last " + std::to_string(left % kReplayRecordSize)
            + " bytes are half a replay record and are ignored");
    if (count > kMaxReplayRecords) {
        refuse(source,
            "it holds " + std::to_string(count) + " records, more than the " + std::to_string(kMaxReplayRecords)
                + " a recording may have");
        return std::nullopt;
    }
    result.ticks.reserve(count);
    result.masks.reserve(count);
    uint32_t last = 0; // the last logic tick, 0 before the first
    for (size_t i = 0; i < count; ++i) {
        const uint32_t tick = in.get<uint32_t>();
        const uint32_t mask = in.get<uint32_t>();
        // A tick 0 leaves last alone, so 5, 0, 5 is cut at the second 5; a tick 1 resets it, so 8,
        // 1, 2 passes.
        if (tick != 0 && tick != 1 && tick <= last) {
            logWarning(std::string(source) + ": replay record " + std::to_string(i) + " has the tick "
                + std::to_string(tick) + " after the tick " + std::to_string(last) + "; it and the "
                + std::to_string(count - i - 1) + " records after it are dropped");
            // With 10 records and the break at index 7, this is 3.
            result.droppedRecords = count - i;
            break;
        }
        if (tick != 0)
            last = tick;
        result.ticks.push_back(tick);
        result.masks.push_back(mask);
    }
    return result;
}

Bytes replayChunks(std::span<const uint8_t> saveImage, std::span<const uint8_t> headerBlob)
{
    // An empty save image still writes its chunk head with length 0, so parsing it back sets
    // hasSaveImage.
    Bytes out;
    ByteWriter w(out);
    w.write(kReplaySaveTag);
    w.write(uint32_t(saveImage.size()));
    w.writeBytes(saveImage.data(), saveImage.size());
    w.write(kReplayHeaderTag);
    w.write(uint32_t(headerBlob.size()));
    w.writeBytes(headerBlob.data(), headerBlob.size());
    return out;
}

void appendReplayRecord(Bytes& out, uint32_t tick, uint32_t mask)
{
    ByteWriter w(out);
    w.write(tick);
    w.write(mask);
}

uint32_t replayUserHash(std::string_view computerName, std::string_view userName)
{
    std::string both(computerName);
    both += userName;
    return NameHash(both).value;
}

std::string replayFileName(uint32_t userHash, std::string_view timeText)
{
    // Eight hex digits and the terminating null; a hash of 0x1A gives "0000001A".
    char hash[9];
    std::snprintf(hash, sizeof hash, "%08X", userHash);
    return std::string(hash) + "_" + std::string(timeText) + kReplayExtension;
}

std::string replayTimeText(std::time_t when)
{
    std::tm local {};
    // localtime_r fills the struct given here, where localtime would use a buffer shared by all
    // its callers.
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return text;
}
