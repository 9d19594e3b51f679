#include "input/InputDevices.h"

#include "input/PadSource.h"
#include "input/WXKeyboard.h"
#include "platform/LinuxUserSystemSource.h"
#include "platform/SdlPadBackend.h"

ConfigPathSource savedGamesLocation(const char* fileName)
{
    return [fileName] { return gComputerInfo.savedGamesPath(fileName); };
}

void startInputDevices()
{
    gGameplayKeyboard->setConfigPath(savedGamesLocation(kKeyConfigFileName));
    gGameplayKeyboard->readConfig();
    gPadSource->start(std::make_unique<SdlPadBackend>(), savedGamesLocation(kPadConfigFileName));
}

void stopInputDevices() { gPadSource->stop(); }
