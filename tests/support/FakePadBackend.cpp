/*
 * Simulates pads from per-port records that a test fills in, and logs reads and vibrations for it
 * to inspect. Setting a state also plugs the pad in, and unplugging resets the whole port.
 */
#include "support/FakePadBackend.h"

namespace {

bool validPort(int port) { return port >= 0 && port < kPadPortCount; }

} // namespace

void FakePadBackend::setState(int port, const PadState& state)
{
    if (!validPort(port))
        return;
    ports[static_cast<size_t>(port)].connected = true;
    ports[static_cast<size_t>(port)].state = state;
}

void FakePadBackend::unplug(int port)
{
    if (validPort(port))
        ports[static_cast<size_t>(port)] = Port {};
}

bool FakePadBackend::readState(int port, PadState& out)
{
    // Logged before the port is checked, so polls of empty or invalid ports show up too.
    reads.push_back(port);
    out = PadState {};
    if (!validPort(port) || !ports[static_cast<size_t>(port)].connected)
        return false;
    // While disabled, a connected pad still reports success but with a default state.
    if (enabled)
        out = ports[static_cast<size_t>(port)].state;
    return true;
}

bool FakePadBackend::setVibration(int port, uint16_t left, uint16_t right)
{
    if (!validPort(port) || !ports[static_cast<size_t>(port)].connected)
        return false;
    vibrations.push_back({port, left, right});
    return true;
}
