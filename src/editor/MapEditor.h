#pragma once
// The level editor task (developer mode, game mode 5): a stage of its own (tile map, stage
// settings and objects, which are made over this editor as their stage) with the path of its level
// file, the undo and redo history, the region clipboard, the view position and the on-screen
// message; it opens, creates, saves and reverts level files, resizes, crops and mirrors the map,
// and keeps the editor's window layout in "LevelEditor.ini". Owned by the game controller; GUI
// thread only. The editor's view and tools (painting, objects, regions) build on this task.

#include "core/FileUtil.h"
#include "editor/EditorFrame.h"
#include "editor/EditorHistory.h"
#include "objects/EditorMapFiles.h"
#include "render/AnimatedSprite.h"
#include "world/BaseWorld.h"
#include "world/ObjectIndex.h"

#include <wx/weakref.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class EditorTool;
class MapToolWin;
struct LevelLayout;
class wxFileConfig;

// A copied block of cells with its objects: the region clipboard and a region being moved. The
// map's activity grids are sized alike and play no part; the records' cells are relative to the
// clip's top-left cell.
struct TileClip
{
    TileMap tiles;
    std::vector<EditorObjectRecord> objects;
    uint8_t filled = 0; // something has been copied in
};

// The questions the editor's commands ask the designer: a yes-or-no box and the open and save
// file dialogs. The stand-in shows the toolkit's own dialogs over the game window; tests install
// answers of their own. GUI thread only.
class EditorPrompts
{
public:
    virtual ~EditorPrompts() = default;
    // An OK / Cancel box with the exclamation icon; true for OK.
    virtual bool confirm(const std::string& text, const std::string& caption);
    // The path chosen in a file dialog opening an existing file, or empty when cancelled.
    virtual std::string chooseFileToOpen(
        const std::string& title, const std::string& folder, const std::string& filter);
    // The path chosen in a file dialog saving a file (asking before overwriting), or empty.
    virtual std::string chooseFileToSave(
        const std::string& title, const std::string& folder, const std::string& filter);
    // A box with the error icon and an OK button.
    virtual void showError(const std::string& text, const std::string& caption);
    // "Save changes to <file>?" before the map in hand gives way, with Save, Discard and Cancel
    // (Escape and the box's close are Cancel).
    enum class SaveAnswer
    {
        Save,
        Discard,
        Cancel,
    };
    virtual SaveAnswer askToSaveChanges(const std::string& fileName);
};
template <> EditorPrompts& Current<EditorPrompts>::standIn();

class MapEditor : public BaseWorld, public EditorMapFiles
{
public:
    // The map of a new level and where it is saved until the designer names another file.
    static constexpr const char* kNewMapPath = "./levels/tempMap.dat";
    static constexpr int32_t kNewMapWidth = 20;
    static constexpr int32_t kNewMapHeight = 512;
    // No resize or crop makes a map smaller than this.
    static constexpr int32_t kMinWidth = 20;
    static constexpr int32_t kMinHeight = 12;
    // The view centre after a new map or a load: the centre of the 640 x 360 view, one tile down.
    static constexpr int32_t kStartViewX = 320;
    static constexpr int32_t kStartViewY = 192;
    // Frames an on-screen message stays.
    static constexpr int32_t kMessageFrames = 120;
    // Region selection states: none, the rectangle being drawn, selected, taken by the mouse (not
    // yet moved) and floating over the map after a move until a click outside puts it down.
    enum class RegionState : int32_t
    {
        None = 0,
        Sizing = 1,
        Selected = 2,
        Grabbed = 4,
        Floating = 5,
    };
    // The tool window's view filter categories (0 is always empty).
    static constexpr size_t kCategoryCount = 6;

    MapEditor();
    ~MapEditor() override;
    MapEditor(const MapEditor&) = delete;
    MapEditor& operator=(const MapEditor&) = delete;

    // The first entry opens the map given to openOnFirstEnter, else the one edited last
    // ("LastEditMap"), else a new map; every entry sets the editor's 640 x 360 camera, shows the tool
    // window (and restores the windows' places) when it is hidden and names the map in the title.
    void enter() override;
    // Stores the windows' places and the map's path in the layout file.
    void leave() override;
    // One frame in the game window: the mouse and keys become edits, then the map is drawn
    // (MapEditorView.cpp). The game controller has aged the mouse and the keys before it.
    void tick() override;

