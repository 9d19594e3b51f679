/*
 * Each call becomes one RecordedSprite through record(), which stamps it with the layer, blend
 * mode and group flag in force; the caller then fills in the arguments particular to that kind.
 * State setters record first and change the state afterwards, so their own entry carries the old
 * state. Emptying the log with reset() does not restore that state, so a later entry still shows
 * the last layer, blend mode and group flag set.
 */
#include "support/RecordingSpriteRender.h"

#include <cstdio>

using Call = RecordedSprite::Call;

const char* recordedSpriteCallName(Call call)
{
    // Indexed by the enum's value, so the names must keep the order of RecordedSprite::Call. The
    // numbers in the names are no guide: Reserved16 has value 15. A new enumerator needs its name
    // at the same position.
    static const char* const names[] = {"SetView", "Clear", "SwapBuffers", "Draw", "SetLayer", "BeginGroup", "EndGroup",
        "SetBlendMode", "Text", "Complex", "ComplexBG", "ComplexAlpha", "ComplexOvr", "Tile", "TileIndexed",
        "Reserved16", "Reserved17", "TileOvr2", "TileOvr2Indexed", "TileOvrBG2", "TileOvrBG2Indexed", "TileOvr",
        "TileOvrIndexed", "TileOvrBG", "TileOvrBGIndexed"};
    return names[static_cast<int>(call)];
}

// Returns copies, which stay usable after reset() or further recording.
std::vector<RecordedSprite> RecordingSpriteRender::sprites() const
{
    std::vector<RecordedSprite> out;
    for (const auto& c : calls)
        if (c.isSprite())
            out.push_back(c);
    return out;
}

std::string RecordingSpriteRender::describe() const
{
    std::string text;
    char line[160];
    for (const auto& c : calls) {
        // Only the common fields are printed; rotation, frame, layer, group and the `values` and
        // `ints` arrays have to be checked on the entries themselves.
        std::snprintf(line, sizeof line, "%s %g,%g tex=%08x colour=%08x blend=%d\n", recordedSpriteCallName(c.call),
            c.x, c.y, c.texture, c.colour, c.blendMode);
        text += line;
    }
    return text;
}

RecordedSprite& RecordingSpriteRender::record(Call call, float x, float y, uint32_t texture, uint32_t colour)
{
    // The returned reference points into the vector and is good only until the next record(),
    // which may move the entries. Callers fill it in at once and don't keep it.
    RecordedSprite& r = calls.emplace_back();
    r.call = call;
    r.x = x;
    r.y = y;
    r.texture = texture;
    r.colour = colour;
    r.layer = layer;
    r.blendMode = blendMode;
    r.group = group;
    return r;
}

void RecordingSpriteRender::setView(float x, float y, float width, float height)
{
    auto& r = record(Call::SetView, x, y);
    r.values[0] = x;
    r.values[1] = y;
    r.values[2] = width;
    r.values[3] = height;
}

// Logs a Clear entry and keeps the earlier ones; reset() is what empties the log.
void RecordingSpriteRender::clear() { record(Call::Clear); }
void RecordingSpriteRender::swapBuffers() { record(Call::SwapBuffers); }
// The drawn layer goes into `ints` only and leaves the current layer alone, so getLayer() is
// unaffected.
void RecordingSpriteRender::draw(int l) { record(Call::Draw).ints[0] = l; }

void RecordingSpriteRender::setLayer(int l)
{
    // After setLayer(3) on a fresh object, this entry has ints[0] = 3 but layer = 1; the next
    // entry has layer = 3.
    record(Call::SetLayer).ints[0] = l;
    layer = l;
}

void RecordingSpriteRender::beginGroup()
{
    record(Call::BeginGroup);
    // A flag and not a depth count: after two beginGroup calls, a single endGroup turns it off.
    group = true;
}

void RecordingSpriteRender::endGroup()
{
    record(Call::EndGroup);
    group = false;
}

void RecordingSpriteRender::setBlendMode(int mode)
{
    record(Call::SetBlendMode).ints[0] = mode;
    blendMode = mode;
}

void RecordingSpriteRender::addText(float x, float y, uint32_t texture, const UvRect* glyph, uint32_t colour)
{
    auto& r = record(Call::Text, x, y, texture, colour);
    // The glyph's size and texture coordinates fill the first six frame fields and the last two
    // are zero. A null glyph leaves the default frame.
    if (glyph)
        r.frame = {glyph->width, glyph->height, glyph->u, glyph->v, glyph->uSize, glyph->vSize, 0, 0};
}

void RecordingSpriteRender::addComplex(
    float x, float y, float rotation, uint32_t texture, const SpriteFrame* frame, uint32_t colour)
{
    auto& r = record(Call::Complex, x, y, texture, colour);
    r.rotation = rotation;
    // The frame is copied, so the caller may change or free its own afterwards. A null frame is
    // recorded as a default one, which the log can't tell from a default frame passed in.
    r.frame = frame ? *frame : SpriteFrame {};
}

void RecordingSpriteRender::addComplexBG(
    float x, float y, float rotation, uint32_t texture, const SpriteFrame* frame, uint32_t colour)
{
    auto& r = record(Call::ComplexBG, x, y, texture, colour);
    r.rotation = rotation;
    r.frame = frame ? *frame : SpriteFrame {};
}

