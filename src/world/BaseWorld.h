#pragma once
// The tile-world base shared by the play world and the level editor's task, and the host of a
// stage's objects for both: the stage settings a level file carries, the tile map, the objects
// with their index, the light zones queued for the frame and the cell-occupancy questions. A game
// task; owned by the game controller (play world, title) or the editor. GUI thread only.

#include "core/GameTask.h"
#include "tiles/TileMap.h"
#include "world/ObjectHost.h"
#include "world/StageSettings.h"
#include "world/WorldObjects.h"
#include "world/WorldTileLink.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// One ambient light zone for this frame: a cell, a colour (0..255 each) and a radius in pixels.
struct LightZone
{
    int32_t col = 0;
    int32_t row = 0;
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    int32_t radius = 0;
};

// The background set a stage's `background` number names ("Forest" becomes "NightForest" at
// night); null for 4 (no background) and for every number outside the table.
const char* backgroundSetName(int32_t index, bool night);

class BaseWorld : public GameTask, public ObjectHost
{
public:
    static constexpr int32_t kDefaultBackground = StageSettings::kDefaultBackground;
    static constexpr int32_t kNoWater = StageSettings::kNoWater;

    // Empty tile map, objects and light zones, the default settings, and `night` from the story
    // flag "timeofday". The tile map reaches this world through its link.
    BaseWorld();
    ~BaseWorld() override = default;
    // The tile map holds the world's address.
    BaseWorld(const BaseWorld&) = delete;
    BaseWorld& operator=(const BaseWorld&) = delete;

    // The tile's occupied reaction for (flags, direction), or whether a tile arrives in the cell
    // this tick; false outside the map.
    virtual bool isTileOccupied(int col, int row, int flags, int direction);
    // A miner occupies the cell (flags bit 2); the base has no miners.
    virtual bool isMinerOccupied(int col, int row, int flags, int unused);
    // The objects filed over the cell, in list order: true at the first that blocks it.
    virtual bool isObjectOccupied(int col, int row, int flags, int unused);

    // With `checkPushed`, a cell inside the map whose current or previous activity is marked pushed
    // is occupied whatever else stands there. Otherwise the tile, miner and object questions are
    // asked in that order, true at the first that answers true.
    bool isCellOccupied(int col, int row, int flags, int direction, bool checkPushed) final;

    // The objects: the list, the pending objects, the index, spawning and the queries.
    WorldObjects& objects() final { return objectPart; }
    const WorldObjects& objects() const final { return objectPart; }
    // The base is not played (the editor's map); a play world answers itself.
    World* playWorld() override { return nullptr; }
    const World* playWorld() const override { return nullptr; }

    // The background set and the back-layer tint every loaded level uses.
    void setBackground(int32_t index);
    // The background setter's vertical offset (the horizontal one returns to 0).
    void setBackgroundOffset(int32_t y);
    void addLightZone(int32_t col, int32_t row, int32_t red, int32_t green, int32_t blue, int32_t radius) final;
    const std::vector<LightZone>& queuedLightZones() const { return lightZones; }
    // Drops the zones queued for this frame (the lighting pass consumed them).
    void clearLightZones() { lightZones.clear(); }

    // The stage-wide passes of every frame; (x, y) is the camera centre in pixels, the columns and
    // top row those of the frame's draw rectangle, tick the logic tick count and alpha the draw
    // fraction between ticks. Each only submits to the renderer (nothing without one).
    // Ambient colour and light multiplier from the level, night and the queued light zones (a zone
    // with no radius is ignored); empties the zone queue.
    void applyLighting(int32_t x, int32_t y);
    // The background set's layers, placed in the 640 x 360 view; the renderer's camera is restored.
    void drawBackground(int32_t x, int32_t y);
    // The two animated surface strips behind the tiles.
    void drawWaterBack(uint32_t tick, float alpha, int32_t leftCol, int32_t topRow, int32_t rightCol);
    // The translucent water body and the surface strip over the objects.
    void drawWaterFront(uint32_t tick, float alpha, int32_t leftCol, int32_t topRow, int32_t rightCol);

    // The stage settings: the level loader fills them, the world reads them, and the editor's stage
    // dialog and undo history replace them whole. The background and the ambient light change in
    // play only through the operations above and below.
    const StageSettings& stageSettings() const final { return stage; }
    void setStageSettings(const StageSettings& settings) final { stage = settings; }
    // The music the stage counts as its own (a script's stop or preempt, the crash's silence).
    void setMusic(int32_t index) { stage.music = index; }
    // A script's ambience: the ambient colour (0..255 each) and the light multiplier.
    void setAmbientLight(const std::array<uint16_t, 3>& colour, uint16_t multiplier);
    // The story flag "timeofday" was set when the world was made.
    bool isNight() const { return night != 0; }
    TileMap& tiles() final { return tileMap; }
    const TileMap& tiles() const final { return tileMap; }

protected:
    // A play world's constructor gives the link its miners.
    void linkTilesToPlayWorld(World& play);

    // The play world's own load rules write single settings (the resolved stage mode, the start
    // cell, the kept music, the night light).
    StageSettings stage;
    TileMap tileMap;
    WorldObjects objectPart {*this, tileMap};
    std::vector<LightZone> lightZones;

private:
    uint8_t night = 0;
    std::unique_ptr<WorldTileLink> tileLink;
};
