#pragma once
// What the objects' editor widgets need of the level editor, a layer above: saving the map being
// edited and opening another, an undo step before an edit, and the rival waypoints among its
// objects. An object reaches the editor whose map holds it through its host (`editorOf`); an
// object no editor holds reaches a stand-in that does nothing. GUI thread only.

#include "objects/GameObjectEditorWidget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Objects {
class NPCRivalWaypoint;
}

class EditorMapFiles
{
public:
    virtual ~EditorMapFiles() = default;
    // Writes the edited map to the path it was opened from.
    virtual void saveCurrentMap() { }
    // Opens a level file in the editor.
    virtual void openMap(const std::string& path) { (void)path; }
    // Records an undo step of the edited map before a widget changes an object.
    virtual void pushUndoState() { }
    // The rival waypoints of the edited map, in its object order, and those whose cell is the
    // editor's cursor cell.
    virtual std::vector<std::shared_ptr<Objects::NPCRivalWaypoint>> rivalWaypoints() { return {}; }
    virtual std::vector<std::shared_ptr<Objects::NPCRivalWaypoint>> rivalWaypointsAt() { return {}; }
    // The largest id among the rival waypoints (-1 when there is none): a new waypoint takes the
    // next one. The editor answers it without walking its objects while it files a level's.
    virtual int32_t largestRivalWaypointId();
};

class WorldMember;

// The editor whose map holds the member (its host's), or the stand-in for a member of a play
// world or of no stage.
EditorMapFiles& editorOf(const WorldMember& member);

namespace Objects {

// The editor widgets of doors, exits and entries: with the key "G" the editor that holds `object`
// saves its map and opens the level the target names ("./levels/<stage>.dat"). True when it did; a
// target whose stage is not a plain name opens nothing (warned) and answers true, as the key was
// taken.
bool openTargetLevelOnKey(const WorldMember& object, const std::string& target);

// The widget of an object with a `target`: "G" opens the level it names; it draws nothing.
template <typename T> class TargetLevelWidget final : public GameObjectEditorWidget<T>
{
public:
    bool handleInput() override
    {
        return this->object() && openTargetLevelOnKey(*this->object(), this->object()->target);
    }
    void draw(float alpha) override { (void)alpha; }
};

// Makes a widget bound to the object for its createEditorWidget; false (out untouched) for an
// object no shared pointer holds.
template <typename T> bool makeTargetLevelWidget(T& object, std::shared_ptr<BaseGameObjectEditorWidget>& out)
{
    return makeBoundWidget<TargetLevelWidget<T>>(object, out);
}

} // namespace Objects
