/*
 * Connects the shared drawing, switch and light code of LightFixtureBase to three kinds of world
 * object. The tick refreshes the state (the flag switch and, for the fixture behind the tiles,
 * whether its cell is covered), and the draw passes read it. The first two kinds work from their
 * cell's centre. The decoration works from a cached picture position, which its draw pass updates
 * and its light pass reuses, so the picture has to be drawn first for the light to keep up with a
 * moving fixture.
 */
#include "objects/kinds/LightFixtures.h"

#include "objects/ObjectTypeRegistry.h"
#include "world/ObjectHost.h"

namespace {

const ObjectKindRegistration kStatic("light_fixture", objectFactory<LightFixtureStatic>());
const ObjectKindRegistration kUnder("light_fixture_under", objectFactory<LightFixtureUnder>());
const ObjectKindRegistration kDeco("light_deco", objectFactory<LightFixtureDeco>());

// The fixture's cell holds a tile, a miner or a blocking object, on the fixture's own stage (the
// play world or the editor's map); nothing covers a fixture of no stage.
bool cellCovered(const Objects::GameObject& object, bool checkPushed)
{
    ObjectHost* stage = object.host();
    return stage && stage->isCellOccupied(object.col, object.row, 1, 0, checkPushed);
}

// The flag switch reads "%" flags in the play world that holds the fixture; a stage that is not
// played has none.
World* switchWorld(const Objects::GameObject& object) { return object.world(); }

} // namespace

LightFixtureStatic::LightFixtureStatic(int32_t col, int32_t row)
    : Objects::GameObject(col, row)
{
}

SerialFieldList LightFixtureStatic::fields()
{
    SerialFieldList list;
    appendFields(list);
    return list;
}

std::vector<PropertyDescriptor> LightFixtureStatic::editorProperties()
{
    std::vector<PropertyDescriptor> rows;
    appendEditorProperties(rows);
    return rows;
}

World* LightFixtureStatic::flagWorld() const { return switchWorld(*this); }

void LightFixtureStatic::update() { updateSwitch(flagWorld()); }

void LightFixtureStatic::reset() { updateSwitch(flagWorld()); }

void LightFixtureStatic::drawBack(float alpha, int32_t elapsed) { draw(anchorX(), anchorY(), alpha, elapsed); }

void LightFixtureStatic::drawLight(float, int32_t) { submitLights(anchorX(), anchorY()); }

LightFixtureUnder::LightFixtureUnder(int32_t col, int32_t row)
    : LightFixtureStatic(col, row)
{
}

void LightFixtureUnder::update()
{
    // The switch is updated even while the cell is covered, so the flag's state is already current
    // when the cover goes.
    uncovered = !cellCovered(*this, false);
    updateSwitch(flagWorld());
}

// Replaces the inherited reset without calling it: only the cover is tested, with pushed objects
// checked as well, and the flag waits for the next update().
void LightFixtureUnder::reset() { uncovered = !cellCovered(*this, true); }

void LightFixtureUnder::drawBackest(float alpha, int32_t elapsed) { draw(anchorX(), anchorY(), alpha, elapsed); }

void LightFixtureUnder::drawLight(float alpha, int32_t elapsed)
{
    if (uncovered)
        LightFixtureStatic::drawLight(alpha, elapsed);
}

LightFixtureDeco::LightFixtureDeco(int32_t col, int32_t row)
    : DecoObject(col, row, AttachNone)
{
    // These members belong to DecoObject, so they can't go in the initialiser list and are set
    // once its constructor has run.
    imageId = kDefaultImage;
    willFall = false;
    canTouch = true;
    willStick = true;
    drawInBG = false;
    breakWhenDug = true;
}

SerialFieldList LightFixtureDeco::fields()
{
    SerialFieldList list = DecoObject::fields();
    appendFields(list);
    return list;
}

std::vector<PropertyDescriptor> LightFixtureDeco::editorProperties()
{
    std::vector<PropertyDescriptor> rows;
    appendEditorProperties(rows);
    return rows;
}

bool LightFixtureDeco::isValidOnLoad()
{
    // The side follows from the style on every load, replacing the AttachNone given at
    // construction, before validity is decided.
    attachSide = mountedSide();
    return isValid();
}

void LightFixtureDeco::update()
{
    DecoObject::update();
    updateSwitch(switchWorld(*this));
}

void LightFixtureDeco::buildVisuals()
{
    applyStyle();
    // Gives the light pass a position even before the first draw: column 3 with an offset of 4
    // gives 100, and the light then shines from 116.
    cachedX = float(col) * 32.0f + float(xOffset);
    cachedY = float(row) * 32.0f + float(yOffset);
}

void LightFixtureDeco::drawAt(float alpha, int32_t elapsed)
{
    // Stores the top-left corner for drawLight(); adding half a cell turns it into the centre that
    // draw() expects.
    DecoObject::picturePosition(*this, xOffset, yOffset, alpha, &cachedX, &cachedY);
    draw(cachedX + 16.0f, cachedY + 16.0f, alpha, elapsed);
}

void LightFixtureDeco::drawBack(float alpha, int32_t elapsed)
{
    if (drawInBG)
        drawAt(alpha, elapsed);
}

void LightFixtureDeco::drawFront(float alpha, int32_t elapsed)
{
    if (!drawInBG)
        drawAt(alpha, elapsed);
}

void LightFixtureDeco::drawLight(float, int32_t) { submitLights(cachedX + 16.0f, cachedY + 16.0f); }
