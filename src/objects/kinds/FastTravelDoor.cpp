/*
 * Carries the player between ordinary stages and the hub, and draws the shrine that does it. While
 * idle, update() keeps the hint and the occupancy flags current; interact() sets `started` and a
 * countdown, and from then on update() holds the player, starts the fade and finally calls
 * travelOn. `disabled` is shared by use, hint, decoration and light, so a dark shrine loses all
 * four together.
 */
#include "objects/kinds/FastTravelDoor.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "effects/ScreenFadeManger.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/GameRenderer.h"
#include "render/RenderLight.h"
#include "render/SpriteRegistry.h"
#include "render/SpriteRender.h"
#include "render/SpriteSheet.h"
#include "script/NamedFlags.h"
#include "world/World.h"

#include <array>
#include <string>

namespace {

const ObjectKindRegistration kFastTravelDoorRegistered("portal_fast_travel", objectFactory<FastTravelDoor>());

struct ShrineStyle
{
    const char* label;
    const char* doodad;
    int32_t offset; // pixels added to the decoration's height
};

// The position in this table is the stored `style` value, so reordering the rows would change
// shrines already placed. The row count must stay in step with kStyleCount.
constexpr std::array<ShrineStyle, FastTravelDoor::kStyleCount> kShrineStyles = {{
    {"Workings", "ft_workings_shrine_doodad.png", 0},
    {"Elevator", "ft_elevator_shrine_doodad.png", 0},
    {"Lava", "ft_deep_lava_doodad.png", -1},
    {"Tech", "ft_deep_tech_doodad.png", -3},
    {"Scrap", "ft_scrapyard_shrine_doodad.png", 0},
    {"Vault", "ft_vault_shrine_doodad.png", -3},
    {"Moletown", "ft_moletown_shrine_doodad.png", 0},
}};

const uint32_t kPrefabSheet = NameHash("prefab").value;
const uint32_t kFaint = NameHash("faint").value;

// The shrine's glow.
RenderLight shrineLight(int32_t col, int32_t row)
{
    RenderLight light;
    light.x = float(col * 32 + 16);
    light.y = float(row * 32 + 3);
    light.height = 5.0f;
    light.red = 800;
    light.green = 20;
    light.blue = 800;
    light.radius = 120;
    light.kind = RenderLight::kPoint;
    return light;
}

// A world without a level name counts as not being the hub.
bool inHub(const World& world)
{
    const char* name = world.levelName();
    return name && std::string(name) == FastTravelDoor::kHubStage;
}

} // namespace

FastTravelDoor::FastTravelDoor(int32_t col, int32_t row)
    : InteractiveObject(col, row, 1, 1)
{
}

const std::vector<PropertyChoice>& FastTravelDoor::shrineStyleChoices()
{
    static const std::vector<PropertyChoice> choices = [] {
        std::vector<PropertyChoice> list;
        list.reserve(kShrineStyles.size());
        for (size_t style = 0; style < kShrineStyles.size(); ++style)
            list.push_back({kShrineStyles[style].label, int32_t(style)});
        return list;
    }();
    return choices;
}

SerialFieldList FastTravelDoor::fields()
{
    SerialFieldList list = InteractiveObject::fields();
    list.push_back(makeStringField(target));
    list.push_back(makeInt32Field(style));
    return list;
}

std::vector<PropertyDescriptor> FastTravelDoor::editorProperties()
{
    return {
        textProperty("Level", kMaxTargetLength, &target, ""),
        choiceProperty("Style", &style, 0, shrineStyleChoices()),
    };
}

// Sets the mark only when the player is on the cell; update() clears it once the player steps off,
// and until then the hint stays hidden.
void FastTravelDoor::reset()
{
    const World* stage = world();
    if (stage && occupies(stage->player().col(), stage->player().row()))
        insideAtReset = 1;
}

