// Demo content: the stages of the demo world, drawn as text and written through the game's level
// writer into "levels/" and the archive "levels.pig". The world is one route joined by doors: the
// opening "op_opening" falls into "op_falling_free", whose door leads to "op01", the first stage to
// walk and dig in; "w1" with crates to push, sand that falls and a wall of blue phase blocks that
// its sequence opens, a red one that a cutscene script opens and a green one a flag trigger opens;
// "w2" with a flooded cave and the stage-end item; "mine_puzzles", a corridor of tile-family
// puzzles; "lift_hall" with the cage elevator; "collapse"; "boss01", the boss drill's shaft below
// an office; "op_rocket", whose rocket crashes into "office_vault", the route's end, whose door
// leads to the hall of shrines "fast_travel". Beside the route: "tile_families", one screen holding
// a working example of every tile family; the title's backdrops "title_mine" (the same screen of
// tile families, so the title shows them running) and "title_deep"; and "this_is_a_puzzle", the
// stage a missing level file falls back to. The stages' tiles are placed as the editor places
// them: each runs its init, so dirt, rock and sand get their random picture variants. Beside them,
// in "testlevels/", the loader's variants the tests read: the same small stage in header versions
// 1, 2, 5 and 9, the legacy form without a header, a gzip stream and a level with a replay
// appended.

#include "DemoContent.h"
#include "DemoObjects.h"

#include "core/FileUtil.h"
#include "core/SaveGame.h"
#include "effects/LightDefs.h"
#include "input/ControlButton.h"
#include "input/InputLogHeaderData.h"
#include "input/ReplayFile.h"
#include "objects/ObjectRecord.h"
#include "objects/RelicDefs.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"
#include "world/BaseWorld.h"
#include "world/LevelFile.h"
#include "world/PrefabDefs.h"

#include <wx/mstream.h>
#include <wx/tarstrm.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The tile types of data/tiledefs the pictures use.
const std::map<char, uint16_t> kLegend = {
    {'.', 0}, // empty
    {'d', 1}, // dirt
    {'r', 2}, // rock
    {'t', 3}, // truss
    {'c', 4}, // crate
    {'B', 5}, // bedrock
    {'s', 10}, // sand
};

// The tiles of the stages beyond kLegend, by definition name, and the image a cell is placed
// with where it picks the tile's kind or facing: a phase block placed with image 2 is solid while
// its colour's flag is 0 (image 0: while it is 1); pistons face by image (2 left, 3 right), slide
// tiles and poppers by image pairs (2 left, 4 up, 6 right).
struct PlacedTile
{
    const char* name;
    int image = -1; // -1: the image the tile's init gives
};
const std::map<char, PlacedTile> kFamilyLegend = {
    {'=', {"bridge"}},
    {'k', {"crumble_rock"}},
    {'x', {"explodium"}},
    {'1', {"phase_red", 2}},
    {'2', {"phase_red", 0}},
    {'3', {"phase_blue", 2}},
    {'4', {"phase_blue", 0}},
    {'5', {"phase_green", 2}},
    {'G', {"generator"}},
    {'L', {"laser_right"}},
    {'<', {"piston", 2}},
    {'o', {"piston_block"}},
    {'H', {"hover_crate"}},
    {'O', {"over_block"}},
    {'(', {"slide_tile", 2}},
    {')', {"popper", 6}},
    {'~', {"lava"}},
    {'g', {"gas"}},
    {'R', {"roots"}},
    {'M', {"mushboom"}},
    {'>', {"piston", 3}},
    {'/', {"slide_tile", 6}},
    {'^', {"popper", 4}},
};

struct Stage
{
    const char* name;
    LevelHeader header;
    std::vector<const char*> rows;
};

// A deep stage: the ambient light is low and the player's own light short and warm, so the
// stage's lamps and torches are what shows the way.
LevelHeader dark(LevelHeader h)
{
    h.ambient[0] = 26;
    h.ambient[1] = 28;
    h.ambient[2] = 40;
    h.playerLight[0] = 150;
    h.playerLight[1] = 130;
    h.playerLight[2] = 100;
    h.playerLightRadius = 360;
    return h;
}