void RecordingSpriteRender::addComplexAlpha(
    float x, float y, float rotation, uint32_t texture, const SpriteFrame* frame, int alpha)
{
    // The low eight bits of alpha become the top byte over white: 128 gives 0x80FFFFFF. A value of
    // 300 wraps to 44 and gives 0x2CFFFFFF, while ints[0] below keeps the 300.
    auto& r = record(Call::ComplexAlpha, x, y, texture, ((static_cast<uint32_t>(alpha) & 0xFFu) << 24) | 0xFFFFFFu);
    r.rotation = rotation;
    r.frame = frame ? *frame : SpriteFrame {};
    r.ints[0] = alpha;
}

void RecordingSpriteRender::addComplexOvr(float x, float y, float rotation, uint32_t texture, const SpriteFrame* frame,
    float overlayA, float overlayB, uint32_t colour)
{
    auto& r = record(Call::ComplexOvr, x, y, texture, colour);
    r.rotation = rotation;
    r.frame = frame ? *frame : SpriteFrame {};
    r.values[0] = overlayA;
    r.values[1] = overlayB;
}

void RecordingSpriteRender::addTile(float x, float y, float u, float v, uint32_t texture, uint32_t colour)
{
    auto& r = record(Call::Tile, x, y, texture, colour);
    r.values[0] = u;
    r.values[1] = v;
}

void RecordingSpriteRender::addTileIndexed(float x, float y, int index, uint32_t texture, uint32_t colour)
{
    record(Call::TileIndexed, x, y, texture, colour).ints[0] = index;
}

void RecordingSpriteRender::reserved16(uint32_t a, uint32_t b)
{
    auto& r = record(Call::Reserved16);
    // Stored as int to share the `ints` array; cast back to uint32_t to compare values above
    // INT_MAX.
    r.ints[0] = static_cast<int>(a);
    r.ints[1] = static_cast<int>(b);
}

void RecordingSpriteRender::reserved17(uint32_t a, uint32_t b)
{
    auto& r = record(Call::Reserved17);
    r.ints[0] = static_cast<int>(a);
    r.ints[1] = static_cast<int>(b);
}

namespace {

// Fills `values` from the front without a bounds check, so a list may hold at most six floats. The
// slots after a shorter list keep their zeros.
void putUv(RecordedSprite& r, std::initializer_list<float> values)
{
    int i = 0;
    for (float v : values)
        r.values[i++] = v;
}

// The same for `ints`, which has room for three.
void putIndices(RecordedSprite& r, std::initializer_list<int> values)
{
    int i = 0;
    for (int v : values)
        r.ints[i++] = v;
}

} // namespace

void RecordingSpriteRender::addTileOvr2(
    float x, float y, float baseU, float baseV, float overlayAU, float overlayAV, uint32_t texture, uint32_t colour)
{
    // record() adds the entry and putUv completes it within the same expression, while the
    // reference is still good. With one overlay, values[4] and values[5] stay 0.
    putUv(record(Call::TileOvr2, x, y, texture, colour), {baseU, baseV, overlayAU, overlayAV});
}

void RecordingSpriteRender::addTileOvr2Indexed(
    float x, float y, int baseIndex, int overlayAIndex, uint32_t texture, uint32_t colour)
{
    // ints[2] stays 0, which looks the same as a second overlay with index 0; `call` tells the two
    // kinds apart.
    putIndices(record(Call::TileOvr2Indexed, x, y, texture, colour), {baseIndex, overlayAIndex});
}

void RecordingSpriteRender::addTileOvrBG2(
    float x, float y, float baseU, float baseV, float overlayAU, float overlayAV, uint32_t texture, uint32_t colour)
{
    putUv(record(Call::TileOvrBG2, x, y, texture, colour), {baseU, baseV, overlayAU, overlayAV});
}

void RecordingSpriteRender::addTileOvrBG2Indexed(
    float x, float y, int baseIndex, int overlayAIndex, uint32_t texture, uint32_t colour)
{
    putIndices(record(Call::TileOvrBG2Indexed, x, y, texture, colour), {baseIndex, overlayAIndex});
}

void RecordingSpriteRender::addTileOvr(float x, float y, float baseU, float baseV, float overlayAU, float overlayAV,
    float overlayBU, float overlayBV, uint32_t texture, uint32_t colour)
{
    // Fills all six slots: the base pair at 0 and 1, overlay A at 2 and 3, overlay B at 4 and 5.
    putUv(record(Call::TileOvr, x, y, texture, colour), {baseU, baseV, overlayAU, overlayAV, overlayBU, overlayBV});
}

void RecordingSpriteRender::addTileOvrIndexed(
    float x, float y, int baseIndex, int overlayAIndex, int overlayBIndex, uint32_t texture, uint32_t colour)
{
    putIndices(record(Call::TileOvrIndexed, x, y, texture, colour), {baseIndex, overlayAIndex, overlayBIndex});
}

void RecordingSpriteRender::addTileOvrBG(float x, float y, float baseU, float baseV, float overlayAU, float overlayAV,
    float overlayBU, float overlayBV, uint32_t texture, uint32_t colour)
{
    putUv(record(Call::TileOvrBG, x, y, texture, colour), {baseU, baseV, overlayAU, overlayAV, overlayBU, overlayBV});
}

void RecordingSpriteRender::addTileOvrBGIndexed(
    float x, float y, int baseIndex, int overlayAIndex, int overlayBIndex, uint32_t texture, uint32_t colour)
{
    // Indices 5, 6 and 7 land in ints[0], ints[1] and ints[2]; `values` stays zero, as no texture
    // coordinates are worked out from them.
    putIndices(record(Call::TileOvrBGIndexed, x, y, texture, colour), {baseIndex, overlayAIndex, overlayBIndex});
}