void FastTravelDoor::buildVisuals()
{
    SpriteSheet& sheet = getSpriteRegistry().getSheet("prefab");
    baseFrame = sheet.getFrame(NameHash("shrine_base.png").value);
    // A style outside the table must not index it, so the decoration frame is then left as it was.
    if (style >= 0 && style < kStyleCount)
        doodadFrame = sheet.getFrame(NameHash(kShrineStyles[size_t(style)].doodad).value);
    doodadFrame.originX = -0.5f;
    doodadFrame.originY = -1.0f;
}

void FastTravelDoor::interact()
{
    World* stage = world();
    if (disabled || !stage)
        return;
    // A flag of 0 or less selects the first hero's 25 ticks, and a positive one the second hero's
    // 35.
    countdown = getNamedFlag(stage, "$character") <= 0 ? kFirstHeroTicks : kSecondHeroTicks;
    started = 1;
    stage->player().forceButton(1);
}

// Picks the destination by where the shrine stands. From stage "w1" the last argument is
// "w1:fast_travel", the same text that update() reads behind a "$" for the hub shrine whose target
// is "w1".
bool FastTravelDoor::travelOn(World& stage)
{
    if (inHub(stage))
        return travelTo(stage, target, "", std::string(kHubStage) + ":" + target);
    const char* here = stage.levelName();
    return travelTo(stage, kHubStage, "", std::string(here ? here : "") + ":" + kHubStage);
}

void FastTravelDoor::update()
{
    World* playing = world();
    if (!playing)
        return;
    World& stage = *playing;
    // Only hub shrines are switched by a flag, and it is read again at every update, before the
    // use button is handled.
    if (inHub(stage))
        disabled = getNamedFlag(&stage, "$" + target + ":" + kHubStage) == 0 ? 1 : 0;
    Miner& player = stage.player();
    // Once started, the base update is no longer run, and the hint and occupancy logic is skipped.
    if (!started) {
        InteractiveObject::update();
        if (occupies(player.col(), player.row())) {
            inside = 1;
            hint.wanted = insideAtReset || disabled ? 0 : 1;
        } else {
            hint.wanted = 0;
            inside = 0;
            insideAtReset = 0;
        }
        if (!disabled)
            hint.updateHint(world());
        return;
    }
    hint.wanted = 0;
    // The forced button and the faint animation are renewed on each tick of the journey, including
    // the one that tries to travel.
    player.forceButton(1);
    player.playAnimation(false, kFaint);
    if (countdown != 0) {
        // The fade is pushed while the countdown reads 10, so the stage change is tried ten
        // updates later, when it reads 0.
        if (countdown == kFadeAt)
            screenFades().pushFade(ScreenFadeManger::kFullViewLayer, kFadeColour, kFadeFrames, kFadeFrames);
        --countdown;
        return;
    }
    // A way that cannot be taken lifts the fade and gives the player back.
    if (!travelOn(stage)) {
        screenFades().releaseFade(ScreenFadeManger::kFullViewLayer);
        started = 0;
    }
}

void FastTravelDoor::drawBack(float alpha, int32_t elapsed)
{
    (void)alpha, (void)elapsed;
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    sprites->addComplex(float(col * 32), float(row * 32 - 4), 0.0f, kPrefabSheet, &baseFrame, 0xFFFFFFFF);
    if (disabled)
        return;
    // A style past the table draws its decoration without an offset.
    const int32_t offset = style >= 0 && style < kStyleCount ? kShrineStyles[size_t(style)].offset : 0;
    // For row 4 and the Lava style the height is 5 * 32 - 5 - 1 = 154, just above the cell's lower
    // edge at 160.
    sprites->addComplex(
        float(col * 32 + 16), float((row + 1) * 32 - 5 + offset), 0.0f, kPrefabSheet, &doodadFrame, 0xFFFFFFFF);
}

void FastTravelDoor::drawOverlay(float alpha, int32_t elapsed)
{
    (void)alpha;
    Hinting::drawHint(world(), elapsed, hint, kHintIcon, 0, kHintButton, kNoButton, "", 0);
}

void FastTravelDoor::drawLight(float alpha, int32_t elapsed)
{
    (void)alpha, (void)elapsed;
    if (!disabled)
        gameRenderer().addLight(shrineLight(col, row));
}
