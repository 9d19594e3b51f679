#pragma once
// Sprite batches: the per-instance records that go to the GPU byte for byte, the techniques that
// draw them, and one batch of consecutive sprites that share technique, texture, blend mode and
// group flag (at most kMaxBatchInstances). Owned by the sprite render's submit and draw lists;
// GUI thread only.

#include "render/SpriteFrame.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

// One batch is one instanced draw; 640 of the largest record fill one 43,520-byte instance buffer.
constexpr uint32_t kMaxBatchInstances = 640;
constexpr uint32_t kInstanceBufferBytes = 43520;

// Instance records, all 32-bit little-endian words, colour ARGB. The words marked unused are not
// written by the add calls.
struct ComplexSpriteInstanceData // Complex, ComplexBG
{
    float x, y; // TEXCOORD1: position relative to the view, frame size
    SpriteFrame frame; // TEXCOORD1.zw, TEXCOORD2 (u, v, uSize, vSize), TEXCOORD3.xy (origin)
    float unused; // TEXCOORD3.z
    float rotation; // TEXCOORD3.w, radians about the pivot
    uint32_t colour; // COLOR
};
struct TextSpriteInstanceData // Text
{
    float x, y; // TEXCOORD1: position, glyph size
    UvRect glyph; // TEXCOORD1.zw, TEXCOORD2
    uint32_t colour; // COLOR
};
struct ComplexOverlaySpriteInstanceData // ComplexOvr
{
    float x, y;
    SpriteFrame frame;
    float unused;
    float rotation;
    float overlayA, overlayB; // TEXCOORD4.xy: where the overlay pattern starts in the texture
    float unused2, unused3; // TEXCOORD4.zw
    uint32_t colour;
};
struct TileSpriteInstanceData // Tile
{
    float x, y, u, v; // TEXCOORD1
    uint32_t colour; // COLOR
};
struct TileverlaySpriteInstanceData // TileOvr, TileOvrBG
{
    float x, y, baseU, baseV; // TEXCOORD1
    float overlayAU, overlayAV, overlayBU, overlayBV; // TEXCOORD2
    uint32_t colour; // COLOR
};

static_assert(sizeof(ComplexSpriteInstanceData) == 52);
static_assert(offsetof(ComplexSpriteInstanceData, frame) + offsetof(SpriteFrame, u) == 16);
static_assert(offsetof(ComplexSpriteInstanceData, frame) + offsetof(SpriteFrame, originX) == 32);
static_assert(offsetof(ComplexSpriteInstanceData, rotation) == 44);
static_assert(offsetof(ComplexSpriteInstanceData, colour) == 48);
static_assert(sizeof(TextSpriteInstanceData) == 36);
static_assert(offsetof(TextSpriteInstanceData, glyph) + offsetof(UvRect, u) == 16);
static_assert(offsetof(TextSpriteInstanceData, colour) == 32);
static_assert(sizeof(ComplexOverlaySpriteInstanceData) == 68);
static_assert(offsetof(ComplexOverlaySpriteInstanceData, overlayA) == 48);
static_assert(offsetof(ComplexOverlaySpriteInstanceData, colour) == 64);
static_assert(sizeof(TileSpriteInstanceData) == 20);
static_assert(offsetof(TileSpriteInstanceData, colour) == 16);
static_assert(sizeof(TileverlaySpriteInstanceData) == 36);
static_assert(offsetof(TileverlaySpriteInstanceData, overlayAU) == 16);
static_assert(offsetof(TileverlaySpriteInstanceData, colour) == 32);
static_assert(kMaxBatchInstances * sizeof(ComplexOverlaySpriteInstanceData) == kInstanceBufferBytes);

// One per-instance vertex attribute of a record: float4 at an offset, or the ARGB colour word.
struct InstanceElement
{
    uint32_t offset;
    bool colour; // a packed ARGB word read as four normalised bytes, else four floats
};

enum class SpriteTechniqueId : uint8_t
{
    Text,
    Complex,
    ComplexBG,
    ComplexOvr,
    Tile,
    TileOvr,
    TileOvrBG
};
constexpr int kSpriteTechniqueCount = 7;

// A technique: its program name, its instance record's size and attribute list. A batch refers to
// its technique record; sprites share a batch only when they use the same record. The GL objects
// that draw it belong to GLSpriteRender.
struct SpriteTechnique
{
    SpriteTechniqueId id;
    const char* name;
    uint32_t instanceSize;
    std::vector<InstanceElement> elements;

    static const SpriteTechnique& get(SpriteTechniqueId id);
};

class KeptBlockBatch;

// One batch: the key its sprites share and their instance records in submission order.
class BaseRenderList
{
public:
    virtual ~BaseRenderList() = default;
    virtual uint32_t instanceSize() const = 0;
    virtual uint32_t count() const = 0;
    virtual const void* data() const = 0;
    // Appends a copy of one instance record and returns where it was stored.
    virtual void* add(const void* instance) = 0;
    // Empties the batch but keeps its storage, so a pooled batch costs no allocation next frame.
    virtual void reset() = 0;
    // Removes the records `drop` answers true for (given each record's bytes), keeping the others
    // in order; answers how many went. A batch without records of its own removes none.
    virtual uint32_t removeRecords(const std::function<bool(const uint8_t* record)>& drop)
    {
        (void)drop;
        return 0;
    }
    // Not null when this entry of a batch list is a kept block rather than sprites.
    virtual KeptBlockBatch* asKept() { return nullptr; }

    uint8_t groupFlag = 0;
    int32_t blendMode = 0;
    const SpriteTechnique* technique = nullptr;
    uint32_t texture = 0;
};

template <typename Record> class DrawList final : public BaseRenderList
{
public:
    uint32_t instanceSize() const override { return sizeof(Record); }
    uint32_t count() const override { return static_cast<uint32_t>(records.size()); }
    const void* data() const override { return records.data(); }
    void* add(const void* instance) override
    {
        Record r;
        std::memcpy(&r, instance, sizeof r);
        return &push(r);
    }
    void reset() override { records.clear(); }
    uint32_t removeRecords(const std::function<bool(const uint8_t* record)>& drop) override
    {
        return uint32_t(
            std::erase_if(records, [&](const Record& r) { return drop(reinterpret_cast<const uint8_t*>(&r)); }));
    }

    // The typed append of the hot path. Storage grows in steps up to one full batch and is kept
    // when the batch is pooled; the caller never appends past kMaxBatchInstances.
    Record& push(const Record& r)
    {
        if (records.size() == records.capacity())
            records.reserve(records.empty() ? 16 : std::min<size_t>(records.capacity() * 4, kMaxBatchInstances));
        records.push_back(r);
        return records.back();
    }
    const Record& operator[](size_t i) const { return records[i]; }

private:
    std::vector<Record> records;
};