// A lamplit working: the ambient light is warm and strong and the player's own light wide, so every
// puzzle piece and landing reads at a glance, as in the stages under the open sky.
LevelHeader lamplit(LevelHeader h)
{
    h.ambient[0] = 235;
    h.ambient[1] = 220;
    h.ambient[2] = 190;
    h.lightMultiplier = 0xA000; // 1.25
    h.playerLight[0] = 255;
    h.playerLight[1] = 236;
    h.playerLight[2] = 200;
    h.playerLightRadius = 720;
    return h;
}

// A map of the rows' size whose front cells `place` fills from their symbols (false refuses the
// stage); behind the ground (below row 6) the back layer shows dirt, above it the sky.
template <class Place> std::optional<TileMap> mapOfRows(const std::vector<const char*>& rows, Place&& place)
{
    const int32_t height = int32_t(rows.size());
    const int32_t width = int32_t(std::string(rows.front()).size());
    TileMap map(width, height);
    for (int32_t row = 0; row < height; ++row) {
        const std::string line = rows[size_t(row)];
        for (int32_t col = 0; col < width; ++col) {
            if (row > 6)
                map.setBackTile(col, row, 1);
            if (!place(map, col, row, line[size_t(col)]))
                return std::nullopt;
        }
    }
    return map;
}

// The cells' types alone, as a level written by hand holds them.
TileMap mapOf(const std::vector<const char*>& rows)
{
    return *mapOfRows(rows, [](TileMap& map, int32_t col, int32_t row, char symbol) {
        TileCell cell;
        cell.type = kLegend.at(symbol);
        map.setTileCell(col, row, cell);
        return true;
    });
}

LevelHeader header(uint32_t startCol, uint32_t startRow, uint8_t music)
{
    LevelHeader h;
    h.startCol = startCol;
    h.startRow = startRow;
    h.music = music;
    h.background = 1;
    h.setUsePreviousMusic(false);
    return h;
}

// The header with a water line whose surface bobs slowly.
LevelHeader flooded(LevelHeader h, int32_t waterRow)
{
    h.waterRow = waterRow;
    h.waterOffset = 13;
    h.waveStyle = 1;
    return h;
}

// One screen (the play view is 20 x 11.25 cells, and the camera rests at column 10 and row 6) with
// every tile family at work. The player starts on the left of the corridor in row 6; an over
// block flies along the corridor to it and a hover crate rises from the shaft beside it. Above:
// a gas pocket; a piston the generator keeps starting, shoving its block left; the generator
// charging a laser whose beam charges a second one (the relay), which zaps the sand falling into
// its beam and then wears the red phase blocks' pool: each flip opens the red block in the beam
// and closes the one behind it, so the red gate blinks for ever. A pocket of roots, a mushboom,
// more red and blue phase blocks. The corridor's floor: lava, a bridge
// over a hole, crumbling rock, explodium and a slide tile. Below, in the flooded cave, a popper
// shoves a crate. Dirt, rock, trusses and bedrock fill the rest.
std::vector<const char*> tileFamilyRows()
{
    return {
        "BBBBBBBBBBBBBBBBBBBB",
        "Bg..r........s..s..B",
        "B...r....o<GL..L.12B",
        "B...rdddddrrrddrdddB",
        "BrrrrdddddrR..rM123B",
        "B....dddddrrrrrrrrrB",
        "B...............O..B",
        "Bdd.dd~~~d==dkkxxd(B",
        "BddHdrrrrd..dddddddB",
        "Bdddd.........t..4dB",
        "Bdddd)c.......t....B",
        "BBBBBBBBBBBBBBBBBBBB",
    };
}