    // The cell sides under world pixel (worldX, worldY) of cell (col, row) that a crust can go on:
    // kCrustTopSide, kCrustBottomSide, kCrustLeftSide or kCrustRightSide of the front cell, or of
    // the back cell with kCrustBackLayer added; 0 for none. With `anySide` a side whose neighbour is
    // filled counts too; a side on the map's border never does.
    int crustSidesAt(int worldY, int worldX, int col, int row, bool anySide) const;
    static constexpr int kCrustTopSide = 1;
    static constexpr int kCrustLeftSide = 2;
    static constexpr int kCrustBottomSide = 4;
    static constexpr int kCrustRightSide = 8;
    static constexpr int kCrustBackLayer = 16;
    // Shows that page of the tool window and gives the game window the keyboard focus.
    void showToolPage(int page);
    // The tool window's page, layer, brush and palette as they stand (the editor's own record when
    // there is no tool window).
    EditorToolChoices currentToolChoices() const;
    // The choices used while there is no tool window (a task made without windows).
    void setOwnToolChoices(const EditorToolChoices& choices) { ownChoices = choices; }

    // A new map of 20 x 512 empty cells with the new-map stage settings at kNewMapPath. The undo
    // history stays, and the map in hand before it becomes its newest step (with its file and
    // stage settings), so that undo goes back to it.
    void newLevel();
    // Opens a level file. A path with no file changes nothing; a folder, FIFO or device, a file
    // that cannot be read or is not a level (a header, tile map or object chunk cut short or lying
    // about its sizes, bytes after the tile map that are not an object chunk) leaves the map being
    // edited untouched, says why in the log and the message, and answers false. An opened file's
    // map replaces the one in hand as a new map does, the map before it kept as the newest undo
    // step.
    [[nodiscard]] bool loadLevel(const char* path);
    // The same from a level's bytes (`source` names them in the messages); the map keeps its path,
    // but not as a file known to hold it.
    [[nodiscard]] bool loadLevelBytes(std::span<const uint8_t> bytes, const std::string& source);
    // Writes the map as a version 9 level file through an atomic write (a temporary file in the
    // same folder, flushed and renamed). False, with the reason in the log, when it could not be
    // written or `path` is a read-only file; the file at `path` is then as it was.
    [[nodiscard]] bool saveLevel(const char* path);
    [[nodiscard]] bool saveToCurrentPath() { return saveLevel(mapFile->path.c_str()); }
    // The same, after asking the designer whether to overwrite the map's file when it changed on
    // disk since the editor read or wrote it ("NOT SAVED!" on a no); on failure "SAVE FAILED!" on
    // screen and the reason in the tool window's status line.
    [[nodiscard]] bool saveAndReport();
    // The level file's bytes of the map as it stands.
    Bytes levelBytes() const;
    // Whether the map differs from its file: the bytes a save would write now are not those the
    // editor last wrote to the file or, right after opening it, would have written back. A new map
    // is its file until it is edited. Costs a serialisation of the map.
    bool differsFromFile() const;
    // Before the map in hand gives way (quitting, closing the game window, New, Open, Revert): a
    // map that differs from its file asks "Save changes to <file>?". True to go on: the map did
    // not differ, or Discard, or Save and it was saved. False for Cancel, and for a save that
    // failed (which says so as commandSave does).
    bool mayLeaveMap();

    // The commands of the tool window's menu and the view's function keys. The window title
    // names the file a save writes after each.
    // A new map, once mayLeaveMap agrees.
    void commandNew();
    // Once mayLeaveMap agrees, an open dialog in "./levels/"; the chosen file is loaded.
    void commandOpen();
    // Saves to the map's path (asking for one when it has none) and says so on screen: "SAVED!",
    // "Temp Map!? OH NOO!" for the new-map file, or "SAVE FAILED!" (with the reason in the tool
    // window's status line) when nothing was written.
    void commandSave();
    // A save dialog in "./levels/"; a name without an extension gets ".dat" (asking before it
    // replaces a file of that name). The map is saved there and takes that path; a save that
    // fails keeps the map's path, and says so as commandSave does.
    void commandSaveAs();
    // Once mayLeaveMap agrees, the map's file is opened again.
    void commandRevert();

    // Window positions and sizes and the map's path into "LevelEditor.ini", written at once.
    void saveWindowLayout();

    // Undo and redo (16 steps). Every edit pushes the state before it first.
    void pushUndoState() override;
    void undo();
    void redo();
    // Back to the newest undo step without taking it out (an edit that is abandoned).
    void revertToSnapshot();
    const EditorHistory& history() const { return undoHistory; }

