// The two embedded faces open with FreeType and hold the characters each language needs.
#include "platform/EmbeddedResources.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

TEST(EmbeddedResources, BothFontsOpenAndCoverTheirScripts)
{
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    const struct
    {
        const char* name;
        const char* family;
        // One character from each range the face is needed for: a plain letter, an accented one
        // and a dash for English; hiragana, katakana and a kanji for Japanese.
        char32_t mustHave[3];
    } fonts[] = {
        {"DYNAFONT_EN", "DejaVu Sans", {U'A', U'\u00E9', U'\u2014'}},
        {"DYNAFONT_JP", "Droid Sans Fallback", {U'\u3042', U'\u30AB', U'\u65E5'}},
    };
    for (const auto& font : fonts) {
        const auto bytes = findRawResource(font.name);
        ASSERT_GT(bytes.size(), 10000u) << font.name;
        FT_Face face = nullptr;
        // FreeType reads from this memory without copying it, so `bytes` must stay alive until
        // FT_Done_Face.
        ASSERT_EQ(FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face), 0) << font.name;
        EXPECT_STREQ(face->family_name, font.family);
        // Index 0 is FreeType's answer for a character the face lacks.
        for (char32_t c : font.mustHave)
            EXPECT_NE(FT_Get_Char_Index(face, c), 0u) << font.name << " U+" << std::hex << unsigned(c);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    // An unknown name gives an empty result, not an error.
    EXPECT_TRUE(findRawResource("DYNAFONT_XX").empty());
    EXPECT_TRUE(findRawResource("").empty());
}
