// Laying out a frame's worth of text: 1,000 characters (25 lines of 40) submitted through the font
// renderer into the sprite render's queue, plain and with the outline and shadow passes. Beside
// each, in the same iterations, the floor for the same work: FreeType's character map and kerning
// with the glyph metrics already in a flat array, writing as many quad records per glyph as the
// passes submit (one plain, ten with outline and shadow) into a reserved vector. "ratio" is our
// time over the floor's.
#include "RatioTimer.h"
#include "SubmitOnlySprites.h"
#include "core/NameHash.h"
#include "platform/EmbeddedResources.h"
#include "render/FTRInternal.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

namespace {

constexpr int kLines = 25;
constexpr int kColumns = 40;

std::vector<std::u16string> frameText()
{
    const std::u16string words = u"The miner digs through stone, gems and roots; Avoid the lava! 0123456789 ";
    std::vector<std::u16string> lines;
    for (int l = 0; l < kLines; ++l) {
        std::u16string line;
        for (int c = 0; c < kColumns; ++c)
            line.push_back(words[size_t(l * 7 + c) % words.size()]);
        lines.push_back(line);
    }
    return lines;
}

// The floor: what any layout of these lines must at least do.
struct Floor
{
    struct Metric
    {
        float left = 0, top = 0, advance = 0, width = 0, rows = 0;
    };
    struct Quad
    {
        float x, y, w, h;
        uint32_t glyph;
    };

    Floor()
    {
        const auto bytes = findRawResource("DYNAFONT_EN");
        FT_Init_FreeType(&library);
        FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face);
        FT_Set_Pixel_Sizes(face, 0, FTRInternal::kPixelHeight);
        metrics.resize(size_t(face->num_glyphs));
        for (FT_Long g = 0; g < face->num_glyphs; ++g) {
            if (FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_DEFAULT) != 0)
                continue;
            const FT_GlyphSlot s = face->glyph;
            metrics[size_t(g)] = {float(s->bitmap_left), float(s->bitmap_top), float(s->advance.x) / 64.0f,
                float(s->metrics.width) / 64.0f, float(s->metrics.height) / 64.0f};
        }
        quads.reserve(kLines * kColumns * 10);
    }
    ~Floor() { FT_Done_FreeType(library); }

    void layout(const std::vector<std::u16string>& lines, float scale, int copies)
    {
        quads.clear();
        float y = 20;
        for (const std::u16string& line : lines) {
            float pen = 10;
            FT_UInt previous = 0;
            for (const char16_t c : line) {
                const FT_UInt glyph = FT_Get_Char_Index(face, c);
                if (previous) {
                    FT_Vector k;
                    FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &k);
                    pen += float(k.x) / 64.0f * scale;
                }
                previous = glyph;
                const Metric& m = metrics[glyph];
                for (int k = 0; k < copies; ++k)
                    quads.push_back(
                        {pen + m.left * scale + float(k), y - m.top * scale, m.width * scale, m.rows * scale, glyph});
                pen += m.advance * scale;
            }
            y += 13;
        }
        benchmark::DoNotOptimize(quads.data());
    }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<Metric> metrics;
    std::vector<Quad> quads;
};

void layoutFrame(benchmark::State& state, bool passes)
{
    const std::vector<std::u16string> lines = frameText();
    SubmitOnlySprites queue; // what a frame's text costs before drawing
    FTRInternal fonts {FTRInternal::Targets {&queue, nullptr}};
    fonts.setFont(kFontEnglish);
    const TextStyle style {kAlignLeft, 0xFFFFFFFFu, 0.5f, uint8_t(passes), uint8_t(passes), 0xFF000000u};
    for (const auto& line : lines)
        fonts.cacheGlyphs(line.data(), unsigned(line.size()));
    Floor floor;

    RatioTimer timer {"layout", "floor"};
    timer.run(
        state,
        [&] {
            TextBounds bounds;
            float y = 20;
            for (const auto& line : lines) {
                fonts.drawWide(&bounds, 10, y, line.data(), int(line.size()), &style);
                y += 13;
            }
            queue.swapBuffers(); // the frame takes the submissions; the next one starts empty
        },
        [&] { floor.layout(lines, 0.5f, passes ? 10 : 1); });
    state.SetItemsProcessed(int64_t(state.iterations()) * kLines * kColumns);
}

void BM_LayoutFramePlain(benchmark::State& state) { layoutFrame(state, false); }
void BM_LayoutFrameOutlinedShadowed(benchmark::State& state) { layoutFrame(state, true); }

} // namespace

BENCHMARK(BM_LayoutFramePlain)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutFrameOutlinedShadowed)->UseManualTime()->Unit(benchmark::kMicrosecond);
