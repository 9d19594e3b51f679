/*
 * Keeps two maps under the same kind of id: pixel rectangles as stored in a sheet file, and
 * drawable frames computed from them. loadTpk reads the file into memory and readTpk parses it
 * into both maps; encodeTpk goes the other way, from the rectangles. Width, height and padding are
 * shared by these paths, and a frame is computed from their values at the moment it is stored. Set
 * them before adding entries, because a later change does not recompute existing frames.
 */
#include "render/SpriteSheet.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "render/TexturePack.h"

#include <cstdio>

const SpriteFrame SpriteSheet::kEmptyFrame {};
const PixelRect SpriteSheet::kEmptyRect {};

namespace {

// Size minus padding as the version-2 reader converts it (unsigned). A padding wider than the cell
// would wrap round to a frame four billion pixels wide; such an entry gets size 0 instead.
float withoutPadding(uint32_t size, uint32_t padding) { return size >= padding ? float(size - padding) : 0.0f; }

} // namespace

const SpriteFrame& SpriteSheet::getFrame(uint32_t id) const
{
    // The returned reference points into the map: storing the same id again changes what it shows,
    // and clearFrames leaves it dangling.
    const auto it = frames.find(id);
    return it != frames.end() ? it->second : kEmptyFrame;
}

const PixelRect& SpriteSheet::getRect(uint32_t id) const
{
    const auto it = rects.find(id);
    return it != rects.end() ? it->second : kEmptyRect;
}

bool SpriteSheet::loadTpk(const std::string& path)
{
    const auto bytes = readWholeFile(path, kTpkMaxFileBytes);
    if (!bytes) {
        logWarning(
            path + ": sprite sheet cannot be opened or is larger than " + std::to_string(kTpkMaxFileBytes) + " bytes");
        return false;
    }
    return readTpk(*bytes, path);
}

bool SpriteSheet::readTpk(std::span<const uint8_t> bytes, const std::string& name)
{
    ByteReader in(bytes);
    uint32_t magic = 0, count = 0, w = 0, h = 0;
    if (!in.read(magic) || !in.read(count) || !in.read(w) || !in.read(h)) {
        logWarning(name + ": sprite sheet is shorter than its 16-byte header");
        return false;
    }
    if (w > kTpkMaxSide || h > kTpkMaxSide) {
        logWarning(name + ": sprite sheet claims a size of " + std::to_string(w) + " x " + std::to_string(h)
            + ", larger than any texture (at most " + std::to_string(kTpkMaxSide) + " a side); it is not read");
        return false;
    }
    width = w;
    height = h;
    const bool v2 = magic == kTpkMagicV2;
    if (magic != kTpkMagicV1 && !v2) {
        logWarning(name + ": sprite sheet has the unknown magic 0x" + [&] {
            char text[9];
            // Eight hex digits and the terminating zero fill the nine bytes exactly.
            std::snprintf(text, sizeof text, "%08X", magic);
            return std::string(text);
        }());
        return false;
    }
    if (v2) {
        uint32_t pad = 0;
        if (!in.read(pad)) {
            logWarning(name + ": version-2 sprite sheet ends before its padding");
            return false;
        }
        padding = pad;
    } else {
        padding = 0;
    }
    // By now the sheet has taken the new size and padding, while both maps are still as they were.
    if (width == 0 || height == 0) {
        logWarning(name + ": sprite sheet has a size of 0; its entries are not read");
        return false;
    }

    // The count is compared with the bytes that are really there; it never sizes anything.
    const size_t complete = in.remaining() / kTpkEntryBytes;
    bool whole = true;
    // With a version-1 header of 16 bytes, a 70-byte file leaves 54, so two entries fit and 14
    // bytes are ignored; a count of 5 drops to 2 and the result is false. Surplus bytes after the
    // counted entries do not affect the result.
    if (count > complete) {
        logWarning(name + ": sprite sheet lists " + std::to_string(count) + " entries but holds only "
            + std::to_string(complete) + "; the complete ones are kept");
        count = static_cast<uint32_t>(complete);
        whole = false;
    }

    const SheetSize sheet(static_cast<float>(width), static_cast<float>(height));
    bool paddingTooWide = false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        PixelRect r;
        // Cannot fail: the entry count was bounded by the bytes left above.
        (void)(in.read(id) && in.read(r.x) && in.read(r.y) && in.read(r.w) && in.read(r.h));
        // The rectangle keeps its padding, so encodeTpk can write it back unchanged. If an id is
        // listed twice, the later entry wins in both maps.
        rects[id] = r;
        // The cast through int32_t makes a stored 0xFFFFFFFF a position of -1 instead of about
        // four billion.
        const float x = static_cast<float>(static_cast<int32_t>(r.x));
        const float y = static_cast<float>(static_cast<int32_t>(r.y));
        if (v2) {
            // Gathered over the loop so that a file gets one warning, however many entries are too
            // small. The axes are handled separately: a 34 x 1 cell with padding 2 becomes a 32 x
            // 0 frame.
            paddingTooWide |= r.w < padding || r.h < padding;
            frames[id] = sheet.makeFrame(x, y, 0, 0, withoutPadding(r.w, padding), withoutPadding(r.h, padding));
        } else {
            // Version 1 has no padding to remove, and its sizes are read as signed, like the
            // positions.
            frames[id] = sheet.makeFrame(x, y, 0, 0, static_cast<float>(static_cast<int32_t>(r.w)),
                static_cast<float>(static_cast<int32_t>(r.h)));
        }
    }
    if (paddingTooWide)
        logWarning(name + ": sprite sheet has entries smaller than its padding of " + std::to_string(padding)
            + " pixels; they get an empty frame");
    return whole;
}

