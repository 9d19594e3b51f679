#pragma once
// The demo "tiles" sheet: a picture for every image id the tile definitions in dataFolder/tiledefs
// use (dirt, rock, sand, crates, ladders and the rest told apart by shape and colour), the six
// edge-blend mask rows, the crack stages, the crust pieces of every style and the editor's
// highlight, each at the cell the tile passes draw it from; with a flat normal map and a luminance
// map in which only glowing tiles shine. Only the generator uses it.

#include <string>

// Writes tiles.png, tilesnormal.png and tileslum.png into imagesFolder.
bool writeDemoTileSheet(const std::string& dataFolder, const std::string& imagesFolder);
