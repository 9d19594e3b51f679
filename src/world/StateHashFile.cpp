/*
 * Packs per-tick state hashes into a binary file and back, and reports where two runs part.
 * Writing checks the tick count, encodes, then stores; reading bounds the file size, then decodes,
 * and a list comes back only after the header and length checks pass. Comparison works on two
 * lists in memory, and its result is what describeStateHashMismatch turns into text.
 */
#include "world/StateHashFile.h"

#include "core/FileUtil.h"
#include "core/Log.h"

#include <filesystem>

namespace {

// Whole files are small (20 bytes a tick); this bounds the read before the count is checked.
constexpr std::size_t kMaxFileBytes = kStateHashHeaderSize + kMaxStateHashTicks * kStateHashTickSize;

bool refuse(std::string_view source, const std::string& why)
{
    logWarning(std::string(source) + ": state hashes refused: " + why);
    return false;
}

} // namespace

Bytes encodeStateHashes(const StateHashes& hashes)
{
    ByteWriter out;
    out.write(kStateHashFileTag);
    out.write(kStateHashFileVersion);
    out.write(uint16_t(WorldStateHash::kPartCount));
    // The cast relies on a count that fits 32 bits; writeStateHashFile checks its limit before
    // calling.
    out.write(uint32_t(hashes.size()));
    for (const WorldStateHash& tick : hashes)
        for (const uint32_t part : tick.parts)
            out.write(part);
    return out.take();
}

std::optional<StateHashes> decodeStateHashes(std::span<const uint8_t> bytes, std::string_view source)
{
    ByteReader in(bytes);
    uint32_t tag = 0;
    uint16_t version = 0;
    uint16_t parts = 0;
    uint32_t count = 0;
    // The reads follow the order encodeStateHashes writes, 4 + 2 + 2 + 4 bytes, and stop at the
    // first that fails.
    if (!in.read(tag) || !in.read(version) || !in.read(parts) || !in.read(count)) {
        (void)refuse(source, "the head is cut short (" + std::to_string(bytes.size()) + " bytes)");
        return std::nullopt;
    }
    if (tag != kStateHashFileTag) {
        (void)refuse(source, "the tag is '" + fourCCText(tag) + "', not '" + fourCCText(kStateHashFileTag) + "'");
        return std::nullopt;
    }
    if (version != kStateHashFileVersion) {
        (void)refuse(source,
            "version " + std::to_string(version) + " is not the version " + std::to_string(kStateHashFileVersion)
                + " this build reads");
        return std::nullopt;
    }
    // Ticks carry no length of their own, so with another part count the values would land in the
    // wrong parts.
    if (parts != WorldStateHash::kPartCount) {
        (void)refuse(source,
            std::to_string(parts) + " parts per tick, this build hashes " + std::to_string(WorldStateHash::kPartCount));
        return std::nullopt;
    }
    if (count > kMaxStateHashTicks) {
        (void)refuse(
            source, "a count of " + std::to_string(count) + " ticks, above " + std::to_string(kMaxStateHashTicks));
        return std::nullopt;
    }
    // The count is already bounded, so the product stays small. Extra bytes are refused like
    // missing ones: with five parts a tick, a count of 3 needs exactly 60 bytes.
    const std::size_t needed = std::size_t(count) * kStateHashTickSize;
    if (in.remaining() != needed) {
        (void)refuse(source,
            "the count says " + std::to_string(count) + " ticks (" + std::to_string(needed) + " bytes), "
                + std::to_string(in.remaining()) + " bytes follow the head");
        return std::nullopt;
    }
    // The length test above covers each read below, so their results are dropped.
    StateHashes hashes(count);
    for (WorldStateHash& tick : hashes)
        for (uint32_t& part : tick.parts)
            (void)in.read(part);
    return hashes;
}

bool writeStateHashFile(const std::string& path, const StateHashes& hashes)
{
    // The decoder refuses a longer count, so such a file is not written; exactly 1,048,576 ticks
    // still pass.
    if (hashes.size() > kMaxStateHashTicks) {
        logWarning(path + ": " + std::to_string(hashes.size()) + " ticks are more than a hash file holds");
        return false;
    }
    if (!writeFileAtomically(path, encodeStateHashes(hashes))) {
        logWarning(path + ": state hashes could not be written");
        return false;
    }
    return true;
}

std::optional<StateHashes> readStateHashFile(const std::string& path)
{
    // The bound equals the largest file the decoder accepts, so no valid file is turned away for
    // its size.
    const std::optional<Bytes> bytes = readWholeFile(path, kMaxFileBytes);
    if (!bytes) {
        logWarning(path + ": state hashes could not be read (missing, unreadable or larger than "
            + std::to_string(kMaxFileBytes) + " bytes)");
        return std::nullopt;
    }
    return decodeStateHashes(*bytes, path);
}

std::optional<StateHashMismatch> firstStateHashMismatch(const StateHashes& expected, const StateHashes& got)
{
    const std::size_t common = std::min(expected.size(), got.size());
    for (std::size_t i = 0; i < common; ++i)
        if (expected[i] != got[i])
            return StateHashMismatch {i + 1, expected[i], got[i]};
    if (expected.size() == got.size())
        return std::nullopt;
    // The shared ticks match but one run is longer, so exactly one side is filled below. With 120
    // ticks expected and 100 got, the tick is 101, expected is set and got stays empty.
    StateHashMismatch m {common + 1, std::nullopt, std::nullopt};
    if (common < expected.size())
        m.expected = expected[common];
    if (common < got.size())
        m.got = got[common];
    return m;
}

std::string describeStateHashMismatch(const StateHashMismatch& mismatch, std::size_t expectedTicks)
{
    const std::string at = "tick " + std::to_string(mismatch.tick) + " of " + std::to_string(expectedTicks);
    if (!mismatch.got)
        return at + ": the replay ended after " + std::to_string(mismatch.tick - 1) + " ticks";
    if (!mismatch.expected)
        return at + ": the replay went on past the recorded ticks";
    // Both hashes are present from here on, as the returns above took the one-sided cases. The
    // loop can start at the first differing part because those before it are equal.
    const std::size_t part = mismatch.expected->firstDifferentPart(*mismatch.got);
    std::string differing;
    for (std::size_t p = part; p < WorldStateHash::kPartCount; ++p)
        if (mismatch.expected->parts[p] != mismatch.got->parts[p])
            differing += (differing.empty() ? "" : ", ") + std::string(WorldStateHash::partName(p));
    return at + ": differs in " + differing + "\n  expected " + mismatch.expected->text() + "\n  got      "
        + mismatch.got->text();
}

std::string stateHashPathFor(const std::string& replayPath)
{
    // Only the last extension changes: runs/a.rpy gives runs/a.hashes, and a name without one
    // gains it.
    return std::filesystem::path(replayPath).replace_extension(kStateHashExtension).string();
}