    // The map's new size, at least kMinWidth x kMinHeight, after an undo step: the old cells are
    // kept, moved right (bottom) by the growth when aligned right (bottom), and then the objects
    // move by the same amount. Objects left outside the map are dropped, with a message.
    void resizeStage(int width, int height, bool alignRight, bool alignBottom);
    // Cuts the map down to the columns and rows up to the last front tile (at least kMinWidth x
    // kMinHeight), keeping the top-left. A crop that changes the size takes an undo step first (it
    // cuts back tiles and objects away); objects left outside are dropped with a message.
    void cropStage();
    // Mirrors the map left to right, after an undo step; each object's column becomes
    // width - column - 1, whatever its width.
    void flipMapHorizontally();

    // One record per object of the list (removed ones left out), in list order.
    std::vector<EditorObjectRecord> captureObjects() const;
    // Replaces the objects with those the records make (a record the kind refuses is dropped).
    void restoreObjects(std::span<const EditorObjectRecord> records);

    // The focused object, its editor widget and the right-click pick are forgotten.
    void clearFocus();
    // Focuses an object: `focus` is the entry and `widget` the object's editor widget, bound to it
    // (empty when the object has none).
    void focusObject(const ObjectEntry& entry);
    // The view filter as the last frame read it from the tool window: whether objects of a kind
    // are shown (drawn, picked, copied and erased by a region). Every kind is shown while no
    // category is ticked; with some, "Hide" shows the kinds of none of them and "Show Only" the
    // kinds of at least one.
    bool isShown(ObjectType kind) const;
    // The shown objects whose cells overlap the inclusive cell range (corners in either order),
    // through the object index, in list order.
    ObjectIndex::PayloadSet shownObjectsIn(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;
    // The right-click pick. A cell other than the last one picked focuses the first shown object
    // near the view standing on it (in list order, so draw order), or clears the focus when none
    // does; the same cell again focuses the next object found there, after the last the first.
    void pickObjectAt(int32_t col, int32_t row);
    // The focused object is removed, after an undo step, and the focus cleared; it leaves the list
    // at the next frame. Nothing without a focus.
    void deleteFocused();
    // The focused object's properties dialog on its current values, after an undo step (taken
    // whether the dialog ends with OK or Cancel), then its visuals made again. Nothing without a
    // focus.
    void configureObject();
    // A copy of the focused object at (col, row), made from its fields as a clone and appended
    // after an undo step; a copy that would not be valid there is refused with an error box and
    // records no step. Nothing without a focus.
    void cloneObject(int32_t col, int32_t row);
    // The frame's object step before its drawing passes: the kept object index brought up to the
    // list (removed objects dropped first, then only what joined, left or moved filed again), the
    // tool window's view filter taken, a focus the filter hides cleared, `visible` refilled with
    // the shown objects filed near the cell rectangle `near`, in list order, and `drawn` chosen
    // from them.
    void refreshObjectView(const EditorToolChoices& choices, const IntRect& near);
    // An error for the designer: in a message box captioned "Error" when `box`, and always in the
    // tool window's status line (which empties itself after 3 s) and the log.
    void reportError(const std::string& text, bool box);

    // The region tools (MapEditorRegion.cpp). Each operation first normalises the region and keeps
    // it to the map's cells; one that lies wholly outside the map does nothing.
    // The region's cells and the shown objects over them into `clip`, the records' cells relative
    // to the region's top-left.
    void copySelection(TileClip& clip);
    // The region into the clipboard; the selection ends.
    void copyToClipboard();
    // The shown objects over the region leave the map and its cells are emptied.
    void eraseRegion();
    // The shown objects whose cell rectangle overlaps the region, in list order.
    ObjectIndex::PayloadSet objectsInRegion();
    // The clip at the region's top-left, cut to the region's size; "The clipboard is empty" (in a
    // box) when nothing was ever copied into it.
    void pasteClipboard(TileClip& clip);
    // An undo step, then the clipboard pasted into the region.
    void pasteIntoRegion();
    // The clip's top-left `width` x `height` cells written at (col, row) and cut to the map, with
    // the clip's objects whose cells fall inside both; the objects left out, or refused where they
    // land, are reported in the status line.
    void stampClip(TileClip& clip, int32_t col, int32_t row, int32_t width, int32_t height);
    // An undo step, then the region mirrored left to right: its cells, and every object (shown or
    // not) whose cell lies in it.
    void flipSelectionHorizontally();
    // Moves the grabbed region so that its top-left is (col, row), kept inside the map, over the map
    // as it was before the move. The first move lifts the region (an undo step of the map, the
    // region's content into `floatClip`, the region emptied, an undo step of the emptied map).
    void floatRegionTo(int32_t col, int32_t row);
    // Puts the floating region down where it is: the move keeps the one undo step of the map before
    // it. The selection ends.
    void commitFloatingRegion();

    // EditorMapFiles: what the objects' editor widgets ask of the editor.
    void saveCurrentMap() override;
    void openMap(const std::string& path) override;
    std::vector<std::shared_ptr<Objects::NPCRivalWaypoint>> rivalWaypoints() override;
    std::vector<std::shared_ptr<Objects::NPCRivalWaypoint>> rivalWaypointsAt() override;
    int32_t largestRivalWaypointId() override;
    // The objects made for this map reach this editor, whichever other editor is alive.
    EditorMapFiles* mapEditor() override { return this; }

    // The level file the first entry opens (the one the command line names), in place of the
    // map edited last.
    void openOnFirstEnter(const std::string& path) { startMap = path; }

    // The tool window the editor reads its page, layer, brush and palette from every frame, and
    // whose commands come back here; null when there is none (or it is gone).
    void attachToolWindow(MapToolWin* window);
    MapToolWin* toolWindow() const { return tools.get(); }

    const std::string& currentMapPath() const { return mapFile->path; }
    // The game window's title as the editor last set it: the map's file name, after "*" while the
    // map differs from its file (checked after each command, and after each edit once the mouse's
    // buttons are up).
    const std::string& shownTitle() const { return titleShown; }
    int viewX() const { return viewCentre[0]; }
    int viewY() const { return viewCentre[1]; }
    void setViewPosition(int x, int y);
    const std::string& message() const { return messageText; }
    int32_t messageFramesLeft() const { return messageFrames; }
    // Shows a message over the view for kMessageFrames frames (or as many as given).
    void showMessage(const std::string& text, int32_t frames = kMessageFrames);
    const std::set<ObjectType>& objectCategory(size_t index) const { return objectCategories.at(index); }
    // The layout file's path ("Editor/LevelEditor.ini" in the product folder); empty when there is
    // no product folder.
    const std::string& layoutPath() const { return layoutFile; }

private:
    // The stage settings of a new map, over those that a new map keeps.
    void setNewMapSettings();
    // After the map changed size: objects outside it are dropped (told in the log and on screen);
    // answers how many.
    size_t dropObjectsOutsideMap(const char* what);
    // Objects made from records, appended; a record the kind refuses is dropped.
    void appendObjects(std::span<const ObjectRecordView> records);
    // The index made anew over the map, every object filed again.
    void reindexObjects();
    void restoreSnapshot(const EditorSnapshot& snapshot);
    void resetSelection();
    // The region normalised and cut to the map; false when no cell of it is left.
    bool normaliseRegion();
    // The region's outline and those of the shown objects over it (MapEditorRegion.cpp).
    void drawRegionOutlines();
    void refuseLevel(const std::string& source, const std::string& why);
    // `drawn` from `visible`.
    void chooseDrawnObjects();
    // Tells the designer of what a level just opened holds that the editor keeps without standing
    // behind it: a version newer than it writes, a start cell outside the map.
    void reportKeptValues(const LevelLayout& layout, const std::string& source);
    // Notes which file the map's path names now, after it was read or written.
    void stampMapFile();
    // Whether a save may write over the map's file: yes unless the file is another one than the
    // editor last read or wrote there, and the designer, asked, says no.
    bool mayOverwriteMapFile();
    // The map in hand becomes the newest undo step, with its file, before another file's map
    // replaces it; nothing before the first map.
    void keepMapInHistory();
    EditorMapContext mapContext() const { return {mapFile, stageSettings()}; }
    // The fingerprint of the bytes a save would write now (never 0, which stands for unknown).
    uint64_t fingerprint() const;
    // Writes the map to `path`; the fingerprint of what was written, or nothing when it failed.
    std::optional<uint64_t> writeMap(const std::string& path);
    // The window title from the map's path and whether it differs from its file (checked again
    // when `recheck`); set only when it changed.
    void nameMapInTitle(bool recheck);
    // After a frame's edits: the title's mark checked again when the map or its settings changed,
    // once the mouse's buttons are up (a stroke is checked when it ends, not at every cell).
    void recheckTitleAfterEdits(bool buttonsDown);
    void restoreWindowLayout();
    // The keyboard focus to the game window, where the view reads its keys.
    void focusGameWindow() const;
    // The reason a command failed, in the tool window's status line and the log.
    void reportProblem(const std::string& text);
    // The frame's parts (MapEditorView.cpp).
    void pageAndLayerKeys(const EditorFrame& frame);
    // Ctrl+V with no region: the clipboard at the pointer's cell, cut to the map (an undo step);
    // true when it pasted, and the page's tool then sits the frame out.
    bool pasteAtCursor(const EditorFrame& frame);
    void reloadDefinitions();
    void viewAndStageKeys(const EditorFrame& frame);
    void clampView();
    void functionKeys();
    void drawView(const EditorFrame& frame);
    // The focused object's outline, unless its widget draws its own.
    void drawFocusOutline() const;
    void drawCursor(const EditorFrame& frame, EditorTool* tool);
    void setToolLayer(int layer);

    std::shared_ptr<EditorMapFile> mapFile
        = std::make_shared<EditorMapFile>(EditorMapFile {kNewMapPath, 0, std::nullopt});
    // Set by the first new map or opened file: before it there is no map to keep or ask about.
    uint8_t holdsMap = 0;
    std::string titleShown;
    uint8_t unsavedShown = 0;
    // Bumped by every step taken, undone, redone or reverted to, and every map replaced: what the
    // title's mark was last checked against, with the stage settings.
    uint64_t mapChanges = 0;
    uint64_t checkedChanges = 0;
    StageSettings checkedSettings;
    std::string startMap;
    std::string layoutFile;
    std::unique_ptr<wxFileConfig> layout;
    std::array<int32_t, 2> viewCentre {0, 0};

public:
    // The editing state the view and the tools share with this task.
    std::array<int32_t, 2> mouseCell {-1, -1};
    struct LastPaint
    {
        int32_t col = -1;
        int32_t row = -1;
        uint16_t type = 0;
    } lastPaint;
    int32_t dragging = 0;
    std::array<int32_t, 2> dragOffset {0, 0};
    RegionState regionState = RegionState::None;
    struct Region
    {
        int32_t x0 = 0;
        int32_t x1 = 0;
        int32_t y0 = 0;
        int32_t y1 = 0;
    } region;
    std::array<int32_t, 2> grabOffset {0, 0};
    TileClip clipboard;
    TileClip floatClip;
    ObjectEntry focus;
    std::shared_ptr<Objects::BaseGameObjectEditorWidget> widget;
    std::vector<ObjectEntry> underCursor;
    size_t cyclePos = 0;
    std::array<int32_t, 2> pickCell {-1, -1};
    AnimatedSprite startSprite;
    uint8_t showFront = 1;
    uint8_t showBack = 1;
    uint8_t brightView = 0;
    // The shown objects near the view, in list order: the right-click pick runs over them.
    // Refilled every frame from the object index.
    ObjectIndex::PayloadSet visible;
    // Those of them the drawing passes draw, in list order: on a cell that holds more than
    // kDrawnPerCell, only its last kDrawnPerCell.
    static constexpr size_t kDrawnPerCell = 64;
    std::vector<Objects::GameObject*> drawn;

private:
    EditorHistory undoHistory;
    // The serial of the undo step of the emptied map that the last lift of a region took; while it
    // is the newest step, the floating region belongs over that map.
    uint64_t liftSerial = 0;
    std::string messageText;
    int32_t messageFrames = 0;
    // Frames drawn, for the animations of the view (water); the editor runs no logic ticks.
    uint32_t viewFrames = 0;
    // What the tool window would hold, while there is none (a task made without windows).
    EditorToolChoices ownChoices;
    // While a level's objects are filed: the largest rival waypoint id among those filed so far.
    std::optional<int32_t> appendingWaypointId;
    uint8_t firstEnter = 1;
    uint8_t layoutRestored = 0;
    std::array<std::set<ObjectType>, kCategoryCount> objectCategories;
    // The view filter the last frame read (categories ascending, EditorToolChoices' mode).
    std::vector<int> shownCategories;
    int shownMode = EditorToolChoices::kHideMode;
    // Whether each kind of the table is shown under that filter, and the frame's gathering space
    // for the view's objects (kept to save allocations).
    std::vector<bool> kindShown;
    std::vector<const ObjectIndex*> nearLeaves;
    std::vector<std::pair<uint32_t, const ObjectIndexEntry*>> nearEntries;
    std::unordered_map<uint64_t, size_t> pileCounts;
    wxWeakRef<MapToolWin> tools;
};
