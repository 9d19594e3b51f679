#pragma once
// The play field of one stage: the frame and the logic tick with their passes, the clock, stage
// loading, the scripted sequences and the stage-local flags. The rest lives in parts it owns and
// hands out: its objects (`objects()`), miners (`miners()`), camera (`camera()`), the stage's HUD
// state (`hud()`) and checkpoint bookkeeping (`checkpoints()`). Owned by the game controller (a
// fresh one for every stage change; the title screen is one too); GUI thread only, no locks.
// Loading (WorldLoading.cpp) reads a level file into the world. The frame (WorldTick.cpp) runs the
// logic tick when the clock makes one due, then the camera and the drawing passes every frame
// (WorldDraw.cpp).

#include "core/ByteIO.h"
#include "core/IntPoint.h"
#include "core/IntRect.h"
#include "core/Stopwatch.h"
#include "effects/EmitterManager.h"
#include "objects/GameObject.h"
#include "objects/ObjectRecord.h"
#include "world/BaseWorld.h"
#include "world/CheckpointState.h"
#include "world/StageHud.h"
#include "world/WorldCamera.h"
#include "world/WorldMiners.h"
#include "world/WorldObjects.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

class Miner;
class ScriptedSequence;
class ScriptMarkerIndex;

class World : public BaseWorld
{
public:
    // A frame lasts longer than this (at most 60 frames a second).
    static constexpr uint32_t kMinFrameMicros = 16'666;
    // Most microseconds one frame adds to the accumulator.
    static constexpr uint32_t kMaxFrameCredit = 55'555;
    // One logic tick: six a second.
    static constexpr uint64_t kTickMicros = 166'660;
    // Divisor of the draw fraction (slightly above the tick, so the fraction stays below 1).
    static constexpr float kFractionDivisor = 166'666.0f;
    // Unit of the input managers' frame index.
    static constexpr uint64_t kInputFrameMicros = 16'666;
    // A world starts with this music index (no music of its own yet).
    static constexpr int32_t kNoMusic = 255;

    // Stage modes (kept under these names for the callers that predate StageMode).
    static constexpr int32_t kStageStory = StageStory;
    static constexpr int32_t kStageTimeAttack = StageTimeAttack;

    // A world holds one player at cell (0, 0), empty lists and the HUD at its defaults.
    World();
    // Ends the stage's replay recording and gives a replayed input back to its slot first.
    ~World() override;

    // Sets the play view's zoom: the 1280 x 720 screen at one half.
    void enter() override;

    static constexpr int32_t kCellPixels = WorldCamera::kCellPixels;
    // Played when a replay names neither the stage it was recorded on nor, in its save, a resume stage.
    static constexpr const char* kDefaultReplayStage = "op01";
    // The story flag that makes a stage's own music replace the running one even when the stage
    // would keep it.
    static constexpr const char* kIgnoreKeepMusicFlag = "$mus_ignore_keep";
    // A night stage without a background set lights the player with this grey.
    static constexpr uint16_t kNightPlayerLight = 180;

    // Loads a stage by its plain stage name (doors, scripts, save games, the title): through the
    // archive store, else the stage the player came from with the arrival at the entry that leads
    // to the missing stage. `entryName` (the arrival point the door or script chose) and
    // `fromStage` may be null (an empty name counts as none). A name with a folder part or an extension is refused
    // (warned) like a missing stage. Called once on a fresh world.
    virtual void loadLevel(const char* entryName, const char* stage, const char* fromStage);
    // Loads the level file at a path (developer entry points and the replay browser only): a
    // "gzip" extension is inflated first; a path that names no file loads the fallback puzzle
    // stage "levels/this_is_a_puzzle.dat" instead.
    virtual void loadLevelFile(const char* entryName, const char* path, const char* fromStage);
    // Loads a level that is already in memory (the editor's play-test, tools, fuzzing) as the stage
    // `name` names; a damaged level leaves the world empty. The shared form lends the bytes to the
    // stage's recording as they are; the other copies them once for it.
    void loadLevelFromMemory(const Bytes& level, const std::string& name, const char* entryName, const char* fromStage);
    void loadLevelFromMemory(
        std::shared_ptr<const Bytes> level, const std::string& name, const char* entryName, const char* fromStage);
    // The arrival point for a player coming from `name`, with `suffix` the entry name (may be
    // null): an entry portal named "name?suffix", a door targeting it, a fast-travel door
    // targeting it, then the same three for `name` alone; "fast_travel" takes the first
    // fast-travel door. False for a null name or when nothing matches.
    bool findEntryPoint(const char* name, std::shared_ptr<Objects::GameObject>& out, const char* suffix) const;

