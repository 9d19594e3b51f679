/*
 * Moves the player between two lifts of a stage that share a target text. interact() looks up the
 * partner and queues a TeleportScript, which then drives the player's animation, opacity and cell
 * one tick at a time. The script holds just the destination cell and the kind of walk-in, so it
 * does not need either lift once it runs. Its phases go 1, 2, 3 and then 0, which is how it
 * reports that it is finished.
 */
#include "objects/kinds/Televator.h"

#include "characters/Miner.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "objects/ObjectTypeRegistry.h"
#include "world/World.h"

namespace {

constexpr const char* kKindName = "portal_intrastage";
const ObjectKindRegistration kTelevatorRegistered(kKindName, objectFactory<Televator>());

const uint32_t kWalkInAnimation = NameHash("walk_in").value;
const uint32_t kWalkInLiftAnimation = NameHash("walk_in_elv").value;
const uint32_t kWalkOutAnimation = NameHash("walk_out").value;
const uint32_t kStandingAnimation = NameHash("standing").value;

} // namespace

Televator::Televator(int32_t col, int32_t row)
    : InteractiveObject(col, row, 1, 1)
{
}

SerialFieldList Televator::fields()
{
    // The base class's fields come first, and the order here is the order in the blob.
    SerialFieldList list = InteractiveObject::fields();
    list.push_back(makeStringField(pairName));
    list.push_back(makeInt32Field(style));
    return list;
}

std::vector<PropertyDescriptor> Televator::editorProperties()
{
    return {
        textProperty("Target", kMaxTargetLength, &pairName, "dest_door"),
        choiceProperty("Style", &style, 0, doorStyleChoices()),
    };
}

void Televator::drawBackest(float alpha, int32_t elapsed)
{
    (void)alpha, (void)elapsed;
    drawAt(float(col) * 32.0f, float(row) * 32.0f + 2.0f);
}

Televator* Televator::partner() const
{
    // Looked up on the first call and kept, so later searches skip the lookup by name.
    static const ObjectType kind = ObjectTypeRegistry::instance().typeByName(kKindName);
    const ObjectHost* stage = host();
    if (!stage)
        return nullptr;
    for (const auto& object : stage->objects().ofType(kind)) {
        auto* other = dynamic_cast<Televator*>(object.get());
        // The first match in list order wins. If lifts A, B and C share a text, A leads to B while
        // B and C both lead to A. Two lifts with empty texts match as well.
        if (other && other != this && other->pairName == pairName)
            return other;
    }
    return nullptr;
}

void Televator::interact()
{
    const Televator* to = partner();
    if (!to) {
        // Without a partner the trip would end in the map's corner: the player stays.
        logWarning("the lift at " + std::to_string(col) + "," + std::to_string(row) + " has no partner named \""
            + pairName + "\"; it takes nobody anywhere");
        return;
    }
    World* stage = world();
    if (!stage)
        return;
    // The script repeats this call on each update; making it here covers the time before its first
    // one.
    stage->player().forceButton(1);
    stage->addSequence(std::make_shared<TeleportScript>(
        to->col, to->row, isElevator(style) ? TeleportScript::kWalkInLift : TeleportScript::kWalkIn));
}

Televator::TeleportScript::TeleportScript(int32_t col, int32_t row, int32_t walkIn)
    : walkInKind(walkIn)
    , destCol(col)
    , destRow(row)
{
}

void Televator::TeleportScript::update()
{
    World* stage = world();
    if (!stage)
        return;
    Miner& player = stage->player();
    player.forceButton(1);
    switch (phase) {
    case 1:
        --countdown;
        player.playAnimation(false, walkInKind == kWalkInLift ? kWalkInLiftAnimation : kWalkInAnimation);
        // The counter goes from 6 down to 0, and its last three values give an alpha of 128, 64
        // and 0.
        if (countdown < 3)
            player.alpha = uint8_t(std::max(countdown, 0) * 64);
        if (countdown <= 0) {
            phase = 2;
            countdown = kAwayTicks;
        }
        break;
    case 2:
        // The player moves on the fourth tick of this phase, while alpha is still 0 from the
        // walk-in, so the jump is not seen.
        if (--countdown <= 0) {
            countdown = kWalkOutTicks;
            phase = 3;
            player.setCol(destCol);
            player.setRow(destRow);
        }
        break;
    case 3:
        --countdown;
        // Counts of 3, 2 and 1 give 85, 170 and 255. At 0 the player is left fully opaque and
        // standing, whatever came before.
        if (countdown > 1)
            player.alpha = uint8_t((4 - countdown) * 85);
        else if (countdown == 1)
            player.alpha = 255;
        if (countdown > 0) {
            player.playAnimation(false, kWalkOutAnimation);
        } else {
            player.alpha = 255;
            player.playAnimation(true, kStandingAnimation);
            phase = 0;
            countdown = kWalkOutTicks;
        }
        break;
    default:
        break;
    }
}
