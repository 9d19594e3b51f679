#pragma once
// Solid rectangles: the one solid cell of the "objects" atlas stretched over a rectangle of the
// current view. Every filled area of the game (background fills, HUD bars, editor labels) goes
// through these, so they share one frame. Submits to the renderer's sprite render; nothing when the
// renderer has none. GUI thread only.

#include "render/SpriteFrame.h"

#include <cstdint>

// The solid cell: (960, 352), 32 x 32, of the 1024 x 1024 "objects" atlas, pivot at its top-left.
SpriteFrame solidCellFrame();

// The solid cell stretched to w x h with its top-left corner at (x, y), in colour `argb`.
void drawFilledRect(int x, int y, int w, int h, uint32_t argb);
void drawFilledRectF(float x, float y, float w, float h, uint32_t argb);