    // The map, inventory and pause buttons, at the end of every tick, tested in that order.
    virtual void handleMenuButtons();

    // Tiles think this many columns and rows around the camera and the miners.
    static constexpr int32_t kTileWindowColumns = 24;
    static constexpr int32_t kTileWindowRows = 16;
    // The play view in pixels (the 1280 x 720 screen at zoom 1/2); the HUD is laid out in it.
    static constexpr int32_t kViewWidth = WorldCamera::kViewWidth;
    static constexpr int32_t kViewHeight = WorldCamera::kViewHeight;
    // The player's light: its height above the stage, and the offset from its drawn corner.
    static constexpr float kPlayerLightHeight = 40.0f;
    static constexpr float kPlayerLightOffset = 16.0f;

    // One frame: the object index brought up to date, the logic tick when one is due (checkpoint restore,
    // tiles, miners, objects, camera target, sequences, colliders, clamp), then camera smoothing,
    // the shake and the drawing passes, and the menu buttons. A world without a player ends the
    // program.
    void tick() override;
    // The frame without the menu buttons, and never a subclass's own frame work: what loading's
    // priming tick runs. A load happens inside a frame (inside `enter` for the title), where no
    // input may switch modes and no task's own first frame may happen yet.
    void runFrame();
    // The logic tick alone (the part of tick() that runs when one is due).
    void logicTick();
    // Moves the tiles' active region to the box around the camera target, the previous target and
    // every miner, widened by the tile window and pulled inside the map; then the moves of the last
    // tick arrive and the region's tiles think.
    void updateActiveTileWindow();

    // The camera: its target cell, the pixel centre that follows it, the shake, the free camera
    // and this frame's view.
    WorldCamera& camera() { return view; }
    const WorldCamera& camera() const { return view; }
    // All drawing passes of one frame for the view centre, in their fixed order.
    void drawPasses(float alpha);
    // The HUD's goal icon in arcade mode.
    static constexpr int32_t kHudGoalIcon = 11;
    static constexpr uint32_t kHudGoalIconColour = 0xFFD04040u;
    // The cell under the mouse in this frame's view.
    IntPoint cellUnderMouse() const;

    // Checkpoints. A save keeps the snapshot (tile map, objects through their blobs, the player's
    // cell, stage-local flags, the stage's collected word, ambient lighting) and answers the new
    // save count; 0, with nothing kept, while checkpoints are off. A restore (the logic tick after
    // a request, or a developer key) rebuilds the stage from it: loops stopped, sequences that end
    // on reset dropped, miners beyond the player dropped, the player at the saved cell, tiles,
    // objects, camera, flags and lighting back, shake and emitters cleared, then the return hooks
    // of `checkpoints()`. Nothing happens without a snapshot or while checkpoints are off.
    int32_t saveCheckpoint();
    void restoreCheckpoint();
    // Checkpoints off (or on again): nothing kept, the count 0, the snapshot emptied.
    void disableCheckpoints() { checkpointPart.restart(false); }
    void enableCheckpoints() { checkpointPart.restart(true); }
    int32_t checkpointCount() const { return checkpointPart.savedCount(); }

    // One clock step, once per frame before the tick: waits until more than kMinFrameMicros have
    // passed since the previous step (sleeping until shortly before, then polling), credits at
    // most kMaxFrameCredit to the accumulator and makes one logic tick due when it exceeds
    // kTickMicros.
    void advanceClock();

