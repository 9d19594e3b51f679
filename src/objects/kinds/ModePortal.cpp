/*
 * Sends a player who stands in the area to another stage. whileInside() does all the work: it
 * holds the player, lets a fatal exit count down, then calls travel(). countdown and shut carry
 * its progress from tick to tick.
 */
#include "objects/kinds/ModePortal.h"

#include "characters/Miner.h"
#include "objects/AreaLabel.h"
#include "objects/ObjectTypeRegistry.h"
#include "world/World.h"

namespace {

const ObjectKindRegistration kModePortalRegistered("portal_exit", objectFactory<ModePortal>());

} // namespace

ModePortal::ModePortal(int32_t col, int32_t row)
    : TriggerObject(col, row, 1)
{
}

SerialFieldList ModePortal::fields()
{
    SerialFieldList list = TriggerObject::fields();
    list.push_back(makeStringField(target));
    list.push_back(makeBoolField(fatal));
    return list;
}

std::vector<PropertyDescriptor> ModePortal::editorProperties()
{
    return {
        numberProperty(PropInt32, "Width", 1, kMaxSize, &areaWidth, 1),
        numberProperty(PropInt32, "Height", 1, kMaxSize, &areaHeight, 1),
        textProperty("Level", kMaxTargetLength, &target, "w1"),
        numberProperty(PropBool, "Fatal", 0, 0, &fatal, 0),
    };
}

void ModePortal::whileInside()
{
    World* playing = world();
    if (shut || !playing)
        return;
    World& stage = *playing;
    stage.player().forceButton(1);
    // A fatal exit spends three ticks here, taking the count from 3 to 0, and travels on the
    // fourth; other exits ignore the count.
    if (countdown != 0 && fatal) {
        --countdown;
        return;
    }
    if (!travel(stage, target))
        shut = 1;
}

void ModePortal::drawEditorLabel(float alpha, int32_t elapsed)
{
    (void)alpha, (void)elapsed;
    Objects::drawAreaLabel(col, row, areaWidth, areaHeight, kLabelColour, fatal ? "Warp(Fatal)" : "Warp", target, true);
}

bool ModePortal::createEditorWidget(std::shared_ptr<Objects::BaseGameObjectEditorWidget>& out)
{
    return Objects::makeTargetLevelWidget(*this, out);
}
