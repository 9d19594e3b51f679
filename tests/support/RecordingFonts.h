#pragma once
// A font renderer for tests that records every drawString as "text @x,y colour C scale S" and draws
// nothing; ScopedFonts installs it as the current font renderer for its lifetime.

#include "render/FreetypeRenderer.h"
#include "render/TextStyle.h"

#include <string>
#include <utility>
#include <vector>

class RecordingFonts : public FreetypeRenderer
{
public:
    void setFont(int) override { }
    void uploadGlyphs() override { }
    void atlasCreated() override { }
    void cacheGlyphs(const char16_t*, unsigned) override { }
    void toWide(std::u16string& out, const std::string& text) override { out.assign(text.begin(), text.end()); }
    TextBounds* drawString(TextBounds* out, float x, float y, const std::string& text, const TextStyle* style) override
    {
        calls.push_back(text + " @" + std::to_string(x) + "," + std::to_string(y) + " colour "
            + std::to_string(style->colour) + " scale " + std::to_string(style->scale));
        return out;
    }
    TextBounds* drawWide(TextBounds* out, float, float, const char16_t*, int, const TextStyle*) override { return out; }
    TextBounds* layoutDraw(TextBounds* out, float, float, const char16_t*, int, const TextStyle*) override
    {
        return out;
    }
    TextBounds* measure(TextBounds* out, float, float, const char16_t*, int, const TextStyle*) override { return out; }
    std::vector<std::string> calls;
};

struct ScopedFonts
{
    RecordingFonts fonts;
    Current<FreetypeRenderer>::Scope installed {fonts};
};
