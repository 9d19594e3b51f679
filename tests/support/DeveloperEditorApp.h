#pragma once
// The developer build started in the level editor on a copy of the demo's op01 in a folder of the
// test's own, as `make run DEV=1 ARGS="-w levels/op01.dat"` starts it (the editor saves the level
// before it is played, so the build's own file is never touched). GUI tests only.

#include "app/GameCore.h"
#include "core/FileUtil.h"
#include "editor/MapEditor.h"
#include "editor/MapToolWin.h"
#include "support/StartedApp.h"
#include "support/TempFolder.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

class DeveloperBuildWithLevel : public StartedApp
{
protected:
    void SetUp() override
    {
        const char* data = std::getenv("KESTRUNE_DATA_DIR");
        ASSERT_NE(data, nullptr);
        level = levels.file("op01.dat");
        ASSERT_TRUE(copyFileAtomically(std::string(data) + "/levels/op01.dat", level));
        StartedApp::SetUp();
    }
    MyApp::Build build() const override { return MyApp::Build::Developer; }
    std::vector<std::string> arguments() const override { return {"-w", level}; }
    GameMode startMode() const override { return GameMode::MapEditor; }

    TempFolder levels;
    std::string level;
};

// The same with the editor task and its tool window at hand, the tool window shown.
class DeveloperEditorWithTools : public DeveloperBuildWithLevel
{
protected:
    void SetUp() override
    {
        DeveloperBuildWithLevel::SetUp();
        if (HasFatalFailure())
            return;
        editor = app->core().mapEditor();
        tools = app->core().mapToolWindow();
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(tools, nullptr);
        ASSERT_TRUE(WindowDriver::showAndWait(tools));
    }

    MapEditor* editor = nullptr;
    MapToolWin* tools = nullptr;
};
