#pragma once
// Every loaded sprite sheet and animation set, by name. Loading a name reads "./images/" + name +
// ".anm" and then ".tpk" into the entries of that name; entries are never removed, so references to
// them stay valid for the life of the process. One static object, reached with getSpriteRegistry()
// and filled by the Loading frame; GUI thread only.

#include "render/AnimationSet.h"
#include "render/SpriteSheet.h"

#include <map>
#include <string>
#include <vector>

class SpriteRegistry
{
public:
    // The animation set and then the sheet of that name. A missing ".anm" is silent and leaves an
    // empty set; a missing ".tpk" leaves an empty sheet and is reported in the log. Loading a name
    // again reads both files again into the same entries.
    void load(const char* name);
    void loadSheet(const char* name);

    // The entry of that name, inserting an empty one when it is missing.
    AnimationSet& getOrCreateAnimationSet(const char* name);
    SpriteSheet& getOrCreateSheet(const char* name);
    // The entry of that name, or the shared empty set (sheet) for every unknown name; never
    // inserts. What a caller adds to the empty object is seen by every later unknown lookup.
    AnimationSet& getAnimationSet(const char* name);
    SpriteSheet& getSheet(const char* name);

    // Names in byte order (the editor's pack and animation selectors).
    std::vector<std::string> listAnimationSetNames() const;
    std::vector<std::string> listSheetNames() const;

private:
    std::map<std::string, AnimationSet, std::less<>> animationSets;
    std::map<std::string, SpriteSheet, std::less<>> sheets;
};

SpriteRegistry& getSpriteRegistry();