Bytes SpriteSheet::encodeTpk(int version) const
{
    ByteWriter out;
    // Any version other than 2 is written as version 1, without the padding field.
    out.write(version == 2 ? kTpkMagicV2 : kTpkMagicV1);
    // Count and entries both come from the rectangles, so frames stored by addPackedFrame and
    // sizes changed by setFrameSize are not written.
    out.write(static_cast<uint32_t>(rects.size()));
    out.write(width);
    out.write(height);
    if (version == 2)
        out.write(padding);
    for (const auto& [id, r] : rects) {
        out.write(id);
        out.write(r.x);
        out.write(r.y);
        out.write(r.w);
        out.write(r.h);
    }
    return out.take();
}

bool SpriteSheet::saveTpk(const std::string& path, int version) const
{
    return writeFileAtomically(path, encodeTpk(version));
}

void SpriteSheet::addEntry(uint32_t id, const PixelRect& rect)
{
    rects[id] = rect;
    const SheetSize sheet(static_cast<float>(width), static_cast<float>(height));
    frames[id] = sheet.makeFrame(static_cast<float>(rect.x), static_cast<float>(rect.y), 0, 0,
        withoutPadding(rect.w, padding), withoutPadding(rect.h, padding));
}

void SpriteSheet::addPackedFrame(uint32_t id, uint32_t x, uint32_t y, uint32_t w, uint32_t h)
{
    const SheetSize sheet(static_cast<float>(width), static_cast<float>(height));
    frames[id] = sheet.makeFrame(
        static_cast<float>(x), static_cast<float>(y), 0, 0, withoutPadding(w, padding), withoutPadding(h, padding));
}

void SpriteSheet::setFrameSize(uint32_t id, float w, float h)
{
    // Call this after the frame is stored; storing the id again replaces the size set here.
    if (const auto found = frames.find(id); found != frames.end()) {
        found->second.width = w;
        found->second.height = h;
    }
}

void SpriteSheet::buildFromPack(const TexturePack& pack)
{
    clearFrames();
    // Padding and page size must be in place before the loop, since addPackedFrame computes each
    // frame from them.
    padding = uint32_t(pack.padding());
    setSize(uint32_t(pack.pageWidth()), uint32_t(pack.pageHeight()));
    pack.forEachPacked([&](const TexPackData& cell, const std::string& name) {
        // Names with equal hashes share one frame, the last one visited.
        addPackedFrame(NameHash(name).value, uint32_t(cell.x), uint32_t(cell.y), uint32_t(cell.w), uint32_t(cell.h));
    });
}
