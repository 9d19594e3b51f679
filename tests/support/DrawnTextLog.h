#pragma once
// A font double for menu tests: keeps every text drawn (drawString, and the table's texts through
// layoutDraw, read as ASCII) with its position and style, and gives it bounds of 6 px per
// character, 16 px high, placed by the style's alignment. A key the text table lacks arrives as
// the key itself, in the table's missing-key colour.

#include "support/RecordingFonts.h"

#include <string>
#include <vector>

struct DrawnText
{
    std::string text;
    float x = 0, y = 0;
    TextStyle style;
};

class DrawnTextLog final : public RecordingFonts
{
public:
    TextBounds* drawString(TextBounds* out, float x, float y, const std::string& text, const TextStyle* style) override
    {
        drawn.push_back({text, x, y, *style});
        const float width = 6.0f * float(text.size());
        const float left = style->align == kAlignCentred ? x - width / 2 : style->align == kAlignRight ? x - width : x;
        *out = {left, y - 12.0f, left + width, y + 4.0f};
        return out;
    }
    TextBounds* layoutDraw(
        TextBounds* out, float x, float y, const char16_t* text, int count, const TextStyle* style) override
    {
        std::string narrow;
        for (int i = 0; i < count && text[i] != 0; ++i)
            narrow += char(text[i]);
        return drawString(out, x, y, narrow, style);
    }
    // The last text drawn with this content, or null.
    const DrawnText* find(const std::string& text) const
    {
        for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
            if (it->text == text)
                return &*it;
        return nullptr;
    }
    std::vector<DrawnText> drawn;
};
