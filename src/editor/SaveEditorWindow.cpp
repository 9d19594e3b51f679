#include "editor/SaveEditorWindow.h"

#include "core/Log.h"
#include "core/SaveGame.h"

#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <numeric>
#include <string>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Names come from save files and may hold any bytes; the grid shows them as text.
wxString displayName(const std::string& name) { return wxString::FromUTF8(withValidUtf8(name)); }

wxString valueText(int32_t value) { return wxString::Format("%d", value); }

} // namespace

// The grid's rows as the window's picture holds them: a cell is made when the grid draws or edits
// it, never stored. A value typed into a cell is held until the window's change handler has taken
// or refused it.
class SaveEditorWindow::FlagTable : public wxGridTableBase
{
public:
    explicit FlagTable(SaveEditorWindow& window)
        : window(&window)
    {
        readOnly->SetReadOnly();
    }
    ~FlagTable() override { readOnly->DecRef(); }
    FlagTable(const FlagTable&) = delete;
    FlagTable& operator=(const FlagTable&) = delete;
    // The window goes before the grid that owns the table: from then on the table is empty.
    void detach() { window = nullptr; }

    int GetNumberRows() override { return window ? int(std::min<size_t>(window->shown.size(), size_t(INT32_MAX))) : 0; }
    int GetNumberCols() override { return 2; }
    wxString GetValue(int row, int col) override
    {
        if (typed && typed->row == row && typed->col == col)
            return typed->text;
        if (!window || row < 0 || size_t(row) >= window->shown.size())
            return {};
        const size_t at = window->shown[size_t(row)];
        return col == NameColumn ? displayName(window->picture.names[at]) : valueText(window->picture.values[at]);
    }
    void SetValue(int row, int col, const wxString& text) override { typed = Typed {row, col, text}; }
    void forgetTyped() { typed.reset(); }
    wxString GetColLabelValue(int col) override { return col == NameColumn ? "Name" : "Value"; }
    wxGridCellAttr* GetAttr(int, int col, wxGridCellAttr::wxAttrKind) override
    {
        if (col != NameColumn)
            return nullptr;
        readOnly->IncRef();
        return readOnly;
    }

private:
    struct Typed
    {
        int row;
        int col;
        wxString text;
    };
    SaveEditorWindow* window;
    std::optional<Typed> typed;
    wxGridCellAttr* readOnly = new wxGridCellAttr;
};

SaveEditorWindow::SaveEditorWindow(wxWindow* parent, SaveGame& save)
    : SaveEditorFrame(parent, wxEmptyString, wxSize(kWidth, kHeight))
    , saveGame(save)
{
    // The frame's grid came with a table of its own cells; its column widths stay.
    const int nameWidth = flagGrid->GetColSize(NameColumn);
    const int valueWidth = flagGrid->GetColSize(ValueColumn);
    table = new FlagTable(*this);
    flagGrid->SetTable(table, true, wxGrid::wxGridSelectCells);
    flagGrid->SetColSize(NameColumn, nameWidth);
    flagGrid->SetColSize(ValueColumn, valueWidth);
    refresh();
}

SaveEditorWindow::SaveEditorWindow(wxWindow* parent)
    : SaveEditorWindow(parent, ::saveGame())
{
}

SaveEditorWindow::~SaveEditorWindow() { table->detach(); }

bool SaveEditorWindow::takePicture(const SaveGame& save, Picture& picture)
{
    const std::map<uint32_t, int32_t>& flags = save.flags();
    const std::map<uint32_t, std::string>& names = save.flagNames();
    static const std::string kNoName;
    // Both maps ascend by hash: one walk pairs each flag with its name.
    const auto eachFlag = [&](auto&& visit) {
        auto named = names.begin();
        size_t at = 0;
        for (const auto& [hash, value] : flags) {
            while (named != names.end() && named->first < hash)
                ++named;
            const bool has = named != names.end() && named->first == hash;
            if (!visit(at++, hash, has ? named->second : kNoName, value))
                return false;
        }
        return true;
    };
    const bool same = picture.hashes.size() == flags.size()
        && eachFlag([&](size_t at, uint32_t hash, const std::string& name, int32_t) {
               return picture.hashes[at] == hash && picture.names[at] == name;
           });
    if (!same) {
        picture.hashes.clear();
        picture.names.clear();
        picture.hashes.reserve(flags.size());
        picture.names.reserve(flags.size());
    }
    picture.values.resize(flags.size());
    eachFlag([&](size_t at, uint32_t hash, const std::string& name, int32_t value) {
        if (!same) {
            picture.hashes.push_back(hash);
            picture.names.push_back(name);
        }
        picture.values[at] = value;
        return true;
    });
    if (!same) {
        picture.byName.resize(flags.size());
        std::iota(picture.byName.begin(), picture.byName.end(), 0u);
        std::stable_sort(picture.byName.begin(), picture.byName.end(),
            [&names = picture.names](uint32_t a, uint32_t b) { return names[a] < names[b]; });
    }
    return same;
}

