#pragma once
// Turns the three G-buffer targets of a frame into the composed 1280x720 image: an ambient pass
// over the screen, then the frame's lights added on top. The renderer owns the one instance and
// drives it from the frame. GUI thread only, with the GL context current for the GPU calls.
//
// Minimal form: the ambient pass only. Lights are collected and swapped per frame as the game
// submits them, but not drawn yet; the lighting work adds the light passes.

#include "platform/gl/GLBuffer.h"
#include "platform/gl/GLProgram.h"
#include "platform/gl/Matrix4.h"
#include "render/RenderLight.h"

#include <cstdint>
#include <vector>

class DeferredLighting
{
public:
    DeferredLighting() = default;

    // Builds the GPU side once the context exists; a missing program ends the program.
    void createResources();
    void resetDevice();
    void onDeviceLost();

    void setAmbient(float r, float g, float b);
    void setMultiplier(float multiplier) { multiplier_ = multiplier; }
    void addLight(const RenderLight& light) { submitted_.push_back(light); }
    // Makes this tick's lights the frame's and starts a new submit list.
    void swapLights();
    void setViewMatrix(const Matrix4& view) { view_ = view; }
    void setViewProjection(const Matrix4& viewProjection) { viewProjection_ = viewProjection; }
    // G-buffer textures 0, 1 and 2 (GL names).
    void setGBuffer(uint32_t colour, uint32_t normal, uint32_t luminance);
    // Draws into the bound framebuffer, which the renderer has just cleared to 0.
    void draw();

    const float* ambient() const { return ambient_; }
    float multiplier() const { return multiplier_; }
    const std::vector<RenderLight>& frameLights() const { return frameLights_; }

private:
    GLProgram ambientPass_;
    GLVertexArray emptyArray_;
    bool created_ = false;
    uint32_t gBuffer_[3] = {0, 0, 0};
    Matrix4 view_ = Matrix4::identity();
    Matrix4 viewProjection_ = Matrix4::identity();
    std::vector<RenderLight> submitted_;
    std::vector<RenderLight> frameLights_;
    float ambient_[3] = {128.0f, 128.0f, 128.0f};
    float multiplier_ = 1.0f;
};
