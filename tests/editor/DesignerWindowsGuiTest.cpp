// The designer-made editor windows, each made once for the executable and driven through the X
// server: their controls are found by the text a person reads, their menus and accelerators are
// typed, their buttons and lists are clicked, and every slot they connect is seen to fire and, not
// overridden, to pass its event on to the toolkit.
#include "editor/designer/CfgWindow.h"
#include "editor/designer/MapEditWin.h"
#include "editor/designer/ObjPicker.h"
#include "editor/designer/SaveEditorFrame.h"
#include "editor/designer/SpriteAtlasDialog.h"
#include "editor/designer/StageCfgWindow.h"

#include "support/KeptForTheTests.h"
#include "support/PrivateXServer.h"
#include "support/ToolkitPump.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/splitter.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace WindowDriver;

// The executable's windows take real input: an X server of its own, started before main so the
// toolkit opens it, keeps other tests' windows from taking the focus or the pointer. Its screen is
// wide enough for the game window and the tool window side by side. (One server for every file
// of this executable.)
PrivateXServer privateDisplay("1920x1080x24");

namespace {

// The slots a window's events reached, in order.
struct SlotLog
{
    // Holds bare method names such as "onSave", without the class. The log only grows until a test
    // or `front` clears it, so an exact comparison with one name needs a clear just before the
    // action.
    std::vector<std::string> calls;

