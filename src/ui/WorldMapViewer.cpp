/*
 * Runs a screen that shows one world map, lets the player scroll, zoom and flip between maps, and
 * draws the legend, map names and help over it. enter picks the map and gathers the visited names;
 * refreshMapNames works out the neighbours and placeView the bounds and centre, which tick then
 * uses frame by frame. Layout is written in 1280 x 720 units and divided by the scale s, 1 zoomed
 * out or 2 zoomed in, because the camera enlarges the view by s. Measured sizes come back in view
 * units, so they are multiplied by s before joining that arithmetic.
 */
#include "ui/WorldMapViewer.h"

#include "characters/Miner.h"
#include "core/GameControl.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "input/ControlButton.h"
#include "input/InputManager.h"
#include "render/BasicCamera.h"
#include "render/FilledRect.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "render/TextStyle.h"
#include "render/TextTable.h"
#include "ui/HudDrawing.h"
#include "world/CurrentWorld.h"
#include "world/World.h"
#include "world/WorldMap.h"
#include "world/WorldMapMeta.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Truncates, so an odd unit is lost at scale 2: 661 / 2 gives 330. The callers pass the 1 or 2
// that tick computes, which is why there is no zero check.
int wholeDivide(int units, int s) { return units / s; }

constexpr int kScreenW = 1280;
constexpr int kScreenH = 720;
constexpr int kKeyboardSlot = 1;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kPromptGlyph = 0xFF000000u;

// One legend entry: the icon's frame on the 512 x 512 "hud" sheet (no icon when w is 0), its y.
struct LegendEntry
{
    int x, y, w, h, iconY;
    const char* key;
};
// Order is drawing order from the right end of the bar: the gem entry lands rightmost. drawLegend
// sizes the space after an entry by the icon of the one that follows, so reordering also moves the
// gaps.
constexpr std::array<LegendEntry, 7> kLegend = {{
    {352, 0, 9, 9, 610, "map leg gem"},
    {362, 0, 12, 9, 610, "map leg door"},
    {374, 0, 10, 10, 610, "map leg mystery"},
    {353, 21, 12, 12, 609, "map leg lore"},
    {0, 0, 0, 0, 610, "map leg undiscover"},
    {371, 21, 12, 12, 609, "map leg fast"},
    {361, 11, 9, 9, 610, "map leg pos"},
}};

const GameControllerInterface* gameplayDevice() { return gameplayInput().activeDevice(); }

// No active device counts as nothing pressed, so callers need no null check of their own; held
// does the same.
bool pressed(int button)
{
    const GameControllerInterface* device = gameplayDevice();
    return device && device->wasPressed(button);
}

bool held(int button)
{
    const GameControllerInterface* device = gameplayDevice();
    return device && device->isDown(button);
}

// A position or size in 1280 x 720 units in the view of scale s: divided by s in whole pixels.
float screenUnits(int units, int s) { return float(wholeDivide(units, s)); }

// The inverse scale cancels the camera's enlargement: at 2 the style gets 0.5, and the text keeps
// its size on screen. The base style's own scale is replaced, not multiplied, and the shared style
// is left as it was because a copy is changed.
TextStyle whiteStyle(const TextStyle& base, int scale)
{
    TextStyle style = base;
    style.colour = kWhite;
    style.scale = 1.0f / float(scale);
    return style;
}

} // namespace

WorldMapViewer::WorldMapViewer()
{
    // Without metadata the map list stays empty and current stays null, a state that enter,
    // refreshMapNames, completion and tick check for.
    const WorldMapMeta* meta = worldMapMeta();
    if (!meta)
        return;
    for (const auto& [key, info] : meta->maps()) {
        auto map = std::make_shared<WorldMap>(info.fileName);
        map->load();
        // switchTo finds a map by hashing a file name taken from visitedMaps, so it relies on
        // these keys being the NameHash of info.fileName.
        maps[key] = std::move(map);
    }
    if (!maps.empty())
        current = maps.begin()->second;
}

WorldMapViewer::~WorldMapViewer() = default;

void WorldMapViewer::enter()
{
    if (maps.empty())
        return;
    const World* shown = currentWorld();
    const char* stage = shown ? shown->levelName() : nullptr;
    // Starting again from the first map keeps a map flipped to on an earlier visit from staying
    // current when there is no stage or no map lists it.
    current = maps.begin()->second;
    const WorldMapMeta* meta = worldMapMeta();
    if (stage && meta) {
        const auto found = maps.find(meta->mapKeyOfLevel(NameHash(stage).value));
        if (found != maps.end())
            current = found->second;
    }
    current->updateProgress();
    if (meta) {
        // Names join the set and stay, also after another slot was loaded in the same run.
        for (const auto& [key, info] : meta->maps())
            for (const std::string& level : info.levels)
                if (saveGame().levelRecord(NameHash(level).value).isVisited())
                    visitedMaps.insert(info.fileName);
    }
    // Comes after the set is filled, since the neighbours are looked up in it.
    refreshMapNames();
}

