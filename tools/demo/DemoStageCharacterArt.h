#pragma once
// The demo art of the single stage characters and the boss, facing right as their sheets do: the
// foreman on his chair ("dean": sitting, talking, blinking, punting, dropping a character), the
// seated boar ("gbursti": on his chair, leaning, on the ground flipping a coin, smoking, the desk),
// the office moles at their five jobs ("office"), the sleeping giant with its faces and arms
// ("varaha") and the boss drill's parts ("boss"). Layers drawn over a body share its frame size
// and pivot and hold only what they add; "default" is empty.

#include "DemoSpriteImage.h"
#include "DemoSpriteSheets.h"

#include <string>

// Paints `image` of `sheet` at (x, y) when it is one of these pictures; false when it is none of
// them (the caller draws it).
bool paintDemoStageCharacter(DemoSpriteImage& img, const std::string& sheet, int x, int y, const DemoSheetImage& image);
