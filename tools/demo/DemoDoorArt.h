#pragma once
// The demo pictures of the "prefab" sheet that the doors and shrines draw: each door style's open
// and locked picture (a frame in the style's colour around a dark opening, bars across when
// locked, a grille for the lifts, a black hole for the empty hole) and the shrine's plinth and
// decorations.

#include "DemoSpriteImage.h"
#include "DemoSpriteSheets.h"

#include <vector>

// The stills, in sheet order.
std::vector<DemoSheetImage> demoDoorImages();
// Paints a door or shrine still at (x, y) of the sheet image; false for any other picture.
bool paintDemoDoor(DemoSpriteImage& img, int x, int y, const DemoSheetImage& image);
