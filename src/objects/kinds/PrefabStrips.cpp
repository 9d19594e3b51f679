/*
 * Picks random pieces for strips of scenery and draws them from one sheet. A seeded generator
 * drives the picks, and a strip that meets an empty list reports false up to layOutPrefabStrip,
 * which clears the result. Drawing goes through a pen that fixes its colour when it is made.
 */
#include "objects/kinds/PrefabStrips.h"

#include "core/NameHash.h"
#include "render/SpriteRender.h"
#include "tiles/TileMap.h"
#include "world/ObjectHost.h"

#include <algorithm>

namespace {
// The sheet every piece comes from.
const uint32_t kPrefabSheet = NameHash("prefab").value;
} // namespace

std::vector<PropertyChoice> prefabStyleChoices(const std::map<uint32_t, std::string>& names)
{
    std::vector<PropertyChoice> choices;
    choices.reserve(names.size());
    for (const auto& [key, name] : names)
        choices.push_back({name, int32_t(key)});
    std::sort(choices.begin(), choices.end(), [](const auto& a, const auto& b) { return a.label < b.label; });
    return choices;
}

bool pickPrefabPiece(MTRand_int32& random, const std::vector<SpriteFrame>& list, std::vector<SpriteFrame>& out)
{
    if (list.empty())
        return false;
    // A list of one uses up no random number, so giving it a second piece shifts the later picks
    // of the same seed.
    out.push_back(list.size() > 1 ? list[random.next() % list.size()] : list.front());
    return true;
}

bool appendPrefabStrip(MTRand_int32& random, const PrefabStrip& prefab, int32_t length, std::vector<SpriteFrame>& out)
{
    if (length < 1)
        return false;
    if (length == 1)
        return pickPrefabPiece(random, prefab.solo, out);
    bool whole = pickPrefabPiece(random, prefab.top, out);
    // Length 5 gives three middles and length 2 none; an empty list ends the loop at once.
    for (int32_t i = 0; whole && i < length - 2; ++i)
        whole = pickPrefabPiece(random, prefab.middle, out);
    return whole && pickPrefabPiece(random, prefab.bottom, out);
}

void layOutPrefabStrip(int32_t seed, const PrefabStrip& prefab, int32_t length, std::vector<SpriteFrame>& pieces)
{
    // A negative seed wraps, so -1 seeds with 4294967295.
    MTRand_int32 random {uint32_t(seed)};
    pieces.clear();
    if (!appendPrefabStrip(random, prefab, length, pieces))
        pieces.clear();
}

PrefabPiecePen::PrefabPiecePen(SpriteRender& sprites, const Objects::GameObject& object, bool backTint)
    : sprites(sprites)
    , colour(0xFFFFFFFF)
    , backTint(backTint)
{
    if (backTint) {
        // Read once here, so a tint changed later doesn't reach this pen.
        const ObjectHost* stage = object.host();
        colour = stage ? stage->tiles().backTint() : TileMap::kNewMapBackTint;
    }
}

void PrefabPiecePen::put(const SpriteFrame& piece, float x, float y) const
{
    if (backTint)
        sprites.addComplexBG(x, y, 0.0f, kPrefabSheet, &piece, colour);
    else
        sprites.addComplex(x, y, 0.0f, kPrefabSheet, &piece, colour);
}
