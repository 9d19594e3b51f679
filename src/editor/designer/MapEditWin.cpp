/*
 * Builds a tool window in a fixed order: menus, status bar, four notebook pages, the frame's
 * layout and finally the event connections. The build functions store the controls they create in
 * members, and wireHandlers reads those members, so it can only run once all of them are set. Menu
 * items are tied to their handlers by position: buildMenus records the identifiers in menuIds, and
 * wireHandlers pairs them by index with its own table of slots. The destructor goes through the
 * same wiring function to remove what the constructor connected.
 */
#include "editor/designer/MapEditWin.h"

#include "editor/designer/DesignerParts.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

using Designer::flexGrid;
using Designer::kBorder;

namespace {

// The enabled state is only a starting value. A button made disabled is still connected in
// wireHandlers, so enabling it later is enough to make it work.
wxButton* button(wxWindow* parent, const wxString& text, bool enabled = true)
{
    auto* made = new wxButton(parent, wxID_ANY, text);
    made->Enable(enabled);
    return made;
}

} // namespace

MapEditWin::MapEditWin(wxWindow* parent, const wxString& title, const wxSize& size)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, size, kStyle)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    buildMenus();
    statusBar = CreateStatusBar(1, wxSTB_SIZEGRIP, wxID_ANY);

    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    // The notebook must exist before the build functions run, because each page is created as its
    // child. A page is filled and fitted before it is added, and "Objects" is the one selected at
    // the start although it is second in order.
    pages = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNB_TOP);
    pages->SetToolTip("Hotkeys: (1 2 3) 4 5 6");
    buildBlocksPage();
    pages->AddPage(blocksPage, "Blocks", false);
    buildObjectsPage();
    pages->AddPage(objectsPage, "Objects", true);
    buildCrustsPage();
    pages->AddPage(crustsPage, "Crusts", false);
    buildRegionPage();
    pages->AddPage(regionPage, "Region", false);
    frameSizer->Add(pages, 1, wxEXPAND | wxALL, kBorder);

    Designer::finishWindow(this, frameSizer);
    // Has to stay last: it calls through the control pointers, which are null until the pages are
    // built.
    wireHandlers(true);
}

// The base destructor deletes the child controls after this body, so the pointers can still be
// used here. The derived part of the window is already gone by then.
MapEditWin::~MapEditWin() { wireHandlers(false); }

// Adds the items in slot order. File takes slots 0 to 5, Edit 6 to 9 and Help 10 and 11, so
// "&Undo" is slot 6 and meets onUndo, entry 6 of the table in wireHandlers. Inserting or moving an
// item here requires the same change there.
void MapEditWin::buildMenus()
{
    menuBar = new wxMenuBar(0);
    int slot = 0;
    // The toolkit picks an identifier for wxID_ANY, so it is read back from the item and kept.
    // Each call uses one element of menuIds: a thirteenth item would write past its end unless
    // kMenuSlots grows too. Separators bypass this function and use no slot.
    const auto item = [&](wxMenu* menu, const wxString& text, bool enabled = true) {
        wxMenuItem* made = menu->Append(wxID_ANY, text);
        made->Enable(enabled);
        menuIds[slot++] = made->GetId();
    };
    fileMenu = new wxMenu();
    // The text after the tab is the item's keyboard shortcut, which the toolkit registers along
    // with the label.
    item(fileMenu, "&New\tCTRL+N");
    item(fileMenu, "&Revert\tCTRL+R");
    fileMenu->AppendSeparator();
    item(fileMenu, "&Open...\tCTRL+O");
    item(fileMenu, "&Save\tCTRL+S");
    item(fileMenu, "Save &As...\tCTRL+SHIFT+S");
    fileMenu->AppendSeparator();
    item(fileMenu, "&Quit Kestrune");
    menuBar->Append(fileMenu, "&File");

    editMenu = new wxMenu();
    item(editMenu, "&Undo\tCTRL+Z");
    item(editMenu, "&Redo\tCTRL+Y");
    editMenu->AppendSeparator();
    item(editMenu, "&Configure Stage");
    item(editMenu, "C&rop Stage");
    menuBar->Append(editMenu, "&Edit");

    helpMenu = new wxMenu();
    // A disabled item still takes its slot, which keeps the entries after it aligned.
    item(helpMenu, "Hotkey &Quickreference", false);
    item(helpMenu, "Intro &Guide");
    menuBar->Append(helpMenu, "Help");
    SetMenuBar(menuBar);
}

