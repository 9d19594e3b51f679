// Textures on a real OpenGL 3.3 core context, read back with glGetTexImage.
#include "platform/gl/GLTexture.h"

#include "platform/gl/GLFramebuffer.h"
#include "platform/gl/GLHeaders.h"
#include "platform/gl/HeadlessGLDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<uint8_t> readBack(const GLTexture& texture, int bytesPerTexel)
{
    std::vector<uint8_t> texels(size_t(texture.width()) * size_t(texture.height()) * size_t(bytesPerTexel), 0xAB);
    glBindTexture(GL_TEXTURE_2D, texture.id());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, bytesPerTexel == 1 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}

// A texture made without pixels starts wholly zero, whatever the drawing state around it (a
// bound framebuffer, a clear colour, a scissor box, a colour mask), and leaves that state as it was.
TEST(GLTextureTest, TexturesMadeWithoutPixelsStartZeroAndLeaveTheDrawingStateAlone)
{
    HeadlessGLDisplay display;
    ASSERT_TRUE(display.createContext(false));
    ASSERT_TRUE(display.makeCurrent());
    GLFramebuffer target;
    ASSERT_TRUE(target.create(16, 16, 1));
    target.bindForDrawing();
    glClearColor(1.0f, 0.5f, 0.25f, 1.0f);
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, 2, 2);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);

    // Storage just given back, full of non-zero texels, is likely to be handed out again.
    {
        GLTexture old;
        ASSERT_TRUE(old.create(300, 200, GLTexture::Format::Rgba8, GLTexture::Pixels::RgbaBytes,
            std::vector<uint8_t>(300 * 200 * 4, 0xFF)));
    }
    struct Case
    {
        GLTexture::Format format;
        GLTexture::Pixels pixels;
        int bytesPerTexel;
    };
    for (const Case c : {Case {GLTexture::Format::Rgba8, GLTexture::Pixels::ArgbWords, 4},
             Case {GLTexture::Format::Rgba8, GLTexture::Pixels::RgbaBytes, 4},
             Case {GLTexture::Format::Alpha8, GLTexture::Pixels::AlphaBytes, 1}}) {
        GLTexture texture;
        ASSERT_TRUE(texture.create(300, 200, c.format, c.pixels));
        const auto texels = readBack(texture, c.bytesPerTexel);
        EXPECT_TRUE(std::all_of(texels.begin(), texels.end(), [](uint8_t v) { return v == 0; }))
            << "texels per byte " << c.bytesPerTexel;
    }

    GLint drawn = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    EXPECT_EQ(GLuint(drawn), target.id());
    GLfloat colour[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[1], 0.5f);
    EXPECT_EQ(colour[2], 0.25f);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && !mask[1] && mask[2] && !mask[3]);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
