#pragma once
// The demo content generator: original placeholder art, sounds, text and levels written into the
// build's data folder through the game's own writers. Each kind of content registers one step.

#include <functional>
#include <string>

struct DemoContentStep
{
    const char* name;
    // Writes its files under dataFolder; false (after printing why) fails the build.
    std::function<bool(const std::string& dataFolder)> run;
};

// Registers a step from a static initialiser; steps run in name order.
bool registerDemoContentStep(DemoContentStep step);
