/*
 * Keeps one constant row per sprite technique, giving its record size and attribute offsets, and
 * hands out references to these rows. In each row the colour word comes last, so its offset plus 4
 * is the record size: 48 + 4 = 52 for Complex.
 */
#include "render/DrawList.h"

namespace {

// Attribute lists in record order: TEXCOORD1.. as float4, then COLOR.
const SpriteTechnique kTechniques[kSpriteTechniqueCount] = {
    {SpriteTechniqueId::Text, "Text", sizeof(TextSpriteInstanceData), {{0, false}, {16, false}, {32, true}}},
    {SpriteTechniqueId::Complex, "Complex", sizeof(ComplexSpriteInstanceData),
        {{0, false}, {16, false}, {32, false}, {48, true}}},
    {SpriteTechniqueId::ComplexBG, "ComplexBG", sizeof(ComplexSpriteInstanceData),
        {{0, false}, {16, false}, {32, false}, {48, true}}},
    {SpriteTechniqueId::ComplexOvr, "ComplexOvr", sizeof(ComplexOverlaySpriteInstanceData),
        {{0, false}, {16, false}, {32, false}, {48, false}, {64, true}}},
    {SpriteTechniqueId::Tile, "Tile", sizeof(TileSpriteInstanceData), {{0, false}, {16, true}}},
    {SpriteTechniqueId::TileOvr, "TileOvr", sizeof(TileverlaySpriteInstanceData),
        {{0, false}, {16, false}, {32, true}}},
    {SpriteTechniqueId::TileOvrBG, "TileOvrBG", sizeof(TileverlaySpriteInstanceData),
        {{0, false}, {16, false}, {32, true}}},
};

} // namespace

// The id is the row index, so kTechniques must keep the enumerator order: Tile is 4 and finds the
// fifth row.
const SpriteTechnique& SpriteTechnique::get(SpriteTechniqueId id) { return kTechniques[static_cast<int>(id)]; }
