// The texture manager on a real GL context: files in a temporary image folder, loads at frame
// start, reloads by file time through the folder watch, the placeholder, in-memory textures.
#include "render/GLTextureManager.h"

#include "core/FatalError.h"
#include "platform/PngImage.h"
#include "support/LogCapture.h"
#include "support/RendererFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

class GLTextureManagerTest : public RendererFixture
{
protected:
    GLTextureManager& textures() { return renderer->textureManager(); }
    // The colour of texel (x, y), counted from the image's top-left corner.
    Rgba texel(NameHash hash, int x, int y)
    {
        GLTexture* texture = textures().getTexture(hash);
        EXPECT_NE(texture, nullptr);
        if (texture == nullptr)
            return {};
        const auto rows = texture->readRgba(); // from the bottom
        return pixelAt(rows, texture->width(), x, texture->height() - 1 - y);
    }
    // Draws the texture over the whole image and gives the frame's middle pixel.
    Rgba drawnColour(NameHash hash)
    {
        painter->drawTexture(hash.value, 0, 0, 1280, 720);
        renderer->renderFrame();
        return pixelAt(backBuffer(), 1280, 640, 360);
    }
};

TEST_F(GLTextureManagerTest, RegistrationNamesQueuesAndLinksCompanions)
{
    makeRenderer();
    const NameHash boar = textures().registerTexture("boar.png", "defnormal.png", "nonormal.png");
    EXPECT_EQ(boar, NameHash("boar"));
    EXPECT_EQ(textures().pendingCount(), 3u);
    EXPECT_EQ(textures().registerTexture("boar.png", "defnormal.png", "nonormal.png"), boar);
    EXPECT_EQ(textures().pendingCount(), 6u); // queued twice, duplicates kept
    EXPECT_EQ(textures().normalMapOf(boar), NameHash("defnormal"));
    EXPECT_EQ(textures().lumMapOf(boar), NameHash("nonormal"));

    struct
    {
        const char* file;
        const char* name;
    } const names[] = {{"a.b.png", "a.b"}, {"noext", "noext"}, {"tiles.png", "tiles"}, {".png", ""}};
    for (const auto& n : names) {
        EXPECT_EQ(textures().registerTexture(n.file, "x.png", "y.png"), NameHash(n.name)) << n.file;
        EXPECT_EQ(textures().findTexture(n.name), NameHash(n.name)) << n.file;
    }

    EXPECT_EQ(textures().findTexture("never"), TextureManager::kNoTexture);
    EXPECT_EQ(textures().normalMapOf(NameHash("never")), NameHash());
    int w = 7, h = 9;
    textures().getTextureSize(NameHash("never"), &w, &h);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 9);
    EXPECT_EQ(textures().getTexture(NameHash("never")), nullptr);
    // A lookup does not make an entry.
    EXPECT_EQ(textures().findTexture("never"), TextureManager::kNoTexture);
}

