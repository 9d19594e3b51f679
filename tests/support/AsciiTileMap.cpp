/*
 * Pictures are split into trimmed rows, checked to be rectangular, then turned into tile types
 * cell by cell through a legend; printing runs the same legend backwards. Reading and asciiPicture
 * share one row splitter, which is what makes printed maps comparable with indented literals.
 * Front and back layers differ only in the accessors used.
 */
#include "support/AsciiTileMap.h"

#include "tiles/TileDefs.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

std::vector<std::string> rowsOf(std::string_view picture)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The last line has no newline to find, so `end` is clamped to the size and `start` moves past
    // it. For "ab\ncd" the starts are 0 and 3, then 6 ends the loop.
    while (start <= picture.size()) {
        const std::size_t end = std::min(picture.find('\n', start), picture.size());
        lines.emplace_back(picture.substr(start, end - start));
        start = end + 1;
    }
    auto blank = [](const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; };
    while (!lines.empty() && blank(lines.front()))
        lines.erase(lines.begin());
    while (!lines.empty() && blank(lines.back()))
        lines.pop_back();
    // Indentation counts characters, a tab as one. Lines indented by 4 and 6 lose 4 each, so the
    // second keeps two spaces, which are then read as cells.
    std::size_t indent = std::string::npos;
    for (const auto& line : lines)
        indent = std::min(indent, line.find_first_not_of(" \t"));
    for (auto& line : lines) {
        line.erase(0, std::min(indent, line.size()));
        // Trailing spaces go too, so a space symbol cannot end a row.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t'))
            line.pop_back();
    }
    return lines;
}

// The rows of a picture, all of one width.
std::vector<std::string> gridOf(std::string_view picture)
{
    auto rows = rowsOf(picture);
    // Row numbers count from 0 after the outer blank lines are gone. A blank line inside the
    // picture is an empty row and throws here.
    for (std::size_t r = 1; r < rows.size(); ++r) {
        if (rows[r].size() != rows[0].size())
            throw std::invalid_argument("tile picture: row " + std::to_string(r) + " has "
                + std::to_string(rows[r].size()) + " cells, row 0 has " + std::to_string(rows[0].size()));
    }
    return rows;
}

} // namespace

TileLegend& TileLegend::add(char symbol, uint16_t type)
{
    symbols[symbol] = type;
    return *this;
}

TileLegend& TileLegend::add(char symbol, std::string_view tileName)
{
    symbols[symbol] = std::string(tileName);
    return *this;
}

uint16_t TileLegend::typeOf(char symbol) const
{
    // Tested before the lookup, so an entry added for '.' has no effect.
    if (symbol == '.')
        return 0;
    const auto it = symbols.find(symbol);
    if (it == symbols.end())
        throw std::invalid_argument(std::string("tile picture: no tile for the symbol '") + symbol + "'");
    if (const auto* type = std::get_if<uint16_t>(&it->second))
        return *type;
    return tileTypeByName(std::get<std::string>(it->second));
}

char TileLegend::symbolOf(uint16_t type) const
{
    if (type == 0)
        return '.';
    // The map iterates in character order, so when two symbols share a type the lower character is
    // returned.
    for (const auto& [symbol, entry] : symbols) {
        (void)entry;
        // Going through typeOf compares named entries by their current number.
        if (typeOf(symbol) == type)
            return symbol;
    }
    return '?';
}

std::string asciiPicture(std::string_view picture)
{
    std::string text;
    for (const auto& row : rowsOf(picture)) {
        // Row 0 is never empty after trimming, so empty text means no row has been written yet.
        if (!text.empty())
            text += '\n';
        text += row;
    }
    return text;
}

TileMap tileMapFromAscii(std::string_view picture, const TileLegend& legend)
{
    const auto rows = gridOf(picture);
    const int32_t height = int32_t(rows.size());
    // A blank picture has no row 0 to measure and gives a 0 by 0 map.
    const int32_t width = rows.empty() ? 0 : int32_t(rows[0].size());
    TileMap map(width, height);
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t col = 0; col < width; ++col) {
            TileCell cell;
            cell.type = legend.typeOf(rows[row][col]);
            map.setTileCell(col, row, cell);
        }
    }
    return map;
}

void setBackLayerFromAscii(TileMap& map, std::string_view picture, const TileLegend& legend)
{
    const auto rows = gridOf(picture);
    // Checked before any write, so a wrong size leaves the map untouched; an unknown symbol throws
    // later, with the cells before it already set.
    if (int32_t(rows.size()) != map.height() || (!rows.empty() && int32_t(rows[0].size()) != map.width()))
        throw std::invalid_argument("back-layer picture: its size differs from the map's");
    for (int32_t row = 0; row < map.height(); ++row) {
        for (int32_t col = 0; col < map.width(); ++col)
            map.setBackTile(col, row, legend.typeOf(rows[row][col]));
    }
}

namespace {
// `typeAt` takes column, then row. Newlines go between rows only, matching asciiPicture, which
// ends without one.
template <class TypeAt> std::string pictureOf(int32_t width, int32_t height, const TileLegend& legend, TypeAt typeAt)
{
    std::string text;
    for (int32_t row = 0; row < height; ++row) {
        if (row > 0)
            text += '\n';
        for (int32_t col = 0; col < width; ++col)
            text += legend.symbolOf(typeAt(col, row));
    }
    return text;
}
} // namespace

std::string tileMapToAscii(const TileMap& map, const TileLegend& legend)
{
    return pictureOf(map.width(), map.height(), legend, [&](int32_t c, int32_t r) { return map.tileAt(c, r).type; });
}

std::string backLayerToAscii(const TileMap& map, const TileLegend& legend)
{
    return pictureOf(map.width(), map.height(), legend, [&](int32_t c, int32_t r) { return map.backTileAt(c, r); });
}
