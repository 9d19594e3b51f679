/*
 * Shows a background character at the job its type number selects. buildVisuals() turns the number
 * into animation hashes and notes whether a glance exists; update() then plays that glance on each
 * tick the player shares the cell. The hashes are worked out only there, so a changed type shows
 * once buildVisuals() runs again.
 */
#include "characters/npcs/NPCOfficeMole.h"

#include "characters/Miner.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/SpriteRegistry.h"
#include "world/World.h"

#include <string>

namespace {

const bool registeredNPCOfficeMole = [] {
    ObjectKindRegistration("mole_office", objectFactory<NPCOfficeMole>());
    return true;
}();

} // namespace

NPCOfficeMole::NPCOfficeMole(int32_t col, int32_t row)
    : BaseNPC(col, row, kSheet)
{
    offsetY = kOffsetY;
    facing = kFacingRight;
    mainPart.shadowFrame = getSpriteRegistry().getSheet(kSheet).getFrame(NameHash("shadow.png").value);
}

const char* NPCOfficeMole::jobWord(int32_t type)
{
    switch (type) {
    case 0:
        return "type";
    case 1:
        return "ticker";
    case 2:
        return "balance";
    case 3:
        return "abacus";
    default:
        return "secretary";
    }
}

SerialFieldList NPCOfficeMole::fields() { return {makeInt32Field(moleType)}; }

std::vector<PropertyDescriptor> NPCOfficeMole::editorProperties()
{
    // The editor writes straight into moleType. A value outside 0 to 4 still gives a valid job
    // word, because jobWord() falls back to "secretary".
    return {numberProperty(PropInt32, "Type", 0, kLastType, &moleType, 0)};
}

void NPCOfficeMole::buildVisuals()
{
    const std::string name = std::string("mole_") + jobWord(moleType);
    moleAnimation = NameHash(name).value;
    // The job animations are the office sheet's data: one missing is reported and the mole shows
    // whatever the sheet falls back to.
    if (!mainPart.sprite.hasAnimation(moleAnimation))
        logWarning("office mole at (" + std::to_string(col) + ", " + std::to_string(row)
            + "): the \"office\" sheet has no animation \"" + name + "\"");
    // Type 1, for example, gives "mole_ticker" and "mole_ticker_glance". A missing glance is not
    // reported; it just leaves the mole at work when the player arrives.
    glanceAnimation = NameHash(name + "_glance").value;
    hasGlance = mainPart.sprite.hasAnimation(glanceAnimation);
    BaseNPC::setIdleAnimation(moleAnimation);
    playAnimation(moleAnimation, false);
}

void NPCOfficeMole::update()
{
    const World* stage = world();
    if (!stage)
        return;
    const Miner& player = stage->player();
    if (hasGlance && player.col() == col && player.row() == row)
        playAnimation(glanceAnimation, false);
    hint.updateHint(world());
}
