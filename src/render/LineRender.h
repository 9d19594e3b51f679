#pragma once
// Outlines and filled convex polygons for the editor's overlays (`GameRenderer::getLineRender`).
//
// Minimal form: the frame's calls only; the line-render work adds the drawing operations.

#include "render/BaseRender.h"

class LineRender : public BaseRender
{
};
