/*
 * Links waypoints into a route by id, with a second link taken when a named flag passes its test.
 * afterLoad fills in missing ids and links, advanceTarget picks the link to follow, and the widget
 * sets either link by key and draws both as arrows. Links are plain ids, not pointers, so one may
 * name a waypoint that doesn't exist; the drawing looks an id up before using it.
 */
#include "objects/NPCRivalWaypoint.h"

#include "core/NameHash.h"
#include "input/RawInputState.h"
#include "objects/EditorMapFiles.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/FreetypeRenderer.h"
#include "render/GameRenderer.h"
#include "render/LineRender.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "render/TextStyle.h"
#include "script/NamedFlags.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace Objects {

namespace {

const ObjectKindRegistration kNPCRivalWaypointRegistered("rival_waypoint", objectFactory<NPCRivalWaypoint>());

const uint32_t kObjectsSheet = NameHash("objects").value;
constexpr SheetSize kObjectsAtlas {1024.0f, 1024.0f};
constexpr float kCell = 32.0f;
constexpr float kHalfCell = 16.0f;
constexpr float kLabelScale = 0.25f;
constexpr float kLabelY = 28.0f;

// The editor's icons: one per action, the flag branch's, and the two ends of a link arrow.
const SpriteFrame kActionIcons[] = {
    kObjectsAtlas.makeFrame(928, 992, 8, 8, 16, 16),
    kObjectsAtlas.makeFrame(944, 992, 8, 8, 16, 16),
    kObjectsAtlas.makeFrame(944, 1008, 8, 8, 16, 16),
    kObjectsAtlas.makeFrame(928, 1008, 8, 8, 16, 16),
    kObjectsAtlas.makeFrame(912, 1008, 8, 8, 16, 16),
    // The action that keeps its flag link draws as "Nothing".
    kObjectsAtlas.makeFrame(928, 992, 8, 8, 16, 16),
};
const SpriteFrame kFlagBranchIcon = kObjectsAtlas.makeFrame(912, 992, 8, 0, 16, 16);
const SpriteFrame kArrowTargetEnd = kObjectsAtlas.makeScaledFrame(896, 992, 8, 8, 16, 16, 0.5f);
const SpriteFrame kArrowSourceEnd = kObjectsAtlas.makeScaledFrame(896, 1008, 8, 8, 16, 16, 0.5f);

float centreOf(int32_t cell) { return float(cell) * kCell + kHalfCell; }

// A line from `from`'s cell centre to `to`'s with an arrow at each end pointing along it.
void drawLink(const NPCRivalWaypoint& from, const NPCRivalWaypoint& to, uint32_t lineColour, uint32_t arrowColour)
{
    const float fromX = centreOf(from.col), fromY = centreOf(from.row);
    const float toX = centreOf(to.col), toY = centreOf(to.row);
    if (LineRender* lines = gameRenderer().getLineRender())
        lines->drawLine(fromX, fromY, toX, toY, lineColour);
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    // The vector runs from the target back to the source. A source at column 5 and a target at
    // column 2 of the same row give dx = 3 and ux = 1, so the target's arrow sits kArrowInset to
    // the right of its centre and the source's arrow as far to the left of its own.
    const float dx = float(from.col - to.col);
    const float dy = float(from.row - to.row);
    // dx goes first, so the angle is measured from the vertical: 0 for a target straight above its
    // source.
    const float rotation = std::atan2(dx, dy);
    const float length = std::sqrt(dx * dx + dy * dy);
    // A link to a waypoint on the same cell has no direction: both arrows sit on the centre.
    const float ux = length > 0 ? dx / length : 0.0f;
    const float uy = length > 0 ? dy / length : 0.0f;
    const float inset = NPCRivalWaypoint::Widget::kArrowInset;
    sprites->addComplex(toX + inset * ux, toY + inset * uy, rotation, kObjectsSheet, &kArrowTargetEnd, arrowColour);
    sprites->addComplex(fromX - inset * ux, fromY - inset * uy, rotation, kObjectsSheet, &kArrowSourceEnd, arrowColour);
}

} // namespace

NPCRivalWaypoint::NPCRivalWaypoint(int32_t col, int32_t row)
    : GameObject(col, row)
{
}

SerialFieldList NPCRivalWaypoint::fields()
{
    return {makeInt32Field(id), makeInt32Field(direction), makeInt32Field(action), makeInt32Field(flagNext),
        makeStringField(flag), makeBoolField(flagInverted), makeInt32Field(next)};
}

std::vector<PropertyDescriptor> NPCRivalWaypoint::editorProperties()
{
    // ActionKeepsFlagLink is not offered here, though afterLoad and drawEditorLabel both handle
    // it.
    return {
        choiceProperty("Action", &action, 0,
            {{"Nothing", ActionNothing}, {"Dig Once (poke)", ActionDigOnce}, {"Dig Though (destroy)", ActionDigThrough},
                {"Stomp", ActionStomp}, {"Wait for a Flag", ActionWaitForFlag}}),
        choiceProperty("Direction", &direction, 0, {{"None", 0}, {"Up", 4}, {"Down", 3}, {"Left", 2}, {"Right", 1}}),
        textProperty("Flag", kFlagLength, &flag, ""),
        numberProperty(PropBool, "Check Flag Inverted", 0, 0, &flagInverted, 0),
    };
}

