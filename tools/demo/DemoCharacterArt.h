#pragma once
// The demo art of the boar characters on the "npcboar" sheet, facing right as the characters
// expect: each character a boar of its own colour and build (size, ears, headgear, tusks or beard)
// with its name written above it, posed by the animation a picture belongs to (sitting, running,
// turning to the front, talking); and the sheet's ground shadow and welding glow.

#include "DemoSpriteImage.h"
#include "DemoSpriteSheets.h"

#include <string>
#include <vector>

// The seventeen character names the pictures of the sheet start with.
const std::vector<std::string>& demoCharacterNames();
// The sheet entry "<animation>_<frame>.png" split into its animation and frame number; false for
// any other name.
bool splitDemoPictureName(const std::string& name, std::string& animation, int& frame);
// Paints `image` at (x, y) when it is a character's picture, the shadow or the glow; false when it
// is none of them (the caller draws it).
bool paintDemoCharacter(DemoSpriteImage& img, int x, int y, const DemoSheetImage& image);