void WorldMapViewer::refreshMapNames()
{
    if (!current)
        return;
    // Cleared first because empty names are the signal that there is nowhere to flip: with fewer
    // than two visited maps they stay empty and tick ignores the switch buttons.
    nextName.clear();
    previousName.clear();
    nextNameKey = previousNameKey = 0;
    const std::string& name = current->name();
    const WorldMapMeta* meta = worldMapMeta();
    currentNameKey = meta ? meta->mapTitleKey(name) : 0;
    if (visitedMaps.size() >= 2) {
        // Both searches wrap round the sorted set. With a, b and c visited and a current, the next
        // is b and the previous is c; with just a and b, both are b. The current map need not be
        // in the set: for b among a and c, the bounds still give c and a.
        auto after = visitedMaps.upper_bound(name);
        if (after == visitedMaps.end())
            after = visitedMaps.begin();
        auto before = visitedMaps.lower_bound(name);
        if (before == visitedMaps.begin())
            before = visitedMaps.end();
        --before;
        nextName = *after;
        previousName = *before;
        if (meta) {
            nextNameKey = meta->mapTitleKey(nextName);
            previousNameKey = meta->mapTitleKey(previousName);
        }
    }
    // Part of the refresh so that a flip made by switchTo recentres the view just as enter does.
    placeView(currentWorld());
}

// Needs a current map; refreshMapNames has checked that before calling.
void WorldMapViewer::placeView(const World* shown)
{
    const char* stage = shown ? shown->levelName() : nullptr;
    current->updateProgress();
    if (stage) {
        const Miner& player = shown->player();
        current->setViewToStageCell(stage, player.col(), player.row());
        current->setPlayerPin(stage, player.col(), player.row());
    } else {
        current->setViewToStageCell("", 0, 0);
        current->setPlayerPin("", 0, 0);
    }
    bounds = current->bounds();
    const IntPoint origin = current->viewOrigin();
    // The origin is read after the view was set to the player's cell, and 0, 0 is taken to mean
    // that no place was found on this map. The middle is then used, rounded down: bounds from 10
    // to 21 give 10 + 11 / 2 = 15.
    if (origin.x == 0 && origin.y == 0) {
        centre[0] = bounds.x0 + (bounds.x1 - bounds.x0) / 2;
        centre[1] = bounds.y0 + (bounds.y1 - bounds.y0) / 2;
    } else {
        centre[0] = origin.x;
        centre[1] = origin.y;
    }
}

void WorldMapViewer::switchTo(const std::string& mapName)
{
    // A name without a map leaves the current map and view as they are.
    const auto found = maps.find(NameHash(mapName).value);
    if (found == maps.end())
        return;
    current = found->second;
    refreshMapNames();
}

int32_t WorldMapViewer::completion()
{
    // No map at all is no progress, not a division by zero.
    if (maps.empty())
        return 0;
    int64_t sum = 0;
    for (const auto& [key, map] : maps) {
        // Progress is brought up to date for each map here, not just the one on screen, as the
        // counters are read straight after it. The sum is 64 bits wide so that adding maps cannot
        // overflow, and the average drops its fraction: 10000 and 5001 give 7500.
        map->updateProgress();
        sum += map->counters().overallCompletion();
    }
    return int32_t(sum / int64_t(maps.size()));
}