    void record(const char* slot) { calls.emplace_back(slot); }
    int count(const std::string& slot) const { return int(std::count(calls.begin(), calls.end(), slot)); }
    // An empty log gives an empty string, so a wait condition may ask for the last slot before any
    // event has arrived.
    std::string last() const { return calls.empty() ? std::string() : calls.back(); }
};

// Defines an override that logs the slot's own name through `#slot` and then runs the designer
// class's version. Recording comes first, so the entry is there even when the base call leads on
// to the window closing. The qualified `Base::slot` call is needed: an unqualified one would
// dispatch back to this override and recurse without end. `override` makes a renamed slot or a
// changed event type a compile error.
#define RECORDED(Base, slot, Event)                                                                                    \
    void slot(Event& event) override                                                                                   \
    {                                                                                                                  \
        slots.record(#slot);                                                                                           \
        Base::slot(event);                                                                                             \
    }

// The tool window with its slots recorded. The using-declarations make the designer's controls
// public so that tests can reach lists and panels that have no label to be found by. The title and
// size given here are the ones the construction test expects, and the size is also what the slot
// test restores after its resize.
class ToolFrame : public MapEditWin
{
public:
    ToolFrame()
        : MapEditWin(nullptr, "Zop Editor", wxSize(503, 644))
    {
    }
    // Constructed after the base class. Virtual calls made while the base constructor runs still
    // resolve to the base's own slots, so an event during construction cannot touch this log
    // before it exists, and is not recorded.
    SlotLog slots;
    using MapEditWin::crustList;
    using MapEditWin::edgeList;
    using MapEditWin::functionList;
    using MapEditWin::interiorList;
    using MapEditWin::objectList;
    using MapEditWin::previewPanel;

protected:
    // The names in this list are what the tests compare with: the slot strings in `kMenus` and in
    // the tests' tables must match them letter for letter. An entry dropped from here would still
    // run in the base class but leave no trace in the log, and a test waiting for it would fail.
    RECORDED(MapEditWin, onNew, wxCommandEvent)
    RECORDED(MapEditWin, onRevert, wxCommandEvent)
    RECORDED(MapEditWin, onOpen, wxCommandEvent)
    RECORDED(MapEditWin, onSave, wxCommandEvent)
    RECORDED(MapEditWin, onSaveAs, wxCommandEvent)
    RECORDED(MapEditWin, onQuit, wxCommandEvent)
    RECORDED(MapEditWin, onUndo, wxCommandEvent)
    RECORDED(MapEditWin, onRedo, wxCommandEvent)
    RECORDED(MapEditWin, onConfigureStage, wxCommandEvent)
    RECORDED(MapEditWin, onCropStage, wxCommandEvent)
    RECORDED(MapEditWin, onHotkeyReference, wxCommandEvent)
    RECORDED(MapEditWin, onIntroGuide, wxCommandEvent)
    RECORDED(MapEditWin, onFunctionActivated, wxListEvent)
    RECORDED(MapEditWin, onFunctionSelected, wxListEvent)
    RECORDED(MapEditWin, onFunctionListSize, wxSizeEvent)
    RECORDED(MapEditWin, onInteriorActivated, wxListEvent)
    RECORDED(MapEditWin, onInteriorSelected, wxListEvent)
    RECORDED(MapEditWin, onEdgeActivated, wxListEvent)
    RECORDED(MapEditWin, onEdgeSelected, wxListEvent)
    RECORDED(MapEditWin, onPreviewPaint, wxPaintEvent)
    RECORDED(MapEditWin, onConfigure, wxCommandEvent)
    RECORDED(MapEditWin, onClone, wxCommandEvent)
    RECORDED(MapEditWin, onObjectActivated, wxListEvent)
    RECORDED(MapEditWin, onCrustActivated, wxListEvent)
    RECORDED(MapEditWin, onCopy, wxCommandEvent)
    RECORDED(MapEditWin, onPaste, wxCommandEvent)
    RECORDED(MapEditWin, onFlipSelectionHorizontally, wxCommandEvent)
    RECORDED(MapEditWin, onFlipSelectionVertically, wxCommandEvent)
    RECORDED(MapEditWin, onFlipMapHorizontally, wxCommandEvent)
    RECORDED(MapEditWin, onFlipMapVertically, wxCommandEvent)
};

// The stage form with its two button slots recorded. It has no parent window, so nothing but
// `Windows` destroys it.
class StageDialog : public StageCfgWindow
{
public:
    StageDialog()
        : StageCfgWindow(nullptr, "Configure Stage", wxSize(367, 516))
    {
    }
    SlotLog slots;

protected:
    RECORDED(StageCfgWindow, onCancel, wxCommandEvent)
    RECORDED(StageCfgWindow, onOk, wxCommandEvent)
};

// The object form, also without a parent. `propertyPanel` is made public so that a test can check
// its sizer exists and is still empty.
class ObjectDialog : public CfgWindow
{
public:
    ObjectDialog()
        : CfgWindow(nullptr, "Configure Object", wxSize(378, 338))
    {
    }
    SlotLog slots;
    using CfgWindow::propertyPanel;

protected:
    RECORDED(CfgWindow, onCancel, wxCommandEvent)
    RECORDED(CfgWindow, onOk, wxCommandEvent)
};

// Takes a parent, unlike the stage and object dialogs: the tool frame becomes its owner in the
// toolkit's sense, which fixes the order in which `Windows` creates and destroys the two.
class Picker : public ObjPicker
{
public:
    explicit Picker(wxWindow* parent)
        : ObjPicker(parent, wxEmptyString, wxSize(1061, 605))
    {
    }
    SlotLog slots;
    using ObjPicker::image;
    using ObjPicker::imagePanel;

protected:
    // The base version runs after the recording, so the close request goes on to the toolkit and
    // the picker is hidden. Without that call the picker would stay on screen after being asked to
    // close.
    RECORDED(ObjPicker, onClose, wxCloseEvent)
    RECORDED(ObjPicker, onImageDoubleClick, wxMouseEvent)
};

// The atlas dialog with its canvas and button slots recorded. Like the picker it belongs to the
// tool frame. `canvas` and `scrollArea` are made public because the tests aim clicks at canvas
// pixels and read the flags of the scrolling area.
class AtlasDialog : public SpriteAtlasDialog
{
public:
    explicit AtlasDialog(wxWindow* parent)
        : SpriteAtlasDialog(parent, wxEmptyString, wxSize(776, 670))
    {
    }
    SlotLog slots;
    using SpriteAtlasDialog::canvas;
    using SpriteAtlasDialog::scrollArea;

protected:
    RECORDED(SpriteAtlasDialog, onCanvasEraseBackground, wxEraseEvent)
    RECORDED(SpriteAtlasDialog, onCanvasDoubleClick, wxMouseEvent)
    RECORDED(SpriteAtlasDialog, onCanvasLeftDown, wxMouseEvent)
    RECORDED(SpriteAtlasDialog, onCanvasMotion, wxMouseEvent)
    RECORDED(SpriteAtlasDialog, onCanvasPaint, wxPaintEvent)
    RECORDED(SpriteAtlasDialog, onCancel, wxCommandEvent)
    RECORDED(SpriteAtlasDialog, onOk, wxCommandEvent)
};

// The inspector frame, without a parent. Both hidden panels are made public along with the live
// controls, so that a test can confirm they start out of sight.
class InspectorFrame : public SaveEditorFrame
{
public:
    InspectorFrame()
        : SaveEditorFrame(nullptr, wxEmptyString, wxSize(699, 401))
    {
    }
    SlotLog slots;
    using SaveEditorFrame::fakeGemText;
    using SaveEditorFrame::filterText;
    using SaveEditorFrame::flagGrid;
    using SaveEditorFrame::hiddenPanelA;
    using SaveEditorFrame::hiddenPanelB;
    using SaveEditorFrame::splitter;
    using SaveEditorFrame::treeCtrl;

protected:
    // The text slot hears each accepted change of the field, which is how a test can count
    // characters: three entries for three digits taken.
    RECORDED(SaveEditorFrame, onFakeGemText, wxCommandEvent)
    RECORDED(SaveEditorFrame, onFakeGemToggle, wxCommandEvent)
    RECORDED(SaveEditorFrame, onFlagCellChange, wxGridEvent)
    RECORDED(SaveEditorFrame, onFilterText, wxCommandEvent)
    RECORDED(SaveEditorFrame, onFilterEnter, wxCommandEvent)
    RECORDED(SaveEditorFrame, onRefresh, wxCommandEvent)
};

#undef RECORDED

// A failed toolkit check while a window is built or used (a sizer flag that contradicts itself, a
// grid with more items than cells) fails the test that caused it.
void failOnToolkitAssertion(
    const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    // The failure is attributed to the toolkit's own file and line, where the check stands, and
    // not to this handler. It is a non-fatal failure, so the test goes on running and can report
    // more than one.
    ADD_FAILURE_AT(file.utf8_str(), line) << "toolkit assertion in " << func << ": " << cond << " " << msg;
}

// The menu and button events that a slot passed on and that reached the application object.
struct PassedOn
{
    // Emptied before each test by the fixture's `SetUp`, so an id found here was passed on during
    // the running test.
    std::vector<int> ids;
    // Bound to the application object, the last stop for a command event that nothing before it
    // consumed. `Skip` keeps this listener from consuming the event itself, so the toolkit's
    // handling goes on as if nobody were listening.
    void record(wxCommandEvent& event)
    {
        ids.push_back(event.GetId());
        event.Skip();
    }
    // Tells only whether the id arrived, not how often. How many times a slot ran is read from the
    // window's `SlotLog` instead.
    bool saw(int id) const { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
};

// The six windows, made once for the executable (the first test that needs them makes them) and
// destroyed when the tests end.
struct Windows
{
    // The order of these steps matters: the assertion handler comes first so that failures inside
    // the window constructors are reported, and the tool frame comes before the two dialogs that
    // take it as their parent. `wxTheApp` must already exist, so this object cannot be built
    // before the toolkit has started.
    Windows()
    {
        wxSetAssertHandler(failOnToolkitAssertion);
        // Looked up before it is added, because another test in the same process may have
        // registered the PNG handler already. It is done ahead of the windows so that a PNG
        // decoded during their construction finds its handler.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        tools = new ToolFrame();
        stage = new StageDialog();
        object = new ObjectDialog();
        picker = new Picker(tools);
        atlas = new AtlasDialog(tools);
        inspector = new InspectorFrame();
        // The binding keeps the address of `passedOn`, so this object must stay where it is until
        // the destructor unbinds. A slot that handles an event without skipping it stops it short
        // of this point, and that is how the tests tell whether an event was passed on.
        wxTheApp->Bind(wxEVT_MENU, &PassedOn::record, &passedOn);
        wxTheApp->Bind(wxEVT_BUTTON, &PassedOn::record, &passedOn);
    }
    ~Windows()
    {
        // Unbinding needs the same event type, method and object as the binding, or the toolkit
        // finds no match. It comes before the windows go, so that late events no longer reach a
        // log that is about to disappear.
        wxTheApp->Unbind(wxEVT_MENU, &PassedOn::record, &passedOn);
        wxTheApp->Unbind(wxEVT_BUTTON, &PassedOn::record, &passedOn);
        // The picker and the atlas come before their parent, the tool frame. Destroying the frame
        // first would take its children with it and leave the two pointers dangling for their own
        // `Destroy` calls.
        for (wxTopLevelWindow* window :
            std::initializer_list<wxTopLevelWindow*> {picker, atlas, stage, object, inspector, tools})
            window->Destroy();
        // `Destroy` on a top-level window only marks it for deletion, and the event loop does the
        // deleting later. Pumping here lets that happen while the assertion handler is still
        // installed, so a failed check during teardown is reported too.
        pumpFor(100);
        wxSetDefaultAssertHandler();
    }

    // Plain pointers, because toolkit windows are ended with `Destroy` and not with `delete`. A
    // smart pointer with the default deleter would skip the deferred deletion and could free a
    // window that still has events queued.
    ToolFrame* tools;
    StageDialog* stage;
    ObjectDialog* object;
    Picker* picker;
    AtlasDialog* atlas;
    InspectorFrame* inspector;
    PassedOn passedOn;
};

// Shared by the tests of the fixture, so list items, sizes, enabled states and selected tabs carry
// over from one test to the next. A test that changes such a thing either puts it back or sets the
// state it needs before relying on it.
KeptForTheTests<Windows> shared;

// Gives each test the shared windows with an empty `passedOn`. The slot logs are not emptied in
// `SetUp` but in `front`, so a test that skips `front` sees whatever its window recorded earlier.
class DesignerWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        windows = &shared.get();
        windows->passedOn.ids.clear();
    }
    // `window` shown alone at the top left of the screen, its slot log empty.
    template <typename Window> Window* front(Window* window)
    {
        // The other windows are hidden because real clicks and keys go to whatever lies on top or
        // has the focus. An overlapping window would take input that was meant for this one.
        for (wxTopLevelWindow* other : std::initializer_list<wxTopLevelWindow*> {windows->tools, windows->stage,
                 windows->object, windows->picker, windows->atlas, windows->inspector}) {
            if (other != window)
                other->Hide();
        }
        window->Move(0, 0);
        // A failure here is recorded but does not stop the function, since a function that returns
        // a value cannot use the fatal form. The caller still gets its window and may then fail
        // further on.
        EXPECT_TRUE(showAndWait(window));
        // Cleared after the window is up, not before: being shown brings size and paint events of
        // its own, and those would otherwise count as results of the test's first action.
        window->slots.calls.clear();
        return window;
    }

    Windows* windows = nullptr;
};

// One menu item as the tests expect it. The same table serves the check of the menus' structure,
// the walk by keyboard and the typed accelerators, so the order of its rows has to follow the
// order of the items on screen.
struct MenuRow
{
    const char* menu;
    const char* text;
    // `wxACCEL_` flags, as the menu item reports them. They have to be translated to `wxMOD_`
    // values before they can be typed.
    int accelFlags; // 0 with no accelerator
    // Zero is what the tests check to decide that an item has no accelerator; the flags are not
    // consulted for that.
    int accelKey;
    // A disabled item is skipped by the keyboard walk and takes up no position there.
    bool enabled;
    const char* slot;
};

// The menus in order, separators left out.
const MenuRow kMenus[] = {
    {"&File", "&New", wxACCEL_CTRL, 'N', true, "onNew"},
    {"&File", "&Revert", wxACCEL_CTRL, 'R', true, "onRevert"},
    {"&File", "&Open...", wxACCEL_CTRL, 'O', true, "onOpen"},
    {"&File", "&Save", wxACCEL_CTRL, 'S', true, "onSave"},
    {"&File", "Save &As...", wxACCEL_CTRL | wxACCEL_SHIFT, 'S', true, "onSaveAs"},
    {"&File", "&Quit Kestrune", 0, 0, true, "onQuit"},
    {"&Edit", "&Undo", wxACCEL_CTRL, 'Z', true, "onUndo"},
    {"&Edit", "&Redo", wxACCEL_CTRL, 'Y', true, "onRedo"},
    {"&Edit", "&Configure Stage", 0, 0, true, "onConfigureStage"},
    {"&Edit", "C&rop Stage", 0, 0, true, "onCropStage"},
    {"Help", "Hotkey &Quickreference", 0, 0, false, "onHotkeyReference"},
    {"Help", "Intro &Guide", 0, 0, true, "onIntroGuide"},
};

// Checks a newly made frame against the design: title, style flags, pages, labels, starting values
// and fonts. The shared frame would not do, because other tests press its tabs and fill its lists.
TEST_F(DesignerWindows, TheToolFrameIsBuiltAsDesigned)
{
    // A frame of its own: the shared one shows what the other tests left on it.
    front(windows->tools)->Hide();
    ToolFrame* tools = new ToolFrame();
    // The fatal assertions below leave the function early, so the frame is tied to a guard that
    // calls `Destroy` on each way out. A plain `delete` would bypass the toolkit's deferred
    // deletion.
    const std::unique_ptr<ToolFrame, void (*)(ToolFrame*)> destroyed(tools, [](ToolFrame* frame) { frame->Destroy(); });
    ASSERT_TRUE(showAndWait(tools));
    EXPECT_EQ(tools->GetTitle(), "Zop Editor");
    EXPECT_EQ(tools->GetSize(), wxSize(503, 644));
    EXPECT_FALSE(tools->HasFlag(wxCLOSE_BOX)) << "the program ends from the menu, not the frame";
    EXPECT_TRUE(tools->HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(tools->HasFlag(wxFRAME_FLOAT_ON_PARENT));
    EXPECT_EQ(tools->GetBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    ASSERT_NE(tools->GetStatusBar(), nullptr);
    EXPECT_EQ(tools->GetStatusBar()->GetFieldsCount(), 1);

    // Filled in with the index of the named page. The later comparison with the notebook's
    // selection thus holds by the page's title, whatever its position.
    int objects = -1;
    wxNotebook* pages = notebookWithPage(tools, "Objects", &objects);
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->GetPageCount(), 4u);
    const char* const titles[] = {"Blocks", "Objects", "Crusts", "Region"};
    for (size_t page = 0; page < 4; ++page)
        EXPECT_EQ(pages->GetPageText(page), titles[page]);
    EXPECT_EQ(pages->GetSelection(), objects) << "the tool window opens on its objects";
    EXPECT_EQ(pages->GetToolTipText(), "Hotkeys: (1 2 3) 4 5 6");
    int edge = -1;
    wxNotebook* appearance = notebookWithPage(tools, "Edge", &edge);
    ASSERT_NE(appearance, nullptr);
    EXPECT_EQ(appearance->GetPageText(0), "Interior");
    EXPECT_EQ(appearance->GetSelection(), edge) << "and shows the edge images";
    EXPECT_TRUE(appearance->HasFlag(wxNB_BOTTOM));

    // What a person reads on the controls, and what they start with.
    struct Button
    {
        const char* label;
        const char* tip;
        bool enabled;
        // How many buttons carry the label. The two flip captions are used twice each, once for
        // the selection and once for the whole map.
        size_t count;
    };
    for (const Button& row : {Button {"Configure", "Hotkey: E", true, 1}, Button {"Clone", "Hotkey: Q", true, 1},
             Button {"Copy", "", true, 1}, Button {"Paste", "", true, 1}, Button {"Flip Horizontally", "", true, 2},
             Button {"Flip Veritcally", "", false, 2}}) {
        const std::vector<wxButton*> found = findAllByLabel<wxButton>(tools, row.label);
        // Fatal, and on the number found, because an empty result would otherwise make the loop
        // below pass without checking anything.
        ASSERT_EQ(found.size(), row.count) << row.label;
        for (wxButton* button : found) {
            EXPECT_EQ(button->IsEnabled(), row.enabled) << row.label;
            EXPECT_EQ(button->GetToolTipText(), row.tip) << row.label;
        }
    }
    for (const char* label : {"Round", "Decorations(bg)", "Decorations(fg)", "Lights", "Functional", "Waypoints"}) {
        auto* box = findByLabel<wxCheckBox>(tools, label);
        ASSERT_NE(box, nullptr) << label;
        EXPECT_FALSE(box->GetValue()) << label;
    }
    EXPECT_EQ(findByLabel<wxCheckBox>(tools, "Round")->GetToolTipText(), "Hotkey: Numpad *");
    for (const char* title : {"Function", "Appearance", "View", "Selection", "Clipboard Contents", "Map"})
        EXPECT_NE(staticBox(tools, title), nullptr) << title;
    for (const char* text : {"Brush Size", "Selected:", "Placing:"})
        EXPECT_NE(findByLabel<wxStaticText>(tools, text), nullptr) << text;
    EXPECT_EQ(findAllByLabel<wxStaticText>(tools, "None").size(), 3u) << "selected, placing and the clipboard";

    auto* layer = findByLabel<wxRadioBox>(tools, "Layer");
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->GetCount(), 3u);
    EXPECT_EQ(layer->GetString(0), "Fore");
    EXPECT_EQ(layer->GetString(1), "Both");
    EXPECT_EQ(layer->GetString(2), "Back");
    // Rows and columns are checked to pin the layout: the three layers lie side by side in one
    // row, while the filter box below has one column, so its two choices stand one above the
    // other.
    EXPECT_EQ(layer->GetRowCount(), 1u) << "in one row";
    EXPECT_EQ(layer->GetSelection(), 0);
    EXPECT_EQ(layer->GetToolTipText(), "Hotkeys: 1 2 3");
    auto* filter = findByLabel<wxRadioBox>(tools, "Filter Mode");
    ASSERT_NE(filter, nullptr);
    ASSERT_EQ(filter->GetCount(), 2u);
    EXPECT_EQ(filter->GetString(1), "Show Only");
    EXPECT_EQ(filter->GetColumnCount(), 1u);
    EXPECT_EQ(filter->GetSelection(), 0);

    // A slider has no caption to search for, so the whole window tree is filtered by type. Exactly
    // one must turn up, and the fatal size check guards the use of element 0 after it.
    std::vector<wxSlider*> sliders;
    for (wxWindow* window : descendants(tools)) {
        if (auto* slider = dynamic_cast<wxSlider*>(window))
            sliders.push_back(slider);
    }
    ASSERT_EQ(sliders.size(), 1u);
    EXPECT_EQ(sliders[0]->GetValue(), 1);
    EXPECT_EQ(sliders[0]->GetMin(), 1);
    EXPECT_EQ(sliders[0]->GetMax(), 10);
    EXPECT_EQ(sliders[0]->GetToolTipText(), "Hotkeys: Numpad +/-");

    EXPECT_EQ(tools->previewPanel->GetSize(), wxSize(80, 80));
    EXPECT_EQ(tools->previewPanel->GetBackgroundColour(), wxColour(128, 128, 128));
    EXPECT_TRUE(tools->functionList->HasFlag(wxLC_SMALL_ICON));
    EXPECT_TRUE(tools->functionList->HasFlag(wxLC_SINGLE_SEL));
    EXPECT_TRUE(tools->interiorList->HasFlag(wxLC_ICON));
    EXPECT_GE(tools->interiorList->GetMinSize().y, 92);
    EXPECT_TRUE(tools->objectList->HasFlag(wxLC_LIST | wxLC_SORT_ASCENDING));
    EXPECT_TRUE(tools->crustList->HasFlag(wxLC_LIST | wxLC_SORT_ASCENDING));

    // "Selected:" is bold at 8 points in "Tahoma", which the desktop replaces with its sans face
    // when it has none; "Placing:" is bold at the toolkit's own size.
    const wxFont selected = findByLabel<wxStaticText>(tools, "Selected:")->GetFont();
    EXPECT_EQ(selected.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(selected.GetPointSize(), 8);
    const wxFont placing = findByLabel<wxStaticText>(tools, "Placing:")->GetFont();
    EXPECT_EQ(placing.GetWeight(), wxFONTWEIGHT_BOLD);
    // Compared with the toolkit's normal font and not with a number, because that size depends on
    // the desktop's settings.
    EXPECT_EQ(placing.GetPointSize(), wxNORMAL_FONT->GetPointSize());
}

// Reads the menu bar's structure without sending input, so the frame need not be brought to the
// front and the state of its slot log does not matter.
TEST_F(DesignerWindows, TheToolFrameMenusHoldTheirItemsAndAccelerators)
{
    ToolFrame* tools = windows->tools;
    wxMenuBar* bar = tools->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 3u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Edit");
    EXPECT_EQ(bar->GetMenuLabel(2), "Help");
    // Separators count as items and take up positions. New and Revert are 0 and 1, a separator is
    // 2, Open, Save and Save As are 3 to 5, a separator is 6 and Quit is 7, which makes eight. The
    // Edit menu works the same way: two items, a separator at 2, two more items, five in all.
    EXPECT_EQ(bar->GetMenu(0)->GetMenuItemCount(), 8u) << "six items and two separators";
    EXPECT_TRUE(bar->GetMenu(0)->FindItemByPosition(2)->IsSeparator());
    EXPECT_TRUE(bar->GetMenu(0)->FindItemByPosition(6)->IsSeparator());
    EXPECT_EQ(bar->GetMenu(1)->GetMenuItemCount(), 5u);
    EXPECT_TRUE(bar->GetMenu(1)->FindItemByPosition(2)->IsSeparator());
    for (const MenuRow& row : kMenus) {
        wxMenuItem* item = menuItem(tools, row.menu, row.text);
        ASSERT_NE(item, nullptr) << row.text;
        EXPECT_EQ(item->IsEnabled(), row.enabled) << row.text;
        EXPECT_TRUE(item->GetHelp().empty()) << row.text;
        // `GetAccel` returns a newly allocated entry that the caller owns, or null when the item
        // has none. The smart pointer frees it on each path, including the `continue` and the
        // fatal assertion.
        const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (row.accelKey == 0) {
            EXPECT_EQ(accel, nullptr) << row.text;
            continue;
        }
        ASSERT_NE(accel, nullptr) << row.text;
        // Compares the whole set of flags, so Save As must have both Ctrl and Shift, and plain
        // Save must not have Shift.
        EXPECT_EQ(accel->GetFlags(), row.accelFlags) << row.text;
        EXPECT_EQ(accel->GetKeyCode(), row.accelKey) << row.text;
    }
}

// Works through `kMenus` twice, first by walking the menu bar and then by typing accelerators.
// Both need the frame in front with the keyboard focus, which `front` provides.
TEST_F(DesignerWindows, MenuChoicesAndAcceleratorsFireTheirSlotsAndPassTheEventOn)
{
    ToolFrame* tools = front(windows->tools);
    // Chosen by keyboard from the menu bar, item by item; the disabled item cannot be reached.
    int menu = 0;
    // Position among the enabled items of the current menu, counted from 0, with separators and
    // disabled items left out. Crop Stage is therefore 3 in Edit (Undo 0, Redo 1, Configure Stage
    // 2), and Intro Guide is 0 in Help because the item before it is disabled.
    int reachable = 0;
    const char* previousMenu = kMenus[0].menu;
    for (const MenuRow& row : kMenus) {
        // Compares the text, not the pointers. A change of menu name moves on to the next menu and
        // starts the positions again, so the rows of one menu must stand together in the table.
        if (std::string(row.menu) != previousMenu) {
            ++menu;
            reachable = 0;
            previousMenu = row.menu;
        }
        if (!row.enabled)
            continue;
        // The log is not cleared between items here; each choice is measured against its earlier
        // length. This keeps the whole walk in the log, so that the check after the loop can show
        // that the disabled item's slot never ran.
        const size_t before = tools->slots.calls.size();
        chooseFromMenuBar(tools, menu, reachable++, [&] { return tools->slots.calls.size() > before; });
        ASSERT_EQ(tools->slots.calls.size(), before + 1) << row.text;
        EXPECT_EQ(tools->slots.last(), row.slot) << row.text;
        // The id can have reached the application only if the base slot skipped the event, so this
        // proves the second half of the path and not just that the slot ran.
        EXPECT_TRUE(windows->passedOn.saw(menuItem(tools, row.menu, row.text)->GetId()))
            << row.slot << " passes its event on";
    }
    EXPECT_EQ(tools->slots.count("onHotkeyReference"), 0);

    // The accelerators, typed into the frame.
    for (const MenuRow& row : kMenus) {
        if (row.accelKey == 0)
            continue;
        // Translates the table's flags for `typeKey`. Ctrl is put in unconditionally because each
        // row with an accelerator has it, and Shift is added where the row asks for it, which is
        // Save As alone. A new row with Alt, or without Ctrl, would need this line extended.
        const int modifiers = wxMOD_CONTROL | (row.accelFlags & wxACCEL_SHIFT ? wxMOD_SHIFT : 0);
        tools->slots.calls.clear();
        typeKey(tools, row.accelKey, modifiers, [&] { return !tools->slots.calls.empty(); });
        // Comparing the whole log catches a second slot firing as well as a wrong one: Ctrl+S must
        // give `onSave` alone, and Ctrl+Shift+S `onSaveAs` alone.
        EXPECT_EQ(tools->slots.calls, std::vector<std::string> {row.slot}) << row.text;
    }
}

// Goes through the tool frame's pages one after another. Each page's tab is clicked first, since
// controls on a hidden page cannot receive a real click.
TEST_F(DesignerWindows, ButtonsListsAndPanelsFireTheirSlots)
{
    ToolFrame* tools = front(windows->tools);
    int page = -1;
    wxNotebook* pages = notebookWithPage(tools, "Objects", &page);
    ASSERT_TRUE(clickTab(pages, page));
    for (const auto& [label, slot] : {std::pair {"Configure", "onConfigure"}, std::pair {"Clone", "onClone"}}) {
        wxButton* button = findByLabel<wxButton>(tools, label);
        // Waits for this particular slot to be the latest entry, not merely for any entry. The log
        // still holds earlier calls at this point, so a check for a non-empty log would be
        // satisfied at once on the second button.
        click(button, wxDefaultPosition, [&, wanted = std::string(slot)] { return tools->slots.last() == wanted; });
        EXPECT_EQ(tools->slots.last(), slot) << label;
        EXPECT_TRUE(windows->passedOn.saw(button->GetId())) << label;
    }
    notebookWithPage(tools, "Region", &page);
    ASSERT_TRUE(clickTab(pages, page));
    struct Press
    {
        wxButton* button;
        const char* slot;
    };
    // The two buttons with the same caption are told apart by their order in the result: index 0
    // belongs to the selection and index 1 to the map, as the slots expected below show. Swapping
    // the two groups in the design would swap these indexes.
    const std::vector<wxButton*> flipH = findAllByLabel<wxButton>(tools, "Flip Horizontally");
    const std::vector<wxButton*> flipV = findAllByLabel<wxButton>(tools, "Flip Veritcally");
    ASSERT_EQ(flipH.size(), 2u);
    ASSERT_EQ(flipV.size(), 2u);
    for (const Press& press : {Press {findByLabel<wxButton>(tools, "Copy"), "onCopy"},
             Press {findByLabel<wxButton>(tools, "Paste"), "onPaste"}, Press {flipH[0], "onFlipSelectionHorizontally"},
             Press {flipH[1], "onFlipMapHorizontally"}}) {
        tools->slots.calls.clear();
        click(press.button, wxDefaultPosition, [&] { return !tools->slots.calls.empty(); });
        EXPECT_EQ(tools->slots.calls, std::vector<std::string> {press.slot});
    }
    // The two disabled buttons have no behaviour of their own: a click reaches nothing.
    tools->slots.calls.clear();
    // No condition is given to wait for, because the expected outcome is that nothing is recorded.
    click(flipV[0]);
    click(flipV[1]);
    EXPECT_TRUE(tools->slots.calls.empty());

    // The lists: a click selects, a double click activates.
    notebookWithPage(tools, "Blocks", &page);
    ASSERT_TRUE(clickTab(pages, page));
    struct ListSlots
    {
        wxListCtrl* list;
        const char* activated;
        const char* selected;
    };
    for (const ListSlots& row : {ListSlots {tools->functionList, "onFunctionActivated", "onFunctionSelected"},
             ListSlots {tools->edgeList, "onEdgeActivated", "onEdgeSelected"}}) {
        // The list may still hold items from earlier use of the shared frame. Emptying it makes
        // "second" item 1 for certain, which is the item that is double-clicked.
        row.list->DeleteAllItems();
        row.list->InsertItem(0, "first");
        row.list->InsertItem(1, "second");
        pumpFor(100);
        // Cleared after the items are in and the events have been pumped, so that size or
        // selection events caused by the filling do not count towards the double click.
        tools->slots.calls.clear();
        doubleClickItem(row.list, 1, [&] { return tools->slots.count(row.activated) > 0; });
        // At least one selection but exactly one activation: the pair of clicks must select the
        // item on the way, and more than one selection event is tolerated here, while a second
        // activation would be an error.
        EXPECT_GE(tools->slots.count(row.selected), 1) << row.selected;
        EXPECT_EQ(tools->slots.count(row.activated), 1) << row.activated;
    }
    int interior = -1;
    wxNotebook* appearance = notebookWithPage(tools, "Interior", &interior);
    // The interior list lies on a page of the nested notebook that is not the one shown at the
    // start, so its own tab has to be clicked as well as that of the Blocks page around it.
    ASSERT_TRUE(clickTab(appearance, interior));
    tools->interiorList->InsertItem(0, "only");
    pumpFor(100);
    tools->slots.calls.clear();
    doubleClickItem(tools->interiorList, 0, [&] { return tools->slots.count("onInteriorActivated") > 0; });
    EXPECT_EQ(tools->slots.count("onInteriorSelected"), 1);
    EXPECT_EQ(tools->slots.count("onInteriorActivated"), 1);
    notebookWithPage(tools, "Edge", &interior);

    for (const auto& [title, list, slot] : {std::tuple {"Objects", tools->objectList, "onObjectActivated"},
             std::tuple {"Crusts", tools->crustList, "onCrustActivated"}}) {
        notebookWithPage(tools, title, &page);
        ASSERT_TRUE(clickTab(pages, page));
        list->InsertItem(0, "kind");
        pumpFor(100);
        tools->slots.calls.clear();
        doubleClickItem(list, 0, [&] { return tools->slots.count(slot) > 0; });
        EXPECT_EQ(tools->slots.count(slot), 1) << slot;
        // Leaves the shared list empty again for whatever uses the frame next.
        list->DeleteAllItems();
    }

    // The preview paints, and the tile list hears its size change.
    notebookWithPage(tools, "Blocks", &page);
    ASSERT_TRUE(clickTab(pages, page));
    tools->slots.calls.clear();
    tools->previewPanel->Refresh();
    // Growing the frame from 503 by 644 makes its sizers lay the page out again, which is what
    // gives the function list a size event. The exact numbers do not matter as long as they differ
    // from the current size.
    tools->SetSize(wxSize(560, 700));
    pumpFor(300);
    // Lower bounds, because the toolkit may split one repaint or layout into several events.
    EXPECT_GE(tools->slots.count("onPreviewPaint"), 1);
    EXPECT_GE(tools->slots.count("onFunctionListSize"), 1);
    // Restores the size the frame was made with, since the window is shared.
    tools->SetSize(wxSize(503, 644));
    tools->functionList->DeleteAllItems();
    tools->edgeList->DeleteAllItems();
    tools->interiorList->DeleteAllItems();
}

// Checks the form as the designer class leaves it, before any stage has been loaded: the combo
// boxes are empty and the spin controls hold their starting values.
TEST_F(DesignerWindows, TheStageDialogIsBuiltAsDesigned)
{
    StageDialog* stage = front(windows->stage);
    EXPECT_EQ(stage->GetTitle(), "Configure Stage");
    EXPECT_EQ(stage->GetParent(), nullptr);
    EXPECT_EQ(stage->GetSize(), wxSize(367, 516));
    EXPECT_EQ(stage->GetMinSize(), wxSize(320, 300));
    EXPECT_TRUE(stage->HasFlag(wxCLOSE_BOX));
    EXPECT_TRUE(stage->HasFlag(wxRESIZE_BORDER));
    for (const char* label : {"File Name:", "Width", "Height", "Camera Y Offset", "Music", "Volume", "Occlusion",
             "Mode", "Background", "Ambient RBG", "Global Light Multi (32768 = 1.0)", "Boarlight RBG",
             "Boarlicht\nRadius", "Boarlicht\nHeight"})
        EXPECT_NE(findByLabel<wxStaticText>(stage, label), nullptr) << label;
    EXPECT_EQ(findByLabel<wxStaticText>(stage, "File Name:")->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    for (const char* label : {"Align Right", "Align Bottom", "Use previous stage's music, if any"}) {
        auto* box = findByLabel<wxCheckBox>(stage, label);
        ASSERT_NE(box, nullptr) << label;
        EXPECT_FALSE(box->GetValue());
    }
    EXPECT_TRUE(findByLabel<wxCheckBox>(stage, "Use previous stage's music, if any")->HasFlag(wxALIGN_RIGHT))
        << "its label stands left of the box";

    // The spin controls in the form's order: initial text and range.
    struct Spin
    {
        // Compared as text, so the check covers what is displayed and not only the number behind
        // it.
        const char* text;
        int min;
        int max;
    };
    const Spin spins[] = {{"20", 20, 1024}, {"12", 12, 1024}, {"2", -13, 13}, {"100", 0, 100}, {"0", 0, 100},
        {"128", 0, 65535}, {"128", 0, 65535}, {"128", 0, 65535}, {"32768", 0, 65535}, {"128", 0, 65535},
        {"128", 0, 65535}, {"128", 0, 65535}, {"128", 0, 65535}, {"128", 0, 65535}};
    // Collected in the order in which `descendants` yields them and matched to the table by index.
    // Moving a field in the form therefore needs the same move in `spins`.
    std::vector<wxSpinCtrl*> found;
    for (wxWindow* window : descendants(stage)) {
        if (auto* spin = dynamic_cast<wxSpinCtrl*>(window))
            found.push_back(spin);
    }
    // Fatal, because the loop below indexes `spins` by the position in `found` and a surplus
    // control would read past the end of the table.
    ASSERT_EQ(found.size(), std::size(spins));
    for (size_t at = 0; at < found.size(); ++at) {
        EXPECT_EQ(found[at]->GetTextValue(), spins[at].text) << at;
        EXPECT_EQ(found[at]->GetMin(), spins[at].min) << at;
        EXPECT_EQ(found[at]->GetMax(), spins[at].max) << at;
        EXPECT_TRUE(found[at]->HasFlag(wxSP_ARROW_KEYS)) << at;
    }
    int combos = 0;
    for (wxWindow* window : descendants(stage)) {
        if (auto* combo = dynamic_cast<wxComboBox*>(window)) {
            ++combos;
            EXPECT_TRUE(combo->HasFlag(wxCB_READONLY));
            EXPECT_EQ(combo->GetCount(), 0u);
            EXPECT_GE(combo->GetMinSize().x, 180);
        }
    }
    EXPECT_EQ(combos, 3);
    // The scrolled panel has no caption, so it is reached as the parent of one of its labels. The
    // cast gives null if the label sits directly on the dialog or on a plain panel.
    auto* form = dynamic_cast<wxScrolledWindow*>(findByLabel<wxStaticText>(stage, "Width")->GetParent());
    ASSERT_NE(form, nullptr) << "the fields lie on a scrolled panel";
    EXPECT_TRUE(form->HasFlag(wxBORDER_THEME));
    EXPECT_NE(stage->FindWindow(wxID_OK), nullptr);
    EXPECT_NE(stage->FindWindow(wxID_CANCEL), nullptr);
}

// OK and Cancel of the three dialogs with buttons: the slot fires and, passed on, the toolkit's own
// handling closes the dialog.
TEST_F(DesignerWindows, DialogButtonsFireTheirSlotsAndTheToolkitClosesTheDialog)
{
    // Shows the dialog, clicks the button with this id and waits until the dialog is gone. `front`
    // shows it again on each call, so OK and Cancel can be tried in turn on the same dialog. The
    // fatal assertion leaves only this lambda, so one missing button does not stop the remaining
    // presses.
    const auto press = [&](auto* dialog, int id, const char* slot) {
        front(dialog);
        auto* button = dynamic_cast<wxButton*>(dialog->FindWindow(id));
        ASSERT_NE(button, nullptr) << slot;
        click(button, wxDefaultPosition, [&] { return !dialog->IsShown(); });
        // The click must have produced this slot and nothing else since `front` emptied the log.
        EXPECT_EQ(dialog->slots.calls, std::vector<std::string> {slot});
        EXPECT_FALSE(dialog->IsShown()) << slot << " passes the click on";
    };
    press(windows->stage, wxID_OK, "onOk");
    press(windows->stage, wxID_CANCEL, "onCancel");
    press(windows->object, wxID_OK, "onOk");
    press(windows->object, wxID_CANCEL, "onCancel");
    press(windows->atlas, wxID_OK, "onOk");
    press(windows->atlas, wxID_CANCEL, "onCancel");
}

TEST_F(DesignerWindows, TheObjectDialogIsBuiltAsDesigned)
{
    ObjectDialog* object = front(windows->object);
    EXPECT_EQ(object->GetTitle(), "Configure Object");
    EXPECT_EQ(object->GetSize(), wxSize(378, 338));
    // With neither a system menu nor a close box on the frame, the dialog is meant to be left
    // through its buttons.
    EXPECT_FALSE(object->HasFlag(wxSYSTEM_MENU));
    EXPECT_FALSE(object->HasFlag(wxCLOSE_BOX));
    EXPECT_TRUE(object->HasFlag(wxRESIZE_BORDER));
    auto* name = findByLabel<wxStaticText>(object, "Object Name:");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    auto* kind = findByLabel<wxStaticText>(object, "Body Massage");
    ASSERT_NE(kind, nullptr);
    EXPECT_NE(kind->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    // Fatal, because the next line uses the sizer. The panel has to come with one, even though it
    // is empty, for rows to be added to it later.
    ASSERT_NE(object->propertyPanel->GetSizer(), nullptr);
    EXPECT_EQ(object->propertyPanel->GetSizer()->GetItemCount(), 0u) << "the derived dialog adds the rows";
    EXPECT_TRUE(object->propertyPanel->HasFlag(wxBORDER_SIMPLE));
}

// Checks the picker's fixed layout, then double-clicks the picture and asks the window to close.
// Closing comes last because it hides the dialog.
TEST_F(DesignerWindows, TheImagePickerShowsTheObjectSheetAndHearsClicksAndClosing)
{
    Picker* picker = front(windows->picker);
    EXPECT_EQ(picker->GetParent(), windows->tools);
    EXPECT_EQ(picker->GetTitle(), "");
    EXPECT_EQ(picker->GetSize(), wxSize(1061, 605));
    EXPECT_FALSE(picker->HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(picker->HasFlag(wxCLOSE_BOX));
    EXPECT_TRUE(picker->imagePanel->HasFlag(wxALWAYS_SHOW_SB));
    EXPECT_EQ(picker->image->GetBitmap().GetSize(), wxSize(1024, 1024));
    EXPECT_EQ(picker->image->GetBackgroundColour(), wxColour(128, 0, 128));

    doubleClick(picker->image, wxPoint(40, 40), [&] { return picker->slots.count("onImageDoubleClick") > 0; });
    EXPECT_EQ(picker->slots.count("onImageDoubleClick"), 1);
    // Drops the double click and whatever came with it, so the comparison after the close request
    // can demand a log of exactly one entry.
    picker->slots.calls.clear();
    askToClose(picker);
    EXPECT_EQ(picker->slots.calls, std::vector<std::string> {"onClose"});
    EXPECT_FALSE(picker->IsShown()) << "passed on, the toolkit closes the dialog";
}

TEST_F(DesignerWindows, TheAtlasCanvasHearsTheMouseAndPaints)
{
    AtlasDialog* atlas = front(windows->atlas);
    EXPECT_EQ(atlas->GetSize(), wxSize(776, 670));
    EXPECT_TRUE(atlas->HasFlag(wxRESIZE_BORDER));
    EXPECT_EQ(atlas->GetBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_MENU));
    // Size, minimum and maximum are all 512 by 512, which pins the canvas: the sizers can neither
    // stretch nor shrink it when the dialog is resized, and the scrolling area around it takes up
    // the difference.
    EXPECT_EQ(atlas->canvas->GetSize(), wxSize(512, 512));
    EXPECT_EQ(atlas->canvas->GetMinSize(), wxSize(512, 512));
    EXPECT_EQ(atlas->canvas->GetMaxSize(), wxSize(512, 512));
    EXPECT_EQ(atlas->canvas->GetBackgroundColour(), *wxWHITE);
    EXPECT_TRUE(atlas->scrollArea->HasFlag(wxALWAYS_SHOW_SB));

    // Marks the canvas for repainting. The paint event itself arrives only when events are pumped,
    // hence the wait before the count is read.
    atlas->canvas->Refresh();
    pumpFor(200);
    EXPECT_GE(atlas->slots.count("onCanvasPaint"), 1);
    atlas->slots.calls.clear();
    click(atlas->canvas, wxPoint(100, 100), [&] { return atlas->slots.count("onCanvasLeftDown") > 0; });
    // A real click first moves the pointer to the spot, and that movement reaches the canvas as
    // one or more motion events. The press itself must be counted exactly once.
    EXPECT_GE(atlas->slots.count("onCanvasMotion"), 1);
    EXPECT_EQ(atlas->slots.count("onCanvasLeftDown"), 1);
    doubleClick(atlas->canvas, wxPoint(120, 100), [&] { return atlas->slots.count("onCanvasDoubleClick") > 0; });
    EXPECT_EQ(atlas->slots.count("onCanvasDoubleClick"), 1);
}

// Checks the frame's starting state first and only then sends input, because the input changes the
// filter text, the check box and the grid.
TEST_F(DesignerWindows, TheInspectorFrameIsBuiltAsDesignedAndFiresItsSlots)
{
    InspectorFrame* inspector = front(windows->inspector);
    EXPECT_EQ(inspector->GetSize(), wxSize(699, 401));
    EXPECT_TRUE(inspector->HasFlag(wxSTAY_ON_TOP));
    EXPECT_FALSE(inspector->HasFlag(wxCLOSE_BOX));
    EXPECT_EQ(inspector->GetBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT));
    // Polled and not read once, since a splitter may settle its sash only after the frame has been
    // laid out on screen.
    ASSERT_TRUE(pumpToolkitUntil([&] { return inspector->splitter->GetSashPosition() == 202; }));
    EXPECT_EQ(inspector->splitter->GetSplitMode(), wxSPLIT_VERTICAL);
    EXPECT_FALSE(inspector->treeCtrl->IsEnabled());
    EXPECT_EQ(inspector->treeCtrl->GetCount(), 0u);
    EXPECT_FALSE(inspector->hiddenPanelA->IsShown());
    EXPECT_FALSE(inspector->hiddenPanelB->IsShown());
    EXPECT_EQ(inspector->hiddenPanelA->GetMinSize().x, 260);
    EXPECT_NE(staticBox(inspector, "Fake Gem Count"), nullptr);
    EXPECT_NE(findByLabel<wxStaticText>(inspector, "Filter"), nullptr);
    EXPECT_FALSE(inspector->fakeGemText->IsEnabled());
    wxGrid* grid = inspector->flagGrid;
    EXPECT_EQ(grid->GetNumberRows(), 1);
    EXPECT_EQ(grid->GetNumberCols(), 2);
    EXPECT_EQ(grid->GetColLabelValue(0), "Name");
    EXPECT_EQ(grid->GetColLabelValue(1), "Value");
    EXPECT_EQ(grid->GetColSize(0), 230);
    EXPECT_EQ(grid->GetColSize(1), 47);
    EXPECT_EQ(grid->GetColLabelSize(), 30);
    EXPECT_EQ(grid->GetRowLabelSize(), 80);
    EXPECT_EQ(grid->GetSelectionMode(), wxGrid::wxGridSelectCells);
    EXPECT_TRUE(grid->IsEditable());

    // The check box, the filter text (typed, and Return, which without the process-enter flag is no
    // text-enter event), the fake gem text (enabled here as the inspector enables it; three
    // characters at most), a value typed into the grid and "Refresh".
    click(findByLabel<wxCheckBox>(inspector, "enabled"), wxDefaultPosition,
        [&] { return !inspector->slots.calls.empty(); });
    EXPECT_EQ(inspector->slots.calls, std::vector<std::string> {"onFakeGemToggle"});
    inspector->slots.calls.clear();
    // Gives the filter field the keyboard focus; the keys that follow are typed at the frame and
    // go to whichever control has it.
    click(inspector->filterText);
    typeKey(inspector, 'M', 0, [&] { return !inspector->slots.calls.empty(); });
    EXPECT_EQ(inspector->slots.calls, std::vector<std::string> {"onFilterText"});
    typeKey(inspector, WXK_RETURN);
    EXPECT_EQ(inspector->slots.count("onFilterEnter"), 0);
    // The field starts disabled and would ignore both the click and the digits.
    inspector->fakeGemText->Enable();
    inspector->slots.calls.clear();
    click(inspector->fakeGemText);
    // Four digits are typed into a field that takes three. The wanted length is fixed before each
    // key, so '1' waits for one entry and '2' for two. The '4' produces no new entry, and the
    // second half of the condition ends its wait because the text is already three characters
    // long.
    for (const int digit : {'1', '2', '3', '4'})
        typeKey(inspector, digit, 0, [&, wanted = inspector->slots.calls.size() + 1] {
            return inspector->slots.calls.size() >= wanted || inspector->fakeGemText->GetValue().size() == 3;
        });
    EXPECT_EQ(inspector->fakeGemText->GetValue(), "123");
    EXPECT_EQ(inspector->slots.count("onFakeGemText"), 3);
    // Puts the shared field back into the disabled state it started in.
    inspector->fakeGemText->Enable(false);

    inspector->slots.calls.clear();
    // The rectangle is relative to the area that holds the cells, while the click is aimed
    // relative to the whole grid, so the position of the cell area is added. With row labels 80
    // wide and a first column of 230, the Value cell starts near x = 310, and its middle is about
    // 23 pixels further on.
    wxRect cell = grid->CellToRect(0, 1);
    cell.SetPosition(grid->GetGridWindow()->GetPosition() + cell.GetPosition());
    click(grid, cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
    typeKey(inspector, '7');
    // The digit alone opens the cell's editor; the change is reported when Return commits it, so
    // the wait belongs to this key and not to the one before.
    typeKey(inspector, WXK_RETURN, 0, [&] { return inspector->slots.count("onFlagCellChange") > 0; });
    EXPECT_EQ(inspector->slots.count("onFlagCellChange"), 1);
    // Looks at the last character only, so the check does not depend on what the cell held before
    // the digit was typed.
    EXPECT_EQ(grid->GetCellValue(0, 1).Last(), '7');

    inspector->slots.calls.clear();
    wxButton* refresh = findByLabel<wxButton>(inspector, "Refresh");
    click(refresh, wxDefaultPosition, [&] { return !inspector->slots.calls.empty(); });
    EXPECT_EQ(inspector->slots.calls, std::vector<std::string> {"onRefresh"});
    // The slot ran and its base version let the event go on, so the button's id has reached the
    // application object.
    EXPECT_TRUE(windows->passedOn.saw(refresh->GetId()));
}

} // namespace
