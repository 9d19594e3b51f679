#pragma once
// The demo pieces of the "prefab" sheet that the prefab-built decorations lay out (named by the
// definitions in data/objdefs/columns, rows and nines): a stone pillar and a timber post (columns),
// a hedge and a wooden beam (rows) and a signboard (a nine-slice), each drawn as the shape it is.

#include "DemoSpriteImage.h"
#include "DemoSpriteSheets.h"

#include <vector>

// The pieces, in sheet order.
std::vector<DemoSheetImage> demoPrefabImages();
// Paints a piece at (x, y) of the sheet image; false for any other picture.
bool paintDemoPrefabPiece(DemoSpriteImage& img, int x, int y, const DemoSheetImage& image);
// Darkens the luminance map under every piece: the pieces reflect light and give none.
void clearDemoPrefabGlow(DemoSpriteImage& glow, const DemoSheetLayout& layout);
