#pragma once
// The objects the demo stages place, as level records: each made by its kind's factory, its
// properties set by their dialog labels as a designer would set them, and stored through its
// field blob.

#include "objects/ObjectRecord.h"

#include <string>
#include <vector>

// The records of one stage, in the order the stage lists them (empty for a stage without objects).
std::vector<ObjectRecord> demoStageObjects(const std::string& stage);
