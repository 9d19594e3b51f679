/*
 * Shows the owned relics and lets the player switch some of them on or off. Entering builds the
 * list from the save's flags; each frame then draws the grid, the selected relic and the map
 * completion, moves the selection, and last looks for a button that leaves the screen. The list
 * and the selected index are shared by these steps, and the drawing relies on a list that is not
 * empty and an index inside it. The on/off state is not kept in the list but read from the relic's
 * flag when needed.
 */
#include "ui/menus/LoadoutMenu.h"

#include "core/GameControl.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "input/ControlButton.h"
#include "input/InputManager.h"
#include "objects/RelicDefs.h"
#include "render/BasicCamera.h"
#include "render/FreetypeRenderer.h"
#include "render/GameRenderer.h"
#include "render/SpriteRender.h"
#include "render/TextStyle.h"
#include "render/TextTable.h"
#include "script/NamedFlags.h"
#include "ui/HudDrawing.h"
#include "ui/MenuRegistry.h"
#include "ui/WorldMapViewer.h"
#include "world/WorldMap.h"
#include "world/WorldMapMeta.h"

#include <algorithm>
#include <cstdio>

namespace {

const bool kLoadoutMenuRegistered = registerMenu<LoadoutMenu>(GameMode::Loadout);

constexpr int kScale = 2; // the 640 x 360 view
constexpr uint32_t kPanelStyle = 7;
constexpr uint32_t kLoadoutMenuWhite = 0xFFFFFFFFu;
constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kFigure = 0xFF404040u;
constexpr uint32_t kFigureOutline = 0x80A8A8A8u;

// Reads the gameplay input, not the menu input the pause menu uses. Without an active device
// nothing counts as pressed.
bool pressedLoadoutMenu(int button)
{
    const GameControllerInterface* device = gameplayInput().activeDevice();
    return device && device->wasPressed(button);
}

} // namespace

void LoadoutMenu::enter()
{
    list.clear();
    for (const auto& [hash, name] : relicNames()) {
        const std::string flag = relicFlagName(name);
        // A relic is listed when the save has its flag and the flag's value is above zero; both
        // off (1) and on (2) pass.
        if (!saveGame().hasFlag(flag) || getNamedFlag(nullptr, flag) <= 0)
            continue;
        const RelicDef& def = relicDef(hash);
        list.push_back({"relic name " + name, "relic desc " + name, def.frame, flag, def.toggleable != 0});
    }
    if (list.empty()) {
        gameControl().setMode(GameMode::Play);
        return;
    }
    // The selection survives from the last visit, but the list may have become shorter. This must
    // stay after the test for an empty list, where size() - 1 would wrap round to a huge index.
    selected = std::min<uint32_t>(selected, uint32_t(list.size() - 1));
    if (WorldMapViewer* viewer = Current<WorldMapViewer>::installedOrNull())
        viewer->enter();
}

// Expects a value of zero or more. The remainder is padded to two digits: 7 gives "0.07%" and
// 10000 gives "100.00%".
std::string LoadoutMenu::percentText(int32_t hundredths)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d%%", hundredths / 100, hundredths % 100);
    return text;
}

