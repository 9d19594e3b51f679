/*
 * Sets up a temporary folder as the place the global pig store reads from, and puts the previous
 * store back at the end. The write methods place levels, scripts or tar archives in it, and
 * levelBytes makes the contents of a level file from an ASCII picture.
 */
#include "support/StageFolder.h"

#include "core/PigStore.h"
#include "support/AsciiTileMap.h"
#include "support/TarBuilder.h"
#include "world/LevelFile.h"

#include <filesystem>

StageFolder::StageFolder()
    : current(folder.path())
    , previousStore(gPigStore)
{
    std::filesystem::create_directories(folder.file("levels"));
    setPigStore(std::make_shared<PigStore>(folder.path()));
}

// Scopes that nest must end in reverse order, because each puts back the store it found when it
// was made.
StageFolder::~StageFolder() { setPigStore(previousStore); }

std::string StageFolder::writeLevel(const std::string& fileName, std::span<const uint8_t> bytes) const
{
    folder.write("levels/" + fileName, std::string(bytes.begin(), bytes.end()));
    return "./levels/" + fileName;
}

void StageFolder::writeArchive(const std::vector<std::pair<std::string, Bytes>>& entries)
{
    TarBuilder tar;
    for (const auto& [name, bytes] : entries)
        tar.file(name, std::string(bytes.begin(), bytes.end()));
    folder.write(PigStore::kLevelsArchive, tar.end().bytes());
    // The store is made anew once the archive is on disk, replacing the one created before it was
    // written.
    setPigStore(std::make_shared<PigStore>(folder.path()));
}

void StageFolder::writeScript(const std::string& name, const std::string& text) const
{
    folder.write(std::string(PigStore::kScriptsFolder) + "/" + name + ".txt", text);
}

void StageFolder::writeScriptArchive(const std::vector<std::pair<std::string, std::string>>& entries)
{
    TarBuilder tar;
    for (const auto& [name, text] : entries)
        tar.file(name, text);
    folder.write(PigStore::kScriptsArchive, tar.end().bytes());
    setPigStore(std::make_shared<PigStore>(folder.path()));
}

Bytes levelBytes(const LevelHeader& header, std::string_view picture, const std::vector<ObjectRecord>& objects,
    std::span<const uint8_t> tail)
{
    TileLegend legend;
    // '#' gives tile 1 and '=' tile 2, while the digits 3 to 9 stand for their own value, so '7'
    // gives tile 7.
    legend.add('#', uint16_t(1)).add('=', uint16_t(2));
    for (char digit = '3'; digit <= '9'; ++digit)
        legend.add(digit, uint16_t(digit - '0'));
    return writeLevelFile(header, tileMapFromAscii(picture, legend), objects, tail);
}
