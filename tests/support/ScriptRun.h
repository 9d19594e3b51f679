#pragma once
// Cutscene scripts written by a test, played on a world: made over the world as it stands, loaded
// from the text and handed to the world; then stepped through the world's sequences alone (no
// object updates or draws between the lines) until they finish.
//
//     auto script = startScript(stage.world, "SetFlag %a\n");
//     ASSERT_TRUE(stepScriptToEnd(stage.world, *script));

#include <memory>
#include <string>

class CutsceneController;
class World;

std::shared_ptr<CutsceneController> startScript(World& world, const std::string& text);
// Steps the world's sequences until the script has finished, at most `limit` times; answers
// whether it finished.
bool stepScriptToEnd(World& world, CutsceneController& script, int limit = 100);
