/*
 * Draws a strip of prefab pieces on the one draw pass chosen at construction. The constructor
 * derives a seed from the cell, and buildVisuals() turns seed, style and length into the list of
 * pieces. Each draw method checks its own pass and then hands over to drawPieces(). The pieces
 * must be laid out again after a change of length, because drawPieces() draws nothing while the
 * two disagree.
 */
#include "objects/kinds/RowDeco.h"

#include "core/Log.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/kinds/PrefabStrips.h"
#include "render/GameRenderer.h"
#include "world/PrefabDefs.h"

#include <string>

namespace {

const ObjectKindRegistration kFront("row_front", prefabDecoFactory<RowDeco, RowDeco::Pass::Front>());
const ObjectKindRegistration kBack("row_back", prefabDecoFactory<RowDeco, RowDeco::Pass::Back>());
const ObjectKindRegistration kBackest("row_backest", prefabDecoFactory<RowDeco, RowDeco::Pass::Backest>());

// A seed from the cell (a multiplicative mix, so neighbouring cells get unrelated seeds).
int32_t cellSeed(int32_t col, int32_t row)
{
    // Unsigned arithmetic wraps, so negative cells are fine. The constant added to the row keeps
    // row 0 from multiplying to zero.
    uint32_t h = uint32_t(col) * 0x9E3779B1u ^ (uint32_t(row) + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    return int32_t(h);
}

} // namespace

RowDeco::RowDeco(int32_t col, int32_t row, Pass pass)
    : Objects::GameObject(col, row)
    , seed(cellSeed(col, row))
    , pass(pass)
{
}

SerialFieldList RowDeco::fields()
{
    // The seed is stored with the row, so the look does not have to follow from the cell it stands
    // in.
    return {makeInt32Field(length), makeInt32Field(style), makeInt32Field(lessLeft), makeInt32Field(lessRight),
        makeBoolField(reservedFlag), makeInt32Field(xOffset), makeInt32Field(yOffset), makeInt32Field(seed)};
}

std::vector<PropertyDescriptor> RowDeco::editorProperties()
{
    std::vector<PropertyDescriptor> rows;
    rows.push_back(
        choiceProperty("Style", reinterpret_cast<int32_t*>(&style), 0, prefabStyleChoices(rowPrefabNames())));
    rows.push_back(numberProperty(PropInt32, "Length in Blocks", 1, kMaxLength, &length, 1));
    rows.push_back(numberProperty(PropInt32, "Less Length (off the left)", 0, 32, &lessLeft, 0));
    rows.push_back(numberProperty(PropInt32, "Less Length (off the right)", 0, 32, &lessRight, 0));
    rows.push_back(numberProperty(PropInt32, "x offset", -32, 32, &xOffset, 0));
    rows.push_back(numberProperty(PropInt32, "y offset", -32, 32, &yOffset, 0));
    return rows;
}

bool RowDeco::isValidOnLoad()
{
    if (length >= 1 && length <= kMaxLength)
        return true;
    logWarning("A row at (" + std::to_string(col) + ", " + std::to_string(row) + ") of length " + std::to_string(length)
        + " is refused (1 to " + std::to_string(kMaxLength) + ")");
    return false;
}

void RowDeco::buildVisuals()
{
    // A length the load check refuses lays out nothing (the editor's objects are not checked).
    layOutPrefabStrip(seed, rowPrefab(style), length <= kMaxLength ? length : 0, pieces);
}

bool RowDeco::occupies(int32_t atCol, int32_t atRow)
{
    // The sum is taken in 64 bits so that a large column plus the length cannot overflow. A row at
    // column 5 with length 3 covers columns 5, 6 and 7.
    return atRow == row && int64_t(atCol) >= col && int64_t(atCol) < int64_t(col) + length;
}

void RowDeco::getSize(int32_t& outWidth, int32_t& outHeight)
{
    outWidth = length;
    outHeight = 1;
}

void RowDeco::drawPieces(bool backTint) const
{
    SpriteRender* sprites = currentSpriteRender();
    const int32_t count = int32_t(pieces.size());
    // The indexing below relies on one piece for each cell. A length edited since the last layout,
    // or one that laid out nothing, fails this test.
    if (!sprites || count == 0 || count != length)
        return;
    const PrefabPiecePen pen(*sprites, *this, backTint);
    const float y = float(row * 32 + yOffset + 16);
    const auto put = [&](const SpriteFrame& piece, int32_t x) { pen.put(piece, float(x), y); };
    if (count == 1) {
        // A solo piece takes the x offset but neither of the two shortenings, which apply to end
        // pieces.
        put(pieces[0], col * 32 + xOffset);
        return;
    }
    // With four pieces at column 10 and no offsets, the middles go to x 352 and 384, the left end
    // to 320 plus lessLeft and the right end to 416 minus lessRight. Two pieces skip this loop and
    // draw just the ends. The ends are put after the middles, since shortening moves them inwards
    // over their neighbours.
    for (int32_t i = 1; i <= count - 2; ++i)
        put(pieces[size_t(i)], (col + i) * 32 + xOffset);
    // The "bottom" piece ends the row on the left, the "top" piece on the right.
    put(pieces[size_t(count - 1)], col * 32 + lessLeft + xOffset);
    put(pieces[0], (col + count - 1) * 32 + xOffset - lessRight);
}

void RowDeco::drawFront(float alpha, int32_t elapsed)
{
    (void)alpha, (void)elapsed;
    if (pass == Pass::Front)
        drawPieces(false);
}

void RowDeco::drawBack(float alpha, int32_t elapsed)
{
    (void)alpha, (void)elapsed;
    if (pass == Pass::Back)
        drawPieces(false);
}

void RowDeco::drawBackest(float alpha, int32_t elapsed)
{
    (void)alpha, (void)elapsed;
    if (pass == Pass::Backest)
        drawPieces(true);
}
