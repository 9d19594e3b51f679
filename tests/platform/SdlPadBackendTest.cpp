// The pad device through SDL's real game-controller path, driven by SDL's virtual pads: buttons
// pressed and sticks tilted on a virtual controller reach the logical buttons.
#include "platform/SdlPadBackend.h"
#include "input/PadSource.h"

#include "support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Keeps SDL's game-controller subsystem up for the test's own virtual pads.
struct SdlControllers
{
    // SDL counts the initialisations of a subsystem, so this hold stays valid while other code
    // starts and quits the same one.
    SdlControllers() { ok = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }
    ~SdlControllers()
    {
        // Quits only after a successful start, to keep SDL's count balanced.
        if (ok)
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    bool ok = false;
};

// A virtual game controller with every standard button and axis, in SDL's order.
class VirtualPad
{
public:
    // If attaching or opening fails, joystick stays null and ok() returns false, so a test has to
    // check ok() before it uses the pad.
    explicit VirtualPad(const SDL_VirtualJoystickDesc* desc = nullptr)
    {
        // The standard pad is given no hats, since SDL's controller buttons already include the
        // d-pad.
        const int index = desc ? SDL_JoystickAttachVirtualEx(desc)
                               : SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                   SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index < 0)
            return;
        joystick = SDL_JoystickOpen(index);
        if (!joystick)
            return;
        // Device indices shift when pads come and go; the instance id does not, so it is what
        // unplug() searches for.
        id = SDL_JoystickInstanceID(joystick);
        // Triggers rest at the bottom of the axis range.
        axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
        axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    }
    ~VirtualPad() { unplug(); }
    // A copy would close the same joystick handle a second time.
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool ok() const { return joystick != nullptr; }
    // SDL applies a virtual button or axis value at its next joystick update, so the tests call
    // step() before they look at the result.
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0); }
    void axis(SDL_GameControllerAxis a, int16_t value) { SDL_JoystickSetVirtualAxis(joystick, a, value); }
    // Safe to repeat: the handle is cleared, so the destructor does nothing after an explicit
    // unplug. Detaching takes a device index, which is why the loop looks up the current one by
    // id.
    void unplug()
    {
        if (!joystick)
            return;
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id)
                SDL_JoystickDetachVirtual(i);
    }

private:
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID id = -1;
};

// The members are destroyed in reverse order, so sdl, declared first, outlives the pads and the
// source that depend on it.
struct SdlPad : ::testing::Test
{
    SdlControllers sdl;
    TempFolder folder;
    // Held by pointer so that the references plug() returns stay valid when the vector grows.
    std::vector<std::unique_ptr<VirtualPad>> pads;
    std::unique_ptr<PadSource> source;

    VirtualPad& plug()
    {
        pads.push_back(std::make_unique<VirtualPad>());
        return *pads.back();
    }
    // The config path is looked up through this fixture, so the source must not outlive it.
    void start()
    {
        source = std::make_unique<PadSource>(
            std::make_unique<SdlPadBackend>(), [this] { return folder.file(kPadConfigFileName); });
    }
    // One frame with an update.
    uint32_t step()
    {
        // beginFrame comes first in each frame; the press and release checks in the tests compare
        // one such frame with the one before.
        source->beginFrame(0);
        return source->update(0);
    }
    void SetUp() override { ASSERT_TRUE(sdl.ok) << SDL_GetError(); }
    // Drops the source while the virtual pads and the SDL subsystem still exist.
    void TearDown() override { source.reset(); }
};

// One physical input and the logical button it must produce. isButton decides how which and value
// are read: for a button, any value but 0 means pressed.
struct SdlInputCase
{
    const char* name;
    bool isButton;
    int which; // SDL button or axis
    int16_t value;
    int expected; // ControlButton, or -1 for none
};

// Lets a failing test print the case's name in place of its raw bytes.
std::ostream& operator<<(std::ostream& out, const SdlInputCase& c) { return out << c.name; }

