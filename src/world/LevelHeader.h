#pragma once
// The head of a level file: the stage settings the world takes at load (background, music, stage
// mode, lights, water, start cell, camera offset). Three forms share one layout: 128 bytes from
// version 6 on, 64 bytes below (the fields from offset 64 on do not exist), and the legacy form,
// which has no header at all (the tile-map blob starts the file), whose fields are read from the
// same offsets of the blob. A plain value; any thread.

#include "core/ByteIO.h"
#include "core/FourCC.h"
#include "world/StageSettings.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

struct LevelHeader
{
    // "rtsOnive" on disk; written, never tested by the reader.
    static constexpr uint32_t kMagic0 = fourCC("Ostr");
    static constexpr uint32_t kMagic1 = fourCC("evin");
    static constexpr uint32_t kCurrentVersion = 9;
    // Versions from this one on have the long header.
    static constexpr uint32_t kLongHeaderVersion = 6;
    static constexpr size_t kLongSize = 128;
    static constexpr size_t kShortSize = 64;
    // A file starting with the legacy tile-map tag ("tseK" on disk) has no header.
    static constexpr uint32_t kLegacyTag = fourCC("Kest");
    // Background sets run 0..9; a stored value from this one on reads as set 1.
    static constexpr uint8_t kBackgroundCount = 10;
    // Music indices with a meaning of their own.
    static constexpr uint8_t kMusicQuiet = 253; // the running music at volume 66 behind occlusion 100
    static constexpr uint8_t kMusicSilence = 254;
    static constexpr uint8_t kMusicKeep = 255; // whatever plays goes on
    static constexpr uint8_t kQuietVolume = 66;
    static constexpr uint8_t kQuietOcclusion = 100;
    // Version 1 files read this camera offset whatever they store.
    static constexpr int32_t kVersion1CameraYOffset = 2;
    // Defaults of the fields an older version does not store.
    static constexpr uint16_t kDefaultPlayerLightHeight = 40;
    static constexpr uint16_t kDefaultLightLevel = 128;
    static constexpr uint16_t kDefaultLightMultiplier = 0x8000; // 1.0
    static constexpr uint16_t kDefaultPlayerLightRadius = 900;
    static constexpr uint16_t kWriterPlayerLightRadius = 600;
    static constexpr int32_t kNoWater = -1;
    static constexpr int32_t kDefaultWaterOffset = 13;
    static constexpr uint8_t kDefaultWaterKind = 2;
    // Bits of `flags`.
    static constexpr uint32_t kFlagTileMapOption = 1; // the tile map's fourth option byte
    static constexpr uint32_t kFlagUsePreviousMusic = 2;

    enum class Form
    {
        Long, // version 6 and later: 128 bytes
        Short, // versions below 6: 64 bytes
        Legacy, // no header: the file starts with the legacy tile-map blob
    };

    // The writer's defaults. The fields the editor fills from its world (music, stage mode,
    // reserved28, background Y and X offsets, light multiplier, water row and offset) start at
    // the values a world without a level has.
    LevelHeader();

    uint32_t magic[2] = {kMagic0, kMagic1};
    uint32_t version = kCurrentVersion;
    uint8_t background = 0;
    uint8_t music = 0;
    uint8_t stageMode = 0;
    uint8_t musicVolume = 100;
    uint8_t musicOcclusion = 0;
    uint8_t reserved17 = 0;
    uint16_t playerLightHeight = kDefaultPlayerLightHeight;
    uint32_t startCol = 0;
    uint32_t startRow = 0;
    uint32_t reserved28 = 0; // kept and written back
    int32_t cameraYOffset = kVersion1CameraYOffset;
    uint32_t gemHolderCount = 0; // written by the writer; the reader counts the records itself
    uint32_t flags = kFlagUsePreviousMusic;
    int32_t backgroundOffsetY = 0;
    uint16_t ambient[3] = {kDefaultLightLevel, kDefaultLightLevel, kDefaultLightLevel};
    uint16_t lightMultiplier = kDefaultLightMultiplier;
    uint16_t playerLight[3] = {kDefaultLightLevel, kDefaultLightLevel, kDefaultLightLevel};
    uint16_t playerLightRadius = kWriterPlayerLightRadius;
    int32_t waterRow = kNoWater;
    int32_t waterOffset = kDefaultWaterOffset;
    uint8_t waterKind = kDefaultWaterKind;
    uint8_t waveStyle = 0;
    int32_t backgroundOffsetX = 0;

    bool usePreviousMusic() const { return (flags & kFlagUsePreviousMusic) != 0; }
    void setUsePreviousMusic(bool on);

    // The form of a level file from its first bytes: legacy when it starts with the legacy tag,
    // else by the version word (a file too short to hold it counts as long, so its size check
    // refuses it).
    static Form formOf(std::span<const uint8_t> file);
    // Bytes the header of a version takes in the file.
    static size_t sizeOf(uint32_t version) { return version >= kLongHeaderVersion ? kLongSize : kShortSize; }

    // Reads the header at the start of `file` with every version rule: fields a version does not
    // store take their defaults, the music of versions up to 2 decides volume, occlusion and the
    // previous-music flag, and version 1 reads camera offset 2. The legacy form reads the same
    // offsets of the tile-map blob, and only the bytes the file has (the rest keep their zeros).
    // A header form whose file is shorter than the header is refused with a warning naming
    // `source`.
    static std::optional<LevelHeader> read(std::span<const uint8_t> file, std::string_view source);
    // Bytes the tile map starts at for a form and version.
    static size_t tileMapOffset(Form form, uint32_t version);

    // The header in its version's layout: 128 bytes from version 6 on, 64 below. Padding and the
    // reserved bytes are written as zeros.
    void write(ByteWriter& out) const;

    // A start cell outside a map of `width` x `height` cells (both at least 1) is moved to the
    // nearest cell inside it, with a warning naming `source`: the player never starts outside the
    // map. Legacy files, whose header fields are the blob's own bytes, often need this.
    void keepStartInside(int32_t width, int32_t height, std::string_view source);

    // The stage settings the header carries, with the loader's rules: a background set of 10 or
    // more reads as 1 and the legacy form always has set 1.
    StageSettings stageSettings(Form form) const;
    // A header for writing a stage: the writer's defaults, the stage's settings, the tile map's
    // option flag and the count of gem holders the file will carry.
    static LevelHeader fromStage(const StageSettings& stage, bool tileMapOption, uint32_t gemHolders);
};
