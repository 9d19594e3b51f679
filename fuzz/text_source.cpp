// Text sources from arbitrary bytes: decoded and scanned as the compiler does, compiled, and read
// back; every entry must come back exactly (keys never hold a zero byte, texts never a zero unit).
#include "render/TextTableFormat.h"

#include <wx/log.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    std::vector<TextEntry> list;
    const size_t added = scanTextEntries(decodeTextSource(std::span(data, size), "fuzz.txt"), list, "fuzz.txt");
    if (added != list.size())
        std::abort();
    bool complete = false;
    const std::vector<TextEntry> back = parseCompiledText(encodeCompiledText(list), &complete);
    if (!complete || back.size() != list.size())
        std::abort();
    for (size_t i = 0; i < list.size(); ++i) {
        const TextEntry& written = list[i];
        if (written.key.size() % 2 != 0 || written.text.empty() || written.text.back() != u'\0')
            std::abort();
        if (back[i].key != written.key.substr(0, written.key.find('\0'))
            || back[i].text != written.text.substr(0, written.text.size() - 1))
            std::abort();
    }
    return 0;
}
