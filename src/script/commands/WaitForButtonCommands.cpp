// "WaitForInteract", "WaitForMap", "WaitForInventory": hold the line until the use, map or
// inventory button is pressed on the active gameplay device, showing the button's prompt bubble
// beside the player meanwhile.
#include "input/ControlButton.h"
#include "input/GameControllerInterface.h"
#include "input/InputManager.h"
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "world/HudServices.h"

#include <cstdint>

namespace {

struct ButtonPrompt
{
    int button;
    uint16_t icon;
    bool leftFirst; // the side of the player the bubble tries first
};

constexpr int kNoButton = 18;

template <const ButtonPrompt& prompt> class WaitForButtonCommand final : public CutCom
{
public:
    CutComStatus update() override
    {
        const GameControllerInterface* device = gameplayInput().activeDevice();
        return device && device->wasPressed(prompt.button) ? CutComStatus::Done : CutComStatus::Running;
    }

    void drawFront(float alpha, int32_t elapsed) override
    {
        (void)alpha, (void)elapsed;
        hudServices().drawPromptBubble(prompt.button, prompt.icon, kNoButton, prompt.leftFirst);
    }
};

constexpr ButtonPrompt kInteract {BTN_FCDOWN, 380, true};
constexpr ButtonPrompt kMap {BTN_FCRIGHT, 383, true};
constexpr ButtonPrompt kInventory {BTN_SELECT, 410, false};

const bool kInteractRegistered = registerCutCom<WaitForButtonCommand<kInteract>>("WaitForInteract");
const bool kMapRegistered = registerCutCom<WaitForButtonCommand<kMap>>("WaitForMap");
const bool kInventoryRegistered = registerCutCom<WaitForButtonCommand<kInventory>>("WaitForInventory");

} // namespace
