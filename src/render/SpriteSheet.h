#pragma once
// A sprite sheet: the frames of one texture atlas, keyed by the NameHash of each packed image's
// name, read from a ".tpk" file. A value type (the editor's atlas picker copies whole sheets); the
// sprite registry owns the loaded ones for the life of the process. GUI thread only.
//
// ".tpk" layout, little-endian uint32 throughout: magic ("kapt" on disk for version 1, "2kpt" for
// version 2), entry count, sheet width, sheet height, [version 2: padding], then per entry id, x,
// y, w, h (in version 2, w and h include the padding to the right of and below the image).

#include "core/ByteIO.h"
#include "render/SpriteFrame.h"

#include <cstdint>
#include <map>
#include <string>

constexpr uint32_t kTpkMagicV1 = 0x7470616B;
constexpr uint32_t kTpkMagicV2 = 0x74706B32;
constexpr size_t kTpkEntryBytes = 20;
// A larger file is refused before it is read: a million entries is far beyond any atlas.
constexpr size_t kTpkMaxFileBytes = 20u << 20;
// The largest side a sheet's texture may have (the atlas pages are at most 2048): a larger size
// field is damage, and the sheet is refused before it takes the size.
constexpr uint32_t kTpkMaxSide = 16384;

class TexturePack;

class SpriteSheet
{
public:
    // Unknown ids give these (all zero, so nothing is visible); they are static, so a lookup never
    // allocates or fails.
    static const SpriteFrame kEmptyFrame;
    static const PixelRect kEmptyRect;

    const SpriteFrame& getFrame(uint32_t id) const;
    const PixelRect& getRect(uint32_t id) const;
    uint32_t getWidth() const { return width; }
    uint32_t getHeight() const { return height; }
    uint32_t getPadding() const { return padding; }
    const std::map<uint32_t, PixelRect>& getRects() const { return rects; }
    const std::map<uint32_t, SpriteFrame>& getFrames() const { return frames; }

    // Reads a ".tpk" file into the sheet. Nothing is cleared first: an entry replaces the frame and
    // rectangle of its id, ids the file does not list keep what they had. The header's width and
    // height are taken as soon as the header is complete, even when the magic is unknown, unless
    // a side is larger than kTpkMaxSide (then the file is refused and nothing changes). The
    // reader stops at the end of the data and keeps only complete entries; a file that cannot be
    // opened, a short header, an unknown magic or fewer entries than the count says are reported
    // in the log. False when the file was not read in full.
    bool loadTpk(const std::string& path);
    // The same from bytes already in memory; `name` only labels the log messages.
    bool readTpk(std::span<const uint8_t> bytes, const std::string& name);

    // The sheet in ".tpk" form: version 1 or 2, one entry per rectangle in id order. Used by the
    // demo content generator and the tests; the game itself never writes sheets.
    Bytes encodeTpk(int version) const;
    [[nodiscard]] bool saveTpk(const std::string& path, int version) const;

    // Stores an entry as a ".tpk" file of this sheet's padding would: the rectangle as given, the
    // frame without the padding, pivot at the top-left corner.
    void addEntry(uint32_t id, const PixelRect& rect);
    // Makes the sheet the frames of a packed atlas: forgets every frame (rectangles stay), takes
    // the pack's padding and page size, and stores one frame per placement, keyed by the NameHash
    // of the image's name, without the padding.
    void buildFromPack(const TexturePack& pack);
    // Stores a frame for a packed image whose w and h include the padding (no rectangle).
    void addPackedFrame(uint32_t id, uint32_t x, uint32_t y, uint32_t w, uint32_t h);
    // Draws a frame at another size from the same texels (a picture packed smaller than it is
    // shown); an id without a frame is left alone.
    void setFrameSize(uint32_t id, float w, float h);
    void setSize(uint32_t w, uint32_t h)
    {
        width = w;
        height = h;
    }
    void setPadding(uint32_t p) { padding = p; }
    // Forgets every frame; rectangles, size and padding stay.
    void clearFrames() { frames.clear(); }

private:
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t padding = 0;
    std::map<uint32_t, SpriteFrame> frames;
    std::map<uint32_t, PixelRect> rects;
};