// The puzzle mine: corridors walled in bedrock from the door back to w2 (top left) to the door on
// to the lift hall (bottom right), each puzzle the only way on. The player digs the explodium wall
// and it blows up; runs over the crumbling rock before it drops into the lava; stomps on the piston
// so it shoves its block over the pit, and on the slide tile so it slides over the next; digs at
// the red phase wall until its pool wears out and its flag opens it; digs down the shaft to the
// lower corridor; climbs the step and pushes the laser onto its generator, whose beam then burns
// the dirt that holds the sand over the pit, so the sand fills it; walks over the hover crate that
// rises in its pit; drops in front of the popper, which flings the player over a pit two wide, and
// into the pocket where the mushboom tile's sprout throws the player over the next; and digs
// through the roots to the door.
std::vector<const char*> minePuzzleRows()
{
    return {
        "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
        "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
        "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
        "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
        "B.........x...........1....BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
        "B.........x...........1....BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
        "B.........x...........1...dBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
        "BBBBBkkkkBBBB>o.BBBB/.BBBBdBBBBBBBsBBBBBBBBBBBBBBBBBBBBBBBBB",
        "BBBBB~~~~BBBBBB.BBBBB.BBBBdBBBBBBBsBBBBBBBBBBBBBBBBBBBBBBBBB",
        "BBBBBBBBBBBBBBB.BBBBB.BBBBdBBBBBBBsBBBBBBBBBBBBBBBBBBBBBBBBB",
        "BBBBBBBBBBBBBBBBBBBBBBBB..........s....................BBBBB",
        "BBBBBBBBBBBBBBBBBBBBBBBB.....L....d.............BB.....BBBBB",
        "BBBBBBBBBBBBBBBBBBBBBBBB...BBBG..........B)....BBM.....dRR.B",
        "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.BBB.BBBBB..BBBBB..BBBBBBB",
        "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.BBB.BBBBB..BBBBB..BBBBBBB",
        "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.BBBHBBBBB..BBBBB..BBBBBBB",
        "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
    };
}

