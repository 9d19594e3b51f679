#pragma once
// The save-game inspector (developer mode): the story flags of a save game as a table of name and
// value, filtered by a part of the name and edited in place, and the fake gem count. The table is
// a picture of the save taken at the last refresh; an edit writes one flag straight into the save
// and leaves the rest of the picture as it was. The window is made hidden at start-up and toggled
// by the developer key; the game controller holds it (as a child of the main window the toolkit
// destroys it with that window). It borrows the save game, which outlives it. GUI thread only.

#include "editor/designer/SaveEditorFrame.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SaveGame;

class SaveEditorWindow : public SaveEditorFrame
{
public:
    static constexpr int kWidth = 699;
    static constexpr int kHeight = 401;
    // "Refresh" pulls the grid's margins in by this much before it fits the grid to its rows.
    static constexpr int kRefreshMargin = -20;
    // The fake gem count the HUD's counter and the doors work with: three digits, never negative.
    static constexpr int32_t kMaxFakeGemCount = 999;

    enum Column
    {
        NameColumn = 0,
        ValueColumn = 1
    };

    // One row of the table. It keeps its flag's hash, so a flag the save holds without a name is
    // still the flag an edit changes.
    struct Row
    {
        uint32_t hash = 0;
        std::string name; // empty when the save holds no name for the hash
        int32_t value = 0;

        bool operator==(const Row&) const = default;
    };

    // Fills the table from `save` once (before any slot is loaded that shows no flag).
    explicit SaveEditorWindow(wxWindow* parent, SaveGame& save);
    // The process's save game.
    explicit SaveEditorWindow(wxWindow* parent);

    // Takes a new picture of the save's flags, filtered by the filter text.
    void refresh();
    // The rows on the grid, top to bottom.
    const std::vector<Row>& rows() const { return shown; }

    // The flags of `save` whose name holds `filter` (bytes, case counts; an empty filter keeps
    // every flag), sorted by name bytewise; flags of one name, the nameless ones among them, stay
    // in the order of their hashes.
    static std::vector<Row> listFlags(const SaveGame& save, std::string_view filter);
    // A cell's text as a flag value: the whole text one base-10 integer ('-' allowed, no '+', no
    // spaces) within the 32 bits of a flag. Anything else has no value.
    static std::optional<int32_t> parseFlagValue(std::string_view text);
    // The fake gem count's text: its leading digits (0 when it does not start with one). A count
    // past kMaxFakeGemCount, which only a program can put there, is that maximum; both fallbacks
    // say so in the log.
    static int32_t parseFakeGemCount(std::string_view text);

protected:
    void onFakeGemText(wxCommandEvent& event) override;
    void onFakeGemToggle(wxCommandEvent& event) override;
    void onFlagCellChange(wxGridEvent& event) override;
    void onFilterText(wxCommandEvent& event) override;
    void onFilterEnter(wxCommandEvent& event) override;
    void onRefresh(wxCommandEvent& event) override;

private:
    void showRows();

    SaveGame& saveGame;
    std::vector<Row> shown;
};
