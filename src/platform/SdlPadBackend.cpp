/*
 * Polls SDL controllers into a fixed table of ports and answers state and vibration requests from
 * that table. The first successful enable(true) starts SDL; until then refresh does nothing and
 * the two port calls return false. refresh drops detached pads, binds new ones and renews rumble,
 * so readState and setVibration see only pads that an earlier refresh has bound. Disabling keeps
 * pads bound but reports them at rest and silences their motors.
 */
#include "platform/SdlPadBackend.h"

#include "core/Log.h"

#include <SDL.h>

#include <algorithm>

namespace {

struct ButtonBit
{
    SDL_GameControllerButton button;
    uint16_t bit;
};

constexpr ButtonBit kButtonBits[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadDpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadDpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadDpadRight},
    {SDL_CONTROLLER_BUTTON_START, kPadStart},
    {SDL_CONTROLLER_BUTTON_BACK, kPadBack},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadLeftThumb},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadRightThumb},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRightShoulder},
    {SDL_CONTROLLER_BUTTON_A, kPadA},
    {SDL_CONTROLLER_BUTTON_B, kPadB},
    {SDL_CONTROLLER_BUTTON_X, kPadX},
    {SDL_CONTROLLER_BUTTON_Y, kPadY},
};

// Must pass before the port is cast to size_t for indexing, where a negative number would turn
// into a huge one.
bool validPort(int port) { return port >= 0 && port < kPadPortCount; }

// SDL's sticks point down for positive Y; ours point up.
int16_t upwards(int16_t y) { return y == INT16_MIN ? INT16_MAX : static_cast<int16_t>(-y); }

// SDL's triggers run 0..32767; ours 0..255.
uint8_t triggerByte(int16_t value) { return value <= 0 ? 0 : static_cast<uint8_t>(value >> 7); }

} // namespace

SdlPadBackend::~SdlPadBackend()
{
    if (!started)
        return;
    // When the whole library was shut down first, its controllers are gone already.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
        for (auto& port : ports)
            closePort(port);
        // SDL counts subsystem starts, so this gives back only the one startSdl took; the pads
        // have to be closed before it.
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

bool SdlPadBackend::startSdl()
{
    if (started)
        return true;
    // Without an SDL window there is no focus to lose; pads are read whatever window is active.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        logWarning(std::string("Game pads are not available: ") + SDL_GetError());
        return false;
    }
    // Pads are polled (refresh); queued events would only pile up, since nothing reads SDL's queue.
    SDL_GameControllerEventState(SDL_IGNORE);
    SDL_JoystickEventState(SDL_IGNORE);
    // Set only on success, so after a failure the next enable(true) tries again.
    started = true;
    return true;
}

void SdlPadBackend::enable(bool on)
{
    if (on && !startSdl())
        return;
    enabled = on;
    if (!started)
        return;
    // armRumble reads `enabled`, so it must be set by now: turning on sends the stored speeds
    // again, turning off sends zeros but keeps them stored.
    for (auto& port : ports)
        if (port.controller)
            armRumble(port);
}

void SdlPadBackend::closePort(Port& port)
{
    if (port.controller)
        SDL_GameControllerClose(port.controller);
    // Resetting the whole entry also forgets the id and the speeds, so the next pad on this port
    // starts with its motors off.
    port = Port {};
}

void SdlPadBackend::armRumble(Port& port)
{
    const bool on = enabled && (port.rumbleLeft != 0 || port.rumbleRight != 0);
    SDL_GameControllerRumble(port.controller, on ? port.rumbleLeft : 0, on ? port.rumbleRight : 0, kRumbleMillis);
    port.rumbleArmedAt = SDL_GetTicks64();
}

void SdlPadBackend::refresh()
{
    if (!started)
        return;
    // With events ignored, this call is what brings button and axis values up to date. Detached
    // pads are dropped next, before the search for new ones, so a freed port can be reused in the
    // same pass.
    SDL_GameControllerUpdate();
    for (auto& port : ports)
        if (port.controller && !SDL_GameControllerGetAttached(port.controller))
            closePort(port);

    const int count = SDL_NumJoysticks();
    for (int device = 0; device < count; ++device) {
        if (!SDL_IsGameController(device))
            continue;
        // Device indexes shift as pads come and go, while the instance id stays with a pad for as
        // long as it is attached. A pad plugged in again gets a new id, so an earlier refusal does
        // not hold against it.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
        if (id < 0)
            continue;
        const bool known = std::any_of(ports.begin(), ports.end(), [id](const Port& p) { return p.instanceId == id; });
        if (known || std::find(refusedIds.begin(), refusedIds.end(), id) != refusedIds.end())
            continue;
        auto freePort = std::find_if(ports.begin(), ports.end(), [](const Port& p) { return !p.controller; });
        if (freePort == ports.end())
            break;
        SDL_GameController* controller = SDL_GameControllerOpen(device);
        if (!controller) {
            logWarning(std::string("A game pad could not be opened: ") + SDL_GetError());
            refusedIds.push_back(id);
            continue;
        }
        freePort->controller = controller;
        freePort->instanceId = id;
    }

    // A speed armed at 10,000 ms is sent again by the first refresh at or after 40,000 ms, well
    // before it would lapse at 70,000 ms.
    const uint64_t now = SDL_GetTicks64();
    for (auto& port : ports)
        if (port.controller && enabled && (port.rumbleLeft != 0 || port.rumbleRight != 0)
            && now - port.rumbleArmedAt >= kRumbleRearmMillis)
            armRumble(port);
}

bool SdlPadBackend::readState(int port, PadState& out)
{
    // Cleared first, so the caller gets a neutral state on each failing return too.
    out = PadState {};
    if (!validPort(port) || !started)
        return false;
    SDL_GameController* controller = ports[static_cast<size_t>(port)].controller;
    if (!controller)
        return false;
    // A disabled pad still counts as connected; it just reports nothing pressed.
    if (!enabled)
        return true;
    for (const auto& entry : kButtonBits)
        if (SDL_GameControllerGetButton(controller, entry.button))
            out.buttons |= entry.bit;
    // A full pull of 32767 becomes 255; values below 128 become 0.
    out.leftTrigger = triggerByte(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    out.rightTrigger = triggerByte(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    out.leftStickX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    // Negating -32768 does not fit in 16 bits, so that extreme becomes 32767.
    out.leftStickY = upwards(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
    out.rightStickX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
    out.rightStickY = upwards(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY));
    return true;
}

bool SdlPadBackend::setVibration(int port, uint16_t left, uint16_t right)
{
    if (!validPort(port) || !started)
        return false;
    Port& p = ports[static_cast<size_t>(port)];
    if (!p.controller)
        return false;
    // Stored before the `enabled` check, so a speed requested while disabled starts when
    // enable(true) arms the port.
    p.rumbleLeft = left;
    p.rumbleRight = right;
    if (!enabled)
        return true;
    const bool ok = SDL_GameControllerRumble(p.controller, left, right, kRumbleMillis) == 0;
    p.rumbleArmedAt = SDL_GetTicks64();
    return ok;
}
