/*
 * Runs a terminal that opens a text panel over the game. interact() sets showing and records the
 * entry, update() then holds the player and waits for the use button, and drawOverlay() moves and
 * draws the panel. The two sides meet in showing and panelSlide: game ticks switch showing, while
 * drawing moves panelSlide between 0 (closed) and -80 (open). The panel therefore goes on sliding
 * out and fading after showing is cleared.
 */
#include "objects/kinds/LoreObject.h"

#include "characters/Miner.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "input/GameControllerInterface.h"
#include "input/InputManager.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/FilledRect.h"
#include "render/FreetypeRenderer.h"
#include "render/GameRenderer.h"
#include "render/PointLight.h"
#include "render/SpriteRender.h"
#include "render/TextStyle.h"
#include "render/TextTable.h"
#include "world/HudServices.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace {

const ObjectKindRegistration kLore("lore", objectFactory<LoreObject>());

constexpr int kTopCell = 67;
constexpr int kBottomCell = 99;
constexpr uint16_t kHintIcon = 412;
constexpr int kNoButton = 18;
constexpr uint32_t kPanelStyle = 5;
constexpr uint32_t kPromptFlags = 4;
constexpr float kTextX = 122.0f;
constexpr float kPanelTop = 150.0f;
constexpr float kRuleWidth = 396.0f;
constexpr float kRuleHeight = 2.0f;
constexpr float kBodyBelowRule = 20.0f;
constexpr float kPromptCentreX = 328.0f;
constexpr float kPromptTop = 400.0f;

const std::vector<PropertyChoice>& styleChoices()
{
    static const std::vector<PropertyChoice> choices
        = {{"Tall Computer Terminal", 0}, {"Podium 1", 1}, {"Podium 2", 2}, {"Podium 3", 3}};
    return choices;
}

} // namespace

LoreObject::LoreObject(int32_t col, int32_t row)
    : InteractiveObject(col, row, 1, 1)
{
}

SerialFieldList LoreObject::fields()
{
    SerialFieldList list = InteractiveObject::fields();
    list.push_back(makeStringField(bodyTag));
    list.push_back(makeStringField(headTag));
    list.push_back(makeInt32Field(loreIdx));
    list.push_back(makeInt32Field(style));
    return list;
}

std::vector<PropertyDescriptor> LoreObject::editorProperties()
{
    return {textProperty("Head Tag", kMaxTagLength, &headTag, "lore h "),
        textProperty("Body Tag", kMaxTagLength, &bodyTag, "lore b "),
        numberProperty(PropInt32, "Lore Idx", 0, kLoreEntries, &loreIdx, 0),
        choiceProperty("Style", &style, 0, styleChoices())};
}

bool LoreObject::isValidOnLoad()
{
    if (loreIdx >= 0 && loreIdx <= kLoreEntries)
        return true;
    logWarning("A lore terminal at (" + std::to_string(col) + ", " + std::to_string(row) + ") names lore entry "
        + std::to_string(loreIdx) + ", outside 0 to " + std::to_string(kLoreEntries) + "; it is left out");
    return false;
}

void LoreObject::update()
{
    World* stage = world();
    if (!stage)
        return;
    Miner& player = stage->player();
    if (showing) {
        player.forceButton(0);
        // The base update is skipped while the panel is open, so the press that closes it cannot
        // also use the terminal again in the same tick.
        const GameControllerInterface* device = gameplayInput().activeDevice();
        if (device && device->wasPressed(kUseButton))
            showing = false;
        wanted = 0;
    } else {
        InteractiveObject::update();
        // showing is read again after the base update, because an interact() during that call
        // opens the panel and the hint must not be wanted over it.
        wanted = !showing && coversPlayer() ? 1 : 0;
    }
    updateHint(world());
}

void LoreObject::interact()
{
    showing = true;
    wanted = 0;
    visibility = 0;
    const World* stage = world();
    // The panel is already open at this point, so an entry without a bit, or a terminal without a
    // world, still shows its text. The range test also keeps the shift below within 0 to 15.
    if (loreIdx < 0 || loreIdx >= kLoreEntries || !stage)
        return;
    int32_t& found = saveGame().levelRecord(stage->stageHash()).foundBits;
    // The bit is merged in, so using the terminal again changes nothing: entry 3 adds 8, which
    // turns a record of 5 into 13 and leaves 13 as it is.
    found = int32_t(uint32_t(found) | (1u << unsigned(loreIdx)));
}

