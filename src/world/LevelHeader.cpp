/*
 * Converts between the first bytes of a level file, a LevelHeader and the StageSettings of a
 * world. On loading, read asks formOf which layout applies, copies the header bytes into a zeroed
 * buffer, parses them in layout order and then lets the version decide which values count.
 * keepStartInside corrects the start cell in place, so it has to run before stageSettings for the
 * correction to reach the stage. On saving, fromStage fills a header and write emits it in the
 * same field order that read expects. A change to the layout therefore has to be made in both read
 * and write.
 */
#include "world/LevelHeader.h"

#include "core/Log.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// Byte offsets of the fields that the reader seeks to.
constexpr size_t kVersionOffset = 8;
// The fields before this offset fill exactly 64 bytes, so a short header ends where the water
// fields of a long one begin.
constexpr size_t kWaterOffset = 64;

// The music settings that files up to version 2 imply by their music index.
void musicFromIndex(LevelHeader& header)
{
    // These starting values are those of an ordinary track: full volume, no occlusion. The special
    // indices change only what differs, so kMusicKeep keeps volume 100 and kMusicSilence takes
    // only the volume down to 0.
    uint8_t volume = 100;
    uint8_t occlusion = 0;
    bool previous = true;
    switch (header.music) {
    case LevelHeader::kMusicSilence:
        volume = 0;
        break;
    case LevelHeader::kMusicKeep:
        break;
    case LevelHeader::kMusicQuiet:
        volume = LevelHeader::kQuietVolume;
        occlusion = LevelHeader::kQuietOcclusion;
        break;
    default:
        // An ordinary index names a track of its own, so it is the one case that clears the
        // previous-music flag.
        previous = false;
        break;
    }
    header.musicVolume = volume;
    header.musicOcclusion = occlusion;
    header.setUsePreviousMusic(previous);
}

} // namespace

LevelHeader::LevelHeader() = default;

void LevelHeader::setUsePreviousMusic(bool on)
{
    flags = on ? (flags | kFlagUsePreviousMusic) : (flags & ~kFlagUsePreviousMusic);
}

// Tests the legacy tag before the version word, because in a legacy file the bytes at offset 8
// belong to the tile-map blob and say nothing about the form.
LevelHeader::Form LevelHeader::formOf(std::span<const uint8_t> file)
{
    ByteReader reader(file);
    uint32_t first = 0;
    if (reader.read(first) && first == kLegacyTag)
        return Form::Legacy;
    // A file of fewer than 12 bytes has no whole version word and counts as long; read then asks
    // for 128 bytes and refuses it.
    uint32_t version = kCurrentVersion;
    if (!reader.seek(kVersionOffset) || !reader.read(version))
        return Form::Long;
    return version >= kLongHeaderVersion ? Form::Long : Form::Short;
}

// Without a header the blob begins at byte 0. Otherwise it follows the header directly, at 64 for
// version 5 and at 128 for version 6.
size_t LevelHeader::tileMapOffset(Form form, uint32_t version) { return form == Form::Legacy ? 0 : sizeOf(version); }