// The horizontal move comes first and the vertical one starts from its result, so one frame can do
// both; left wins over right and up over down. With 10 relics the rows hold 0 to 6 and 7 to 9.
void LoadoutMenu::navigate(bool left, bool right, bool up, bool down)
{
    const int n = int(list.size());
    if (n == 0)
        return;
    int sel = int(selected);
    const int col = sel % kColumns;
    if (left) {
        // Wraps to the end of the same row, or to the last relic if the row is short: with 10
        // relics, left from 0 gives 6, and left from 7 gives min(13, 9) = 9.
        sel = col != 0 ? sel - 1 : std::min(sel + kColumns - 1, n - 1);
    } else if (right) {
        // The last relic is tested before the last column, since a short row ends earlier: with 10
        // relics, right from 9 gives 10 - 3 = 7, and right from 6 gives 0.
        if (sel == n - 1)
            sel = n - n % kColumns; // the first of a partly filled last row (the limit keeps a full one)
        else if (col == kColumns - 1)
            sel -= kColumns - 1;
        else
            ++sel;
    }
    const int column = sel % kColumns;
    if (up) {
        if (sel / kColumns == 0) {
            const int lastRow = (n - 1) / kColumns;
            const int candidate = lastRow * kColumns + column;
            // Up from the first row goes to the last row, or one row higher where the last is too
            // short. With 17 relics, up from 2 gives 16, but from 5 the candidate is 19, so it
            // lands on 12.
            sel = candidate < n ? candidate : candidate - kColumns;
        } else {
            sel -= kColumns;
        }
    } else if (down) {
        // Where there is no relic below, down goes to the first row of the same column: with 10
        // relics, 9 goes to 2 and 5 stays at 5.
        sel = sel + kColumns < n ? sel + kColumns : column;
    }
    selected = uint32_t(std::min(sel, n - 1));
}

void LoadoutMenu::tick()
{
    // Must come before the drawing, which indexes the list with the selection.
    if (list.empty()) {
        gameControl().setMode(GameMode::Play);
        return;
    }
    GameRenderer& renderer = gameRenderer();
    BasicCamera* camera = renderer.getCamera();
    if (camera) {
        camera->setZoom(BasicCamera::kZoomIn, kScale);
        camera->setCentre(320, 180);
    }
    drawMenuBackdrop(kScale);
    drawGrid();
    drawPanel(kPanelStyle, 40, 242, 50, 1, 0x80808080u);
    drawPanel(kPanelStyle, 40, 264, 64, 6, 0x80808080u);
    // Drawn before navigate, so a toggle acts on the relic that was highlighted when the button
    // was pressed. A move made in the same frame shows in the grid one frame later.
    drawSelected(pressedLoadoutMenu(BTN_FCDOWN));
    drawCompletion();
    drawMenuBorder(kScale);
    navigate(pressedLoadoutMenu(BTN_DPLEFT), pressedLoadoutMenu(BTN_DPRIGHT), pressedLoadoutMenu(BTN_DPUP),
        pressedLoadoutMenu(BTN_DPDOWN));
    drawHelp();
    if (camera)
        camera->apply();
    // One exit at most is taken in a frame, the map first. The story flag is set only if the mode
    // change reports success.
    if (pressedLoadoutMenu(BTN_FCRIGHT)) {
        if (gameControl().setMode(GameMode::WorldMapView))
            saveGame().setFlag("story_seen_map", 1);
    } else if (pressedLoadoutMenu(BTN_SELECT)) {
        gameControl().setMode(GameMode::Play);
    } else if (pressedLoadoutMenu(BTN_START)) {
        gameControl().setMode(GameMode::EscMenu);
    }
}

void LoadoutMenu::drawGrid()
{
    SpriteRender* sprites = currentSpriteRender();
    static const uint32_t relics = NameHash("relics").value;
    for (size_t i = 0; i < list.size(); ++i) {
        // Cells are 60 apart, starting at (40, 48): relic 9 is in column 2 of row 1, at (160,
        // 108).
        const float x = float(40 + 60 * int(i % kColumns)), y = float(48 + 60 * int(i / kColumns));
        drawPanel(kPanelStyle, x, y, 6, 6, i == selected ? 0x80408040u : 0x80A8A8A8u);
        if (!sprites)
            continue;
        // Centred in the 48 x 48 inner area, whatever the frame's own pivot.
        SpriteFrame frame = list[i].image;
        // Changes a local copy, so the frame in the list keeps its own pivot.
        frame.originX = frame.originY = -0.5f;
        sprites->addComplex(x + 24, y + 24, 0, relics, &frame, kLoadoutMenuWhite);
    }
}

