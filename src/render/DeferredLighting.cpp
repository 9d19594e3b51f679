#include "render/DeferredLighting.h"

#include "core/FatalError.h"
#include "platform/gl/GLHeaders.h"

void DeferredLighting::createResources()
{
    if (!emptyArray_.create())
        fatalError("the lighting's vertex array cannot be created");
    created_ = true;
    resetDevice();
}

void DeferredLighting::resetDevice()
{
    if (!created_ || ambientPass_.id() != 0)
        return;
    if (!ambientPass_.buildEmbedded("deferred_ambient"))
        fatalError("the lighting program cannot be built: " + ambientPass_.error());
}

// GL keeps programs and buffers across every presentation change; nothing to let go.
void DeferredLighting::onDeviceLost() { }

void DeferredLighting::setAmbient(float r, float g, float b)
{
    ambient_[0] = r;
    ambient_[1] = g;
    ambient_[2] = b;
}

void DeferredLighting::swapLights()
{
    frameLights_.clear();
    frameLights_.swap(submitted_);
}

void DeferredLighting::setGBuffer(uint32_t colour, uint32_t normal, uint32_t luminance)
{
    gBuffer_[0] = colour;
    gBuffer_[1] = normal;
    gBuffer_[2] = luminance;
}

void DeferredLighting::draw()
{
    if (ambientPass_.id() == 0)
        return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    ambientPass_.setTexture("gColorTexture", 0, gBuffer_[0]);
    ambientPass_.setTexture("gGBufferTexture", 1, gBuffer_[1]);
    ambientPass_.setTexture("gGBuffer2Texture", 2, gBuffer_[2]);
    ambientPass_.set("gLightColor", ambient_[0], ambient_[1], ambient_[2]);
    ambientPass_.use();
    emptyArray_.bind();
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