std::vector<Stage> stages()
{
    return {
        {"op01", header(4, 6, 0),
            {
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
                "B......................................B",
                "B......................................B",
                "B......................................B",
                "B......................................B",
                "B......................................B",
                "B......................................B",
                "Bdddddddd.........ddddddd........ddddddB",
                "Bdddddddddd.....ddddddddddd....ddddddrrB",
                "BddddrrddddddddddddddrrdddddddddddddrrrB",
                "BdddrrrrddddddddddddrrrrdddddddddddddddB",
                "Bddddddddddddrrrddddddddddddddrrdddddd.B",
                "Bdddddddddddrrrrrdddddddddddddrrrddddd.B",
                "Bdddddd..dddddddddddddddd...ddddddddd..B",
                "Bdddddd..ddddddddddddddd.....dddddddddrB",
                "BddddddddddddddrrrrdddddddddddddddddrrrB",
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
            }},
        {"w1", header(3, 7, 1),
            {
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
                "B..............................B",
                "B..............................B",
                "B..............................B",
                "B............ssss..............B",
                "B......5.....dddd....3......1..B",
                "B......5.............3......1..B",
                "B......5c.........c..3.sss..1..B",
                "BddddddddddddddddddddddsssdddddB",
                "Bdddssssdddddddddddddddddddd..dB",
                "Bdddddddddddd..c..ddddddd.....dB",
                "Bddrrrrdddddd..c..dddddddddddddB",
                "BddddddddddddtttttdddddddddddddB",
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
            }},
        {"w2", dark(flooded(header(3, 6, 3), 14)),
            {
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
                "B..............................B",
                "B..............................B",
                "B..............................B",
                "B..............................B",
                "B..............................B",
                "B..............................B",
                "Bdddddd..................ddddddB",
                "Bddddddd................dddddddB",
                "Bdddddddd..............ddddddddB",
                "Bddddddddd............dddddddddB",
                "Bdddddddddd..........ddddddddddB",
                "Bddddddddddd........dddddddddddB",
                "Bdddddddddddd......ddddddddddddB",
                "Bddddddddddddd....dddddddddddddB",
                "Bdddddddddddddd..ddddddddddddddB",
                "Bddddddddddddddrrdddddd...dddddB",
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
            }},
        {"tile_families", flooded(header(2, 6, 1), 9), tileFamilyRows()},
        // The title's backdrops: the player stands still while the tile families run around it.
        {"title_mine", flooded(header(2, 6, 255), 9), tileFamilyRows()},
        {"title_deep", header(8, 6, 255),
            {
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
                "BrrrrrrrrrrrrrrrrrrrrrrrrrrrrB",
                "Brrrr....................rrrrB",
                "Brr......................sssrB",
                "Br.......................rrrrB",
                "Br..........................rB",
                "Br..........................rB",
                "BrrrrrrrrrrrrrrddrrrrrrrrrrrrB",
                "BrrrrrrdddrrrrrddrrrrrsssrrrrB",
                "BrrrrrrdddrrrrrddrrrrrrrrrrrrB",
                "BrrtttttrrrrrrrddrrrrrrrrrrrrB",
                "BrrrrrrrrrrrrrrssrrrrrrrrrrrrB",
                "BrrrrrrrrrrrrrrrrrrrrrrrrrrrrB",
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
            }},
        // The fast-travel hub and the world's end: a hall of shrines, each lit once the player has
        // come from its stage, and past its doors the gallery with the results panel, the credits
        // and, at the far wall, the hall's last scene.
        {"fast_travel", header(3, 6, 255),
            {
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
                "B..........................................B",
                "B..........................................B",
                "B..........................................B",
                "B..........................................B",
                "B..........................................B",
                "B..........................................B",
                "BddddddddddddddddddddddddddddddddddddddddddB",
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
            }},
        // The lift hall (from the puzzle mine, and the shrine hall), lamplit: the cage elevator up a
        // shaft to a ledge, the small title on arrival, and a door to the collapsing cave. Below the
        // bedrock under the hall's floor the map goes on, empty, far enough that the view never stops
        // at its bottom edge: the player on the floor stands mid-screen, clear of the hint box at the
        // screen's foot. (Empty cells draw no picture variant, so the stages made after this one keep
        // theirs.)
        {"lift_hall", lamplit(header(3, 17, 1)),
            {
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
                "B............................B",
                "B............................B",
                "B............................B",
                "B............................B",
                "B............................B",
                "B............................B",
                "B........dddddddddddddddddddrB",
                "B.........rrrrrrrrrrrrrrrrrrrB",
                "B............................B",
                "B............................B",
                "B............................B",
                "B............................B",
                "B............................B",
                "B............................B",
                "B............................B",
                "B............................B",
                "B............................B",
                "BddddddddddddddddddddddddddddB",
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
                "..............................",
                "..............................",
                "..............................",
                "..............................",
                "..............................",
            }},
        // A cave that collapses around the player: explosions until the player goes back to a
        // checkpoint (the recall button).
        {"collapse", header(3, 6, 1),
            {
                "BBBBBBBBBBBBBBBBBBBBBBBB",
                "B......................B",
                "B......................B",
                "B......................B",
                "B......................B",
                "B......................B",
                "B......................B",
                "BddddddddddrrddddddddddB",
                "BBBBBBBBBBBBBBBBBBBBBBBB",
            }},
        // The boss stage, entered from the collapsing cave (and the hall of shrines): an office of
        // moles, the seated boar and the foreman along the top corridor; past his desk a hole drops
        // the player into the lower corridor, from which a tunnel two rows high leads into the
        // drill's shaft (walls of bedrock, dirt all the way down, so a player who digs down as the
        // hint says keeps ahead of the drill, and the bedrock floor that ends the chase).
        // Level with that floor a gap opens into the sleeping giant's hall, whose door leads on to
        // the rocket pad.
        {"boss01", header(3, 6, 1),
            {
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
                "B......................B...BdddddddddddB",
                "B......................B...BdddddddddddB",
                "B......................B...BdddddddddddB",
                "B......................B...BdddddddddddB",
                "B......................B...BdddddddddddB",
                "B................r.....B...BdddddddddddB",
                "Bdddddddddddddddddddd.dB...BdddddddddddB",
                "Bdddddddddddddddddd....B...BdddddddddddB",
                "Bdddddddddddddddddd....B...BdddddddddddB",
                "Bdddddddddddddddddd....B...BdddddddddddB",
                "Bdddddddddddddddddd....B...BdddddddddddB",
                "Bdddddddddddddddddd....B...BdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddddddBdddddddddddB",
                "BddddddddddddddddddddddddddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BdrrrrrrrrrrrrdddddddddBdddBdddddddddddB",
                "BdrrrrrrrrrrrrdddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdrrrrrrrrrdB",
                "BddddddddddddddddddddddBdddBdrrrrrrrrrdB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddBdddddddddddB",
                "BddddddddddddddddddddddBdddB...........B",
                "BddddddddddddddddddddddBdddB...........B",
                "BddddddddddddddddddddddBdddB...........B",
                "BddddddddddddddddddddddBdddB...........B",
                "BddddddddddddddddddddddBdddB...........B",
                "BddddddddddddddddddddddBdddB...........B",
                "BddddddddddddddddddddddBdddB...........B",
                "BddddddddddddddddddddddBdddd...........B",
                "BddddddddddddddddddddddBBBBBBBBBBBBBBBBB",
                "BddddddddddddddddddddddBBBBBdddddddddddB",
                "BddddddddddddddddddddddBBBBBdddddddddddB",
                "BddddddddddddddddddddddBBBBBdddddddddddB",
                "BddddddddddddddddddddddBBBBBdddddddddddB",
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
            }},
        // The puzzle mine, between w2 and the lift hall: corridors of tile-family puzzles, lamplit.
        {"mine_puzzles", lamplit(header(2, 6, 1)), minePuzzleRows()},
        // The opening scene: the hero asleep on the left (the first hero) or the right (the second),
        // a strip of landmines under the ground between them and a hollow below it, into which the
        // hero falls when the mines go off; the fall leads to "op_falling_free", whose door leads on
        // to "op01".
        {"op_opening", header(5, 6, 255),
            {
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
                "B......................................B",
                "B......................................B",
                "B......................................B",
                "B......................................B",
                "B......................................B",
                "B......................................B",
                "BddddddddddddddddddddddddddddddddddddddB",
                "BddddddddddddddddddddddddddddddddddddddB",
                "BddddddddddddddddddddddddddddddddddddddB",
                "BddddddddddddddddddddddddddddddddddddddB",
                "B......................................B",
                "B......................................B",
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
            }},
        {"op_falling_free", header(3, 6, 255),
            {
                "BBBBBBBBBBBBBBBBBBBB",
                "B..................B",
                "B..................B",
                "B..................B",
                "B..................B",
                "B..................B",
                "B..................B",
                "BddddddddddddddddddB",
                "BBBBBBBBBBBBBBBBBBBB",
            }},
        // The rocket launch: the hero starts on the left, by the door back to the boss stage, and
        // walks to the rocket's pad on the right; standing on it starts the lift-off, which ends in
        // "office_vault".
        {"op_rocket", header(3, 7, 0),
            {
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
                "B............................B",
                "B............................B",
                "B............................B",
                "B............................B",
                "B............................B",
                "B............................B",
                "B............................B",
                "BddddddddddddddddddddrrrdddddB",
                "BddddddddddddddddddddddddddddB",
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
            }},
        // The vault the rocket crashes into: the rocket's marker high in the shaft, the dirt it breaks
        // through below it and the vault's chamber of rock further down.
        {"office_vault", header(3, 3, 255),
            {
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
                "B............................B",
                "B............................B",
                "B............................B",
                "BddddddddddddddddddddddddddddB",
                "BddddddddddddddddddddddddddddB",
                "BddddddddddddddddddddddddddddB",
                "BdddddddddrrrrrrrrrrdddddddddB",
                "BdddddddddrddddddddrdddddddddB",
                "BdddddddddrddddddddrdddddddddB",
                "BdddddddddrrrrrrrrrrdddddddddB",
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
            }},
        {"this_is_a_puzzle", header(2, 5, 255),
            {
                "BBBBBBBBBBBBBBBBBBBBBB",
                "B....................B",
                "B....................B",
                "B....................B",
                "B....................B",
                "B.......c............B",
                "Bdddddddddddd..ddddddB",
                "Bdddddddddddd..ddddddB",
                "BddddrrddddddssddddddB",
                "BBBBBBBBBBBBBBBBBBBBBB",
            }},
    };
}

