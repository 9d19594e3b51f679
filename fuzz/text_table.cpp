// Compiled text tables from arbitrary bytes: parsed, written again and re-read to the same entries,
// then loaded by a text table (a folder of its own, no font) so that the substitution pass and the
// lookups run over hostile texts and tokens.
#include "core/NameHash.h"
#include "render/FreetypeRenderer.h"
#include "render/TextTable.h"

#include <wx/log.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Lays out nothing; the table's own logic is what is under test.
class NoFonts : public FreetypeRenderer
{
public:
    void setFont(int) override { }
    void uploadGlyphs() override { }
    void atlasCreated() override { }
    void cacheGlyphs(const char16_t* text, unsigned count) override
    {
        for (unsigned i = 0; i < count && text[i]; ++i)
            sum += text[i];
    }
    void toWide(std::u16string& out, const std::string& text) override { out.assign(text.size() + 1, u'\0'); }
    TextBounds* drawString(TextBounds* out, float, float, const std::string&, const TextStyle*) override { return out; }
    TextBounds* drawWide(TextBounds* out, float x, float y, const char16_t* t, int n, const TextStyle* s) override
    {
        return layoutDraw(out, x, y, t, n, s);
    }
    TextBounds* layoutDraw(TextBounds* out, float, float, const char16_t* text, int count, const TextStyle*) override
    {
        for (int i = 0; i < count && text[i]; ++i)
            sum += text[i];
        return out;
    }
    TextBounds* measure(TextBounds* out, float x, float y, const char16_t* t, int n, const TextStyle* s) override
    {
        return layoutDraw(out, x, y, t, n, s);
    }
    unsigned sum = 0;
};

// A game folder of the run's own, removed when the process ends.
struct GameFolder
{
    std::string path;

    GameFolder()
    {
        path = (std::filesystem::temp_directory_path() / "kestrune_fuzz_text_XXXXXX").string();
        if (!::mkdtemp(path.data()))
            std::abort();
        std::filesystem::create_directories(path + "/text");
    }
    ~GameFolder() { std::filesystem::remove_all(path); }
};

const std::string& folder()
{
    static const GameFolder game;
    return game.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    const std::vector<TextEntry> entries = parseCompiledText(std::span(data, size));
    std::vector<TextEntry> written;
    for (const TextEntry& e : entries) {
        TextEntry w {e.key + '\0', e.text + u'\0'};
        if (w.key.size() % 2 != 0)
            w.key.push_back('\0');
        written.push_back(std::move(w));
    }
    bool complete = false;
    if (parseCompiledText(encodeCompiledText(written), &complete) != entries || !complete)
        std::abort();

    {
        // A plain write: the atomic helper's flush to disk would make every run take milliseconds.
        std::ofstream out(folder() + "/text/en.bin", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        if (!out)
            std::abort();
    }
    NoFonts fonts;
    TextTable table(folder(), &fonts);
    table.update();
    TextBounds bounds;
    for (const TextEntry& e : entries) {
        const uint32_t hash = NameHash(e.key).value;
        if (!table.hasKey(hash))
            std::abort();
        table.drawByKey(&bounds, 0, 0, e.key.c_str(), &gTextStyleLeft);
        table.drawPrefixByHash(&bounds, 0, 0, hash, 3, &gTextStyleLeft);
    }
    return 0;
}
