/*
 * Draws a vertical column built from prefab pieces, one per cell of its length. buildVisuals makes
 * the object's cell the top of the column and lays out the pieces, which the three draw passes
 * then share. A column normally draws whole in its own pass; a receding one keeps only its bottom
 * piece there and leaves the rest to the backest pass.
 */
#include "objects/kinds/ColumnDeco.h"

#include "core/Log.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/kinds/PrefabStrips.h"
#include "render/GameRenderer.h"
#include "world/PrefabDefs.h"

#include <string>

namespace {

// The kind name alone fixes the pass; it is not among the stored fields.
const ObjectKindRegistration kFront("column_front", prefabDecoFactory<ColumnDeco, ColumnDeco::Pass::Front>());
const ObjectKindRegistration kBack("column_back", prefabDecoFactory<ColumnDeco, ColumnDeco::Pass::Back>());
const ObjectKindRegistration kBackest("column_backest", prefabDecoFactory<ColumnDeco, ColumnDeco::Pass::Backest>());

} // namespace

ColumnDeco::ColumnDeco(int32_t col, int32_t row, Pass pass)
    : Objects::GameObject(col, row)
    , pass(pass)
{
}

SerialFieldList ColumnDeco::fields()
{
    return {makeByteField(length), makeByteField(anchoredTop), makeByteField(reserved[0]), makeByteField(reserved[1]),
        makeInt32Field(lessLength), makeInt32Field(style), makeInt32Field(lessLengthTop), makeBoolField(recede),
        makeInt32Field(xOffset), makeInt32Field(seed)};
}

std::vector<PropertyDescriptor> ColumnDeco::editorProperties()
{
    std::vector<PropertyDescriptor> rows;
    rows.push_back(
        choiceProperty("Style", reinterpret_cast<int32_t*>(&style), 0, prefabStyleChoices(columnPrefabNames())));
    // The stored length is a signed byte: the row stops at what it holds.
    rows.push_back(numberProperty(PropByte, "Length in Blocks", 1, INT8_MAX, &length, 1));
    rows.push_back(numberProperty(PropInt32, "Less Length\n(For False Perspective)", 0, 32, &lessLength, 0));
    rows.push_back(
        numberProperty(PropInt32, "Less Length off the top\n(For aligning with crusts)", 0, 32, &lessLengthTop, 0));
    rows.push_back(numberProperty(PropBool, "Recede in to backest?", 0, 1, &recede, 0));
    rows.push_back(numberProperty(PropInt32, "x offset", -32, 32, &xOffset, 0));
    return rows;
}

bool ColumnDeco::isValidOnLoad()
{
    // A length of 0 or less would cover no cell in occupies and make buildVisuals move the row
    // down.
    if (length >= 1)
        return true;
    logWarning("A column at (" + std::to_string(col) + ", " + std::to_string(row) + ") of length "
        + std::to_string(int(length)) + " is refused");
    return false;
}

void ColumnDeco::buildVisuals()
{
    // The cell starts as the column's foot: row 20 with length 5 becomes row 16, covering 16 to
    // 20. The flag is stored, so a later call or a reload does not move it up again.
    if (!anchoredTop) {
        setRow(row + 1 - length);
        prevRow = row;
        anchoredTop = 1;
    }
    layOutPrefabStrip(seed, columnPrefab(style), length, pieces);
}

bool ColumnDeco::occupies(int32_t atCol, int32_t atRow)
{
    // Widened so that row + length cannot overflow. xOffset is ignored: it shifts only the
    // picture.
    return atCol == col && int64_t(atRow) >= row && int64_t(atRow) < int64_t(row) + length;
}

void ColumnDeco::getSize(int32_t& outWidth, int32_t& outHeight)
{
    outWidth = 1;
    outHeight = height();
}

void ColumnDeco::drawPieces(Part part, bool backTint) const
{
    SpriteRender* sprites = currentSpriteRender();
    const int32_t count = int32_t(pieces.size());
    // Draws nothing while the pieces do not match the length, for example after an edit and before
    // the next buildVisuals.
    if (!sprites || count == 0 || count != length)
        return;
    const PrefabPiecePen pen(*sprites, *this, backTint);
    const float x = float(col * 32 + xOffset + 16);
    const auto put = [&](const SpriteFrame& piece, int32_t y) { pen.put(piece, x, float(y)); };
    // A single piece counts as the bottom; below, it would be both first and last and be drawn
    // twice.
    if (count == 1) {
        if (part != Part::Upper)
            put(pieces[0], row * 32);
        return;
    }
    const int32_t bottomY = (count - 1) * 32;
    if (part != Part::Bottom) {
        // Middle pieces are stacked upwards: with row 10 and four pieces, piece 1 goes to row 12
        // and piece 2 to row 11.
        for (int32_t i = 1; i <= count - 2; ++i)
            put(pieces[size_t(i)], (row + count - 1 - i) * 32);
    }
    // A lessLength of 8 raises the bottom piece by 8 pixels and lowers piece 0 by 4; lessLengthTop
    // lowers piece 0 only.
    if (part != Part::Upper)
        put(pieces[size_t(count - 1)], row * 32 + bottomY - lessLength);
    if (part != Part::Bottom)
        put(pieces[0], row * 32 + bottomY + lessLength / 2 + lessLengthTop - (count - 2) * 32);
}

void ColumnDeco::drawFront(float alpha, int32_t elapsed)
{
    (void)alpha, (void)elapsed;
    if (pass == Pass::Front)
        drawPieces(recede ? Part::Bottom : Part::Whole, false);
}

void ColumnDeco::drawBack(float alpha, int32_t elapsed)
{
    (void)alpha, (void)elapsed;
    if (pass == Pass::Back)
        drawPieces(recede ? Part::Bottom : Part::Whole, false);
}

void ColumnDeco::drawBackest(float alpha, int32_t elapsed)
{
    (void)alpha, (void)elapsed;
    // A backest column ignores recede and draws whole, tinted. For the other passes a length of 1
    // has no upper part to add.
    if (pass == Pass::Backest)
        drawPieces(Part::Whole, true);
    else if (recede && length > 1)
        drawPieces(Part::Upper, false);
}