// A stage's map as the editor would leave it: every front tile placed with its behaviours' init
// and postInit (random variants, bridges' looks, lava's seeds, phase kinds), the back layer's dirt
// in the variants of its definition.
std::optional<TileMap> placedMapOf(const Stage& stage)
{
    return mapOfRows(stage.rows, [&stage](TileMap& map, int32_t col, int32_t row, char symbol) {
        uint16_t type = 0;
        int image = -1;
        if (const auto plain = kLegend.find(symbol); plain != kLegend.end()) {
            type = plain->second;
        } else if (const auto family = kFamilyLegend.find(symbol); family != kFamilyLegend.end()) {
            type = tileTypeByName(family->second.name);
            image = family->second.image;
            if (type == 0) {
                std::fprintf(stderr, "demo levels: %s uses \"%s\", which no tile definition names\n", stage.name,
                    family->second.name);
                return false;
            }
        } else {
            std::fprintf(stderr, "demo levels: %s holds the unknown cell '%c'\n", stage.name, symbol);
            return false;
        }
        if (type != 0) {
            if (image >= 0)
                map.tileDataAt(col, row).image = uint8_t(image);
            (void)map.placeTile(col, row, type);
            // An init that resets the image (the pistons', slide tiles' and poppers') loses the
            // facing; the phase blocks' postInit has read their kind from it already.
            if (image >= 0) {
                TileCell& cell = map.tileDataAt(col, row);
                cell.image = uint8_t(image);
                cell.blendImage = uint8_t(image);
            }
        }
        if (map.backTileAt(col, row) != 0) {
            const uint16_t variants = std::max<uint16_t>(tileImageCount(1), 1);
            BackTileCell& back = map.backTileDataAt(col, row);
            back.image = uint8_t((uint32_t(col) * 7u + uint32_t(row) * 13u) % variants);
            back.blendImage = back.image;
        }
        return true;
    });
}

