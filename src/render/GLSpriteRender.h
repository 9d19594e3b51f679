#pragma once
// The OpenGL sprite render: draws a layer's batches into the bound G-buffer, one instanced draw of
// the unit quad per batch, with the technique's program, the batch texture and its normal and
// luminance companions. All instance records of a layer go to the GPU in one upload per draw into
// a stream buffer that grows to the largest frame and is then reused. Owned by the renderer; GUI
// thread with the GL context current for everything but the submissions, also while it is destroyed.

#include "platform/gl/GLBuffer.h"
#include "platform/gl/GLProgram.h"
#include "platform/gl/GLTexture.h"
#include "platform/gl/Matrix4.h"
#include "render/GLResettableRenderer.h"
#include "render/SpriteRenderQueue.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class GLTextureManager;

// The projection of the world rectangle (left, top, width, height) onto a target of targetWidth x
// targetHeight pixels, y downward. The quarter-pixel rule of the add calls assumes pixel centres
// at integer coordinates; GL samples them at half-integers, so the projection shifts everything by
// half a target pixel and a sprite covers exactly its pixels, each sampled inside its texel.
Matrix4 targetProjection(float left, float top, float width, float height, int targetWidth, int targetHeight);

class GLSpriteRender : public SpriteRenderQueue, public GLResettableRenderer
{
public:
    // The cell size every tile technique draws ("tileSheetParam".y).
    static constexpr float kTileCellPixels = 32.0f;

    // Draws through `camera`'s view with the textures of `textures`; both are borrowed and
    // outlive the render. Without a texture manager every sprite draws transparent.
    GLSpriteRender(const BasicCamera* camera, GLTextureManager* textures);
    ~GLSpriteRender() override;

    // Projection over (0, 0, width, height): positions are already relative to the camera.
    void setView(float x, float y, float width, float height) override;
    void draw(int layer) override;

    // Compiles the programs of the seven techniques and makes the quad, the stream buffer and the
    // fallback textures; a program that does not compile ends the program.
    void createResources(int width, int height) override;
    void onDeviceReset(int width, int height) override;
    void onDeviceLost() override { }

    const Matrix4& projection() const { return viewProjection; }
    // Instanced draws made by the last draw().
    int drawCallsLastFrame() const { return drawCalls; }

private:
    // A compiled program with its uniforms. TileOvrBG draws with TileOvr's program (a uniform
    // flattens its normal): a software driver compiles each program for the CPU at its first draw,
    // and both kinds are drawn in the first frame of nearly every stage.
    struct Program
    {
        GLProgram program;
        int viewProj = -1, tileSheetParam = -1, normalFlipOK = -1, additive = -1, flatNormal = -1;
        // What was last set on this program within one draw, so unchanged values are not sent.
        std::array<float, 4> lastTileSheetParam {};
        int lastNormalFlipOK = -1, lastAdditive = -1, lastFlatNormal = -1;
        bool viewProjSet = false;
    };
    struct Technique
    {
        Program* program = nullptr; // owned by `programs`
        GLVertexArray vertexArray;
        // Set for a technique that shares a program with its normal flattened.
        bool flatNormal = false;
    };

    void bindBatchInstances(const Technique& technique, const SpriteTechnique& layout, size_t offset) const;
    uint32_t textureId(uint32_t hash, uint32_t fallback) const;

    GLTextureManager* textureManager = nullptr;
    int renderWidth = 1280, renderHeight = 720;
    Matrix4 viewProjection = Matrix4::identity();
    std::array<std::unique_ptr<Technique>, kSpriteTechniqueCount> techniques;
    std::vector<std::unique_ptr<Program>> programs;
    GLBuffer quadVertices, quadIndices, stream;
    std::vector<size_t> batchOffsets;
    // Bound when a batch names a texture that does not exist (yet): transparent colour, a flat
    // normal, no luminance.
    GLTexture noColour, flatNormal, noLuminance;
    uint32_t sampler = 0;
    bool resourcesMade = false;
    int drawCalls = 0;
};
