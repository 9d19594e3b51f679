// Where neighbouring texels of an image differ (render/TexelSteps.h), as fractions of the texture
// rectangle a sprite samples.
#include "render/TexelSteps.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

// 4 x 8 texels, rows from the top: rows 0-2 one colour, 3-4 another, 5-7 a third; column 2 of
// row 6 differs from its neighbours, and the alpha of row 7's texels alone would set it apart.
std::vector<uint8_t> image(bool bottomFirst)
{
    std::vector<uint8_t> rgba(4 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* t = &rgba[(size_t(bottomFirst ? 7 - y : y) * 4 + size_t(x)) * 4];
            t[0] = y < 3 ? 10 : y < 5 ? 20 : 30;
            t[1] = (y == 6 && x == 2) ? 99 : 0;
            t[3] = y == 7 ? 254 : 255;
        }
    return rgba;
}

TEST(TexelSteps, StepsLieWhereTheSampledRowsAndColumnsDiffer)
{
    struct Case
    {
        const char* what;
        float u, v, uSize, vSize;
        std::vector<float> columns, rows;
    };
    const Case cases[] = {
        {"the whole image", 0, 0, 1, 1, {0.5f, 0.75f}, {3 / 8.0f, 5 / 8.0f, 6 / 8.0f, 7 / 8.0f}},
        {"columns 0-1 and rows 0-5: no odd texel", 0, 0, 0.5f, 0.75f, {}, {0.5f, 5 / 6.0f}},
        {"rows 0-2 alone", 0, 0, 1, 3 / 8.0f, {}, {}},
        // Half texels at either end still sample the texels they touch.
        {"from half way into row 2 to half way into row 3", 0, 2.5f / 8, 0.25f, 1 / 8.0f, {}, {0.5f}},
    };
    for (const bool bottomFirst : {false, true}) {
        const TexelSteps steps(4, 8, image(bottomFirst), bottomFirst);
        for (const Case& c : cases) {
            std::vector<float> columns, rows;
            ASSERT_TRUE(steps.stepsUv(c.u, c.v, c.uSize, c.vSize, columns, rows)) << c.what;
            ASSERT_EQ(columns.size(), c.columns.size()) << c.what;
            ASSERT_EQ(rows.size(), c.rows.size()) << c.what;
            for (size_t i = 0; i < columns.size(); ++i)
                EXPECT_NEAR(columns[i], c.columns[i], 1e-5f) << c.what;
            for (size_t i = 0; i < rows.size(); ++i)
                EXPECT_NEAR(rows[i], c.rows[i], 1e-5f) << c.what;
        }
        // Rectangles it does not judge: mirrored, empty, past the image's edge.
        std::vector<float> columns, rows;
        for (const auto& [u, v, uSize, vSize] : {std::array {0.5f, 0.0f, -0.5f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f},
                 {0.75f, 0.0f, 0.5f, 1.0f}, {0.0f, -0.25f, 1.0f, 0.5f}})
            EXPECT_FALSE(steps.stepsUv(u, v, uSize, vSize, columns, rows)) << u << " " << v;
        EXPECT_TRUE(columns.empty() && rows.empty());
    }
}

} // namespace
