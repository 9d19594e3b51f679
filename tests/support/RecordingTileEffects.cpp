/*
 * Turns each effect request into one line of text, the operation's name followed by its arguments
 * separated by spaces. The spawn overrides convert their arguments with the text overloads and
 * pass them to add, which appends to the shared log in call order. callsOf then picks out the
 * lines of one operation, so a test can compare plain strings.
 */
#include "support/RecordingTileEffects.h"

#include <sstream>

namespace {
std::string text(int value) { return std::to_string(value); }
// Stream formatting keeps whole numbers short: 2.0f becomes "2" and 1.5f "1.5", where
// std::to_string would give "2.000000". At the default precision, values keep six significant
// digits.
std::string text(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}
} // namespace

std::vector<std::string> RecordingTileEffects::callsOf(const std::string& operation) const
{
    std::vector<std::string> out;
    for (const auto& line : log) {
        // The space is part of the comparison, so asking for "spawnTileMist" does not also return
        // the "spawnTileMistHigh" lines.
        if (line.compare(0, operation.size() + 1, operation + " ") == 0)
            out.push_back(line);
    }
    return out;
}

void RecordingTileEffects::add(const std::string& operation, std::initializer_list<std::string> values)
{
    std::string line = operation;
    for (const auto& value : values)
        line += " " + value;
    log.push_back(line);
}

void RecordingTileEffects::spawnTileCrumble(int tileType, int imageIndex, int col, int row, int direction)
{
    add("spawnTileCrumble", {text(tileType), text(imageIndex), text(col), text(row), text(direction)});
}

void RecordingTileEffects::spawnTileChunks(int tileType, int col, int row, int direction)
{
    add("spawnTileChunks", {text(tileType), text(col), text(row), text(direction)});
}

void RecordingTileEffects::spawnTileMist(int tileType, int imageIndex, int col, int row, int direction)
{
    add("spawnTileMist", {text(tileType), text(imageIndex), text(col), text(row), text(direction)});
}

void RecordingTileEffects::spawnTileMistHigh(int tileType, int imageIndex, int col, int row, int direction)
{
    add("spawnTileMistHigh", {text(tileType), text(imageIndex), text(col), text(row), text(direction)});
}

void RecordingTileEffects::spawnPlainMist(int col, int row) { add("spawnPlainMist", {text(col), text(row)}); }

void RecordingTileEffects::spawnStompMist(int tileType, int col, int row)
{
    add("spawnStompMist", {text(tileType), text(col), text(row)});
}

void RecordingTileEffects::spawnSparks(float x, float y, int direction, uint32_t argb, bool tileCollision)
{
    std::ostringstream colour;
    // Hexadecimal without prefix or padding: 0xff00ff00 is recorded as "ff00ff00", but 0x00ff0000
    // as "ff0000".
    colour << std::hex << argb;
    add("spawnSparks", {text(x), text(y), text(direction), colour.str(), text(int(tileCollision))});
}

void RecordingTileEffects::spawnEffect(int imageIndex, int col, int row, float a, float b, int particleCount)
{
    add("spawnEffect", {text(imageIndex), text(col), text(row), text(a), text(b), text(particleCount)});
}

void RecordingTileEffects::spawnFrontEffect(
    int col, int row, const std::string& animation, bool flip, int xOffset, int yOffset)
{
    // The animation's name goes in unquoted, and the flip flag as 1 or 0.
    add("spawnFrontEffect", {text(col), text(row), animation, text(int(flip)), text(xOffset), text(yOffset)});
}

void RecordingTileEffects::spawnFlame(int col, int row) { add("spawnFlame", {text(col), text(row)}); }