bool write(const std::string& path, const Bytes& bytes)
{
    if (writeFileAtomically(path, bytes))
        return true;
    std::fprintf(stderr, "demo levels: %s could not be written\n", path.c_str());
    return false;
}

// The archive: one "<name>.dat" entry per stage, at the archive's top.
bool writeArchive(const std::string& path, const std::vector<std::pair<std::string, Bytes>>& entries)
{
    wxMemoryOutputStream memory;
    {
        wxTarOutputStream tar(memory);
        for (const auto& [name, bytes] : entries) {
            if (!tar.PutNextEntry(wxString::FromUTF8(name)) || !tar.WriteAll(bytes.data(), bytes.size()))
                return false;
        }
        if (!tar.Close())
            return false;
    }
    Bytes archive(memory.GetSize());
    memory.CopyTo(archive.data(), archive.size());
    return write(path, archive);
}

// The tail a recording of the variant stage leaves: the story state with its resume point, the
// recording's header and a walk to the right for twelve ticks.
Bytes replayTail()
{
    SaveGame story;
    story.setResumePoint("replayed", "", "");
    Bytes image;
    story.writeToBuffer(image);
    InputLogHeaderData header;
    header.machineId = std::string("00000000") + '\0';
    header.machineIdAgain = header.machineId;
    header.recordedAt = "20260101000000";
    header.levelPath = "testlevels/v9_replay.rpy";
    header.revision = "demo";
    header.randomSeed = 12345;
    Bytes tail = replayChunks(image, header.toBlob());
    for (uint32_t tick = 1; tick <= 12; ++tick)
        appendReplayRecord(tail, tick, controlButtonBit(BTN_DPRIGHT));
    return tail;
}

