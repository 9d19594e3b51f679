#include "editor/MapEditor.h"

#include "core/FileUtil.h"
#include "core/GameControl.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "editor/EditorPaths.h"
#include "editor/MapToolWin.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/BasicCamera.h"
#include "render/GameRenderer.h"

#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <climits>
#include <filesystem>

namespace {

constexpr const char* kLayoutFileName = "LevelEditor.ini";
constexpr const char* kMapFolder = "./levels/";
constexpr const char* kMapFilter = "Map files (*.dat)|*.dat";
constexpr const char* kNewMapFileName = "tempMap.dat";
constexpr const char* kMapExtension = ".dat";
constexpr const char* kSaveChangesCaption = "Unsaved Map";
constexpr const char* kReplaceCaption = "Replace File";

// The view filter categories of the tool window, by kind name; category 0 stays empty.
const std::array<std::vector<const char*>, MapEditor::kCategoryCount>& categoryKindNames()
{
    static const std::array<std::vector<const char*>, MapEditor::kCategoryCount> names {{
        {},
        {"deco_top", "deco_bottom", "deco_left", "deco_right", "deco_over", "butterfly", "deco_static_front",
            "deco_anime_front"},
        {"deco_under", "deco_under_dark", "deco_static_backest", "deco_static_back", "deco_anime_backest",
            "deco_anime_back"},
        {"light_fixture", "light_point", "light_deco", "light_under"},
        {"scripted_sequence", "camera_block", "script_marker", "cond_deleter", "hint_zone", "kill_zone",
            "light_amb_zone", "cond_flagged_deleter", "camera_flagged_collide", "trig_flag_set", "trig_flag_inc",
            "trig_flag_dec", "cutscene", "trigger_cutscene", "bg_changer", "block_spawner", "cond_obj_deleter"},
        {"miner_rival", "rival_waypoint"},
    }};
    return names;
}

wxWindow* gameWindowOf(MapToolWin* tools) { return tools ? tools->GetParent() : nullptr; }

// The usable area of the display showing the point, else of the first display.
wxRect displayAreaAt(long x, long y)
{
    const int at = wxDisplay::GetFromPoint(
        wxPoint(int(std::clamp<long>(x, INT_MIN, INT_MAX)), int(std::clamp<long>(y, INT_MIN, INT_MAX))));
    return wxDisplay(at == wxNOT_FOUND ? 0u : unsigned(at)).GetClientArea();
}

} // namespace

bool EditorPrompts::confirm(const std::string& text, const std::string& caption)
{
    return wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), wxOK | wxCANCEL | wxICON_EXCLAMATION)
        == wxOK;
}

