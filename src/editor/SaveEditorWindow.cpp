#include "editor/SaveEditorWindow.h"

#include "core/Log.h"
#include "core/SaveGame.h"

#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <string>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Names come from save files and may hold any bytes; the grid shows them as text.
wxString displayName(const std::string& name) { return wxString::FromUTF8(withValidUtf8(name)); }

wxString valueText(int32_t value) { return wxString::Format("%d", value); }

} // namespace

SaveEditorWindow::SaveEditorWindow(wxWindow* parent, SaveGame& save)
    : SaveEditorFrame(parent, wxEmptyString, wxSize(kWidth, kHeight))
    , saveGame(save)
{
    refresh();
}

SaveEditorWindow::SaveEditorWindow(wxWindow* parent)
    : SaveEditorWindow(parent, ::saveGame())
{
}

std::vector<SaveEditorWindow::Row> SaveEditorWindow::listFlags(const SaveGame& save, std::string_view filter)
{
    std::vector<Row> rows;
    const std::map<uint32_t, std::string>& names = save.flagNames();
    // The flags come in ascending order of their hashes, which the stable sort keeps among equal
    // names.
    for (const auto& [hash, value] : save.flags()) {
        const auto named = names.find(hash);
        std::string name = named == names.end() ? std::string() : named->second;
        if (filter.empty() || name.find(filter) != std::string::npos)
            rows.push_back({hash, std::move(name), value});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.name < b.name; });
    return rows;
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
    shown = listFlags(saveGame, filterText->GetValue().utf8_string());
    showRows();
}

void SaveEditorWindow::showRows()
{
    // Rows go from the top when the list shrank; the cells are all written again below.
    const int wanted = int(std::min<size_t>(shown.size(), size_t(INT32_MAX)));
    const int present = flagGrid->GetNumberRows();
    if (wanted > present)
        flagGrid->AppendRows(wanted - present);
    else if (wanted < present)
        flagGrid->DeleteRows(0, present - wanted);
    flagGrid->ClearGrid();

    wxGridUpdateLocker batch(flagGrid);
    for (int row = 0; row < wanted; ++row) {
        const Row& flag = shown[size_t(row)];
        flagGrid->SetCellValue(row, NameColumn, displayName(flag.name));
        flagGrid->SetReadOnly(row, NameColumn);
        flagGrid->SetCellValue(row, ValueColumn, valueText(flag.value));
    }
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
        Row& flag = shown[size_t(row)];
        const std::string text = flagGrid->GetCellValue(row, ValueColumn).utf8_string();
        if (const std::optional<int32_t> value = parseFlagValue(text)) {
            // By name when the save knows one (a reset save gets it back), else by the row's hash.
            if (flag.name.empty())
                saveGame.setFlagByHash(flag.hash, *value);
            else
                saveGame.setFlag(flag.name, *value);
            flag.value = *value;
        } else {
            logWarning("story flag \"" + withValidUtf8(flag.name) + "\": \"" + withValidUtf8(text)
                + "\" is not a whole number of 32 bits; the flag keeps " + std::to_string(flag.value));
            flagGrid->SetCellValue(row, ValueColumn, valueText(flag.value));
        }
    }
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
