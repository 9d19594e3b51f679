/*
 * Sets GL's global blend factors, which stay in force until changed.
 */
#include "render/GBuffer.h"

#include "platform/gl/GLHeaders.h"

void useGBufferBlend(bool additive)
{
    // Ordinary drawing of coverage 0.5 over 0.5 leaves alpha 0.5 + 0.5 * 0.5 = 0.75.
    glEnable(GL_BLEND);
    if (additive)
        glBlendFunc(GL_ONE, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void restoreDefaultBlend() { glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }
