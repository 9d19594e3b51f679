#pragma once
// Prefab definitions: named sets of pieces of the "prefab" sprite sheet from which the column, row
// and nine-slice decorations lay themselves out. Read from the "*.json" files of
// "./objdefs/columns/", "./objdefs/rows/" and "./objdefs/nines/" when the game loads its resources
// and again on a reload; each piece is a copy of the sheet's frame with its anchor set by the
// folder and the list it belongs to. GUI thread only.

#include "render/SpriteFrame.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Four piece lists; a column runs top, middles, bottom (solo alone), a row left to right likewise.
struct PrefabStrip
{
    std::vector<SpriteFrame> top;
    std::vector<SpriteFrame> middle;
    std::vector<SpriteFrame> bottom;
    std::vector<SpriteFrame> solo;
};

// The first column, the inner columns and the last column of a panel.
struct NineSlicePrefab
{
    PrefabStrip left;
    PrefabStrip middle;
    PrefabStrip right;
};

// The prefab kinds, one per folder.
enum class PrefabKind
{
    Column,
    Row,
    NineSlice,
};

// A list longer than this keeps its first pieces; the rest are dropped with a warning.
constexpr std::size_t kMaxPrefabPieces = 1024;

// Makes sure the tables exist (built on first use; calling this early only fixes when).
void initPrefabRegistry();
// Reads all three folders of "./objdefs/".
void loadPrefabDefs();
// The same from another folder holding "columns", "rows" and "nines" (tests, tools). Columns and
// rows lose their pieces but keep their names; nine-slices lose both. Files are read in bytewise
// name order; a prefab defined twice appends the second definition's pieces to the first's.
void loadPrefabDefsFrom(const std::string& folder);
// Adds the prefabs of one definition text of a kind without emptying anything; `what` names the
// text in log messages. A text that is not one JSON object is skipped with a warning.
void addPrefabDefsFromText(PrefabKind kind, std::string_view text, const std::string& what);

// Copies of a prefab's pieces; a key never loaded answers empty lists (and is kept, empty).
PrefabStrip columnPrefab(uint32_t key);
PrefabStrip columnPrefabByName(const std::string& name);
PrefabStrip rowPrefab(uint32_t key);
PrefabStrip rowPrefabByName(const std::string& name);
NineSlicePrefab nineSlicePrefab(uint32_t key);
NineSlicePrefab nineSlicePrefabByName(const std::string& name);
// Name hash -> name of every prefab read (the editor's style choices).
const std::map<uint32_t, std::string>& columnPrefabNames();
const std::map<uint32_t, std::string>& rowPrefabNames();
const std::map<uint32_t, std::string>& nineSlicePrefabNames();
