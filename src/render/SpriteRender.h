#pragma once
// The render every drawing subsystem submits textured quads to (`GameRenderer::getSpriteRender`).
//
// Minimal form: the frame's calls only; the sprite-render work adds the submission operations.

#include "render/BaseRender.h"

class SpriteRender : public BaseRender
{
};
