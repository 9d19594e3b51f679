/*
 * Places two font files in the executable through assembler directives and finds them by name.
 * Each file yields a start and an end label, the declarations below make the labels visible to
 * C++, and the table ties each pair to a name, so a lookup returns a view and copies nothing.
 */
#include "platform/EmbeddedResources.h"

// The build passes each file's path (cmake/EmbedFonts.cmake). The assembler copies the file
// into read-only data between a start and an end label; nothing is parsed by the C++ compiler.
#define KESTRUNE_EMBED(symbol, path)                                                                                   \
    ".section .rodata\n"                                                                                               \
    ".balign 16\n"                                                                                                     \
    ".global " #symbol "\n"                                                                                            \
    ".hidden " #symbol "\n" #symbol ":\n"                                                                              \
    ".incbin \"" path "\"\n"                                                                                           \
    ".global " #symbol "_end\n"                                                                                        \
    ".hidden " #symbol "_end\n" #symbol "_end:\n"                                                                      \
    ".byte 0\n"                                                                                                        \
    ".previous\n"

// The path macro must expand to a string literal, because it is joined to the directives around it
// by literal concatenation.
asm(KESTRUNE_EMBED(kestrune_font_en, KESTRUNE_FONT_EN_PATH));
asm(KESTRUNE_EMBED(kestrune_font_jp, KESTRUNE_FONT_JP_PATH));

extern "C" {
// Declared as arrays so that the name itself is the label's address; a pointer would take the
// font's first bytes for an address.
extern const uint8_t kestrune_font_en[];
extern const uint8_t kestrune_font_en_end[];
extern const uint8_t kestrune_font_jp[];
extern const uint8_t kestrune_font_jp_end[];
}

namespace {

struct RawResource
{
    std::string_view name;
    const uint8_t* begin;
    const uint8_t* end;
};

const RawResource kResources[] = {
    {"DYNAFONT_EN", kestrune_font_en, kestrune_font_en_end},
    {"DYNAFONT_JP", kestrune_font_jp, kestrune_font_jp_end},
};

} // namespace

std::span<const uint8_t> findRawResource(std::string_view name)
{
    // The zero byte follows the end label, so a 1000-byte file gives a view of exactly 1000 bytes.
    for (const auto& r : kResources)
        if (!name.empty() && r.name == name)
            return {r.begin, static_cast<size_t>(r.end - r.begin)};
    return {};
}