std::optional<LevelHeader> LevelHeader::read(std::span<const uint8_t> file, std::string_view source)
{
    const Form form = formOf(file);
    // The legacy form reads whatever bytes of the blob lie at the header's offsets; a short blob
    // leaves zeros where it ends, never a read past it.
    std::array<uint8_t, kLongSize> head {};
    if (form == Form::Legacy) {
        // At most 64 bytes are taken, so for a legacy file everything from offset 64 on parses as
        // zero, however long the blob is.
        std::copy_n(file.begin(), std::min(file.size(), kShortSize), head.begin());
    } else {
        ByteReader probe(file);
        // Falls back to the current version just as formOf does, so both agree that a file too
        // short for the word needs the long header.
        const uint32_t version = probe.seek(kVersionOffset) ? probe.get<uint32_t>(kCurrentVersion) : kCurrentVersion;
        const size_t size = sizeOf(version);
        if (file.size() < size) {
            logWarning(std::string(source) + ": the level header needs " + std::to_string(size)
                + " bytes, the file has " + std::to_string(file.size()));
            return std::nullopt;
        }
        std::copy_n(file.begin(), size, head.begin());
    }

    // The buffer holds 128 bytes and the fields end at offset 80, so none of the reads below can
    // run out, whatever the file's size was.
    LevelHeader h;
    ByteReader in(head.data(), head.size());
    in.read(h.magic[0]);
    in.read(h.magic[1]);
    in.read(h.version);
    in.read(h.background);
    in.read(h.music);
    in.read(h.stageMode);
    // Values that depend on the version go into locals first. They have to be read even when they
    // will be ignored, since each read moves the position on to the next field.
    const uint8_t storedVolume = in.get<uint8_t>();
    const uint8_t storedOcclusion = in.get<uint8_t>();
    in.read(h.reserved17);
    const uint16_t storedLightHeight = in.get<uint16_t>();
    in.read(h.startCol);
    in.read(h.startRow);
    in.read(h.reserved28);
    in.read(h.cameraYOffset);
    in.read(h.gemHolderCount);
    const uint32_t storedFlags = in.get<uint32_t>();
    in.read(h.backgroundOffsetY);
    uint16_t storedAmbient[3] = {};
    for (uint16_t& c : storedAmbient)
        in.read(c);
    const uint16_t storedMultiplier = in.get<uint16_t>();
    uint16_t storedPlayerLight[3] = {};
    for (uint16_t& c : storedPlayerLight)
        in.read(c);
    const uint16_t storedRadius = in.get<uint16_t>();
    (void)in.seek(kWaterOffset);
    const int32_t storedWaterRow = in.get<int32_t>();
    const int32_t storedWaterOffset = in.get<int32_t>();
    const uint8_t storedWaterKind = in.get<uint8_t>();
    const uint8_t storedWaveStyle = in.get<uint8_t>();
    (void)in.skip(2);
    const int32_t storedOffsetX = in.get<int32_t>();

    // Each field has its own first version, apart from the size of the header. A version 4 file
    // keeps its stored ambient light and multiplier but gets player light 128, height 40 and
    // radius 900; a version 6 file has the long header, yet its water fields still take the
    // defaults.
    const uint32_t v = h.version;
    if (v > 2) {
        h.musicVolume = storedVolume;
        h.musicOcclusion = storedOcclusion;
        h.flags = storedFlags;
    } else {
        // The other flag bits are kept. The flags have to be stored before musicFromIndex runs,
        // because it sets or clears the previous-music bit in them.
        h.flags = storedFlags & ~kFlagUsePreviousMusic;
        musicFromIndex(h);
    }
    h.playerLightHeight = v > 4 ? storedLightHeight : kDefaultPlayerLightHeight;
    for (int i = 0; i < 3; ++i) {
        h.ambient[i] = v > 3 ? storedAmbient[i] : kDefaultLightLevel;
        h.playerLight[i] = v > 4 ? storedPlayerLight[i] : kDefaultLightLevel;
    }
    h.lightMultiplier = v > 3 ? storedMultiplier : kDefaultLightMultiplier;
    h.playerLightRadius = v > 4 ? storedRadius : kDefaultPlayerLightRadius;
    h.waterRow = v > 6 ? storedWaterRow : kNoWater;
    h.waterOffset = v > 6 ? storedWaterOffset : kDefaultWaterOffset;
    h.waterKind = v > 7 ? storedWaterKind : kDefaultWaterKind;
    h.waveStyle = v > 7 ? storedWaveStyle : 0;
    h.backgroundOffsetX = v > 8 ? storedOffsetX : 0;
    if (v == 1)
        h.cameraYOffset = kVersion1CameraYOffset;
    return h;
}

void LevelHeader::write(ByteWriter& out) const
{
    // The writer may already hold other data, so the padding below is measured from this position
    // and not from the start of the output.
    const size_t start = out.size();
    out.write(magic[0]);
    out.write(magic[1]);
    out.write(version);
    out.write(background);
    out.write(music);
    out.write(stageMode);
    out.write(musicVolume);
    out.write(musicOcclusion);
    out.write(reserved17);
    out.write(playerLightHeight);
    out.write(startCol);
    out.write(startRow);
    out.write(reserved28);
    out.write(cameraYOffset);
    out.write(gemHolderCount);
    out.write(flags);
    out.write(backgroundOffsetY);
    for (uint16_t c : ambient)
        out.write(c);
    out.write(lightMultiplier);
    for (uint16_t c : playerLight)
        out.write(c);
    out.write(playerLightRadius);
    // Uses the header's own version, so a header read from a version 5 file is written back short
    // and its water fields and X offset are left out.
    if (sizeOf(version) == kLongSize) {
        out.write(waterRow);
        out.write(waterOffset);
        out.write(waterKind);
        out.write(waveStyle);
        out.write(uint16_t(0));
        out.write(backgroundOffsetX);
    }
    // A long header has 80 bytes of fields and gets 48 zeros here; a short one is already at 64
    // and gets none.
    while (out.size() - start < sizeOf(version))
        out.write(uint8_t(0));
}

