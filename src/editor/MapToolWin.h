#pragma once
// The level editor's tool window, "Zop Editor": the designer-made frame with its palettes filled
// from the tile sheet and the tables of tiles, objects and crust styles. It holds the current
// palette choices, which the editor task reads every frame, and a status line that empties itself
// 3 s after the last message. The game controller owns it (as a child of the main window the
// toolkit destroys it with that window); it is made hidden at start-up and shown by the editor or
// the developer key. GUI thread only.

#include "editor/ObjectDialogService.h"
#include "editor/designer/MapEditWin.h"

#include <wx/image.h>
#include <wx/timer.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class MapEditor;
class wxDC;

class MapToolWin : public MapEditWin
{
public:
    static constexpr const char* kTitle = "Zop Editor";
    static constexpr int kWidth = 503;
    static constexpr int kHeight = 644;
    static constexpr const char* kTilesImagePath = "images/tiles.png";
    // The sheet's cells: 32 x 32 pixels, 32 to a row.
    static constexpr int kCellSide = 32;
    static constexpr int kCellsPerRow = 32;
    static constexpr int kPaletteIconSide = 16;
    static constexpr int kPreviewSide = 64;
    static constexpr int kStatusClearMillis = 3000;

    // The pages of `pages` and the layers of `layerRadio`, by position.
    enum Page
    {
        BlocksPage = 0,
        ObjectsPage = 1,
        CrustsPage = 2,
        RegionPage = 3
    };
    enum Layer
    {
        ForeLayer = 0,
        BothLayers = 1,
        BackLayer = 2
    };
    // The selections of `filterModeRadio`.
    enum FilterMode
    {
        HideCategories = 0,
        ShowOnlyCategories = 1
    };

    // The crust style names; the position is the stored value.
    static constexpr int kCrustStyleCount = 20;
    static const std::array<const char*, kCrustStyleCount> kCrustStyleNames;
    // Tile types the palette never offers.
    static constexpr std::array<const char*, 3> kHiddenTileNames = {"invalid", "water", "strong_stone"};

    // Reads "images/tiles.png" from the working folder (the game's data folder) and fills the
    // palettes from the tile definitions loaded now and the object kinds' names.
    explicit MapToolWin(wxWindow* parent);
    ~MapToolWin() override;

    // The editor task the window's commands go to; null until one is attached (the task detaches
    // itself when it goes).
    void attachEditor(MapEditor* task) { editorTask = task; }
    MapEditor* editor() const { return editorTask; }

    // Makes tile type `type` current: its image variants fill the "Interior" and "Edge" lists, both
    // back on "default".
    void selectTileType(uint16_t type);
    // An image index of the current tile for painting cells' first (interior) or second (edge)
    // image; an index outside the tile's image list changes nothing.
    void setInteriorImage(int index);
    void setEdgeImage(int index);
    // The object kind placed on the "Objects" page; a number that names no kind changes nothing.
    void setPlacingType(int kind);
    // Shows `text` in the status line, which empties itself 3 s after the last call.
    void setStatus(const wxString& text);
    // The object categories whose boxes are ticked: 1 decorations in front, 2 decorations behind,
    // 3 lights, 4 functional, 5 waypoints, in that order.
    std::vector<int> activeCategories() const;

    // The state the editor reads every frame and the few controls it writes.
    int page() const;
    void showPage(int page);
    int layer() const;
    void setLayer(int layer);
    int brushSize() const;
    void setBrushSize(int size);
    int maxBrushSize() const;
    bool roundBrush() const;
    void setRoundBrush(bool round);
    int filterMode() const;
    uint16_t tileType() const { return tile; }
    uint16_t interiorImage() const { return interior; }
    uint16_t edgeImage() const { return edge; }
    bool applyInterior() const { return applyInteriorImage != 0; }
    bool applyEdge() const { return applyEdgeImage != 0; }
    uint16_t crustStyle() const { return crust; }
    int32_t placingType() const { return placing; }

    // The picture of image id `id` of the tile sheet: its 32 x 32 cell, or an empty (transparent)
    // cell for an id past the sheet.
    wxImage sheetCell(uint16_t id) const;
    // Places the window to the right of its parent (the game window) inside the display that shows
    // the parent. Where the two do not fit side by side the game window (unless it covers the
    // display) moves left to make room, as far as the display allows; what still does not fit puts
    // the tool window against the display's right edge.
    void placeBesideParent();

