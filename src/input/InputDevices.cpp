#include "input/InputDevices.h"

#include "input/PadSource.h"
#include "input/WXKeyboard.h"
#include "platform/SdlPadBackend.h"

#include <filesystem>
#include <system_error>

namespace {

ConfigPathSource savedGamesFile(const std::string& folder, const char* name)
{
    return [folder, name] {
        std::error_code ignored; // a folder that cannot be made shows up as a failed read or write
        std::filesystem::create_directories(folder, ignored);
        return folder + "/" + name;
    };
}

} // namespace

void startInputDevices(const std::string& savedGamesFolder)
{
    gGameplayKeyboard->setConfigPath(savedGamesFile(savedGamesFolder, kKeyConfigFileName));
    gGameplayKeyboard->readConfig();
    gPadSource->start(std::make_unique<SdlPadBackend>(), savedGamesFile(savedGamesFolder, kPadConfigFileName));
}

void stopInputDevices()
{
    gPadSource->stop();
}