void LevelHeader::keepStartInside(int32_t width, int32_t height, std::string_view source)
{
    // The unsigned comparison also catches negative cells: a stored -1 is 4294967295 and fails
    // against any valid width.
    if (startCol < uint32_t(width) && startRow < uint32_t(height))
        return;
    // The stored words are unsigned; one with its top bit set was meant as a negative cell.
    const auto inside
        = [](uint32_t stored, int32_t size) { return uint32_t(std::clamp<int64_t>(int32_t(stored), 0, size - 1)); };
    // On a map 64 cells wide, a stored column of 70 becomes 63 and a stored -1 becomes 0. A size
    // of 0 would give the clamp a high end below its low end, which is why both sides must be at
    // least 1.
    const uint32_t col = inside(startCol, width);
    const uint32_t row = inside(startRow, height);
    // Logged before the members change, so the message can show the rejected cell beside the new
    // one.
    logWarning(std::string(source) + ": the start cell (" + std::to_string(int32_t(startCol)) + ", "
        + std::to_string(int32_t(startRow)) + ") lies outside the " + std::to_string(width) + " x "
        + std::to_string(height) + " map; the player starts at (" + std::to_string(col) + ", " + std::to_string(row)
        + ")");
    startCol = col;
    startRow = row;
}

// The form has to be passed in because the header does not remember it, and a legacy header cannot
// be told from its fields.
StageSettings LevelHeader::stageSettings(Form form) const
{
    StageSettings stage;
    stage.reserved28 = reserved28;
    stage.startCol = int32_t(startCol);
    stage.startRow = int32_t(startRow);
    stage.backgroundOffsetY = backgroundOffsetY;
    stage.backgroundOffsetX = backgroundOffsetX;
    stage.waterKind = waterKind;
    stage.waveStyle = waveStyle;
    stage.waterRow = waterRow;
    stage.waterOffset = waterOffset;
    stage.cameraYOffset = cameraYOffset;
    stage.music = music;
    stage.stageMode = stageMode;
    std::copy_n(ambient, 3, stage.ambient.begin());
    stage.lightMultiplier = lightMultiplier;
    std::copy_n(playerLight, 3, stage.playerLight.begin());
    stage.playerLightHeight = playerLightHeight;
    stage.playerLightRadius = playerLightRadius;
    stage.musicVolume = musicVolume;
    stage.musicOcclusion = musicOcclusion;
    stage.usePreviousMusic = usePreviousMusic() ? 1 : 0;
    // In the legacy form the background byte is part of the blob, so even a value below 10 is
    // ignored.
    if (form == Form::Legacy)
        stage.background = StageSettings::kDefaultBackground;
    else
        stage.background = background < kBackgroundCount ? background : StageSettings::kDefaultBackground;
    return stage;
}

LevelHeader LevelHeader::fromStage(const StageSettings& stage, bool tileMapOption, uint32_t gemHolders)
{
    // The version keeps its default, the current one, so write produces the long header and the
    // water fields and X offset are stored too.
    LevelHeader h;
    h.background = uint8_t(stage.background);
    h.music = uint8_t(stage.music);
    h.stageMode = uint8_t(stage.stageMode);
    h.musicVolume = stage.musicVolume;
    h.musicOcclusion = stage.musicOcclusion;
    h.playerLightHeight = stage.playerLightHeight;
    h.startCol = uint32_t(stage.startCol);
    h.startRow = uint32_t(stage.startRow);
    h.reserved28 = stage.reserved28;
    h.cameraYOffset = stage.cameraYOffset;
    h.gemHolderCount = gemHolders;
    // This assignment replaces the default flags, so it has to come before setUsePreviousMusic,
    // which changes one bit of what is there.
    h.flags = tileMapOption ? kFlagTileMapOption : 0;
    h.setUsePreviousMusic(stage.usePreviousMusic != 0);
    h.backgroundOffsetY = stage.backgroundOffsetY;
    std::copy_n(stage.ambient.begin(), 3, h.ambient);
    h.lightMultiplier = stage.lightMultiplier;
    std::copy_n(stage.playerLight.begin(), 3, h.playerLight);
    h.playerLightRadius = stage.playerLightRadius;
    h.waterRow = stage.waterRow;
    h.waterOffset = stage.waterOffset;
    h.waterKind = uint8_t(stage.waterKind);
    h.waveStyle = uint8_t(stage.waveStyle);
    h.backgroundOffsetX = stage.backgroundOffsetX;
    return h;
}