TEST_F(GLTextureManagerTest, TextureRegisteredAndDrawnInOneTickShowsInThatFrame)
{
    makeRenderer();
    writeImage("tiles.png", 8, 4, 0xFFFF8000);
    writeImage("tilesnormal.png", 8, 4, 0xFF8080FF);
    writeImage("tileslum.png", 8, 4, 0xFF000000);
    const NameHash tiles = textures().registerTexture("tiles.png", "tilesnormal.png", "tileslum.png");
    EXPECT_EQ(textures().getTexture(tiles), nullptr); // queued, not loaded
    EXPECT_EQ(drawnColour(tiles), rgbaOf(0xFFFF8000));
    int w = 0, h = 0;
    textures().getTextureSize(tiles, &w, &h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(texel(NameHash("tilesnormal"), 0, 0), rgbaOf(0xFF8080FF));
}

TEST_F(GLTextureManagerTest, ImageRowsKeepTheirOrder)
{
    makeRenderer();
    std::vector<uint8_t> rgba(2 * 2 * 4, 255);
    // Top row red, bottom row blue.
    const uint8_t rows[2][3] = {{255, 0, 0}, {0, 0, 255}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 3; ++c)
                rgba[size_t((y * 2 + x) * 4 + c)] = rows[y][c];
    Bytes png;
    ASSERT_TRUE(encodePng(2, 2, rgba, true, png));
    temp.write("images/rows.png", std::string(png.begin(), png.end()));
    const NameHash hash = textures().registerTexture("rows.png", "rows.png", "rows.png");
    painter->drawTexture(hash.value, 0, 0, 1280, 720);
    renderer->renderFrame();
    EXPECT_EQ(pixelAt(backBuffer(), 1280, 640, 100), rgbaOf(0xFFFF0000));
    EXPECT_EQ(pixelAt(backBuffer(), 1280, 640, 600), rgbaOf(0xFF0000FF));
    EXPECT_EQ(texel(hash, 0, 0), rgbaOf(0xFFFF0000));
}

TEST_F(GLTextureManagerTest, RewrittenFileShowsItsNewContentAfterTheNextFrame)
{
    makeRenderer();
    writeImage("boar.png", 4, 4, 0xFFFF0000);
    const NameHash boar = textures().registerTexture("boar.png", "boar.png", "boar.png");
    EXPECT_EQ(drawnColour(boar), rgbaOf(0xFFFF0000));

    // Saved in place, twice before the next frame, with a new size.
    writeImage("boar.png", 2, 2, 0xFF00FF00);
    writeImage("boar.png", 6, 6, 0xFF0000FF);
    ageForward("boar.png");
    EXPECT_EQ(drawnColour(boar), rgbaOf(0xFF0000FF));
    int w = 0, h = 0;
    textures().getTextureSize(boar, &w, &h);
    EXPECT_EQ(w, 6);

    // Replaced by renaming a new file over it, as many editors save.
    const std::string fresh = writeImage("boar.tmp", 4, 4, 0xFFFFFFFF);
    ageForward("boar.tmp", 2);
    std::filesystem::rename(fresh, images + "boar.png");
    EXPECT_EQ(drawnColour(boar), rgbaOf(0xFFFFFFFF));

    // Nothing changed: nothing is queued.
    renderer->renderFrame();
}

TEST_F(GLTextureManagerTest, FailedReloadKeepsTheOldTexture)
{
    makeRenderer();
    writeImage("boar.png", 4, 4, 0xFF00FF00);
    const NameHash boar = textures().registerTexture("boar.png", "boar.png", "boar.png");
    // Drawn, so made: a texture not made yet has no old content to keep.
    EXPECT_EQ(drawnColour(boar), rgbaOf(0xFF00FF00));
    LogCapture log;
    temp.write("images/boar.png", "\x89PNG\r\n\x1a\n truncated");
    ageForward("boar.png");
    EXPECT_EQ(drawnColour(boar), rgbaOf(0xFF00FF00));
    EXPECT_TRUE(log.contains("boar.png"));
    EXPECT_TRUE(log.contains("keeping the texture loaded before"));
    int w = 0, h = 0;
    textures().getTextureSize(boar, &w, &h);
    EXPECT_EQ(w, 4);

    // Mended later: loaded again.
    writeImage("boar.png", 4, 4, 0xFFFF00FF);
    ageForward("boar.png", 2);
    EXPECT_EQ(drawnColour(boar), rgbaOf(0xFFFF00FF));
}

TEST_F(GLTextureManagerTest, MissingFileShowsThePlaceholderUntilItAppears)
{
    makeRenderer();
    LogCapture log;
    const NameHash ghost = textures().registerTexture("ghost.png", "ghost.png", "ghost.png");
    painter->drawTexture(ghost.value, 0, 0, 1280, 720);
    renderer->renderFrame();
    EXPECT_TRUE(log.contains("ghost.png"));
    EXPECT_TRUE(log.contains("placeholder"));
    int w = 0, h = 0;
    textures().getTextureSize(ghost, &w, &h);
    EXPECT_EQ(w, GLTextureManager::kPlaceholderSize);
    EXPECT_EQ(h, GLTextureManager::kPlaceholderSize);
    // Magenta and black squares of 8 texels: 4 x 4 squares over the image.
    const auto frame = backBuffer();
    EXPECT_EQ(pixelAt(frame, 1280, 100, 80), rgbaOf(0xFFFF00FF));
    EXPECT_EQ(pixelAt(frame, 1280, 420, 80), rgbaOf(0xFF000000));
    EXPECT_EQ(pixelAt(frame, 1280, 420, 260), rgbaOf(0xFFFF00FF));

    writeImage("ghost.png", 4, 4, 0xFF00FFFF);
    EXPECT_EQ(drawnColour(ghost), rgbaOf(0xFF00FFFF));
}

// A queue longer than one decoding group, with files of different sizes, a broken file, a
// duplicate and an in-memory texture among them: the files are decoded on several threads, and
// every texture still gets its own file's pixels.
TEST_F(GLTextureManagerTest, ManyQueuedFilesEachLoadIntoTheirOwnTexture)
{
    makeRenderer();
    LogCapture log;
    constexpr int kFiles = 40;
    std::vector<NameHash> hashes;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "many" + std::to_string(i) + ".png";
        writeImage(name, 4 + i, 2 + i % 5, 0xFF000000u | uint32_t(i * 6) << 16 | uint32_t(255 - i * 6));
        hashes.push_back(textures().registerTexture(name, name, name));
        if (i == 7)
            textures().createTexture("memory", 8, 8, false);
    }
    temp.write("images/broken.png", "\x89PNG but not really");
    const NameHash broken = textures().registerTexture("broken.png", "broken.png", "broken.png");
    textures().registerTexture("many3.png", "many3.png", "many3.png");
    textures().update();
    for (int i = 0; i < kFiles; ++i) {
        SCOPED_TRACE(i);
        int w = 0, h = 0;
        textures().getTextureSize(hashes[size_t(i)], &w, &h);
        EXPECT_EQ(w, 4 + i);
        EXPECT_EQ(h, 2 + i % 5);
        EXPECT_EQ(texel(hashes[size_t(i)], w - 1, h - 1),
            rgbaOf(0xFF000000u | uint32_t(i * 6) << 16 | uint32_t(255 - i * 6)));
    }
    ASSERT_NE(textures().getTexture(NameHash("memory")), nullptr);
    int w = 0, h = 0;
    textures().getTextureSize(broken, &w, &h);
    EXPECT_EQ(w, GLTextureManager::kPlaceholderSize);
    EXPECT_TRUE(log.contains("broken.png"));
}