    bool isTickDue() const { return tickDue; }
    // The next tick() runs as a frame of `micros` microseconds, with a logic tick when `due`,
    // whatever the clock says (loading's priming tick; tests).
    void forceFrame(bool due, uint64_t micros)
    {
        tickDue = due;
        frameTime = micros;
    }
    int32_t tickCount() const { return ticks; }
    // Puts the tick counter at a value, for a driver that runs logic ticks without the clock.
    void setTickCount(int32_t count) { ticks = count; }
    uint64_t tickAccumulator() const { return accumulator; }
    // Microseconds credited to this frame.
    uint64_t frameMicros() const { return frameTime; }
    // accumulator / kFractionDivisor: how far the frame is between the last tick and the next.
    float drawFraction() const { return float(accumulator) / kFractionDivisor; }
    // The input managers' frame index: tick count plus the whole 16,666 us periods accumulated.
    int32_t inputFrameIndex() const { return ticks + int32_t(accumulator / kInputFrameMicros); }

    // The stage banner: the letterbox bars with the stage's name text and the title of the music
    // playing, pushed while music is audible; a stage without a name text (or a world not loaded
    // from a stage) takes a showing banner down instead. Shown at load and by scripts.
    void showStageBanner();
    // The loaded stage's base name, null when the world has none.
    const char* levelName() const { return stageName.empty() ? nullptr : stageName.c_str(); }
    // The level carried an appended replay.
    bool isPlayingBack() const { return replayPlayback; }

    // In story mode the HUD shows the save's gem total; other modes keep their counters.
    void refreshGemCounter();

    void setStageMode(int32_t mode) { stage.stageMode = mode; }
    // In time attack: stops the timer, keeps it as the stage record's best time when it is smaller
    // (compared unsigned, so -1 means no time yet) and returns it; other modes return 0.
    uint32_t finishTimeAttack();
    // A return to the last checkpoint, the one way every death and the player's recall ask for it:
    // a blink on fade layer 3, the restore request for the next tick, and the tick count 0.
    void requestCheckpointRestore();

    // The miners: the player (element 0, always there) and the rival, with their queries.
    WorldMiners& miners() { return minerPart; }
    const WorldMiners& miners() const { return minerPart; }
    // The player, the one miner every world has (miners().player()).
    Miner& player() const { return minerPart.player(); }
    // Flags with bit 2 ask about miners: true when one occupies the cell (or a queued step's cell).
    bool isMinerOccupied(int col, int row, int flags, int unused) override;
    // A play world is its objects' play world.
    World* playWorld() final { return this; }
    const World* playWorld() const final { return this; }
    // The stage's live particle emitters: every effect spawner of the stage's tiles, objects,
    // miners and sequences adds to these, and only this world's frame advances and draws them.
    EmitterManager& emitters() { return emitterPart; }
    const EmitterManager& emitters() const { return emitterPart; }

    // The stage's script markers by name, rebuilt on the first lookup after the object list changed.
    const ScriptMarkerIndex& scriptMarkers() const;

    // Sequences; each gets the world's address as it joins.
    // The compiled sequence of that name, when there is one, joins the running sequences.
    void startScriptedSequence(const char* name);
    void addSequence(std::shared_ptr<ScriptedSequence> sequence);
    void addLoadSequence(std::shared_ptr<ScriptedSequence> sequence);
    // A stage load updates each load sequence until it finishes, but at most this many times (more
    // than seven hours of play): one that never finishes is dropped with a warning, and the stage
    // loads.
    static constexpr uint32_t kMaxLoadSequenceUpdates = 150'000;
    const std::vector<std::shared_ptr<ScriptedSequence>>& runningSequences() const { return sequences; }
    const std::vector<std::shared_ptr<ScriptedSequence>>& loadingSequences() const { return loadSequences; }
    // One step of the running sequences: finished ones are released, the others updated. A
    // sequence added meanwhile joins the list at once and is first stepped at the next tick.
    void stepSequences();

