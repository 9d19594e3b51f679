#pragma once
// The objects the demo stages place, as level records: each made by its kind's factory, its
// properties set by their dialog labels as a designer would set them, and stored through its
// field blob.

#include "objects/ObjectRecord.h"

#include <string>
#include <vector>

class ObjectHost;

// The records of one stage, in the order the stage lists them (empty for a stage without objects),
// each object made for `placing`, a stage holding the stage's tiles (as the editor makes them: a
// tile watcher reads its tile).
std::vector<ObjectRecord> demoStageObjects(ObjectHost& placing, const std::string& stage);
