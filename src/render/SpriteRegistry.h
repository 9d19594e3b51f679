#pragma once
// The loaded sprite sheets and animation sets by name: one static object reached through
// getSpriteRegistry(), filled by the first frame. GUI thread only.
// Minimal form: it records which sheets were asked for and keeps their animation sets; reading
// the ".tpk" and ".anm" files comes with the rendering engine.

#include "render/AnimationSet.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class SpriteRegistry
{
public:
    // The animation set and the sheet of the same name ("./images/" + name + ".anm" and ".tpk").
    void load(const char* name);
    void loadSheet(const char* name);

    AnimationSet* getOrCreateAnimationSet(const char* name);
    // The set of that name, null when none was made.
    AnimationSet* getAnimationSet(const char* name) const;

    // Names given to loadSheet, in call order.
    const std::vector<std::string>& loadedSheetNames() const { return sheetNames; }

private:
    std::map<std::string, std::unique_ptr<AnimationSet>> animationSets;
    std::vector<std::string> sheetNames;
};

SpriteRegistry& getSpriteRegistry();