std::vector<uint32_t> SaveEditorWindow::filtered(const Picture& picture, std::string_view filter)
{
    if (filter.empty())
        return picture.byName;
    std::vector<uint32_t> kept;
    for (const uint32_t at : picture.byName) {
        if (picture.names[at].find(filter) != std::string::npos)
            kept.push_back(at);
    }
    return kept;
}

std::vector<SaveEditorWindow::Row> SaveEditorWindow::listFlags(const SaveGame& save, std::string_view filter)
{
    Picture picture;
    (void)takePicture(save, picture);
    std::vector<Row> rows;
    for (const uint32_t at : filtered(picture, filter))
        rows.push_back({picture.hashes[at], picture.names[at], picture.values[at]});
    return rows;
}

SaveEditorWindow::Row SaveEditorWindow::row(size_t index) const
{
    const size_t at = shown.at(index);
    return {picture.hashes[at], picture.names[at], picture.values[at]};
}

std::optional<int32_t> SaveEditorWindow::parseFlagValue(std::string_view text)
{
    // from_chars takes an optional '-' and digits only, and refuses a number outside 32 bits.
    if (text.empty())
        return std::nullopt;
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

int32_t SaveEditorWindow::parseFakeGemCount(std::string_view text)
{
    const auto digits = std::find_if_not(text.begin(), text.end(), isDigit);
    if (digits == text.begin()) {
        // An empty text is the moment between two counts, not a mistake.
        if (!text.empty())
            logWarning("fake gem count \"" + withValidUtf8(text) + "\" does not start with a digit; the count is 0");
        return 0;
    }
    int32_t count = 0;
    const char* first = text.data();
    const char* last = first + (digits - text.begin());
    if (std::from_chars(first, last, count, 10).ec != std::errc() || count > kMaxFakeGemCount) {
        logWarning("fake gem count \"" + withValidUtf8(text) + "\" is past " + std::to_string(kMaxFakeGemCount)
            + "; the count is " + std::to_string(kMaxFakeGemCount));
        return kMaxFakeGemCount;
    }
    return count;
}

void SaveEditorWindow::refresh()
{
    if (!takePicture(saveGame, picture))
        ++sorts;
    const int before = flagGrid->GetNumberRows();
    shown = filtered(picture, filterText->GetValue().utf8_string());
    table->forgetTyped();
    showRows(before);
}

void SaveEditorWindow::showRows(int present)
{
    // Rows go from the top when the list shrank; every cell is drawn again from the picture.
    const int wanted = table->GetNumberRows();
    if (wanted > present) {
        wxGridTableMessage grown(table, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, wanted - present);
        flagGrid->ProcessTableMessage(grown);
    } else if (wanted < present) {
        wxGridTableMessage shrunk(table, wxGRIDTABLE_NOTIFY_ROWS_DELETED, 0, present - wanted);
        flagGrid->ProcessTableMessage(shrunk);
    }
    flagGrid->ForceRefresh();
}

void SaveEditorWindow::onFakeGemText(wxCommandEvent&)
{
    saveGame.setFakeGemCount(parseFakeGemCount(fakeGemText->GetValue().utf8_string()));
}

void SaveEditorWindow::onFakeGemToggle(wxCommandEvent&)
{
    const bool on = fakeGemCheck->IsChecked();
    fakeGemText->Enable(on);
    saveGame.setFakeGemCountEnabled(on);
}

void SaveEditorWindow::onFlagCellChange(wxGridEvent& event)
{
    const int row = event.GetRow();
    if (event.GetCol() == ValueColumn && row >= 0 && size_t(row) < shown.size()) {
        const size_t at = shown[size_t(row)];
        const std::string& name = picture.names[at];
        const std::string text = flagGrid->GetCellValue(row, ValueColumn).utf8_string();
        if (const std::optional<int32_t> value = parseFlagValue(text)) {
            // By name when the save knows one (a reset save gets it back), else by the row's hash.
            if (name.empty())
                saveGame.setFlagByHash(picture.hashes[at], *value);
            else
                saveGame.setFlag(name, *value);
            picture.values[at] = *value;
        } else {
            logWarning("story flag \"" + withValidUtf8(name) + "\": \"" + withValidUtf8(text)
                + "\" is not a whole number of 32 bits; the flag keeps " + std::to_string(picture.values[at]));
        }
    }
    // The cell shows the picture's value again: the one taken, or the one kept.
    table->forgetTyped();
    flagGrid->ForceRefresh();
    // The grid's own handling of the change goes on.
    event.Skip();
}

void SaveEditorWindow::onFilterText(wxCommandEvent&) { refresh(); }

void SaveEditorWindow::onFilterEnter(wxCommandEvent&) { refresh(); }

void SaveEditorWindow::onRefresh(wxCommandEvent&)
{
    refresh();
    flagGrid->SetMargins(kRefreshMargin, kRefreshMargin);
    flagGrid->FitInside();
    Layout();
}