TEST_F(GLTextureManagerTest, InMemoryTexturesAlphaAndArgb)
{
    makeRenderer();
    const NameHash font = textures().createTexture("dynafont", 1024, 1024, true);
    const NameHash map = textures().createTexture("worldmap", 64, 32, false);
    EXPECT_EQ(textures().normalMapOf(font), NameHash("defnormal"));
    EXPECT_EQ(textures().normalMapOf(map), NameHash("defnormal"));
    int w = 0, h = 0;
    textures().getTextureSize(font, &w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(textures().getTexture(font), nullptr);
    renderer->renderFrame();

    GLTexture* fontTexture = textures().getTexture(font);
    ASSERT_NE(fontTexture, nullptr);
    EXPECT_EQ(fontTexture->format(), GLTexture::Format::Alpha8);
    EXPECT_EQ(texel(font, 5, 5), (Rgba {0, 0, 0, 0}));
    const std::vector<uint8_t> glyph(4, 200);
    ASSERT_TRUE(fontTexture->upload(5, 1023 - 5 - 1, 2, 2, GLTexture::Pixels::AlphaBytes, glyph));
    EXPECT_EQ(texel(font, 5, 5), (Rgba {0, 0, 0, 200}));

    GLTexture* mapTexture = textures().getTexture(map);
    ASSERT_NE(mapTexture, nullptr);
    EXPECT_EQ(mapTexture->width(), 64);
    // ARGB words as the packers write them.
    const uint32_t word = 0x80112233u;
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &word, 4);
    ASSERT_TRUE(mapTexture->upload(0, 31, 1, 1, GLTexture::Pixels::ArgbWords, bytes));
    EXPECT_EQ(texel(map, 0, 0), rgbaOf(0x80112233u));
    EXPECT_FALSE(mapTexture->upload(63, 31, 2, 1, GLTexture::Pixels::ArgbWords, std::vector<uint8_t>(8)));
}

