#include "render/SpriteRegistry.h"

#include "core/Log.h"
#include "core/SafeName.h"

namespace {

const std::string kImageFolder = "./images/";

// A null name is treated as the empty one rather than read through.
const char* orEmpty(const char* name) { return name ? name : ""; }

// Registry names come from the game's code; one that would leave the image folder is refused, so
// no name can turn a load into a read of another file.
bool isLoadableName(const char* name)
{
    if (isSafeDataName(name))
        return true;
    logWarning(std::string("sprite registry: \"") + name + "\" is not a plain name; its files are not read");
    return false;
}

template <typename Map> std::vector<std::string> keysOf(const Map& map)
{
    std::vector<std::string> keys;
    keys.reserve(map.size());
    for (const auto& entry : map)
        keys.push_back(entry.first);
    return keys;
}

AnimationSet& emptyAnimationSet()
{
    static AnimationSet empty;
    return empty;
}

SpriteSheet& emptySheet()
{
    static SpriteSheet empty;
    return empty;
}

} // namespace

void SpriteRegistry::load(const char* name)
{
    name = orEmpty(name);
    AnimationSet& set = getOrCreateAnimationSet(name);
    if (isLoadableName(name))
        (void)set.loadAnm(kImageFolder + name + ".anm");
    loadSheet(name);
}

void SpriteRegistry::loadSheet(const char* name)
{
    name = orEmpty(name);
    SpriteSheet& sheet = getOrCreateSheet(name);
    if (isLoadableName(name))
        (void)sheet.loadTpk(kImageFolder + name + ".tpk");
}

AnimationSet& SpriteRegistry::getOrCreateAnimationSet(const char* name) { return animationSets[orEmpty(name)]; }

SpriteSheet& SpriteRegistry::getOrCreateSheet(const char* name) { return sheets[orEmpty(name)]; }

AnimationSet& SpriteRegistry::getAnimationSet(const char* name)
{
    const auto it = animationSets.find(std::string_view(orEmpty(name)));
    return it != animationSets.end() ? it->second : emptyAnimationSet();
}

SpriteSheet& SpriteRegistry::getSheet(const char* name)
{
    const auto it = sheets.find(std::string_view(orEmpty(name)));
    return it != sheets.end() ? it->second : emptySheet();
}

std::vector<std::string> SpriteRegistry::listAnimationSetNames() const { return keysOf(animationSets); }

std::vector<std::string> SpriteRegistry::listSheetNames() const { return keysOf(sheets); }

SpriteRegistry& getSpriteRegistry()
{
    static SpriteRegistry registry;
    return registry;
}
