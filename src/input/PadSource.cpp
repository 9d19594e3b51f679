/*
 * Turns polled pad states into two button masks, one by physical button and one by remapped
 * button. beginFrame reads the pad and only accumulates presses and releases in the latches;
 * update consumes those latches and produces the masks, so a poll must come first for an update to
 * see new input. Several polls may fall between two updates without losing a short tap. The remap
 * table ties the binding file to update, which uses its entries as shift counts and latch indices,
 * so whatever fills the table keeps them in range.
 */
#include "input/PadSource.h"

#include "core/Log.h"

#include <algorithm>

namespace {

PadSource padSource;

// What drives each physical button: a buttons-word bit, a stick direction or a trigger.
enum class Source
{
    Button,
    StickAbove, // axis > threshold
    StickBelow, // axis < -threshold
    Trigger, // trigger > threshold
};

enum class Axis
{
    None,
    LeftX,
    LeftY,
    RightX,
    RightY,
    LeftTrigger,
    RightTrigger,
};

struct PhysicalSource
{
    Source source;
    Axis axis;
    uint16_t buttonBit; // also counts for stick directions (the d-pad)
};

// Rows are indexed by PhysicalPadButton, so their order fixes the bit numbers, the latches and the
// meaning of each entry in the binding file. Moving a row would change what saved bindings refer
// to.
constexpr PhysicalSource kPhysicalSources[kPhysicalButtonCount] = {
    {Source::StickAbove, Axis::LeftY, kPadDpadUp},
    {Source::StickBelow, Axis::LeftY, kPadDpadDown},
    {Source::StickBelow, Axis::LeftX, kPadDpadLeft},
    {Source::StickAbove, Axis::LeftX, kPadDpadRight},
    {Source::StickAbove, Axis::RightY, 0},
    {Source::StickBelow, Axis::RightY, 0},
    {Source::StickBelow, Axis::RightX, 0},
    {Source::StickAbove, Axis::RightX, 0},
    {Source::Button, Axis::None, kPadY},
    {Source::Button, Axis::None, kPadA},
    {Source::Button, Axis::None, kPadX},
    {Source::Button, Axis::None, kPadB},
    {Source::Button, Axis::None, kPadLeftShoulder},
    {Source::Trigger, Axis::LeftTrigger, 0},
    {Source::Button, Axis::None, kPadRightShoulder},
    {Source::Trigger, Axis::RightTrigger, 0},
    {Source::Button, Axis::None, kPadBack},
    {Source::Button, Axis::None, kPadStart},
};

int axisValue(const PadState& s, Axis axis)
{
    switch (axis) {
    case Axis::LeftX:
        return s.leftStickX;
    case Axis::LeftY:
        return s.leftStickY;
    case Axis::RightX:
        return s.rightStickX;
    case Axis::RightY:
        return s.rightStickY;
    case Axis::LeftTrigger:
        return s.leftTrigger;
    case Axis::RightTrigger:
        return s.rightTrigger;
    case Axis::None:
        break;
    }
    return 0;
}

// A set button bit is enough by itself, so the d-pad works with the stick centred. Otherwise the
// axis must pass its threshold strictly: LeftY at 13589 leaves button 0 inactive, 13590 activates
// it.
bool isActive(const PhysicalSource& p, const PadState& s)
{
    if (p.buttonBit != 0 && (s.buttons & p.buttonBit) != 0)
        return true;
    switch (p.source) {
    case Source::Button:
        return false;
    case Source::StickAbove:
        return axisValue(s, p.axis) > kPadStickThreshold;
    case Source::StickBelow:
        return axisValue(s, p.axis) < -kPadStickThreshold;
    case Source::Trigger:
        return axisValue(s, p.axis) > kPadTriggerThreshold;
    }
    return false;
}

// Needed before an index is cast to size_t, where -1 would become a huge offset.
bool validButton(int i) { return i >= 0 && i < kPhysicalButtonCount; }

// Clamps before narrowing: a plain cast would wrap 70000 to 4464, a weak rumble instead of full
// strength.
uint16_t motorSpeed(int speed) { return static_cast<uint16_t>(std::clamp(speed, 0, 0xFFFF)); }

} // namespace

