#pragma once
// The submission side of the sprite render without a GPU, for benchmarks that time what drawing
// code submits (batching included) before anything is drawn; and a renderer that hands it out as
// its sprite render and draws nothing else.

#include "render/NullGameRenderer.h"
#include "render/SpriteRenderQueue.h"

class SubmitOnlySprites : public SpriteRenderQueue
{
public:
    void setView(float, float, float, float) override { }
    void draw(int) override { }
};

class SubmitOnlyRenderer : public NullGameRenderer
{
public:
    explicit SubmitOnlyRenderer(SpriteRender& sprites)
        : sprites(sprites)
    {
    }
    SpriteRender* getSpriteRender() override { return &sprites; }

private:
    SpriteRender& sprites;
};