void LoreObject::slidePanel(float dt)
{
    if (showing) {
        // Opening speeds up with distance: at 0 a whole frame moves the panel by -2, at -60 by
        // -22, which would give -82 and is held at -80.
        if (panelSlide > kOpenSlide)
            panelSlide = std::max(kOpenSlide, panelSlide + 2.0f * dt * (panelSlide / 6.0f - 1.0f));
    } else if (panelSlide < 0.0f) {
        // Closing starts fast and slows down: from -80 a whole frame moves the panel by 11 to -69,
        // and close to 0 by little more than 1.
        panelSlide = std::min(0.0f, panelSlide + dt * (1.0f - panelSlide * 0.125f));
    }
}

void LoreObject::drawOverlay(float, int32_t elapsed)
{
    Hinting::drawHint(world(), elapsed, *this, kHintIcon, 0, kUseButton, kNoButton, "", 0);
    // The slide advances by elapsed time in frames, so its speed follows the clock and not the
    // tick count. It must run before the test below, or a closed panel would never leave 0.
    slidePanel(float(elapsed) / kFrameMicros);
    if (panelSlide >= 0.0f)
        return;
    // Opacity follows the slide: -80 gives 255 and -40 gives 127. The colour constants leave their
    // top byte empty for this value.
    const auto a = uint32_t(std::clamp(int(std::trunc(panelSlide * 255.0f / kOpenSlide)), 0, 255));
    const float y = panelSlide + kPanelTop;
    hudServices().drawPanel(kPanelStyle, 112.0f, y - 14.0f, 52, 31, a << 24 | kPanelColour);
    TextStyle text = gTextStyleLeft;
    text.colour = a << 24 | kTextColour;
    TextBounds bounds;
    if (headTag.empty()) {
        textTable().drawByKey(&bounds, kTextX, y, bodyTag.c_str(), &text);
    } else {
        textTable().drawByKey(&bounds, kTextX, y, headTag.c_str(), &text);
        // The rule hangs from the heading's drawn height, so a taller heading pushes the body
        // down. With y at 70 and a heading 20 high, the rule lies at 90 and the body starts at
        // 110.
        const float rule = y + (bounds.bottom - bounds.top);
        drawFilledRectF(kTextX, rule, kRuleWidth, kRuleHeight, text.colour);
        textTable().drawByKey(&bounds, kTextX, rule + kBodyBelowRule, bodyTag.c_str(), &text);
    }
    const IntPoint size = hudServices().measureButtonPrompt(kPromptFlags, kUseButton);
    hudServices().drawButtonPrompt(kUseButton, int(kPromptCentreX) - size.x / 2,
        int(std::trunc(panelSlide + kPromptTop)), 0xff000000u, 0xffffffffu, kPromptFlags, 0);
}

void LoreObject::drawBack(float, int32_t)
{
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    const uint32_t sheet = NameHash("objects").value;
    // The object's own cell is the terminal's foot; the top half is drawn one row above it,
    // outside the one-cell area given to the base class.
    sprites->addTileIndexed(float(col * 32), float((row - 1) * 32), kTopCell, sheet, 0xFFFFFFFFu);
    sprites->addTileIndexed(float(col * 32), float(row * 32), kBottomCell, sheet, 0xFFFFFFFFu);
}

void LoreObject::drawLight(float, int32_t)
{
    gameRenderer().addLight(pointLight(float(col * 32 + 16), float(row * 32 - 10), 10.0f, 128, 384, 128, 360));
}

void LoreObject::drawEditorLabel(float, int32_t)
{
    // The clamp keeps both digits within '0' to '9' even for an odd entry number; 7 is shown as
    // "07".
    const int32_t shown = std::clamp(loreIdx, 0, 99);
    const std::string digits {char('0' + shown / 10), char('0' + shown % 10)};
    TextBounds bounds;
    fontRenderer().drawString(&bounds, float(col * 32 + 18), float(row * 32 + 24), digits, &gTextStyleLeft);
}
