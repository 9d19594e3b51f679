#pragma once
// The demo pictures of the bounce mushrooms on the "objects" texture: one cell for each facing
// (110 up, 142 right, 174 down, 206 left), a spotted red cap on a pale stem growing out of the
// cell's side where its support is.

#include "DemoSpriteImage.h"

void paintDemoMushrooms(DemoSpriteImage& objects);
