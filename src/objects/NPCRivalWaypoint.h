#pragma once
// One stop of the rival miner's route (kind "rival_waypoint"): what the rival does on reaching its
// cell (nothing, a poke or a dig through toward a side, a stomp, or a wait for a flag), and the
// waypoint it goes on to, or another one while a flag is set. Ids and links are set in the level
// editor with the waypoint's widget ("G" links to the waypoint under the cursor, "H" makes the
// flag link). The rival reads the route through this class; the registration sits in the kinds
// folder. Owned by the world's object list (or the editor's); GUI thread only.

#include "objects/GameObject.h"
#include "objects/GameObjectEditorWidget.h"

#include <cstdint>
#include <string>
#include <vector>

class World;

namespace Objects {

class NPCRivalWaypoint : public GameObject
{
public:
    enum Action : int32_t
    {
        ActionNothing = 0,
        ActionDigOnce = 1,
        ActionDigThrough = 2,
        ActionStomp = 3,
        ActionWaitForFlag = 4,
        // No editor choice gives it; a loaded waypoint of this action keeps its flag link.
        ActionKeepsFlagLink = 5,
    };
    static constexpr int32_t kNoWaypoint = -1;
    static constexpr int32_t kFlagLength = 96;
    // The editor label's flag text, at most this many characters with the "!".
    static constexpr int32_t kLabelLength = 32;

    // The waypoint's widget: keys link the edited waypoint to the one under the editor's cursor;
    // it draws every waypoint's links as arrows.
    class Widget final : public GameObjectEditorWidget<NPCRivalWaypoint>
    {
    public:
        static constexpr int kNextKey = 'G';
        static constexpr int kFlagNextKey = 'H';
        static constexpr uint32_t kNextColour = 0xffffffff;
        static constexpr uint32_t kFlagLineColour = 0xffffff20;
        static constexpr uint32_t kFlagArrowColour = 0xffffff00;
        // How far from a cell's centre the link arrows sit.
        static constexpr float kArrowInset = 12.0f;

        // Never consumes the input.
        bool handleInput() override;
        void draw(float alpha) override;
    };

    NPCRivalWaypoint(int32_t col, int32_t row);

    // id, direction, action, flagNext, flag, flagInverted, next.
    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    // A clone starts unlinked, with no id.
    void onCloned() override;
    // A waypoint without an id takes a new one; a loaded one without a next link goes on to the
    // id one higher.
    void afterLoad() override;
    void drawEditorLabel(float alpha, int32_t elapsed) override;
    bool createEditorWidget(std::shared_ptr<BaseGameObjectEditorWidget>& out) override;

    // A flag and a flag link are both given.
    bool hasFlagBranch() const { return flagNext >= 0 && !flag.empty(); }
    // The flag is set (above 0), or, when inverted, clear; never with no flag name.
    bool flagTestPasses(World* world) const;
    // Where the route goes after this waypoint: the flag link when the flag test passes, else the
    // next link; kNoWaypoint for a link back to itself or none.
    int32_t advanceTarget(World* world) const;
    // The text the editor label shows: the flag, "!" before it when inverted, at most
    // kLabelLength characters in all; empty without a flag.
    std::string labelText() const;

    // One more than the largest id among the waypoints of the level editor that holds this one; 0
    // without any, and for a waypoint no editor holds.
    int32_t newWaypointId() const;

    int32_t id = kNoWaypoint;
    int32_t action = ActionNothing;
    int32_t direction = 0; // a TileDir code; 0 the rival's own cell
    std::string flag;
    bool flagInverted = false;
    int32_t next = kNoWaypoint;
    int32_t flagNext = kNoWaypoint;
};

} // namespace Objects