// 13590 and 13589 sit on either side of the stick threshold. The full-up value -32768 has no
// positive counterpart in 16 bits, so it would expose a negation done in int16_t. The light
// trigger touch at -30000 is only 2768 above the resting position.
const SdlInputCase kSdlInputs[] = {
    {"A", true, SDL_CONTROLLER_BUTTON_A, 1, BTN_FCDOWN},
    {"B", true, SDL_CONTROLLER_BUTTON_B, 1, BTN_FCRIGHT},
    {"X", true, SDL_CONTROLLER_BUTTON_X, 1, BTN_FCLEFT},
    {"Y", true, SDL_CONTROLLER_BUTTON_Y, 1, BTN_FCUP},
    {"Back", true, SDL_CONTROLLER_BUTTON_BACK, 1, BTN_SELECT},
    {"Start", true, SDL_CONTROLLER_BUTTON_START, 1, BTN_START},
    {"LeftShoulder", true, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1, BTN_LTRIG1},
    {"RightShoulder", true, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1, BTN_RTRIG1},
    {"DpadUp", true, SDL_CONTROLLER_BUTTON_DPAD_UP, 1, BTN_DPUP},
    {"DpadDown", true, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1, BTN_DPDOWN},
    {"DpadLeft", true, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1, BTN_DPLEFT},
    {"DpadRight", true, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1, BTN_DPRIGHT},
    {"StickClickIsNothing", true, SDL_CONTROLLER_BUTTON_LEFTSTICK, 1, -1},
    {"GuideIsNothing", true, SDL_CONTROLLER_BUTTON_GUIDE, 1, -1},
    // SDL's sticks point down for positive Y.
    {"LeftStickUp", false, SDL_CONTROLLER_AXIS_LEFTY, -13590, BTN_DPUP},
    {"LeftStickUpAtThreshold", false, SDL_CONTROLLER_AXIS_LEFTY, -13589, -1},
    {"LeftStickDown", false, SDL_CONTROLLER_AXIS_LEFTY, 13590, BTN_DPDOWN},
    {"LeftStickFullDown", false, SDL_CONTROLLER_AXIS_LEFTY, 32767, BTN_DPDOWN},
    {"LeftStickFullUp", false, SDL_CONTROLLER_AXIS_LEFTY, -32768, BTN_DPUP},
    {"LeftStickLeft", false, SDL_CONTROLLER_AXIS_LEFTX, -13590, BTN_DPLEFT},
    {"LeftStickRight", false, SDL_CONTROLLER_AXIS_LEFTX, 13590, BTN_DPRIGHT},
    {"RightStickUp", false, SDL_CONTROLLER_AXIS_RIGHTY, -20000, BTN_RSUP},
    {"RightStickDown", false, SDL_CONTROLLER_AXIS_RIGHTY, 20000, BTN_RSDOWN},
    {"RightStickLeft", false, SDL_CONTROLLER_AXIS_RIGHTX, -20000, BTN_RSLEFT},
    {"RightStickRight", false, SDL_CONTROLLER_AXIS_RIGHTX, 20000, BTN_RSRIGHT},
    {"LeftTriggerActsAsUp", false, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MAX, BTN_DPUP},
    {"RightTriggerActsAsUp", false, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX, BTN_DPUP},
    {"LightTriggerTouchIsNothing", false, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -30000, -1},
};

struct SdlPadInputs : SdlPad, ::testing::WithParamInterface<SdlInputCase>
{
};

// Runs once per table row. The pad is first chosen with Start and released again, so that the
// input under test is the only one active.
TEST_P(SdlPadInputs, ReachTheLogicalButton)
{
    VirtualPad& pad = plug();
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    start();
    ASSERT_TRUE(source->isConnected());
    // Choose the pad with a press of Start, then let go.
    pad.button(SDL_CONTROLLER_BUTTON_START, true);
    step();
    ASSERT_EQ(source->chosenPort(), 0);
    pad.button(SDL_CONTROLLER_BUTTON_START, false);
    step();
    // The mask must be empty here, or a leftover Start could pass for part of the result.
    ASSERT_EQ(step(), 0u);

    const auto& c = GetParam();
    if (c.isButton)
        pad.button(static_cast<SDL_GameControllerButton>(c.which), c.value != 0);
    else
        pad.axis(static_cast<SDL_GameControllerAxis>(c.which), c.value);
    const uint32_t mask = step();
    // Compares the whole mask, so an extra button fails the test just as a missing one does.
    EXPECT_EQ(mask, c.expected < 0 ? 0u : controlButtonBit(c.expected));
    if (c.expected >= 0) {
        EXPECT_TRUE(source->wasPressed(c.expected));
    }
}