void MapEditWin::buildBlocksPage()
{
    blocksPage = new wxPanel(pages, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    // Row 1, the function list, is the growable one, so it takes the spare height while the brush
    // row above and the appearance box below keep theirs.
    wxFlexGridSizer* blocksSizer = flexGrid(3, 1, {1}, {0});

    wxFlexGridSizer* brushRow = flexGrid(1, 3, {}, {1});
    auto* brushBox = new wxBoxSizer(wxVERTICAL);
    brushSizeLabel = Designer::plainText(blocksPage, "Brush Size");
    brushBox->Add(brushSizeLabel, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);
    roundCheck = new wxCheckBox(blocksPage, wxID_ANY, "Round");
    roundCheck->SetToolTip("Hotkey: Numpad *");
    brushBox->Add(roundCheck, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);
    brushRow->Add(brushBox, 1, wxEXPAND, kBorder);
    // The slider starts at 1 and runs from 1 to 10, so a brush size read from it is never zero.
    brushSlider = new wxSlider(blocksPage, wxID_ANY, 1, 1, 10, wxDefaultPosition, wxDefaultSize,
        wxSL_HORIZONTAL | wxSL_AUTOTICKS | wxSL_LABELS);
    brushSlider->SetToolTip("Hotkeys: Numpad +/-");
    // Expanding fills the cell both ways, which is as centred as the slider can be.
    brushRow->Add(brushSlider, 0, wxEXPAND | wxALL, kBorder);
    const wxString layers[] = {"Fore", "Both", "Back"};
    // One row is specified, so the three choices sit side by side. The selection index follows the
    // array: 0 is "Fore", 1 is "Both" and 2 is "Back". Reordering the array changes what each
    // index means to code that reads it.
    layerRadio = new wxRadioBox(
        blocksPage, wxID_ANY, "Layer", wxDefaultPosition, wxDefaultSize, 3, layers, 1, wxRA_SPECIFY_ROWS);
    layerRadio->SetSelection(0);
    layerRadio->SetToolTip("Hotkeys: 1 2 3");
    brushRow->Add(layerRadio, 1, wxALIGN_RIGHT | wxALL, kBorder);
    blocksSizer->Add(brushRow, 1, wxEXPAND, kBorder);

    auto* functionBox = new wxStaticBoxSizer(new wxStaticBox(blocksPage, wxID_ANY, "Function"), wxVERTICAL);
    functionList = new wxListCtrl(
        blocksPage, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_SMALL_ICON | wxLC_ALIGN_TOP | wxLC_SINGLE_SEL);
    functionBox->Add(functionList, 1, wxEXPAND | wxALL, kBorder);
    blocksSizer->Add(functionBox, 1, wxEXPAND | wxALL, kBorder);

    auto* appearanceBox = new wxStaticBoxSizer(new wxStaticBox(blocksPage, wxID_ANY, "Appearance"), wxVERTICAL);
    // Only two items are added, so they share row 0: the notebook in the growable column 0 and the
    // preview in column 1.
    wxFlexGridSizer* appearanceGrid = flexGrid(2, 2, {}, {0});
    wxFlexGridSizer* bookCell = flexGrid(2, 1, {1}, {0});
    appearanceBook = new wxNotebook(blocksPage, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNB_BOTTOM);
    // Builds one image page and hands the page and its list back through the member references.
    // Its parent is appearanceBook, so the notebook must be created before the first call.
    const auto imagePage = [&](wxPanel*& page, wxListCtrl*& list) {
        page = new wxPanel(appearanceBook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
        auto* pageSizer = new wxBoxSizer(wxVERTICAL);
        // Unlike the function list this one lacks wxLC_SINGLE_SEL, so several images can be
        // selected at once.
        list = new wxListCtrl(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_ICON);
        // Only the height gets a minimum. Added with proportion 0, the list widens with the page
        // but does not grow taller.
        list->SetMinSize(wxSize(-1, 92));
        pageSizer->Add(list, 0, wxEXPAND | wxALL, kBorder);
        Designer::fitPanel(page, pageSizer);
    };
    imagePage(interiorPage, interiorList);
    appearanceBook->AddPage(interiorPage, "Interior", false);
    imagePage(edgePage, edgeList);
    appearanceBook->AddPage(edgePage, "Edge", true);
    bookCell->Add(appearanceBook, 1, wxEXPAND | wxALL, kBorder);
    appearanceGrid->Add(bookCell, 1, wxEXPAND, kBorder);
    previewPanel = new wxPanel(blocksPage, wxID_ANY, wxDefaultPosition, wxSize(80, 80), wxTAB_TRAVERSAL);
    previewPanel->SetBackgroundColour(wxColour(128, 128, 128));
    // Centred rather than expanded, so spare room goes around the preview instead of stretching
    // it.
    appearanceGrid->Add(previewPanel, 0, wxALIGN_CENTER | wxALL, kBorder);
    appearanceBox->Add(appearanceGrid, 1, wxEXPAND, kBorder);
    blocksSizer->Add(appearanceBox, 1, wxEXPAND | wxALL, kBorder);

    Designer::fitPanel(blocksPage, blocksSizer);
}

// Stacks the selection details, the object list and the view filters. The list is row 1, the
// growable row, and so takes the spare height.
void MapEditWin::buildObjectsPage()
{
    objectsPage = new wxPanel(pages, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    // Declared as two rows; the third row of items adds a row.
    wxFlexGridSizer* objectsSizer = flexGrid(0, 1, {1}, {0});

    // Items fill the four columns in the order they are added: the "Selected:" label, its name and
    // two buttons make row 0, and "Placing:" with its name starts row 1. An item added in between
    // would shift those after it. Column 1, with the names, takes the spare width.
    wxFlexGridSizer* focusGrid = flexGrid(0, 4, {}, {1});
    selectedLabel = Designer::plainText(objectsPage, "Selected:");
    selectedLabel->SetFont(Designer::tahomaFont(8, wxFONTWEIGHT_BOLD));
    focusGrid->Add(selectedLabel, 0, wxALIGN_CENTER | wxALL, kBorder);
    selectedName = Designer::plainText(objectsPage, "None");
    // The best width is measured now, with "None" as the text; a longer name set later does not
    // raise this minimum.
    Designer::setMinWidth(selectedName, 128);
    focusGrid->Add(selectedName, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    configureButton = button(objectsPage, "Configure");
    configureButton->SetToolTip("Hotkey: E");
    focusGrid->Add(configureButton, 0, wxALL, kBorder);
    cloneButton = button(objectsPage, "Clone");
    cloneButton->SetToolTip("Hotkey: Q");
    focusGrid->Add(cloneButton, 0, wxALL, kBorder);
    placingLabel = Designer::plainText(objectsPage, "Placing:");
    placingLabel->SetFont(Designer::boldLabelFont());
    focusGrid->Add(placingLabel, 0, wxALIGN_CENTER | wxALL, kBorder);
    placingName = Designer::plainText(objectsPage, "None");
    Designer::setMinWidth(placingName, 128);
    focusGrid->Add(placingName, 1, wxALL, kBorder);
    objectsSizer->Add(focusGrid, 1, wxEXPAND, kBorder);

    // The sort style can reorder items on some platforms, so an item's index should not be taken
    // as its insertion order.
    objectList = new wxListCtrl(
        objectsPage, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_LIST | wxLC_SINGLE_SEL | wxLC_SORT_ASCENDING);
    objectsSizer->Add(objectList, 1, wxEXPAND | wxALL, kBorder);

    auto* viewBox = new wxStaticBoxSizer(new wxStaticBox(objectsPage, wxID_ANY, "View"), wxVERTICAL);
    wxFlexGridSizer* viewGrid = flexGrid(2, 2, {}, {});
    const wxString modes[] = {"Hide", "Show Only"};
    // One column is specified, so the choices are stacked; index 0 is "Hide" and 1 is "Show Only".
    filterModeRadio = new wxRadioBox(
        objectsPage, wxID_ANY, "Filter Mode", wxDefaultPosition, wxDefaultSize, 2, modes, 1, wxRA_SPECIFY_COLS);
    filterModeRadio->SetSelection(0);
    viewGrid->Add(filterModeRadio, 0, wxALL, kBorder);
    wxFlexGridSizer* checkGrid = flexGrid(2, 3, {}, {});
    // Creates a box and places it in the next free cell, so call order is screen order: three
    // boxes fill row 0, "Functional" and "Waypoints" go to row 1, and the sixth cell stays empty.
    const auto check = [&](wxCheckBox*& box, const wxString& text) {
        box = new wxCheckBox(objectsPage, wxID_ANY, text);
        checkGrid->Add(box, 0, wxALL, kBorder);
    };
    check(showDecoBackCheck, "Decorations(bg)");
    check(showDecoFrontCheck, "Decorations(fg)");
    check(showLightsCheck, "Lights");
    check(showFunctionalCheck, "Functional");
    check(showWaypointsCheck, "Waypoints");
    viewGrid->Add(checkGrid, 1, wxEXPAND | wxALL, 10);
    viewBox->Add(viewGrid, 1, wxEXPAND, kBorder);
    objectsSizer->Add(viewBox, 1, wxEXPAND | wxALL, kBorder);

    Designer::fitPanel(objectsPage, objectsSizer);
}

void MapEditWin::buildCrustsPage()
{
    crustsPage = new wxPanel(pages, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* crustsSizer = new wxBoxSizer(wxVERTICAL);
    // The list is the page's only item and has proportion 1, so it fills the whole page.
    crustList = new wxListCtrl(
        crustsPage, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_LIST | wxLC_SINGLE_SEL | wxLC_SORT_ASCENDING);
    crustsSizer->Add(crustList, 1, wxEXPAND | wxALL, kBorder);
    Designer::fitPanel(crustsPage, crustsSizer);
}

void MapEditWin::buildRegionPage()
{
    regionPage = new wxPanel(pages, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    // The three boxes fill the cells in call order: "Selection" and "Clipboard Contents" in row 0,
    // "Map" below "Selection". Column 1 grows, so spare width goes to the clipboard box.
    wxFlexGridSizer* regionSizer = flexGrid(2, 2, {}, {1});
    const auto box = [&](const wxString& title) {
        auto* made = new wxStaticBoxSizer(new wxStaticBox(regionPage, wxID_ANY, title), wxVERTICAL);
        regionSizer->Add(made, 1, wxEXPAND | wxALL, kBorder);
        return made;
    };
    // Returns the button it has placed, so creating, placing and storing it in a member fit in one
    // statement.
    const auto centred = [](wxSizer* into, wxButton* made) {
        into->Add(made, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);
        return made;
    };

    wxStaticBoxSizer* selectionBox = box("Selection");
    copyButton = centred(selectionBox, button(regionPage, "Copy"));
    pasteButton = centred(selectionBox, button(regionPage, "Paste"));
    flipSelectionHButton = centred(selectionBox, button(regionPage, "Flip Horizontally"));
    flipSelectionVButton = centred(selectionBox, button(regionPage, "Flip Veritcally", false));

    wxStaticBoxSizer* clipboardBox = box("Clipboard Contents");
    clipboardText = Designer::plainText(regionPage, "None");
    clipboardBox->Add(clipboardText, 1, wxEXPAND | wxALL, kBorder);

    wxStaticBoxSizer* mapBox = box("Map");
    flipMapHButton = centred(mapBox, button(regionPage, "Flip Horizontally"));
    flipMapVButton = centred(mapBox, button(regionPage, "Flip Veritcally", false));

    Designer::fitPanel(regionPage, regionSizer);
}

// Makes or removes the whole set of connections. A removal only succeeds with the same event type,
// method, sink and identifier as the connection, which is why both directions share these lines.
// The slots are virtual, so an event reaches a derived override although the base method is named
// here. The slider, check boxes and radio boxes have no slot, so a derived class reads them or
// binds its own handlers.
void MapEditWin::wireHandlers(bool connect)
{
    using Designer::wire;
    using Slot = void (MapEditWin::*)(wxCommandEvent&);
    // Must list the handlers in the order buildMenus adds the items. The compiler rejects an extra
    // entry, but a left out one leaves a null slot at the end.
    static constexpr Slot kMenuSlotOrder[kMenuSlots]
        = {&MapEditWin::onNew, &MapEditWin::onRevert, &MapEditWin::onOpen, &MapEditWin::onSave, &MapEditWin::onSaveAs,
            &MapEditWin::onQuit, &MapEditWin::onUndo, &MapEditWin::onRedo, &MapEditWin::onConfigureStage,
            &MapEditWin::onCropStage, &MapEditWin::onHotkeyReference, &MapEditWin::onIntroGuide};
    // Menu events arrive at the frame, so the identifier tells the items apart. The connections
    // below need none, because each is made on the control itself.
    for (int slot = 0; slot < kMenuSlots; ++slot)
        wire(connect, this, wxEVT_MENU, kMenuSlotOrder[slot], this, menuIds[slot]);

    wire(connect, functionList, wxEVT_LIST_ITEM_ACTIVATED, &MapEditWin::onFunctionActivated, this);
    // Selecting an item from code raises this event too, not only a user's click.
    wire(connect, functionList, wxEVT_LIST_ITEM_SELECTED, &MapEditWin::onFunctionSelected, this);
    // Size events do not travel up to parent windows, so the handler has to sit on the list
    // itself. An override should still skip the event to let the list do its own resizing.
    wire(connect, functionList, wxEVT_SIZE, &MapEditWin::onFunctionListSize, this);
    wire(connect, interiorList, wxEVT_LIST_ITEM_ACTIVATED, &MapEditWin::onInteriorActivated, this);
    wire(connect, interiorList, wxEVT_LIST_ITEM_SELECTED, &MapEditWin::onInteriorSelected, this);
    wire(connect, edgeList, wxEVT_LIST_ITEM_ACTIVATED, &MapEditWin::onEdgeActivated, this);
    wire(connect, edgeList, wxEVT_LIST_ITEM_SELECTED, &MapEditWin::onEdgeSelected, this);
    // An override that handles painting itself must create a wxPaintDC, even when it has nothing
    // to draw.
    wire(connect, previewPanel, wxEVT_PAINT, &MapEditWin::onPreviewPaint, this);
    wire(connect, configureButton, wxEVT_BUTTON, &MapEditWin::onConfigure, this);
    wire(connect, cloneButton, wxEVT_BUTTON, &MapEditWin::onClone, this);
    wire(connect, objectList, wxEVT_LIST_ITEM_ACTIVATED, &MapEditWin::onObjectActivated, this);
    wire(connect, crustList, wxEVT_LIST_ITEM_ACTIVATED, &MapEditWin::onCrustActivated, this);
    wire(connect, copyButton, wxEVT_BUTTON, &MapEditWin::onCopy, this);
    wire(connect, pasteButton, wxEVT_BUTTON, &MapEditWin::onPaste, this);
    wire(connect, flipSelectionHButton, wxEVT_BUTTON, &MapEditWin::onFlipSelectionHorizontally, this);
    wire(connect, flipSelectionVButton, wxEVT_BUTTON, &MapEditWin::onFlipSelectionVertically, this);
    wire(connect, flipMapHButton, wxEVT_BUTTON, &MapEditWin::onFlipMapHorizontally, this);
    wire(connect, flipMapVButton, wxEVT_BUTTON, &MapEditWin::onFlipMapVertically, this);
}
