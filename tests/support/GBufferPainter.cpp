/*
 * Paints test rectangles and textures into the three G-buffer targets. fillRect and drawTexture
 * only queue a paint; swapBuffers turns the queue into the drawn set, and draw repeats that set on
 * every call for layer 1 until the next swap or clear. Textures need the program and vertex array
 * from createResources, while plain rectangles are scissored clears and need neither.
 */
#include "support/GBufferPainter.h"

#include "platform/gl/GLBuffer.h"
#include "platform/gl/GLHeaders.h"
#include "platform/gl/GLProgram.h"
#include "render/GBuffer.h"
#include "render/GLTextureManager.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The quad needs no vertex buffer: gl_VertexID 0 to 3 gives the corners (0,0), (1,0), (0,1) and
// (1,1) in strip order. Screen y runs down and clip y up, so pixel (0,0) lands at (-1,1) and
// (1280,720) at (1,-1), and the top edge samples v = 1.
constexpr const char* kTextureQuad = R"(
#ifdef VERTEX_SHADER
uniform vec4 uRect;
out vec2 vUv;
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vUv = vec2(corner.x, 1.0 - corner.y);
    vec2 p = uRect.xy + corner * uRect.zw;
    gl_Position = vec4(p.x / 640.0 - 1.0, 1.0 - p.y / 360.0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT_SHADER
uniform sampler2D uTexture;
in vec2 vUv;
layout(location = 0) out vec4 colour;
layout(location = 1) out vec4 normal;
layout(location = 2) out vec4 luminance;
void main()
{
    vec4 c = texture(uTexture, vUv);
    colour = vec4(0.0, 0.0, 0.0, c.a);
    normal = vec4(0.5, 0.5, 1.0, c.a);
    luminance = c;
}
#endif
)";

} // namespace

std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

GBufferPainter::GBufferPainter(GLTextureManager* textures)
    : textures_(textures)
{
}

GBufferPainter::~GBufferPainter() = default;

void GBufferPainter::fillRect(int x, int y, int width, int height, uint32_t argb, bool selfLit)
{
    submitted_.push_back({x, y, width, height, argb, 0, false, selfLit});
}

void GBufferPainter::drawTexture(uint32_t textureHash, int x, int y, int width, int height)
{
    submitted_.push_back({x, y, width, height, 0, textureHash, true, true});
}

void GBufferPainter::clear()
{
    SpriteRenderQueue::clear();
    submitted_.clear();
    drawn_.clear();
}

void GBufferPainter::swapBuffers()
{
    SpriteRenderQueue::swapBuffers();
    // Emptied before the swap, so that submitted_ takes over an empty list and not the last tick's
    // paints.
    drawn_.clear();
    drawn_.swap(submitted_);
}

void GBufferPainter::createResources(int, int)
{
    program_ = std::make_unique<GLProgram>();
    ASSERT_TRUE(program_->build("test_texture_quad", kTextureQuad)) << program_->error();
    array_ = std::make_unique<GLVertexArray>();
    ASSERT_TRUE(array_->create());
}

void GBufferPainter::draw(int layer)
{
    if (layer != 1)
        return;
    ++draws;
    useGBufferBlend(false);
    for (const Paint& p : drawn_) {
        if (!p.textured) {
            // Cleared, not blended: the values go in already weighted by the coverage.
            const float a = float(p.argb >> 24) / 255.0f;
            // For 0x80FF0000, a is 128/255 = 0.502, so red goes in as 1.0 * 0.502 and green and
            // blue as 0.
            const float rgb[3] = {float((p.argb >> 16) & 255) / 255.0f * a, float((p.argb >> 8) & 255) / 255.0f * a,
                float(p.argb & 255) / 255.0f * a};
            const float coloured[4] = {rgb[0], rgb[1], rgb[2], a};
            const float none[4] = {0.0f, 0.0f, 0.0f, a};
            const float flatNormal[4] = {0.5f * a, 0.5f * a, a, a};
            glEnable(GL_SCISSOR_TEST);
            // The scissor box is measured from the bottom of the 720 rows: a rectangle at y 100,
            // 50 high, starts at 720 - 100 - 50 = 570.
            glScissor(p.x, 720 - p.y - p.height, p.width, p.height);
            glClearBufferfv(GL_COLOR, 0, p.selfLit ? none : coloured);
            glClearBufferfv(GL_COLOR, 1, flatNormal);
            glClearBufferfv(GL_COLOR, 2, p.selfLit ? coloured : none);
            glDisable(GL_SCISSOR_TEST);
            continue;
        }
        GLTexture* texture = textures_ ? textures_->getTexture(NameHash(p.texture)) : nullptr;
        if (texture == nullptr || !program_)
            continue;
        texture->setFilter(GLTexture::Filter::Nearest);
        program_->set("uRect", float(p.x), float(p.y), float(p.width), float(p.height));
        program_->setTexture("uTexture", 0, texture->id());
        program_->use();
        array_->bind();
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
    }
    restoreDefaultBlend();
}
