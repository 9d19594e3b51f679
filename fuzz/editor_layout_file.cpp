// The level editor's layout file ("LevelEditor.ini") from arbitrary bytes: what the editor takes
// from it writes back as settings only, which read again to the same settings and the same text,
// and every place and size it holds keeps a window on the display.
#include "editor/EditorPaths.h"

#include <wx/fileconf.h>
#include <wx/log.h>

#include <array>
#include <cstdlib>
#include <string>

namespace {

constexpr std::array<const char*, 9> kKeys {
    "LastEditMap", "GameWinX", "GameWinY", "GameWinW", "GameWinH", "ToolWinX", "ToolWinY", "ToolWinW", "ToolWinH"};

std::array<std::string, 9> settingsOf(wxFileConfig& layout)
{
    std::array<std::string, 9> values;
    for (size_t i = 0; i < kKeys.size(); ++i) {
        wxString value;
        values[i] = layout.Read(kKeys[i], &value) ? "=" + value.utf8_string() : "(none)";
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const EditorLayoutFile::Cleaned cleaned = EditorLayoutFile::clean(text);
    const EditorLayoutFile::Cleaned again = EditorLayoutFile::clean(cleaned.text);
    if (again.dropped != 0 || again.text != cleaned.text)
        std::abort();

    const std::unique_ptr<wxFileConfig> layout = EditorLayoutFile::fromText(text, "fuzz.ini");
    const std::array<std::string, 9> settings = settingsOf(*layout);
    const std::string written = EditorLayoutFile::toText(*layout);
    if (EditorLayoutFile::clean(written).dropped != 0)
        std::abort();
    const std::unique_ptr<wxFileConfig> reread = EditorLayoutFile::fromText(written, "again.ini");
    if (settingsOf(*reread) != settings || EditorLayoutFile::toText(*reread) != written)
        std::abort();

    const wxRect display(0, 0, 1920, 1080);
    for (const char* prefix : {"GameWin", "ToolWin"}) {
        const wxString p(prefix);
        long x = 0, y = 0, w = 0, h = 0;
        (void)layout->Read(p + "X", &x);
        (void)layout->Read(p + "Y", &y);
        (void)layout->Read(p + "W", &w);
        (void)layout->Read(p + "H", &h);
        const wxRect kept = EditorLayoutFile::keptOn(x, y, w, h, display, wxSize(125, 161));
        if (!display.Contains(kept) || kept.width < 1 || kept.height < 1)
            std::abort();
    }
    return 0;
}