// The same small stage in every form the loader reads. Each header stores values its version's
// rules change: camera offset 5 (version 1 reads 2), music 253 (versions up to 2 take volume 66
// and occlusion 100 from it), water and offsets that only later versions keep, background set 12
// (read as 1).
bool writeVariants(const std::string& folder)
{
    const TileMap map = mapOf({
        "BBBBBBBBBBBBBBBBBBBBBBBB",
        "B......................B",
        "B......................B",
        "B......................B",
        "B......................B",
        "B......................B",
        "B......................B",
        "BddddddddddddddddddddddB",
        "BBBBBBBBBBBBBBBBBBBBBBBB",
    });
    LevelHeader stored;
    stored.startCol = 5;
    stored.startRow = 6;
    stored.cameraYOffset = 5;
    stored.music = 253;
    stored.musicVolume = 40;
    stored.musicOcclusion = 20;
    stored.setUsePreviousMusic(false);
    stored.background = 12;
    stored.playerLightHeight = 55;
    stored.ambient[0] = stored.ambient[1] = stored.ambient[2] = 60;
    stored.lightMultiplier = 0x4000;
    stored.playerLightRadius = 700;
    stored.waterRow = 7;
    stored.waterOffset = 9;
    stored.waterKind = 1;
    stored.waveStyle = 2;
    stored.backgroundOffsetX = 48;
    bool ok = true;
    for (uint32_t version : {1u, 2u, 5u, 9u}) {
        LevelHeader h = stored;
        h.version = version;
        ok = ok && write(folder + "/v" + std::to_string(version) + ".dat", writeLevelFile(h, map, {}));
    }
    const Bytes current = writeLevelFile(stored, map, {});
    const std::optional<Bytes> packed = deflateLevel(current);
    ok = ok && packed && write(folder + "/v9_gzip.gzip", *packed);
    ok = ok && write(folder + "/v9_replay.rpy", writeLevelFile(stored, map, {}, replayTail()));
    // The legacy form: the blob with the legacy tags and nothing before it, no objects chunk. It
    // has no header, so the loader reads the start cell where a header keeps it, in the first
    // cell's bytes: its type (bedrock, 5) is the column and its health the row, here the same
    // free cell as the other forms' (an undamaged cell's health would put it at row 65535).
    TileMap legacyMap = map;
    legacyMap.tileDataAt(0, 0).health = uint16_t(stored.startRow);
    Bytes legacy = legacyMap.save();
    ByteWriter patch(legacy);
    patch.patch32(0, LevelHeader::kLegacyTag);
    patch.patch32(4, TileMap::kLegacyMagic1);
    ok = ok && write(folder + "/legacy.dat", legacy);
    return ok;
}

bool writeDemoLevels(const std::string& dataFolder)
{
    const std::string levels = dataFolder + "/levels";
    const std::string variants = dataFolder + "/testlevels";
    std::error_code error;
    std::filesystem::create_directories(levels, error);
    std::filesystem::create_directories(variants, error);
    // The tiles are placed with their behaviours, so the definitions the game will read come first.
    loadTileDefsFrom(dataFolder + "/tiledefs", BlockRegistry::instance());
    // Relics are placed by their names from the definitions.
    loadRelicDefsFrom(dataFolder + "/objdefs/relics");
    // Columns, rows and nine-slices choose their style by the prefab's name.
    loadPrefabDefsFrom(dataFolder + "/objdefs");
    // Light fixtures choose their style by the definition's name.
    loadLightDefsFrom(dataFolder + "/objdefs/lights");
    std::vector<std::pair<std::string, Bytes>> entries;
    for (const Stage& stage : stages()) {
        for (const char* row : stage.rows) {
            if (std::string(row).size() != std::string(stage.rows.front()).size()) {
                std::fprintf(stderr, "demo levels: the rows of %s differ in length\n", stage.name);
                return false;
            }
        }
        const std::optional<TileMap> map = placedMapOf(stage);
        if (!map)
            return false;
        // The objects (DemoObjects.cpp), made over the stage's tiles as the editor makes them (a
        // tile watcher reads its tile).
        BaseWorld placing;
        placing.tiles() = *map;
        const std::vector<ObjectRecord> objects = demoStageObjects(placing, stage.name);
        const Bytes bytes = writeLevelFile(stage.header, *map, objects);
        if (!write(levels + "/" + stage.name + ".dat", bytes))
            return false;
        entries.emplace_back(std::string(stage.name) + ".dat", bytes);
    }
    if (!writeArchive(dataFolder + "/levels.pig", entries)) {
        std::fprintf(stderr, "demo levels: levels.pig could not be written\n");
        return false;
    }
    return writeVariants(variants);
}

[[maybe_unused]] const bool registered = registerDemoContentStep({"levels", writeDemoLevels});

} // namespace