void WorldMapViewer::tick()
{
    // 1. Switching maps: the camera buttons on the keyboard, the shoulder buttons on a pad.
    const bool keyboard = gameplayInput().activeSlot() == kKeyboardSlot;
    const int leftButton = keyboard ? BTN_RSLEFT : BTN_LTRIG1;
    const int rightButton = keyboard ? BTN_RSRIGHT : BTN_RTRIG1;
    // The right button takes the previous name and the left one the next. drawMapNames puts the
    // titles on the same sides, so the two must be changed together.
    if (pressed(rightButton) && !previousName.empty())
        switchTo(previousName);
    else if (pressed(leftButton) && !nextName.empty())
        switchTo(nextName);
    // 2. Scrolling, kept inside the map.
    const int step = zoomedOut ? kScrollStepOut : kScrollStepIn;
    // The step is chosen before the zoom can toggle below, so this frame scrolls at the old zoom's
    // rate. Both rates look alike on screen: 4 map pixels enlarged twice and 8 at scale 1 are each
    // 8 screen pixels.
    if (held(BTN_DPDOWN))
        centre[1] += step;
    else if (held(BTN_DPUP))
        centre[1] -= step;
    if (held(BTN_DPRIGHT))
        centre[0] += step;
    else if (held(BTN_DPLEFT))
        centre[0] -= step;
    // The ends are sorted first because std::clamp is undefined when its low end is above its high
    // end, and the bounds may run either way.
    centre[0] = std::clamp(centre[0], std::min(bounds.x0, bounds.x1), std::max(bounds.x0, bounds.x1));
    centre[1] = std::clamp(centre[1], std::min(bounds.y0, bounds.y1), std::max(bounds.y0, bounds.y1));
    // 3. Zoom.
    if (pressed(BTN_FCDOWN))
        zoomedOut = !zoomedOut;
    // Taken after the toggle, so everything drawn below already uses the new zoom.
    const int s = zoomedOut ? 1 : 2;

    // 4. The map under the view centre, the furniture in screen units.
    GameRenderer& renderer = gameRenderer();
    renderer.setAmbientColour(0.5f, 0.5f, 0.5f);
    BasicCamera* camera = renderer.getCamera();
    if (camera) {
        camera->setZoom(zoomedOut ? BasicCamera::kNoZoom : BasicCamera::kZoomIn, s);
        // This centre puts the view's top left corner at 0, 0, which the screen-unit layout counts
        // from: 640, 360 at scale 1 and 320, 180 at scale 2.
        camera->setCentre(kScreenW / 2 / s, kScreenH / 2 / s);
    }
    drawMenuBackdrop(s);
    if (camera && current) {
        // The map alone is drawn with the camera over the scrolled centre. The camera goes back
        // afterwards, or the border, legend and help would be laid out away from the screen's
        // corner.
        camera->setCentre(centre[0], centre[1]);
        int left = 0, top = 0;
        camera->getTopLeft(left, top);
        current->draw(IntRect(left, top, left + kScreenW / s, top + kScreenH / s));
        camera->setCentre(kScreenW / 2 / s, kScreenH / 2 / s);
    }
    drawMenuBorder(s);
    drawLegend(s);
    if (visitedMaps.size() > 1)
        drawMapNames(s);
    drawHelp(s);
    if (camera)
        camera->apply();

    // 8. Leaving, in this order.
    if (pressed(BTN_FCRIGHT)) {
        gameControl().setMode(GameMode::Play);
    } else if (pressed(BTN_SELECT)) {
        // The flag is set when the mode change is accepted, not merely when the button is pressed.
        if (gameControl().setMode(GameMode::Loadout))
            saveGame().setFlag("story_seen_inventory", 1);
    } else if (pressed(BTN_START)) {
        gameControl().setMode(GameMode::EscMenu);
    }
}

void WorldMapViewer::drawLegend(int s)
{
    drawFilledRect(kLegendLeft / s, 598 / s, (kLegendRight - kLegendLeft) / s, 40 / s, kLegendBar);
    SpriteRender* sprites = currentSpriteRender();
    static const uint32_t hud = NameHash("hud").value;
    TextStyle style = whiteStyle(gTextStyleRight, s);
    // The entries run leftwards from the first icon, each text ending 8 units left of its icon,
    // then a space to the next entry's icon (or to its text when it has none). When the measured
    // run would pass the bar's left end, the spaces shrink towards their least (the next icon with
    // a margin either side), and past that the texts shrink too: every language's legend fits.
    constexpr int kTextGap = 8, kNarrowGap = 16, kWideGap = 56, kMargin = 6;
    constexpr int kFirstX = 1192;
    const auto nextHasIcon = [](size_t i) { return i + 1 < kLegend.size() && kLegend[i + 1].w > 0; };
    float texts = 0.0f, spaces = 0.0f, leastSpaces = 0.0f;
    for (size_t i = 0; i < kLegend.size(); ++i) {
        TextBounds text;
        textTable().measureByKey(&text, 0, 0, kLegend[i].key, &style);
        // Measured with the scaled style, so multiplying by s gives the same width in 1280-wide
        // units at either zoom.
        texts += (text.right - text.left) * float(s);
        if (i + 1 == kLegend.size())
            continue;
        spaces += float(nextHasIcon(i) ? kWideGap : kNarrowGap);
        leastSpaces += float(nextHasIcon(i) ? kLegend[i + 1].w * 2 + 2 * kMargin : kMargin);
    }
    // The room is 1192 - 40 - 6 - 7 * 8 = 1090 units. With this table the full spaces come to 296
    // and the least ones to 176.
    const float room = float(kFirstX - kLegendLeft - kMargin - kTextGap * int(kLegend.size()));
    float spaceShare = 1.0f;
    // Up to 794 units of text keep the full spaces. At 854 the share is (1090 - 854 - 176) / 120 =
    // 0.5, so the gap before the door icon is 46, halfway between 36 and 56. Past 914 the share is
    // 0 and the text shrinks, 1000 units by 0.914. The second condition also keeps the divisor
    // above zero.
    if (texts + spaces > room && spaces > leastSpaces) {
        spaceShare = std::clamp((room - texts - leastSpaces) / (spaces - leastSpaces), 0.0f, 1.0f);
        if (texts + leastSpaces > room && texts > 0.0f)
            style.scale *= std::max(0.0f, room - leastSpaces) / texts;
    }
    const auto gapAfter = [&](size_t i) {
        const float full = float(nextHasIcon(i) ? kWideGap : kNarrowGap);
        const float least = float(nextHasIcon(i) ? kLegend[i + 1].w * 2 + 2 * kMargin : kMargin);
        return int(std::lround(least + (full - least) * spaceShare));
    };
    int x = kFirstX;
    for (size_t i = 0; i < kLegend.size(); ++i) {
        const LegendEntry& entry = kLegend[i];
        // Without a sprite renderer the icons are skipped but the texts keep their places.
        if (entry.w > 0 && sprites) {
            SpriteFrame frame
                = SheetSize(512, 512).makeFrame(float(entry.x), float(entry.y), 0, 0, float(entry.w), float(entry.h));
            frame.width = screenUnits(entry.w * 2, s);
            frame.height = screenUnits(entry.h * 2, s);
            sprites->addComplex(screenUnits(x, s), screenUnits(entry.iconY, s), 0, hud, &frame, kWhite);
        }
        TextBounds text;
        textTable().drawByKey(&text, screenUnits(x - kTextGap, s), screenUnits(626, s), entry.key, &style);
        // The next start follows from where the text really began, so the texts must be drawn in
        // table order.
        x = int(text.left) * s - gapAfter(i);
    }
}

