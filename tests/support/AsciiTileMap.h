#pragma once
// Tile maps drawn as text, for tests. A picture is one line per row and one character per cell;
// blank lines around it and the indentation its lines share are dropped, so a raw string literal
// can be indented with the test:
//
//     TileLegend legend;
//     legend.add('#', "dirt").add('S', "sand");
//     TileMap map = tileMapFromAscii(R"(
//         ..S..
//         .###.
//         #####
//     )", legend);
//     EXPECT_EQ(tileMapToAscii(map, legend), asciiPicture(R"(
//         .....
//         .#S#.
//         #####
//     )"));
//
// '.' is always the empty cell (type 0). A symbol may name a tile definition (looked up with
// tileTypeByName each time the legend is used, so it follows the loaded definitions) or a type
// number. A picture with rows of different lengths or a symbol the legend lacks throws
// std::invalid_argument naming the row and column.

#include "tiles/TileMap.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

class TileLegend
{
public:
    TileLegend& add(char symbol, uint16_t type);
    TileLegend& add(char symbol, std::string_view tileName);

    // The type a symbol stands for; throws std::invalid_argument for an unknown symbol.
    uint16_t typeOf(char symbol) const;
    // The symbol of a type: the first added for it, '.' for 0, '?' for a type the legend lacks.
    char symbolOf(uint16_t type) const;

private:
    std::map<char, std::variant<uint16_t, std::string>> symbols;
};

// The picture as the printers write it: rows joined by '\n', no blank lines or shared indentation.
std::string asciiPicture(std::string_view picture);

// A map of the picture's size whose front cells have the pictured types (every other byte as a
// new cell has it).
TileMap tileMapFromAscii(std::string_view picture, const TileLegend& legend);
// Sets the back layer's types from a picture of the map's size (throws std::invalid_argument when
// the sizes differ).
void setBackLayerFromAscii(TileMap& map, std::string_view picture, const TileLegend& legend);

// The front layer's types as a picture (in asciiPicture's form).
std::string tileMapToAscii(const TileMap& map, const TileLegend& legend);
std::string backLayerToAscii(const TileMap& map, const TileLegend& legend);