    // Stage-local flags by NameHash; a missing flag is created with 0. They vanish with the world.
    int32_t localFlag(uint32_t hash) { return flags[hash]; }
    void setLocalFlag(uint32_t hash, int32_t value) { flags[hash] = value; }
    int32_t incrementLocalFlag(uint32_t hash);
    int32_t decrementLocalFlag(uint32_t hash);
    const std::map<uint32_t, int32_t>& localFlags() const { return flags; }

    // What the HUD shows of the stage: counters, the time-attack timer, the labels shown.
    StageHud& hud() { return hudState; }
    const StageHud& hud() const { return hudState; }
    // The HUD view's area of the badges and counters while this frame's HUD pass draws them (the
    // HUD shown in the stage and on the screen); no area otherwise.
    IntRect hudBadgeArea() const;
    // The NameHash of the loaded stage's name: the key of its save-game record.
    uint32_t stageHash() const { return stageKey; }

    // Whether checkpoints are on and kept, the counts, a restore asked for.
    CheckpointState& checkpoints() { return checkpointPart; }
    const CheckpointState& checkpoints() const { return checkpointPart; }

protected:
    std::string stageName;
    bool replayPlayback = false;
    // The queued tile edits of developer clicks.
    std::vector<std::pair<IntPoint, uint16_t>> debugTilePaints;

private:
    // Step one of every load: counters to 0, loops stopped, the stage-change fade released.
    void startLoad();
    // Reads a level's bytes into the world and settles the stage. `opened` names the level (path or
    // name) for warnings, the replay browser and the recording; the player arrives from `arrival`
    // at `entryName`. False, before any object is made, when the header or the tile map is refused.
    // The recording shares `level` rather than copying it.
    bool loadLevelBytes(const std::shared_ptr<const Bytes>& level, const std::string& opened, const char* entryName,
        const char* arrival);
    void loadObjects(
        const std::vector<ObjectRecordView>& records, std::vector<std::shared_ptr<Objects::GameObject>>& keptAside);
    // Installs the replay after the objects; false, with a warning, when it is refused.
    bool startReplay(std::span<const uint8_t> tail, const std::string& opened);
    // Stage mode and HUD, the player, the objects, the camera, the stage record, the load
    // sequences, music, banner, the priming tick and the first checkpoint.
    void settleLoadedStage(std::vector<std::shared_ptr<Objects::GameObject>>& keptAside);
    // Runs the load list to its end, each sequence until it finishes (or is dropped at the bound).
    void runLoadSequences();
    void playStageMusic();
    // Nothing could be loaded: an empty map with the player at (0, 0), and the game runs on.
    void leaveEmpty(const std::string& what);
    // Developer keys of the frame: the free camera's toggle and movement, tile paint clicks.
    void developerFrameKeys();
    void developerTickKeys();
    void drawHud();
    void drawReplayLabel();
    void drawCursorCell();
    // The stage-wide passes drawn by the base world and the tile map: the background at the view
    // centre, the water strips over the draw rectangle's columns with the tick count and the draw
    // fraction, and the two tile layers in the window around the renderer's camera.
    enum class StagePass
    {
        Background,
        WaterBack,
        BackTiles,
        FrontTiles,
        WaterFront,
    };
    void drawStagePass(StagePass pass, float alpha);

    bool tickDue = false;
    int32_t ticks = 0;
    uint64_t accumulator = 0;
    uint64_t frameTime = 0;
    Stopwatch clock;
    WorldCamera view {tileMap};
    StageHud hudState;
    WorldMiners minerPart {*this};
    EmitterManager emitterPart;
    CheckpointState checkpointPart;
    uint32_t stageKey = 0;
    std::map<uint32_t, int32_t> flags;
    mutable std::unique_ptr<ScriptMarkerIndex> markers;
    mutable uint64_t markersRevision = 0;
    std::vector<std::shared_ptr<ScriptedSequence>> sequences;
    std::vector<std::shared_ptr<ScriptedSequence>> loadSequences;
    // The list a step walks while `sequences` refills; kept so a tick allocates nothing.
    std::vector<std::shared_ptr<ScriptedSequence>> steppedSequences;
};