    // The guide "Quickstart.html" in the working folder (the game's data folder), opened by the
    // desktop's viewer from the "Intro Guide" item; the status line says why when it cannot be.
    static constexpr const char* kGuideFile = "Quickstart.html";
    void openGuide();

    // What the selection buttons say when there is no selection to act on.
    static constexpr const char* kNoRegionSelected
        = "There is no region selected: drag one out on the Region page first";
    static constexpr const char* kRegionFloating = "The region is being moved: click outside it to put it down first";

protected:
    // The menu commands and the buttons of the "Objects" and "Region" pages go to the attached
    // editor task; each does nothing while no task is attached.
    void onNew(wxCommandEvent& event) override;
    void onRevert(wxCommandEvent& event) override;
    void onOpen(wxCommandEvent& event) override;
    void onSave(wxCommandEvent& event) override;
    void onSaveAs(wxCommandEvent& event) override;
    // Asks the game to close (it does so after the running frame), with or without a task.
    void onQuit(wxCommandEvent& event) override;
    void onUndo(wxCommandEvent& event) override;
    void onRedo(wxCommandEvent& event) override;
    // "Configure Stage": the stage dialog over the attached task, run modally.
    void onConfigureStage(wxCommandEvent& event) override;
    void onCropStage(wxCommandEvent& event) override;
    // Opens the guide; needs no task.
    void onIntroGuide(wxCommandEvent& event) override;
    // The "Objects" page's buttons: the focused object's dialog, and its copy on its own cell.
    void onConfigure(wxCommandEvent& event) override;
    void onClone(wxCommandEvent& event) override;
    // The "Region" page's selection buttons: Copy, Paste (one undo step) and Flip Horizontally act
    // on the region only while it is selected, as their keys do; otherwise the status line says
    // why nothing happened.
    void onCopy(wxCommandEvent& event) override;
    void onPaste(wxCommandEvent& event) override;
    void onFlipSelectionHorizontally(wxCommandEvent& event) override;
    void onFlipMapHorizontally(wxCommandEvent& event) override;
    void onFunctionActivated(wxListEvent& event) override;
    void onFunctionListSize(wxSizeEvent& event) override;
    void onInteriorActivated(wxListEvent& event) override;
    void onEdgeActivated(wxListEvent& event) override;
    void onPreviewPaint(wxPaintEvent& event) override;
    void onObjectActivated(wxListEvent& event) override;
    void onCrustActivated(wxListEvent& event) override;

private:
    // Empties the status line each time it fires; it keeps running.
    class ClearTimer : public wxTimer
    {
    public:
        explicit ClearTimer(wxStatusBar* bar)
            : statusBar(bar)
        {
        }
        void Notify() override;

    private:
        wxStatusBar* statusBar;
    };

    void loadTilesImage();
    void fillTilePalette();
    void fillCrustPalette();
    void fillObjectPalette();
    // The list item's data as an image choice: 0 "default" (the cell keeps its own image),
    // d > 0 entry d - 1.
    static void chooseImage(const wxListEvent& event, uint16_t& image, uint8_t& apply);
    void drawPreview(wxDC& dc) const;
    // `command` of the attached task; nothing without one.
    void runOnTask(void (MapEditor::*command)());
    // `command` of the attached task when its region is selected (or taken by the mouse, not yet
    // moved); the reason in the status line when it is not.
    void runOnSelection(void (MapEditor::*command)());
    // A command that could not be carried out: the log and the status line.
    void reportProblem(const std::string& text);

    wxImage tilesImage;
    uint16_t crust = 0;
    uint16_t tile = 0;
    uint16_t interior = 0;
    uint16_t edge = 0;
    uint8_t applyInteriorImage = 0;
    uint8_t applyEdgeImage = 0;
    int32_t placing = 0;
    ClearTimer clearTimer;
    MapEditor* editorTask = nullptr;
    // The object dialogs that placing and configuring objects open, for as long as the window is.
    ObjectDialogService objectDialogs;
};