void LoadoutMenu::drawSelected(bool use)
{
    const Entry& entry = list[selected];
    if (entry.toggleable && use) {
        const int32_t value = getNamedFlag(nullptr, entry.flagName);
        // A flag with some other value is left as it is.
        if (value == kOff || value == kOn)
            setNamedFlag(nullptr, entry.flagName, value == kOff ? kOn : kOff);
    }
    TextBounds text;
    if (entry.toggleable) {
        // Read again after the toggle, so the switch shows the new state in the same frame.
        const bool on = getNamedFlag(nullptr, entry.flagName) == kOn;
        drawPanel(kPanelStyle, 366, 242, 4, 1, on ? 0x8050FF50u : 0x80306030u);
        drawPanel(kPanelStyle, 408, 242, 4, 1, on ? 0x80603030u : 0x80FF5050u);
        TextStyle lit = gTextStyleLeft;
        lit.align = kAlignCentred;
        lit.colour = kLoadoutMenuWhite;
        TextStyle unlit = lit;
        unlit.colour = kGrey;
        textTable().drawByKey(&text, 382, 250, "menu on", on ? &lit : &unlit);
        textTable().drawByKey(&text, 424, 250, "menu off", on ? &unlit : &lit);
    }
    const TextStyle plain;
    textTable().drawByKey(&text, 40, 250, entry.nameKey.c_str(), &plain);
    textTable().drawByKey(&text, 40, 274, entry.descKey.c_str(), &plain);
}

void LoadoutMenu::drawCompletion()
{
    drawPanel(kPanelStyle, 471, 48, 16, 18, 0x806060A0u);
    TextStyle label;
    label.outlineColour = kFigureOutline;
    label.shadow = 1;
    TextBounds text;
    textTable().drawByKey(&text, 472, 60, "menu currently in", &label);
    const WorldMapViewer* viewer = Current<WorldMapViewer>::installedOrNull();
    // Without a viewer or a current map the name is left out and the figures come from default
    // counters.
    const WorldMap* map = viewer ? viewer->currentMap() : nullptr;
    TextStyle mapName = label;
    mapName.colour = kFigure;
    if (const WorldMapMeta* meta = worldMapMeta(); map && meta)
        textTable().drawByHash(&text, 480, 74, meta->mapTitleKey(map->name()), &mapName);
    const WorldMapCounters counters = map ? map->counters() : WorldMapCounters {};
    TextStyle figure = gTextStyleRight;
    figure.colour = kFigure;
    figure.outlineColour = kFigureOutline;
    figure.shadow = 1;
    const struct
    {
        const char* key;
        int32_t value;
    } lines[] = {
        {"menu areas", counters.stageCompletion()},
        {"menu gems", counters.gemCompletion()},
        {"menu mysteries", counters.mysteryCompletion()},
        {"menu lore", counters.loreCompletion()},
    };
    float y = 100;
    for (const auto& line : lines) {
        textTable().drawByKey(&text, 472, y, line.key, &label);
        // The figures are built text without a key, so they bypass the text table. Their style
        // aligns right, which keeps the percent signs in line at x = 596.
        fontRenderer().drawString(&text, 596, y, percentText(line.value), &figure);
        y += 20;
    }
}

void LoadoutMenu::drawHelp()
{
    TextStyle style = gTextStyleRight;
    style.colour = kLoadoutMenuWhite;
    int x = 624;
    TextBounds text;
    // Lays a group out from right to left: x is the right edge still free. A label 50 wide moves
    // it from 624 to 574, a prompt 16 wide to 558, and the gap to 546, where the next group ends.
    // The first button of a list therefore stands rightmost, and the directions read up, down,
    // left, right.
    auto group = [&](const char* key, std::initializer_list<int> buttons) {
        textTable().drawByKey(&text, float(x), 338, key, &style);
        x -= int(text.right - text.left);
        for (const int button : buttons) {
            x -= measureButtonPrompt(0, button).x;
            drawButtonPrompt(button, x, 329, 0xFF000000u, kLoadoutMenuWhite, 0, 0);
        }
        x -= 12;
    };
    group("menu inv select", {BTN_DPRIGHT, BTN_DPLEFT, BTN_DPDOWN, BTN_DPUP});
    group("menu inv map", {BTN_FCRIGHT});
    if (list[selected].toggleable)
        group("menu inv toggle", {BTN_FCDOWN});
}
