#pragma once
// The demo pictures of the sheets' own animations and stills that no character, door, backdrop or
// light painter draws: the effects (explosions, sparks, dust, drops, lava, motes, stomps), the set
// pieces (the big ruin door, the vault, the grinder, the promo sign and its digits), the critters,
// the relics, the prefab door and column, the lantern and crystal glow, the sprite-drawing probes,
// and the empty "default" pictures. Each animation is drawn frame by frame so it moves.

#include "DemoSpriteImage.h"
#include "DemoSpriteSheets.h"

#include <string>

// Paints the picture at (x, y) and returns the painter's name; empty when it draws no such picture.
std::string paintDemoPicture(DemoSpriteImage& img, const std::string& sheet, int x, int y, const DemoSheetImage& image);
