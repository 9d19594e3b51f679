#pragma once
// The state hashes kept beside a replay ("<name>.hashes" next to "<name>.rpy" or "<name>.gzip"):
// what playing the replay gave after each of its logic ticks, for a later build to compare with.
// Little-endian: the tag 'wsth', a uint16 version, a uint16 part count (WorldStateHash's parts),
// a uint32 tick count, then per tick one uint32 per part. Free functions, no state.

#include "core/ByteIO.h"
#include "core/FourCC.h"
#include "world/WorldStateHash.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr uint32_t kStateHashFileTag = fourCC("wsth"); // bytes on disk "htsw"
constexpr uint16_t kStateHashFileVersion = 1;
constexpr std::size_t kStateHashHeaderSize = 12;
constexpr std::size_t kStateHashTickSize = WorldStateHash::kPartCount * 4;
// A file holds at most one hash per record a replay may hold; a longer count is refused before
// anything is allocated for it.
constexpr std::size_t kMaxStateHashTicks = std::size_t(1) << 20;
constexpr const char* kStateHashExtension = ".hashes";

using StateHashes = std::vector<WorldStateHash>;

Bytes encodeStateHashes(const StateHashes& hashes);
// Refuses, logging which check failed and naming `source`: a head cut short, another tag, another
// version or part count, a tick count above kMaxStateHashTicks, or bytes that do not hold exactly
// that many ticks (cut short or with more after them).
std::optional<StateHashes> decodeStateHashes(std::span<const uint8_t> bytes, std::string_view source);

// The file through the game's atomic write; false (logged) when it cannot be written.
[[nodiscard]] bool writeStateHashFile(const std::string& path, const StateHashes& hashes);
// Nothing (logged) when the file cannot be read or is refused.
std::optional<StateHashes> readStateHashFile(const std::string& path);

// Where two runs of one replay part: the first tick (counted from 1) whose hashes differ, or the
// first tick one run has and the other has not.
struct StateHashMismatch
{
    std::size_t tick = 0;
    std::optional<WorldStateHash> expected; // none: the expected run ended before this tick
    std::optional<WorldStateHash> got; // none: this run ended before this tick
};
std::optional<StateHashMismatch> firstStateHashMismatch(const StateHashes& expected, const StateHashes& got);
// "tick 41 of 120: differs in objects, random state" with the expected and the got parts on two
// more lines; "tick 101 of 120: the replay ended after 100 ticks"; "tick 101 of 100: the replay
// went on past the recorded ticks".
std::string describeStateHashMismatch(const StateHashMismatch& mismatch, std::size_t expectedTicks);

// The hash file beside a replay: the path with its extension (".rpy", ".gzip") replaced.
std::string stateHashPathFor(const std::string& replayPath);