// Initialised with a constant address, so the pointer is already set when dynamic initialisers
// run.
PadSource* const gPadSource = &padSource;

uint32_t activePhysicalButtons(const PadState& state)
{
    uint32_t bits = 0;
    for (int i = 0; i < kPhysicalButtonCount; ++i)
        if (isActive(kPhysicalSources[i], state))
            bits |= 1u << i;
    return bits;
}

PadSource::PadSource() = default;

PadSource::PadSource(std::unique_ptr<PadBackend> backend, ConfigPathSource configPath)
{
    start(std::move(backend), std::move(configPath));
}

void PadSource::start(std::unique_ptr<PadBackend> newBackend, ConfigPathSource newConfigPath)
{
    backend = std::move(newBackend);
    configPath = std::move(newConfigPath);
    port = -1;
    connected = false;
    if (backend) {
        backend->enable(true);
        backend->refresh();
        PadState state;
        // Stops at the first port that answers and records only that a pad exists. The port stays
        // -1, because choosing one is left to a button press in beginFrame.
        for (int p = 0; p < kPadPortCount && !connected; ++p)
            connected = backend->readState(p, state);
    }
    // Defaults go in before the file is read: with no file to load, readConfig writes out the
    // table as it stands here.
    resetRemap();
    readConfig();
}

// The remap table and config path survive, so the bindings can still be saved afterwards.
void PadSource::stop()
{
    backend.reset();
    connected = false;
    port = -1;
}

void PadSource::setVibration(int left, int right)
{
    if (backend)
        backend->setVibration(port >= 0 ? port : 0, motorSpeed(left), motorSpeed(right));
}

int PadSource::beginFrame(int)
{
    if (!backend)
        return 0;
    backend->refresh();
    PadState state;
    if (port < 0) {
        // Until a pad shows a button press only the first answering port is looked at; its
        // sticks and triggers count, and the press that chooses a port is not latched.
        int answered = -1;
        for (int p = 0; p < kPadPortCount; ++p) {
            // Cleared for each port so that nothing from a failed read carries over into the next
            // one.
            state = PadState {};
            if (backend->readState(p, state)) {
                answered = p;
                break;
            }
        }
        if (answered < 0) {
            connected = false;
            return 0;
        }
        if (state.buttons != 0) {
            port = answered;
            return 0;
        }
    } else if (!backend->readState(port, state)) {
        // The chosen port is kept; a pad plugged into another port is not followed.
        connected = false;
        return 0;
    }
    connected = true;
    const uint32_t active = activePhysicalButtons(state);
    // A latch goes from 0 to 2 while the button is active, then to 3 once it is seen inactive.
    // Pressing again leaves it at 3, since polling never clears bits; only update does.
    for (int i = 0; i < kPhysicalButtonCount; ++i) {
        uint8_t& latchByte = latches[static_cast<size_t>(i)];
        if ((active & (1u << i)) != 0)
            latchByte |= 2;
        else if ((latchByte & 2) != 0)
            latchByte |= 1;
    }
    return 0;
}

