/*
 * Registers two kinds of picture object that share drawPicture and differ in the tint their
 * drawBackest passes on. The saved image number and offsets, also editable in the property dialog,
 * choose the sheet cell and shift the picture. Drawing interpolates from the previous cell to the
 * current one, so update has to run for a moved object to come to rest.
 */
#include "objects/kinds/UnderDecoObject.h"

#include "core/NameHash.h"
#include "objects/DecoObject.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "tiles/TileMap.h"
#include "world/ObjectHost.h"

namespace {

const ObjectKindRegistration kUnder("deco_under", objectFactory<UnderDecoObject>());
const ObjectKindRegistration kDarkUnder("deco_under_dark", objectFactory<DarkUnderDecoObject>());

const uint32_t kObjectsSheet = NameHash("objects").value;
constexpr float kCell = DecoObject::kCellPixels;
constexpr SpriteGrid kObjectsGrid {DecoObject::kSheetPixels, DecoObject::kSheetPixels, kCell};

} // namespace

UnderDecoObject::UnderDecoObject(int32_t col, int32_t row)
    : Objects::GameObject(col, row)
{
}

SerialFieldList UnderDecoObject::fields()
{
    return {makeInt16Field(imageId), makeByteField(xOffset), makeByteField(yOffset)};
}

std::vector<PropertyDescriptor> UnderDecoObject::editorProperties()
{
    std::vector<PropertyDescriptor> rows(3);
    // Sheet cells count from 0, so the highest number offered is one below the cell count, the
    // same limit drawPicture accepts.
    rows[0] = numberProperty(PropImage, "Render ID", 0, DecoObject::kSheetCells - 1, &imageId, kDialogImage);
    rows[1] = numberProperty(PropByte, "X offset", -DecoObject::kMaxOffset, DecoObject::kMaxOffset, &xOffset, 0);
    rows[2] = numberProperty(PropByte, "Y offset", -DecoObject::kMaxOffset, DecoObject::kMaxOffset, &yOffset, 0);
    return rows;
}

void UnderDecoObject::update()
{
    // After a move from column 4 to 5, this makes both columns 5, so later frames no longer slide.
    prevCol = col;
    prevRow = row;
}

void UnderDecoObject::drawPicture(float alpha, bool inBackTint) const
{
    float x = 0;
    float y = 0;
    DecoObject::picturePosition(*this, xOffset, yOffset, alpha, &x, &y);
    SpriteRender* sprites = currentSpriteRender();
    // A stored number past the sheet's last cell draws nothing rather than from outside the sheet.
    if (!sprites || imageId >= DecoObject::kSheetCells)
        return;
    const SpriteFrame frame = kObjectsGrid.cellFrame(imageId);
    if (!inBackTint) {
        sprites->addComplex(x, y, 0.0f, kObjectsSheet, &frame, colour);
        return;
    }
    // The object's own colour plays no part here. Without a host there is no map to ask, so the
    // tint of a new map is used.
    const ObjectHost* stage = host();
    sprites->addComplexBG(
        x, y, 0.0f, kObjectsSheet, &frame, stage ? stage->tiles().backTint() : TileMap::kNewMapBackTint);
}

void UnderDecoObject::drawBackest(float alpha, int32_t elapsed)
{
    (void)elapsed;
    drawPicture(alpha, false);
}

void DarkUnderDecoObject::drawBackest(float alpha, int32_t elapsed)
{
    (void)elapsed;
    drawPicture(alpha, true);
}
