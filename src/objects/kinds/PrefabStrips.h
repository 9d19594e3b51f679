#pragma once
// What the prefab-built decorations (columns, rows, nine-slices) share: their factories, the
// editor's style choices, the seeded layout of a strip of pieces and the drawing of a piece on the
// "prefab" sheet (in the back tint for the backest kinds). GUI thread only.

#include "core/MTRand.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/PropertyDescriptor.h"
#include "render/SpriteFrame.h"
#include "world/PrefabDefs.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SpriteRender;
namespace Objects {
class GameObject;
}

// The factory of one kind of a decoration family: T made at the cell to draw on pass P.
template <typename T, typename T::Pass P> ObjectFactory prefabDecoFactory()
{
    return [](ObjectHost&, int32_t col, int32_t row) { return std::make_shared<T>(col, row, P); };
}

// One choice per loaded prefab: label its name, value its name hash, sorted by label bytewise.
std::vector<PropertyChoice> prefabStyleChoices(const std::map<uint32_t, std::string>& names);

// Appends a random piece of the list (its only piece without a draw); false, and nothing appended,
// for an empty list, so a layout missing a list can give up rather than read past the end.
bool pickPrefabPiece(MTRand_int32& random, const std::vector<SpriteFrame>& list, std::vector<SpriteFrame>& out);

// Appends the pieces of a strip of `length`: one solo piece, or the top, length - 2 middles and the
// bottom, drawn in that order. False when a list it needs has no pieces (the pieces appended before
// stay; the caller throws the layout away).
bool appendPrefabStrip(MTRand_int32& random, const PrefabStrip& prefab, int32_t length, std::vector<SpriteFrame>& out);

// Reseeds the shared twister with `seed` and lays out a strip of `length` pieces: one solo piece, or
// the top, length - 2 middles and the bottom. A list the layout needs that has no pieces leaves
// `pieces` empty, so the object draws nothing.
void layOutPrefabStrip(int32_t seed, const PrefabStrip& prefab, int32_t length, std::vector<SpriteFrame>& pieces);

// Draws pieces of the "prefab" sheet for one object: in white, or (the backest kinds) through the
// back-layer call in the tint of the object's stage (the new-map tint outside a stage).
class PrefabPiecePen
{
public:
    PrefabPiecePen(SpriteRender& sprites, const Objects::GameObject& object, bool backTint);
    void put(const SpriteFrame& piece, float x, float y) const;

private:
    SpriteRender& sprites;
    uint32_t colour;
    bool backTint;
};
