#pragma once
// The demo pictures of the water objects. On the "objects" texture: the waterfall's eight curtain
// frames (x 0..255, y 544..575), its lip (256, 544) and the three sets of six 32 x 16 front frames
// (x 256..351, y 128..223). On the "tiles" texture: the still pool's body column (x 640..671,
// y 704..831) and the overlay cells that shade its ends and its last row (x 0..159, y 736..799).

#include "DemoSpriteImage.h"

void paintDemoWaterfall(DemoSpriteImage& objects);
void paintDemoPool(DemoSpriteImage& tiles);
