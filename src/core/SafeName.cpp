/*
 * Refuses a name at the first rule it breaks.
 */
#include "core/SafeName.h"

bool isSafeDataName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxDataNameLength)
        return false;
    // This also refuses "a..b", while a lone "." passes.
    if (name.find("..") != std::string_view::npos)
        return false;
    for (char c : name) {
        // The ranges are ASCII, so a UTF-8 accented letter fails.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
            || c == '-' || c == '.' || c == ' ';
        if (!plain)
            return false;
    }
    return true;
}