void NPCRivalWaypoint::onCloned()
{
    // A copy that kept its id would share it with the original, and a lookup by id could find just
    // one of them. The links go too, so the copy doesn't inherit the original's place in the
    // route.
    id = kNoWaypoint;
    next = kNoWaypoint;
    flagNext = kNoWaypoint;
}

void NPCRivalWaypoint::afterLoad()
{
    // A new waypoint links on at once as a stored one would once loaded, so its route is the same
    // before and after the level is saved.
    if (id < 0)
        id = newWaypointId();
    // With id 7 and no stored link, next becomes 8, whether or not a waypoint 8 exists yet. A
    // waypoint with a stored next skips this block and keeps its flagNext too.
    if (next < 0) {
        // The id one higher; a stored id at the top of the range has none.
        next = id < INT32_MAX ? id + 1 : kNoWaypoint;
        if (action != ActionKeepsFlagLink)
            flagNext = kNoWaypoint;
    }
}

bool NPCRivalWaypoint::flagTestPasses(World* world) const
{
    // A missing flag name fails the test even when inverted, so advanceTarget stays on next.
    if (flag.empty())
        return false;
    // A value of 0 or below counts as unset: 0 passes only with flagInverted, 2 only without it.
    return (getNamedFlag(world, flag) > 0) != flagInverted;
}

int32_t NPCRivalWaypoint::advanceTarget(World* world) const
{
    const int32_t target = hasFlagBranch() && flagTestPasses(world) ? flagNext : next;
    // A link to the waypoint itself ends the route just as a negative one does.
    return target == id || target < 0 ? kNoWaypoint : target;
}

std::string NPCRivalWaypoint::labelText() const
{
    if (flag.empty())
        return {};
    std::string text = flagInverted ? "!" + flag : flag;
    // The exclamation mark counts towards kLabelLength, so an inverted flag shows one character
    // less of a long name.
    if (text.size() > size_t(kLabelLength))
        text.resize(size_t(kLabelLength));
    return text;
}

int32_t NPCRivalWaypoint::newWaypointId() const
{
    const int32_t largest = editorOf(*this).largestRivalWaypointId();
    return largest < INT32_MAX ? largest + 1 : INT32_MAX;
}

void NPCRivalWaypoint::drawEditorLabel(float alpha, int32_t elapsed)
{
    (void)alpha, (void)elapsed;
    const float x = float(col) * kCell;
    const float y = float(row) * kCell;
    const std::string text = labelText();
    if (!text.empty()) {
        TextStyle style = gTextStyleLeft;
        style.align = kAlignCentred;
        style.scale = kLabelScale;
        TextBounds bounds;
        fontRenderer().drawString(&bounds, x + kHalfCell, y + kLabelY, text, &style);
    }
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    // The action is a stored number, so it is checked before it indexes the icon table; a value
    // out of range draws no action icon.
    if (action >= 0 && action <= ActionKeepsFlagLink)
        sprites->addComplex(
            x + kHalfCell, y + kHalfCell, 0.0f, kObjectsSheet, &kActionIcons[size_t(action)], 0xffffffff);
    if (hasFlagBranch())
        sprites->addComplex(x + kHalfCell, y, 0.0f, kObjectsSheet, &kFlagBranchIcon, 0xffffffff);
}

bool NPCRivalWaypoint::createEditorWidget(std::shared_ptr<BaseGameObjectEditorWidget>& out)
{
    return makeBoundWidget<Widget>(*this, out);
}

bool NPCRivalWaypoint::Widget::handleInput()
{
    if (!object())
        return false;
    // One call sets one link, and kNextKey wins when both keys go down together.
    const bool linkNext = rawInput().wasKeyPressed(kNextKey);
    if (!linkNext && !rawInput().wasKeyPressed(kFlagNextKey))
        return false;
    const auto under = editorOf(*object()).rivalWaypointsAt();
    // The first waypoint returned becomes the target. It may be this waypoint itself, which
    // advanceTarget then reads as the end of the route.
    if (under.empty() || !under.front())
        return false;
    (linkNext ? object()->next : object()->flagNext) = under.front()->id;
    return false;
}

void NPCRivalWaypoint::Widget::draw(float alpha)
{
    (void)alpha;
    if (!object())
        return;
    // Indexing by id first makes each link a single lookup. If two waypoints share an id, the
    // later one replaces the earlier, whose own links are then not drawn.
    std::map<int32_t, std::shared_ptr<NPCRivalWaypoint>> byId;
    for (const auto& waypoint : editorOf(*object()).rivalWaypoints())
        if (waypoint)
            byId[waypoint->id] = waypoint;
    for (const auto& [id, source] : byId) {
        if (const auto found = byId.find(source->next); found != byId.end())
            drawLink(*source, *found->second, kNextColour, kNextColour);
        if (const auto found = byId.find(source->flagNext); found != byId.end())
            drawLink(*source, *found->second, kFlagLineColour, kFlagArrowColour);
    }
}

} // namespace Objects