// The first frame makes only what it draws (and says which files that was); the frames after it
// make the rest, never more than one 1024x1024 sheet a frame, until every texture exists with its
// file's texels.
TEST_F(GLTextureManagerTest, TexturesAreMadeWhenFirstDrawnAndTheRestByLaterFrames)
{
    makeRenderer();
    LogCapture log;
    writeImage("big1.png", 1024, 1024, 0xFF102030);
    writeImage("big2.png", 1024, 1024, 0xFF405060);
    writeImage("small.png", 8, 8, 0xFF708090);
    writeImage("drawn.png", 4, 4, 0xFFFF8000);
    writeImage("drawn_norm.png", 4, 4, 0xFF8080FF);
    for (const char* file : {"big1.png", "big2.png", "small.png"})
        textures().registerTexture(file, file, file);
    const NameHash drawn = textures().registerTexture("drawn.png", "drawn_norm.png", "drawn_norm.png");
    const NameHash canvas = textures().createTexture("canvas", 64, 32, false);

    EXPECT_EQ(drawnColour(drawn), rgbaOf(0xFFFF8000));
    // The painter binds no companions: only the drawn image itself was needed.
    EXPECT_EQ(textures().filesMade(), std::vector<std::string> {"drawn.png"});
    EXPECT_TRUE(log.contains("Images made for the first frame: drawn.png")) << log.joined();
    EXPECT_EQ(textures().deferredCount(), 5u);

    for (int frame = 0; frame < 500 && textures().deferredCount() > 0; ++frame) {
        const size_t before = textures().filesMade().size();
        renderer->renderFrame();
        const auto made = textures().filesMade();
        const auto sheets = std::count_if(made.begin() + std::ptrdiff_t(before), made.end(),
            [](const std::string& file) { return file.starts_with("big"); });
        EXPECT_LE(sheets, 1) << "frame " << frame;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(textures().deferredCount(), 0u);
    EXPECT_EQ(texel(NameHash("big1"), 1023, 0), rgbaOf(0xFF102030));
    EXPECT_EQ(texel(NameHash("big2"), 0, 1023), rgbaOf(0xFF405060));
    EXPECT_EQ(texel(NameHash("small"), 7, 7), rgbaOf(0xFF708090));
    EXPECT_EQ(texel(canvas, 63, 31), (Rgba {0, 0, 0, 0}));
    EXPECT_FALSE(log.contains("placeholder"));
}

// A draw hands the files of the textures it will make to the helpers up front: each is still made
// only when asked for, from its own file's pixels, and unknown or in-memory textures are ignored.
TEST_F(GLTextureManagerTest, PrefetchedTexturesAreMadeWhenAskedFromTheirOwnFiles)
{
    makeRenderer();
    writeImage("rock.png", 4, 4, 0xFF112233);
    writeImage("rock_norm.png", 4, 4, 0xFF8080FF);
    writeImage("rock_lum.png", 4, 4, 0xFF010203);
    writeImage("moss.png", 4, 4, 0xFF445566);
    const NameHash rock = textures().registerTexture("rock.png", "rock_norm.png", "rock_lum.png");
    const NameHash moss = textures().registerTexture("moss.png", "", "");
    const NameHash canvas = textures().createTexture("canvas", 8, 8, false);
    textures().update();
    const size_t deferred = textures().deferredCount();
    ASSERT_EQ(deferred, 5u);

    for (const NameHash hash : {rock, canvas, NameHash("nowhere")})
        textures().prefetch(hash);
    textures().prefetch(rock); // a second time: the decode already handed over is kept
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(textures().deferredCount(), deferred); // nothing is made by a prefetch
    EXPECT_TRUE(textures().filesMade().empty());

    EXPECT_EQ(texel(rock, 3, 3), rgbaOf(0xFF112233));
    EXPECT_EQ(texel(textures().normalMapOf(rock), 0, 0), rgbaOf(0xFF8080FF));
    EXPECT_EQ(texel(textures().lumMapOf(rock), 1, 2), rgbaOf(0xFF010203));
    EXPECT_EQ(texel(moss, 0, 0), rgbaOf(0xFF445566));
    EXPECT_EQ(texel(canvas, 7, 7), (Rgba {0, 0, 0, 0}));
    EXPECT_EQ(textures().deferredCount(), 0u);
}

// A file saved again after its texture was deferred, perhaps after the helpers decoded it, is
// drawn with its new content.
TEST_F(GLTextureManagerTest, DeferredFileSavedAgainShowsItsNewContent)
{
    makeRenderer();
    writeImage("boar.png", 4, 4, 0xFFFF0000);
    const NameHash boar = textures().registerTexture("boar.png", "boar.png", "boar.png");
    renderer->renderFrame(); // deferred
    renderer->renderFrame(); // handed to the helpers
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    writeImage("boar.png", 4, 4, 0xFF00FF00);
    ageForward("boar.png");
    renderer->renderFrame();
    EXPECT_EQ(drawnColour(boar), rgbaOf(0xFF00FF00));
}

TEST_F(GLTextureManagerTest, ReloadKeyQueuesOnlyChangedFilesAndWaitsForAnEmptyQueue)
{
    makeRenderer();
    writeImage("a.png", 2, 2, 0xFFFF0000);
    writeImage("b.png", 2, 2, 0xFF00FF00);
    textures().registerTexture("a.png", "b.png", "b.png");
    renderer->renderFrame();
    textures().reloadChangedFiles();

    ageForward("a.png");
    textures().registerTexture("c.png", "c.png", "c.png"); // the queue is busy: no scan
    const size_t busy = textures().pendingCount();
    textures().reloadChangedFiles();
    EXPECT_EQ(textures().pendingCount(), busy);
    renderer->renderFrame();
    textures().reloadChangedFiles();
    EXPECT_EQ(textures().pendingCount(), 1u);
}

// A change reported while registrations are queued is scanned once the queue is worked off.
TEST_F(GLTextureManagerTest, ChangeReportedWhileTexturesAreQueuedIsNotLost)
{
    makeRenderer();
    writeImage("boar.png", 2, 2, 0xFFFF0000);
    const NameHash boar = textures().registerTexture("boar.png", "boar.png", "boar.png");
    renderer->renderFrame();
    writeImage("boar.png", 2, 2, 0xFF0000FF);
    ageForward("boar.png");
    textures().registerTexture("other.png", "other.png", "other.png");
    renderer->renderFrame(); // the watch fires with the queue busy
    EXPECT_EQ(drawnColour(boar), rgbaOf(0xFF0000FF));
}

TEST(GLTextureManagerWatchTest, UnwatchableFolderEndsTheProgram)
{
    EXPECT_THROW(GLTextureManager("/nonexistent/images/", true), FatalErrorException);
    GLTextureManager unwatched("/nonexistent/images/", false);
    EXPECT_EQ(unwatched.findTexture("x"), TextureManager::kNoTexture);
}

} // namespace
