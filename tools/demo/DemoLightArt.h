#pragma once
// The demo pictures of the "lights" sheet that the light definitions (data/objdefs/lights) show:
// hung bulbs, flood lamps, light bars, an exit sign, glowing mushrooms, a flashlight, a torch
// bracket, the soft glow laid over lit lamps, and the numbered flame frames ("sc1.png" ...,
// "torch1.png" ...), each drawn as the shape it is, with a luminance map that lights only what
// gives off light (bulbs, lenses, flames, mushroom caps).

#include "DemoSpriteImage.h"
#include "DemoSpriteSheets.h"

#include <vector>

// The fixtures' pictures and the glow, in sheet order (the flames are the pack's own stills).
std::vector<DemoSheetImage> demoLightImages();
// Paints a fixture, the glow or a flame frame at (x, y) of the sheet image; false for any other
// picture.
bool paintDemoLightPiece(DemoSpriteImage& img, int x, int y, const DemoSheetImage& image);
// The sheet's luminance map: dark, except the parts of the pictures that shine.
void paintDemoLightGlow(DemoSpriteImage& glow, const DemoSheetLayout& layout);
