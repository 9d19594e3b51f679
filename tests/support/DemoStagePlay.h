#pragma once
// A fixture for scenario tests on the demo stages: the build's data folder as the working folder
// and its tile definitions loaded, a private user folder and save, a recording sound player, a
// scripted pad in the gameplay input, and the real game controller with plain play worlds,
// started on a stage as a saved game resumes there. Ticks run as the game runs them, frame by frame.

#include "app/GameCore.h"
#include "core/GameMode.h"
#include "core/SaveGame.h"
#include "input/ControlButton.h"
#include "input/InputManager.h"
#include "script/NamedFlags.h"
#include "support/FrameClock.h"
#include "support/GameplayFakeDevice.h"
#include "support/RecordingSoundPlayer.h"
#include "support/TempFolder.h"
#include "support/TempUserFolder.h"
#include "support/WorkingFolder.h"
#include "support/WorldsOnlyTasks.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

class DemoStagePlay : public ::testing::Test
{
protected:
    DemoStagePlay()
        : inData(dataFolder())
    {
        loadTileDefsFrom(dataFolder() + "/tiledefs/", BlockRegistry::instance());
    }
    ~DemoStagePlay() override
    {
        (void)gameplayInput().stopRecording();
        core.reset();
        loadTileDefsFrom(emptyDefs.path(), BlockRegistry::instance());
    }

    static std::string dataFolder()
    {
        const char* folder = std::getenv("KESTRUNE_DATA_DIR");
        return folder ? folder : "";
    }

    // The controller's loading frame and one tick of the stage; the controller's tasks are plain
    // play worlds unless `tasks` says otherwise.
    void start(const char* stage, GameTaskFactory tasks = worldsOnlyTasks())
    {
        saveGame().setResumePoint(stage, "", "");
        core = std::make_unique<GameCore>(std::move(tasks));
        core->setStartMode(GameMode::Play);
        core->tick();
        runTicks(1);
    }

    World& world() const { return *core->playWorld(); }
    std::string stage() const { return world().levelName() ? world().levelName() : ""; }
    int32_t flag(const char* name) const { return getNamedFlag(core->playWorld(), name); }
    bool called(const std::string& operation, const std::string& name) const
    {
        const auto names = sound.namesOf(operation);
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // Frames until the play world has run `ticks` more logic ticks; a stage change starts the count
    // again in the new world.
    void runTicks(int ticks)
    {
        for (int done = 0; done < ticks; ++done) {
            const World* before = core->playWorld();
            const int32_t until = before ? before->tickCount() + 1 : 1;
            for (int frame = 0; frame < 100; ++frame) {
                core->tick();
                if (core->playWorld() != before || core->playWorld()->tickCount() >= until)
                    break;
            }
        }
    }

    // The button held for one tick, then released for one.
    void press(int button)
    {
        pad.device.nextMask = controlButtonBit(button);
        runTicks(1);
        pad.device.nextMask = 0;
        runTicks(1);
    }

    WorkingFolder inData;
    TempFolder emptyDefs;
    TempUserFolder user;
    RecordingSoundPlayer sound;
    FrameClock clock {1'000};
    GameplayFakeDevice pad;
    std::unique_ptr<GameCore> core;
};
