/*
 * Builds a renderer on a headless display and prepares the image files it draws from. makeRenderer
 * comes first, as it sets the image folder path that ageForward uses; TearDown undoes it.
 */
#include "support/RendererFixture.h"

#include "core/FileUtil.h"
#include "platform/PngImage.h"

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>

void RendererFixture::TearDown()
{
    // The installed scope refers to the renderer, so it has to end before the renderer is
    // destroyed.
    installed.reset();
    renderer.reset();
}

void RendererFixture::makeRenderer(int width, int height, bool screenMode, bool keepWindowSize)
{
    images = temp.path() + "/images/";
    std::filesystem::create_directories(images);
    auto headless = std::make_unique<HeadlessGLDisplay>(width, height, 1920, 1080);
    // Plain pointers are kept here because ownership moves into the renderer below; they are valid
    // only while it lives.
    display = headless.get();
    auto paint = std::make_unique<GBufferPainter>();
    painter = paint.get();
    GLRenderer::Options options;
    options.screenMode = screenMode;
    options.keepWindowSize = keepWindowSize;
    options.vsync = true;
    options.imageFolder = images;
    options.spriteRender = std::move(paint);
    options.pointerView = pointerView;
    renderer = std::make_unique<GLRenderer>(std::move(headless), std::move(options));
    painter->setTextures(&renderer->textureManager());
    installed.emplace(*renderer);
}

std::string RendererFixture::writeImage(const std::string& file, int width, int height, uint32_t argb)
{
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        // Reorders the packed colour into RGBA bytes: 0xFF102030 becomes 10 20 30 FF.
        rgba[i] = uint8_t(argb >> 16);
        rgba[i + 1] = uint8_t(argb >> 8);
        rgba[i + 2] = uint8_t(argb);
        rgba[i + 3] = uint8_t(argb >> 24);
    }
    Bytes png;
    EXPECT_TRUE(encodePng(width, height, rgba, true, png));
    return temp.write("images/" + file, std::string(png.begin(), png.end()));
}

void RendererFixture::ageForward(const std::string& file, int seconds)
{
    const std::string path = images + file;
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Both times must be passed, so the access time goes back unchanged and only the modification
    // time moves.
    timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec += seconds;
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}
