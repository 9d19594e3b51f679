#pragma once
// The save-game inspector (developer mode): the story flags of a save game as a table of name and
// value, filtered by a part of the name and edited in place, and the fake gem count. The table is
// a picture of the save taken at the last refresh; an edit writes one flag straight into the save
// and leaves the rest of the picture as it was. The window is made hidden at start-up and toggled
// by the developer key; the game controller holds it (as a child of the main window the toolkit
// destroys it with that window). It borrows the save game, which outlives it. GUI thread only.
//
// A save may hold a million flags: the grid asks for the cells it shows (the table holds no
// cell of its own), a refresh reads the flags in one pass and sorts them by name again only when
// the save's names changed, and the filter picks from that sorted picture.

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
    ~SaveEditorWindow() override;
    SaveEditorWindow(const SaveEditorWindow&) = delete;
    SaveEditorWindow& operator=(const SaveEditorWindow&) = delete;

    // Takes a new picture of the save's flags, filtered by the filter text.
    void refresh();
    // The rows on the grid, top to bottom.
    size_t rowCount() const { return shown.size(); }
    Row row(size_t index) const;
    // How often a refresh sorted the flags by name: only when their names changed.
    uint64_t sortsDone() const { return sorts; }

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
    class FlagTable;
    // The save's flags at the last refresh, in ascending order of their hashes, and their
    // positions sorted by name (stable, so equal names keep the hashes' order).
    struct Picture
    {
        std::vector<uint32_t> hashes;
        std::vector<std::string> names;
        std::vector<int32_t> values;
        std::vector<uint32_t> byName;
    };
    // Reads the save into the picture; false when its names and hashes are those it held.
    static bool takePicture(const SaveGame& save, Picture& picture);
    // The positions, in name order, whose name holds `filter`.
    static std::vector<uint32_t> filtered(const Picture& picture, std::string_view filter);
    // Tells the grid the rows it had (`present`) became the table's.
    void showRows(int present);

    SaveGame& saveGame;
    Picture picture;
    // Positions in the picture of the rows on the grid, top to bottom.
    std::vector<uint32_t> shown;
    FlagTable* table = nullptr;
    uint64_t sorts = 0;
};