void WorldMapViewer::drawMapNames(int s)
{
    const uint32_t flags = s == 1 ? kHudDouble : 0;
    const TextStyle left = whiteStyle(TextStyle {}, s);
    TextStyle right = left;
    right.align = kAlignRight;
    TextStyle centred = left;
    centred.align = kAlignCentred;
    const bool keyboard = gameplayInput().activeSlot() == kKeyboardSlot;
    const int leftButton = keyboard ? BTN_RSLEFT : BTN_LTRIG1;
    const int rightButton = keyboard ? BTN_RSRIGHT : BTN_RTRIG1;
    TextBounds text;
    const IntPoint leftPrompt
        = drawButtonPrompt(leftButton, (isPadActive() ? 36 : 52) / s, 20 / s, kPromptGlyph, kWhite, flags, 0);
    textTable().drawByHash(&text, screenUnits(40 + leftPrompt.x * s, s), screenUnits(30, s), nextNameKey, &left);
    // Measured before drawing because the prompt is placed by its right end at 1260: a width of 24
    // at scale 2 takes 48 units and starts at 1212. The title then ends at 1240 - 48 = 1192, 20
    // units clear of it.
    const IntPoint rightSize = measureButtonPrompt(flags, rightButton);
    drawButtonPrompt(rightButton, (1260 - rightSize.x * s) / s, 20 / s, kPromptGlyph, kWhite, flags, 0);
    textTable().drawByHash(&text, screenUnits(1240 - rightSize.x * s, s), screenUnits(30, s), previousNameKey, &right);
    textTable().drawByHash(&text, screenUnits(640, s), screenUnits(30, s), currentNameKey, &centred);
}

void WorldMapViewer::drawHelp(int s)
{
    const uint32_t flags = s == 1 ? kHudDouble : 0;
    const TextStyle style = whiteStyle(gTextStyleRight, s);
    int x = 1248;
    // Lays a group out leftwards from x and leaves x at the start of the next, so the first call
    // is rightmost on screen. Within a group the first button listed sits next to the text, hence
    // the scroll buttons read up, down, left, right. A text of 60 units and one button of 24 draw
    // the button at 1248 - 84 = 1164 and leave x at 1140.
    auto group = [&](const char* key, std::initializer_list<int> buttons) {
        TextBounds text;
        textTable().drawByKey(&text, screenUnits(x, s), screenUnits(676, s), key, &style);
        x -= int(text.right - text.left) * s;
        for (const int button : buttons) {
            const IntPoint size = measureButtonPrompt(flags, button);
            x -= size.x * s;
            drawButtonPrompt(button, x / s, 658 / s, kPromptGlyph, kWhite, flags, 0);
        }
        x -= 24;
    };
    group("map leg scroll", {BTN_DPRIGHT, BTN_DPLEFT, BTN_DPDOWN, BTN_DPUP});
    group("map leg zoom", {BTN_FCDOWN});
    group("map leg close", {BTN_FCRIGHT});
    group("map leg inventory", {BTN_SELECT});
}
