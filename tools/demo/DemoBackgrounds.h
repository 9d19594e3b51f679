#pragma once
// The demo stage backdrop art: the background pictures of the "bgs" sheet, simple original
// silhouettes (hills, cave bands, columns, scrap heaps, temple bricks, waves, a moon) that the
// background sets of data/objdefs/bgs/ repeat, tint and extend with fill colours; and the water
// and solid-fill cells of the "tiles" and "objects" textures and the shadow of the "effects" one.

#include "DemoSpriteImage.h"
#include "DemoSpriteSheets.h"

#include <vector>

// The water of the "tiles" texture: sixteen wave frames in the row at y 690, the sparkle overlays
// below them and the two cells of the water body at (576, 704) and (608, 704).
void paintDemoWater(DemoSpriteImage& tiles);
// The solid white cell of the "objects" texture at (960, 352) that every filled rectangle stretches.
void paintDemoSolidCell(DemoSpriteImage& objects);
// The miner's ground shadow: the last cell (255) of the 512 x 512 "effects" texture.
void paintDemoShadow(DemoSpriteImage& effects);

// Every background picture with its size, in sheet order.
const std::vector<DemoSheetImage>& demoBackgroundImages();
// Paints the picture `name` into `img` with its top-left corner at (x, y); false for a name that
// is not a background picture.
bool paintDemoBackground(DemoSpriteImage& img, int x, int y, const DemoSheetImage& image);