// The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Table, SdlPadInputs, ::testing::ValuesIn(kSdlInputs),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST_F(SdlPad, HeldButtonAndItsReleaseAcrossFrames)
{
    VirtualPad& pad = plug();
    ASSERT_TRUE(pad.ok());
    start();
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(step(), 0u) << "the press that chooses the pad is not counted";
    EXPECT_EQ(step(), controlButtonBit(BTN_FCDOWN));
    EXPECT_EQ(step(), controlButtonBit(BTN_FCDOWN));
    // Still held but no longer new: wasPressed reports only the frame in which the button went
    // down.
    EXPECT_FALSE(source->wasPressed(BTN_FCDOWN));
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(step(), 0u);
    EXPECT_TRUE(source->wasReleased(BTN_FCDOWN));
}

TEST_F(SdlPad, SecondPadIsNotNoticedWhileTheFirstAnswersIdle)
{
    VirtualPad& first = plug();
    VirtualPad& second = plug();
    ASSERT_TRUE(first.ok() && second.ok());
    start();
    // This button stays held to the end of the test, so the last check also shows that the second
    // pad's A does not leak into the mask.
    second.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(source->chosenPort(), -1);
    first.button(SDL_CONTROLLER_BUTTON_B, true);
    step();
    EXPECT_EQ(source->chosenPort(), 0);
    EXPECT_EQ(step(), controlButtonBit(BTN_FCRIGHT)) << "only the chosen pad drives the buttons";
}

TEST_F(SdlPad, PadThatLeavesDisconnectsAndComesBackOnItsPort)
{
    VirtualPad& pad = plug();
    ASSERT_TRUE(pad.ok());
    start();
    pad.button(SDL_CONTROLLER_BUTTON_START, true);
    step();
    ASSERT_EQ(source->chosenPort(), 0);
    pad.unplug();
    // The removal is noticed during a step, not at the moment of unplugging.
    step();
    EXPECT_FALSE(source->isConnected());
    // The unplugged object stays in pads with a null handle; this adds a second one, and pad must
    // not be used again.
    VirtualPad& again = plug();
    ASSERT_TRUE(again.ok());
    again.button(SDL_CONTROLLER_BUTTON_X, true);
    step();
    EXPECT_TRUE(source->isConnected()) << "a new pad takes the lowest free port";
    EXPECT_EQ(step(), controlButtonBit(BTN_FCLEFT));
}

TEST_F(SdlPad, NoPadAtAll)
{
    start();
    EXPECT_FALSE(source->isConnected());
    EXPECT_EQ(step(), 0u);
    EXPECT_FALSE(source->hasActivity());
}

namespace {

struct RumbleLog
{
    int calls = 0;
    Uint16 low = 0;
    Uint16 high = 0;
};

// SDL calls this when the virtual pad is told to rumble; userdata is the RumbleLog set in the
// descriptor, and returning 0 reports success.
int SDLCALL recordRumble(void* userdata, Uint16 low, Uint16 high)
{
    auto* log = static_cast<RumbleLog*>(userdata);
    ++log->calls;
    log->low = low;
    log->high = high;
    return 0;
}

} // namespace

TEST_F(SdlPad, VibrationReachesThePad)
{
    RumbleLog rumble;
    // Zeroed first, so the callbacks that are not set below are null.
    SDL_VirtualJoystickDesc desc {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "rumble pad";
    desc.userdata = &rumble;
    desc.Rumble = recordRumble;
    // Added by hand because plug() takes no descriptor.
    pads.push_back(std::make_unique<VirtualPad>(&desc));
    ASSERT_TRUE(pads.back()->ok()) << SDL_GetError();
    start();
    // The two strengths differ, so swapped motors are noticed, and 40000 would not survive a
    // signed 16-bit value.
    source->setVibration(1000, 40000);
    ASSERT_GE(rumble.calls, 1);
    EXPECT_EQ(rumble.low, 1000);
    EXPECT_EQ(rumble.high, 40000);
    // The log holds nonzero values at this point, so the zeros below can only come from a new
    // call.
    source->setVibration(0, 0);
    EXPECT_EQ(rumble.low, 0);
    EXPECT_EQ(rumble.high, 0);
}