std::string EditorPrompts::chooseFileToOpen(
    const std::string& title, const std::string& folder, const std::string& filter)
{
    wxFileDialog dialog(nullptr, wxString::FromUTF8(title), wxString::FromUTF8(folder), wxEmptyString,
        wxString::FromUTF8(filter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath().utf8_string() : std::string();
}

std::string EditorPrompts::chooseFileToSave(
    const std::string& title, const std::string& folder, const std::string& filter)
{
    wxFileDialog dialog(nullptr, wxString::FromUTF8(title), wxString::FromUTF8(folder), wxEmptyString,
        wxString::FromUTF8(filter), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath().utf8_string() : std::string();
}

void EditorPrompts::showError(const std::string& text, const std::string& caption)
{
    wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), wxOK | wxICON_ERROR);
}

EditorPrompts::SaveAnswer EditorPrompts::askToSaveChanges(const std::string& fileName)
{
    // The toolkit's own box with its own buttons (not the desktop's), so that every answer is a
    // button a person clicks or reaches with its underlined letter.
    wxGenericMessageDialog box(nullptr, wxString::FromUTF8("Save changes to " + fileName + "?"),
        wxString::FromUTF8(kSaveChangesCaption), wxYES_NO | wxCANCEL | wxICON_QUESTION);
    box.SetYesNoCancelLabels("&Save", "&Discard", "&Cancel");
    switch (box.ShowModal()) {
    case wxID_YES:
        return SaveAnswer::Save;
    case wxID_NO:
        return SaveAnswer::Discard;
    default:
        return SaveAnswer::Cancel;
    }
}

template <> EditorPrompts& Current<EditorPrompts>::standIn()
{
    static EditorPrompts dialogs;
    return dialogs;
}

MapEditor::MapEditor()
    : startSprite("boar")
{
    StageSettings settings = stageSettings();
    settings.background = StageSettings::kDefaultBackground;
    setStageSettings(settings);
    startSprite.setAnimation(NameHash("sit").value);
    const ObjectTypeRegistry& registry = ObjectTypeRegistry::instance();
    for (size_t i = 0; i < kCategoryCount; ++i) {
        for (const char* name : categoryKindNames()[i])
            objectCategories[i].insert(registry.typeByName(name));
    }
    // A missing or unreadable layout file gives the defaults; the windows keep their places.
    if (const std::optional<std::string> folder = EditorPaths::settingsFolder()) {
        layoutFile = *folder + "/" + kLayoutFileName;
        layout = EditorLayoutFile::read(layoutFile);
    } else {
        logWarning("the level editor has no folder for its window layout; it is not kept");
    }
}

MapEditor::~MapEditor()
{
    if (tools)
        tools->attachEditor(nullptr);
    // Written through a temporary file renamed over the old one.
    if (layout)
        (void)EditorLayoutFile::write(*layout, layoutFile);
}

void MapEditor::attachToolWindow(MapToolWin* window)
{
    if (tools)
        tools->attachEditor(nullptr);
    tools = window;
    if (tools)
        tools->attachEditor(this);
}

void MapEditor::enter()
{
    if (firstEnter) {
        firstEnter = 0;
        std::string first = startMap;
        if (first.empty())
            first
                = layout ? layout->Read("LastEditMap", wxString::FromUTF8(mapFile->path)).utf8_string() : mapFile->path;
        // A path that names no file starts a new map quietly; one that names no level says why.
        if (!loadLevel(first.c_str()))
            newLevel();
    }
    if (BasicCamera* camera = gameRenderer().getCamera()) {
        camera->setZoom(BasicCamera::kZoomIn, 2);
        camera->apply();
    }
    if (tools && !tools->IsShown())
        restoreWindowLayout();
    // Other modes title the window their own way.
    titleShown.clear();
    nameMapInTitle(true);
}

void MapEditor::leave()
{
    layoutRestored = 0;
    saveWindowLayout();
}

void MapEditor::restoreWindowLayout()
{
    wxWindow* game = gameWindowOf(tools);
    tools->placeBesideParent();
    long x = 0;
    long y = 0;
    long w = 0;
    long h = 0;
    if (layout && game) {
        const wxPoint at = game->GetPosition();
        if (layout->Read("GameWinX", &x, at.x) && layout->Read("GameWinY", &y, at.y)) {
            // The game decides its own size; the place is kept onto the display it lands on.
            const wxSize size = game->GetSize();
            game->Move(EditorLayoutFile::keptOn(x, y, size.x, size.y, displayAreaAt(x, y), size).GetPosition());
        }
    }
    tools->Show();
    if (layout) {
        wxRect placed = tools->GetRect();
        if (layout->Read("ToolWinX", &x) && layout->Read("ToolWinY", &y))
            placed.SetPosition(
                {int(std::clamp<long>(x, INT_MIN, INT_MAX)), int(std::clamp<long>(y, INT_MIN, INT_MAX))});
        if (layout->Read("ToolWinW", &w) && layout->Read("ToolWinH", &h))
            placed.SetSize({int(std::clamp<long>(w, 0, INT_MAX)), int(std::clamp<long>(h, 0, INT_MAX))});
        // A window placed off every display would stay out of reach for good, and one a few pixels
        // tall would hide its controls.
        tools->SetSize(EditorLayoutFile::keptOn(placed.x, placed.y, placed.width, placed.height,
            displayAreaAt(placed.x, placed.y), wxSize(MapToolWin::kWidth / 4, MapToolWin::kHeight / 4)));
    }
    focusGameWindow();
    layoutRestored = 1;
}

void MapEditor::focusGameWindow() const
{
    wxWindow* game = gameWindowOf(tools);
    if (!game)
        return;
    // Showing a page activates the tool window, and the keys would go there: the game window is
    // made the active window again, and its drawing panel, which takes the game's keys, the focus.
    // Asked every time, since the toolkit learns of the switch only later; the tool window floats
    // on the game window, so raising the game never hides it.
    if (auto* frame = wxDynamicCast(game, wxTopLevelWindow))
        frame->Raise();
    for (wxWindow* child : game->GetChildren()) {
        if (child->IsShown() && child->AcceptsFocus()) {
            child->SetFocus();
            return;
        }
    }
    game->SetFocus();
}

void MapEditor::saveWindowLayout()
{
    if (!layout)
        return;
    wxWindow* game = gameWindowOf(tools);
    const wxRect gameRect = game ? game->GetRect() : wxRect();
    const wxRect toolRect = tools ? tools->GetRect() : wxRect();
    if (game) {
        layout->Write("GameWinX", long(gameRect.x));
        layout->Write("GameWinY", long(gameRect.y));
    }
    if (tools) {
        layout->Write("ToolWinX", long(toolRect.x));
        layout->Write("ToolWinY", long(toolRect.y));
    }
    if (game) {
        layout->Write("GameWinW", long(gameRect.width));
        layout->Write("GameWinH", long(gameRect.height));
    }
    if (tools) {
        layout->Write("ToolWinW", long(toolRect.width));
        layout->Write("ToolWinH", long(toolRect.height));
    }
    layout->Write("LastEditMap", wxString::FromUTF8(mapFile->path));
    // On disk now, not only when the task goes: a game that ends badly keeps the layout.
    (void)EditorLayoutFile::write(*layout, layoutFile);
}

void MapEditor::setViewPosition(int x, int y) { viewCentre = {x, y}; }

void MapEditor::showMessage(const std::string& text, int32_t frames)
{
    messageText = text;
    messageFrames = frames;
}

void MapEditor::reportProblem(const std::string& text)
{
    logWarning(text);
    if (tools)
        tools->setStatus(text);
}

void MapEditor::nameMapInTitle(bool recheck)
{
    if (recheck) {
        unsavedShown = differsFromFile() ? 1 : 0;
        checkedChanges = mapChanges;
        checkedSettings = stageSettings();
    }
    const std::string name = wxFileName(wxString::FromUTF8(mapFile->path)).GetFullName().utf8_string();
    if (name.empty())
        return;
    const std::string title = (unsavedShown ? "*" : "") + name;
    if (title == titleShown)
        return;
    titleShown = title;
    gameControl().setWindowTitle(title);
}

void MapEditor::recheckTitleAfterEdits(bool buttonsDown)
{
    if (buttonsDown || (checkedChanges == mapChanges && checkedSettings == stageSettings()))
        return;
    nameMapInTitle(true);
}

bool MapEditor::mayLeaveMap()
{
    if (!differsFromFile())
        return true;
    const std::string name = wxFileName(wxString::FromUTF8(mapFile->path)).GetFullName().utf8_string();
    switch (Current<EditorPrompts>::get().askToSaveChanges(name)) {
    case EditorPrompts::SaveAnswer::Discard:
        return true;
    case EditorPrompts::SaveAnswer::Save:
        commandSave();
        return !differsFromFile();
    case EditorPrompts::SaveAnswer::Cancel:
        break;
    }
    return false;
}

void MapEditor::commandNew()
{
    if (mayLeaveMap())
        newLevel();
    nameMapInTitle(true);
}

void MapEditor::commandOpen()
{
    if (mayLeaveMap()) {
        const std::string path
            = Current<EditorPrompts>::get().chooseFileToOpen("Open Map file", kMapFolder, kMapFilter);
        if (!path.empty())
            (void)loadLevel(path.c_str());
    }
    nameMapInTitle(true);
}

void MapEditor::commandSave()
{
    if (mapFile->path.empty()) {
        const std::string path
            = Current<EditorPrompts>::get().chooseFileToSave("Save map file", kMapFolder, kMapFilter);
        if (path.empty())
            return;
        mapFile->path = path;
    }
    if (saveAndReport()) {
        const bool temporary = wxFileName(wxString::FromUTF8(mapFile->path)).GetFullName() == kNewMapFileName;
        showMessage(temporary ? "Temp Map!? OH NOO!" : "SAVED!");
    }
    nameMapInTitle(true);
}

void MapEditor::commandSaveAs()
{
    std::string path = Current<EditorPrompts>::get().chooseFileToSave("Save map file", kMapFolder, kMapFilter);
    if (path.empty())
        return;
    // Open lists only the level files: a name the designer gave without an extension gets theirs.
    // The dialog asked before replacing the name as typed, not the one with ".dat".
    if (std::filesystem::path(path).extension().empty()) {
        path += kMapExtension;
        const std::string name = std::filesystem::path(path).filename().string();
        if (std::filesystem::exists(path)
            && !Current<EditorPrompts>::get().confirm(name + " already exists. Replace it?", kReplaceCaption))
            return;
    }
    const std::optional<uint64_t> written = writeMap(path);
    if (!written) {
        // The map stays the file it was: F2 writes there, and the title says so.
        showMessage("SAVE FAILED!");
        reportProblem("The map could not be saved to " + path + "; it is still " + mapFile->path + " (see Log.txt)");
        nameMapInTitle(true);
        return;
    }
    mapFile->path = path;
    mapFile->savedFingerprint = *written;
    nameMapInTitle(true);
}

void MapEditor::commandRevert()
{
    if (mapFile->path.empty())
        return;
    if (mayLeaveMap())
        (void)loadLevel(mapFile->path.c_str());
    nameMapInTitle(true);
}

void MapEditor::saveCurrentMap() { (void)saveAndReport(); }

bool MapEditor::saveAndReport()
{
    if (!mayOverwriteMapFile()) {
        showMessage("NOT SAVED!");
        reportProblem(
            "The map was not saved: " + mapFile->path + " changed on disk since it was opened and is kept as it is");
        return false;
    }
    if (saveToCurrentPath())
        return true;
    showMessage("SAVE FAILED!");
    const std::string why = isReadOnlyFile(mapFile->path) ? ": the file is read-only" : "";
    reportProblem(
        "The map could not be saved to " + mapFile->path + why + "; the file there is as it was (see Log.txt)");
    return false;
}

void MapEditor::openMap(const std::string& path)
{
    // The widget saved the map first; a save that failed leaves the designer the question.
    if (mayLeaveMap())
        (void)loadLevel(path.c_str());
    nameMapInTitle(true);
}
