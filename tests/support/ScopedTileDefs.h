#pragma once
// Tile definitions for one test: JSON texts written as files into a temporary folder and read
// through the game's own loader, with the process's behaviour registry or one the test made. The
// definition table is emptied again when the object goes away (the name map keeps its entries, as
// a reload keeps them).
//
//     ScopedTileDefs defs(R"({"dirt": {"BlockGUID": 1, "Reactions": {"impact": "impact_default"}}})");
//     ScopedTileDefs two({{"a.json", R"({"dirt": {"BlockGUID": 1}})"}, {"b.json", R"({"sand": {"BlockGUID": 2}})"}});

#include "support/TempFolder.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class BlockRegistry;

class ScopedTileDefs
{
public:
    using Files = std::vector<std::pair<std::string, std::string>>;
    // One file, "tiles.json".
    explicit ScopedTileDefs(std::string_view json);
    ScopedTileDefs(std::string_view json, const BlockRegistry& registry);
    // Files by name, read in bytewise name order as the game reads them.
    explicit ScopedTileDefs(const Files& files);
    ScopedTileDefs(const Files& files, const BlockRegistry& registry);
    ~ScopedTileDefs();
    ScopedTileDefs(const ScopedTileDefs&) = delete;
    ScopedTileDefs& operator=(const ScopedTileDefs&) = delete;

    const std::string& folder() const { return files.path(); }

    // The "*.json" texts of a folder by file name, empty when it cannot be read: the definitions
    // the game ships are filesIn(<the data folder>/tiledefs).
    static Files filesIn(const std::string& folder);

private:
    TempFolder files;
    TempFolder empty;
};
