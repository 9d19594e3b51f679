/*
 * Connects the gameplay keyboard and the pad to their binding files once the application runs.
 */
#include "input/InputDevices.h"

#include "input/InputManager.h"
#include "input/PadSource.h"
#include "input/WXKeyboard.h"
#include "platform/LinuxUserSystemSource.h"
#include "platform/SdlPadBackend.h"

ConfigPathSource savedGamesLocation(const char* fileName)
{
    // Captures the pointer, not the text, so the name must outlive the returned source.
    return [fileName] { return gComputerInfo.savedGamesPath(fileName); };
}

void startInputDevices()
{
    gameplayInput().keyboard().setConfigPath(savedGamesLocation(kKeyConfigFileName));
    gameplayInput().keyboard().readConfig();
    gPadSource->start(std::make_unique<SdlPadBackend>(), savedGamesLocation(kPadConfigFileName));
}

void stopInputDevices() { gPadSource->stop(); }
