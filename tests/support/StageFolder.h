#pragma once
// A data folder for stage-loading tests: a temporary folder made the current directory, with a
// "levels" folder, loose or archived cutscene scripts and an archive store over it installed as gPigStore while the
// object lives (the store and the directory before it come back afterwards). Level files are built from an ASCII tile
// map through the game's own level writer.
//
//     StageFolder stage;
//     LevelHeader header;
//     header.startCol = 2;
//     stage.writeLevel("w1", levelBytes(header, "..##\n####"));
//     World world;
//     world.loadLevel(nullptr, "w1", nullptr);

#include "core/ByteIO.h"
#include "objects/ObjectRecord.h"
#include "support/TempFolder.h"
#include "support/WorkingFolder.h"
#include "world/LevelHeader.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class PigStore;

class StageFolder
{
public:
    StageFolder();
    ~StageFolder();
    StageFolder(const StageFolder&) = delete;
    StageFolder& operator=(const StageFolder&) = delete;

    const std::string& path() const { return folder.path(); }
    // Writes "levels/<fileName>" (the name as given, extension included) and returns its path
    // relative to the folder ("./levels/<fileName>").
    std::string writeLevel(const std::string& fileName, std::span<const uint8_t> bytes) const;
    // Writes "levels.pig" with the entries (name inside the archive, bytes) and indexes it again,
    // so stage names are looked up in it from now on.
    void writeArchive(const std::vector<std::pair<std::string, Bytes>>& entries);
    // Writes the loose script "scripts/<name>.txt".
    void writeScript(const std::string& name, const std::string& text) const;
    // Writes "scripts.pig" with the entries (name inside the archive, text) and indexes it again,
    // so scripts are looked up in it from now on.
    void writeScriptArchive(const std::vector<std::pair<std::string, std::string>>& entries);

private:
    TempFolder folder;
    WorkingFolder current;
    std::shared_ptr<PigStore> previousStore;
};

// A level file: the header, a tile map of the picture ('#' type 1, '=' type 2, '.' empty, digits
// their own type), the records and the tail, through the game's writer.
Bytes levelBytes(const LevelHeader& header, std::string_view picture, const std::vector<ObjectRecord>& objects = {},
    std::span<const uint8_t> tail = {});
