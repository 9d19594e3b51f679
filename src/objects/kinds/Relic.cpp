/*
 * Puts a collectable in a one-cell spot and hands it over through the story system. interact()
 * marks the object taken, records the find, sets the relic's named flag and queues a cutscene that
 * holds one gift command. From then on the taken member hides the sprite and clears the hint
 * request. The flag is what lasts: reset() reads it back and removes the object when it is
 * nonzero. The relic's name is the key for the flag, the sprite frame and the gift command, so all
 * three depend on relicId being set first.
 */
#include "objects/kinds/Relic.h"

#include "characters/Miner.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/RelicDefs.h"
#include "render/GameRenderer.h"
#include "render/SpriteRender.h"
#include "script/CutsceneController.h"
#include "script/NamedFlags.h"
#include "world/World.h"

#include <algorithm>
#include <memory>

namespace {

const ObjectKindRegistration kRelicRegistered("relic", objectFactory<Relic>());

const uint32_t kRelicSheet = NameHash("relics").value;

// The gift command's fields in its blob order: the relic's name, then whether it starts on.
class GiftArguments : public Serializable
{
public:
    GiftArguments(std::string relic, bool enabled)
        : name(std::move(relic))
        , on(enabled)
    {
    }
    SerialFieldList fields() override { return {makeStringField(name), makeBoolField(on)}; }

private:
    std::string name;
    bool on;
};

} // namespace

Relic::Relic(int32_t col, int32_t row)
    : InteractiveObject(col, row, 1, 1)
{
}

std::vector<PropertyChoice> Relic::relicChoices()
{
    std::vector<PropertyChoice> choices;
    for (const auto& [hash, name] : relicNames())
        choices.push_back({name, int32_t(hash)});
    // The labels are compared as plain strings, so capitals sort before lower case. The hash
    // stored beside each label is cast to a signed value, so it may show as negative while its
    // bits stay the same.
    std::stable_sort(choices.begin(), choices.end(),
        [](const PropertyChoice& a, const PropertyChoice& b) { return a.label < b.label; });
    return choices;
}

SerialFieldList Relic::fields()
{
    return {makeStringField(relicId), makeInt32Field(indexNo), makeBoolField(startsEnabled)};
}

bool Relic::isValidOnLoad()
{
    if (isPlainRelicName(relicId))
        return true;
    logWarning("relic at (" + std::to_string(col) + ", " + std::to_string(row) + "): \"" + relicId
        + "\" is not a plain relic name; the relic is left out");
    return false;
}

void Relic::update()
{
    InteractiveObject::update();
    const World* stage = world();
    if (!stage)
        return;
    const Miner& player = stage->player();
    // The conditional binds last: the hint is wanted when the relic is untaken and the player's
    // cell is this one.
    hint.wanted = !taken && occupies(player.col(), player.row()) ? 1 : 0;
    hint.updateHint(world());
}

std::vector<PropertyDescriptor> Relic::editorProperties()
{
    PropertyDescriptor relic;
    relic.kind = PropChoiceString;
    relic.label = "Relic";
    relic.choices = relicChoices();
    relic.max = int32_t(relic.choices.size());
    relic.target = &relicId;
    return {relic, numberProperty(PropBool, "Relic starts enabled?", 0, 1, &startsEnabled, 0),
        numberProperty(PropInt32, "Index No", 0, kMaxIndex, &indexNo, 0)};
}

void Relic::reset()
{
    World* stage = world();
    if (stage && getNamedFlag(stage, relicFlagName(relicId)) != 0)
        remove();
}

void Relic::buildVisuals()
{
    frame = relicDef(NameHash(relicId).value).frame;
    // This origin goes with the draw position in drawBack(), which is the middle of the cell and
    // 28 pixels down. Changing one without the other shifts the sprite.
    frame.originX = -0.5f;
    frame.originY = -1.0f;
}

void Relic::interact()
{
    World* playing = world();
    if (taken || !playing)
        return;
    // Set before the gift is built, so a second use of the button returns at the check above and
    // queues no second scene.
    taken = true;
    World& stage = *playing;
    // Index 0 sets bit 16 and index 15 sets bit 31. The range check keeps the shift below 32,
    // beyond which it is undefined; an index outside the range records no find, but the relic is
    // still given.
    if (indexNo >= 0 && indexNo <= kMaxIndex)
        saveGame().currentLevelRecord().foundBits |= int32_t(1u << unsigned(kFirstFoundBit + indexNo));
    setNamedFlag(&stage, relicFlagName(relicId), startsEnabled ? kRelicOn : kRelicOwned);
    auto gift = std::make_shared<CutsceneController>(stage);
    GiftArguments arguments(relicId, startsEnabled);
    Bytes blob;
    serializeFields(blob, arguments);
    gift->appendCommand(NameHash(kGiftCommand), std::move(blob));
    stage.addSequence(gift);
}

void Relic::drawBack(float alpha, int32_t elapsed)
{
    (void)alpha, (void)elapsed;
    if (taken)
        return;
    // Cell (2, 3) draws at x 80, y 124.
    if (SpriteRender* sprites = currentSpriteRender())
        sprites->addComplex(float(col * 32 + 16), float(row * 32 + 28), 0.0f, kRelicSheet, &frame, 0xFFFFFFFF);
}

void Relic::drawOverlay(float alpha, int32_t elapsed)
{
    (void)alpha;
    Hinting::drawHint(world(), elapsed, hint, kHintIcon, 0, kHintButton, kNoButton, "", 0);
}
