#pragma once
// The owner of a stage's objects, for play and for editing alike: it holds the objects with their
// index, the tile map and the stage settings. The play world (`World`) and the level editor's map
// (`MapEditor`) are hosts; both derive it through `BaseWorld`. An object is made for a host (the
// kind's factory is handed it) and knows it from then on (`WorldMember::host()`); what only play
// has (miners, camera, sequences, effects, stage-local flags) it reaches through `playWorld()`,
// which the editor answers with null; what only editing has (the map's file, its undo steps, the
// rival waypoints under the cursor) through `mapEditor()`, which a play world answers with null.
// GUI thread only.

#include <cstdint>

class EditorMapFiles;
struct StageSettings;
class TileMap;
class World;
class WorldObjects;

class ObjectHost
{
public:
    // The objects in their fixed order, the objects waiting to join, their index and the queries.
    virtual WorldObjects& objects() = 0;
    virtual const WorldObjects& objects() const = 0;
    // The stage's tile layers.
    virtual TileMap& tiles() = 0;
    virtual const TileMap& tiles() const = 0;
    // The stage's settings as a value (the level's header); the stage dialog and undo replace it
    // whole.
    virtual const StageSettings& stageSettings() const = 0;
    virtual void setStageSettings(const StageSettings& settings) = 0;
    // Whether the cell blocks a mover under the occupancy flags: the tiles, then (in play) the
    // miners and the objects.
    virtual bool isCellOccupied(int col, int row, int flags, int direction, bool checkPushed) = 0;
    // An ambient light zone for this frame's lighting pass (a colour of 0..255 each, a radius in
    // pixels): what an ambient zone object adds wherever its stage is drawn.
    virtual void addLightZone(int32_t col, int32_t row, int32_t red, int32_t green, int32_t blue, int32_t radius) = 0;
    // The play world this host is, or null for a host that is not played (the editor's map).
    virtual World* playWorld() = 0;
    virtual const World* playWorld() const = 0;
    // The level editor this host is the map of, or null for a host that is not edited (a play
    // world): an object's editor widget works on the editor that holds the object, whichever other
    // editor is alive.
    virtual EditorMapFiles* mapEditor() { return nullptr; }

protected:
    ObjectHost() = default;
    ~ObjectHost() = default;
    ObjectHost(const ObjectHost&) = delete;
    ObjectHost& operator=(const ObjectHost&) = delete;
};