// Works from the latches alone and compares them with mapped.current, which holds the previous
// update's result until the loop is over. With the default table, a button held over two updates
// and then released has latches 2, 2, 3 and gives its bit in the first two updates but not in the
// third.
uint32_t PadSource::update(int)
{
    uint32_t rawBits = 0;
    uint32_t mappedBits = 0;
    for (int i = 0; i < kPhysicalButtonCount; ++i) {
        uint8_t latchByte = latches[static_cast<size_t>(i)];
        const int target = remap[static_cast<size_t>(i)]; // kept within 0-17 by every writer
        const uint32_t bit = 1u << i;
        const uint32_t targetBit = 1u << target;

        // The unmapped bit: a held button drops at the first update after its release; a tap
        // between two updates counts for this one.
        if ((mapped.current & bit) != 0 && (latchByte & 1) != 0) {
            latches[static_cast<size_t>(i)] = 0;
            latchByte = 0;
        } else {
            if ((latchByte & 2) != 0)
                rawBits |= bit;
            // Clears the stored latch but not the local copy, which the mapped half below still
            // tests. A tap with latch 3 therefore sets its bit in this update, and finds latch 0
            // in the next.
            if ((latchByte & 1) != 0)
                latches[static_cast<size_t>(i)] = 0;
        }

        // The mapped bit; several physical buttons may share a target, their bits are OR-ed.
        if ((mapped.current & targetBit) != 0) {
            if ((latchByte & 1) != 0)
                latches[static_cast<size_t>(target)] = 0;
            else if ((latchByte & 2) != 0)
                mappedBits |= targetBit;
        } else {
            // Uses the raw bit just computed, so a tap that ended before this update still reaches
            // its target.
            if ((rawBits & bit) != 0)
                mappedBits |= targetBit;
            if ((latchByte & 1) != 0)
                latches[static_cast<size_t>(target)] = 0;
        }
    }
    // Both masks are latched only after the loop, because changing mapped earlier would alter the
    // tests for the remaining buttons.
    raw.latch(rawBits);
    return mapped.latch(mappedBits);
}

int PadSource::remapTarget(int physical) const
{
    return validButton(physical) ? remap[static_cast<size_t>(physical)] : -1;
}

// Changes the table in memory only; writeConfig stores it. Several physical buttons may take the
// same target.
bool PadSource::setRemap(int physical, int button)
{
    if (!validButton(physical) || button < 0 || button >= kControlButtonCount)
        return false;
    remap[static_cast<size_t>(physical)] = button;
    return true;
}

// Empty when nothing maps to the button. With the default table, BTN_DPUP lists the right trigger
// (15) before the left (13).
std::vector<int> PadSource::physicalButtonsFor(int button) const
{
    std::vector<int> result;
    for (const int i : kPhysicalButtonListOrder)
        if (remap[static_cast<size_t>(i)] == button)
            result.push_back(i);
    return result;
}

uint8_t PadSource::latch(int physical) const
{
    return validButton(physical) ? latches[static_cast<size_t>(physical)] : 0;
}

SerialFieldList PadSource::fields() { return bindingFileFields(tag, remap); }

void PadSource::loadConfigBytes(std::span<const uint8_t> blob)
{
    // Overwrites the tag and table in place, so the checks must follow: update shifts by these
    // entries and indexes the latches with them.
    deserializeFields(*this, blob);
    if (tag != kPadConfigTag) {
        logWarning(std::string(kPadConfigFileName) + ": unexpected tag '" + fourCCText(tag)
            + "'; its entries are read anyway");
        tag = kPadConfigTag;
    }
    for (int i = 0; i < kPhysicalButtonCount; ++i) {
        auto& entry = remap[static_cast<size_t>(i)];
        if (entry < 0 || entry >= kControlButtonCount) {
            logWarning(std::string(kPadConfigFileName) + ": pad button " + std::to_string(i) + " is mapped to "
                + std::to_string(entry) + ", which is not a button; it keeps its default");
            entry = kDefaultPadRemap[static_cast<size_t>(i)];
        }
    }
}

void PadSource::readConfig()
{
    auto file = readBindingFile(configPath, kPadConfigFileName);
    if (file.status == BindingFileContents::Status::Read)
        loadConfigBytes(file.bytes);
    // Written when missing, and rewritten whenever one was read.
    if (file.status == BindingFileContents::Status::Missing || file.status == BindingFileContents::Status::Read)
        (void)writeConfig(); // a failure is logged
    // Set after the write above, so a different Start target read from the file goes back to disk
    // unchanged while this run uses BTN_START. A later writeConfig stores the forced value.
    remap[PAD_START] = BTN_START;
}

bool PadSource::writeConfig() { return writeBindingFile(configPath, kPadConfigFileName, *this); }
