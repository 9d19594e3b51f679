// The point light's editor handles (LightPoint::Widget): the pointer's distance to the light's
// centre picks the ring or handle a press takes, and the drag sets radius, height, offset or a cone
// angle from the pointer until the button is released.
#include "core/NameHash.h"
#include "input/ControlButton.h"
#include "input/RawInputState.h"
#include "input/WXMouse.h"
#include "objects/EditorMapFiles.h"
#include "objects/kinds/LightPoint.h"
#include "render/BasicCamera.h"
#include "render/GameRenderer.h"
#include "render/LineRender.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"

#include <wx/defs.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace {

constexpr int32_t kCell = 32;
constexpr int32_t kHalfCell = 16;
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
// Degrees in one radian: multiply to get degrees, divide to get radians.
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

// The number pad's keys for each channel, up then down; with Num Lock off the same keys arrive
// under their cursor names, which count alike.
struct ColourKeys
{
    int up;
    int upNoLock;
    int down;
    int downNoLock;
};
// The rows run red, green, blue, the order that channel() and the input arrays index by.
constexpr std::array<ColourKeys, 3> kColourKeys {{
    {WXK_NUMPAD7, WXK_NUMPAD_HOME, WXK_NUMPAD4, WXK_NUMPAD_LEFT},
    {WXK_NUMPAD8, WXK_NUMPAD_UP, WXK_NUMPAD5, WXK_NUMPAD_BEGIN},
    {WXK_NUMPAD9, WXK_NUMPAD_PAGEUP, WXK_NUMPAD6, WXK_NUMPAD_RIGHT},
}};
constexpr int kShapeKey = 'G';

// Returns a reference, so stepColour() changes the light's own record.
int32_t& channel(RenderLight& light, size_t index)
{
    if (index == 0)
        return light.red;
    return index == 1 ? light.green : light.blue;
}

// One frame of a colour channel's keys. The step is worked out wide and the channel kept inside
// 32 bits: a key held for months would otherwise overflow it.
void stepColour(int32_t& value, int32_t& repeat, bool up, bool down)
{
    // With both keys held, up wins until the channel reaches its maximum.
    if (up && value < kInt32Max) {
        if (repeat < kInt32Max)
            ++repeat;
        // Whole-number division makes the ramp: the first 19 frames add nothing, frames 20 to 39
        // add 1 each, and from frame 40 each adds 2 * 2 = 4. A short tap therefore leaves the
        // colour alone.
        const int64_t step = int64_t(repeat / LightPoint::Widget::kColourRamp);
        value = int32_t(std::min<int64_t>(int64_t(value) + step * step, kInt32Max));
    } else if (down && value > 0) {
        if (repeat > kInt32Min)
            --repeat;
        // The count is negative after a steady hold, but squaring drops the sign: -40 / 20 is -2,
        // so the step is 4, as on the way up.
        const int64_t step = int64_t(repeat / LightPoint::Widget::kColourRamp);
        value = int32_t(std::max<int64_t>(int64_t(value) - step * step, kInt32Min));
    } else if (!up && !down) {
        // Letting go of both keys starts the next hold slowly again.
        repeat = 0;
    }
}

// The pointer's direction from the centre in whole degrees (toward zero), 0 pointing right and
// growing clockwise on screen.
int32_t degreesTo(const LightPoint& light, const LightWidgetInput& input)
{
    const float dy = float(input.mouseY) - light.centreY();
    const float dx = float(input.mouseX) - light.centreX();
    // The result lies between -180 and 180. A pointer 10 right and 5 below gives 26, and one 10
    // right and 5 above gives -26, because screen y grows downward.
    return int32_t(std::atan2(dy, dx) * kDegrees);
}

// The handle of a cone angle: on the ray at that angle, a little outside the reach ring.
void angleHandle(const LightPoint& light, int16_t angle, float& x, float& y)
{
    // With a radius of 300 the handle sits 304 pixels from the centre; an angle of 90 puts it
    // straight below.
    const float reach = float(light.light.radius + LightPoint::Widget::kAngleHandleGap);
    const float a = float(angle) / kDegrees;
    x = light.centreX() + reach * std::cos(a);
    y = light.centreY() + reach * std::sin(a);
}

float squaredDistance(float x, float y, const LightWidgetInput& input)
{
    const float dx = float(input.mouseX) - x;
    const float dy = float(input.mouseY) - y;
    return dx * dx + dy * dy;
}

float distanceTo(const LightPoint& light, const LightWidgetInput& input)
{
    return std::sqrt(squaredDistance(light.centreX(), light.centreY(), input));
}

} // namespace

bool LightPoint::createEditorWidget(std::shared_ptr<Objects::BaseGameObjectEditorWidget>& out)
{
    return Objects::makeBoundWidget<Widget>(*this, out);
}

LightWidgetInput LightPoint::Widget::readInput()
{
    LightWidgetInput input;
    const BasicCamera* camera = gameRenderer().getCamera();
    // Without a mouse or camera the button fields stay false, so apply() ends any drag in
    // progress.
    if (gMouse && camera) {
        // The mouse is in 640 x 360 view pixels, the camera's screen twice that.
        const IntPoint at = gMouse->position();
        camera->screenToWorld(float(at.x * 2), float(at.y * 2), input.mouseX, input.mouseY);
        // The press is what starts a drag, and the held state is what keeps it going.
        input.leftPressed = gMouse->wasPressed(BTN_FCDOWN);
        input.leftHeld = gMouse->isDown(BTN_FCDOWN);
    }
    // Read outside the mouse test, so the shape and colour keys work without a pointer.
    input.ctrl = rawInput().isKeyDown(WXK_CONTROL);
    input.toggleShape = rawInput().wasKeyPressed(kShapeKey);
    const auto held = [](int a, int b) { return rawInput().isKeyDown(a) || rawInput().isKeyDown(b); };
    for (size_t i = 0; i < kColourKeys.size(); ++i) {
        input.colourUp[i] = held(kColourKeys[i].up, kColourKeys[i].upNoLock);
        input.colourDown[i] = held(kColourKeys[i].down, kColourKeys[i].downNoLock);
    }
    return input;
}

bool LightPoint::Widget::handleInput()
{
    apply(readInput());
    return false;
}

bool LightPoint::Widget::hitTest(bool* grab) { return hitTest(readInput(), grab); }

bool LightPoint::Widget::hitTest(const LightWidgetInput& input, bool* grab)
{
    bool grabbed = false;
    bool taken = false;
    if (target && input.leftPressed && distanceTo(*target, input) < kCentreReach) {
        // Setting the mode here also keeps a following apply() from giving the same press to a
        // ring or angle handle, since it looks for one only in kNone.
        mode = input.ctrl ? kOffset : kGrab;
        grabbed = !input.ctrl;
        taken = input.ctrl;
    }
    // Written on a miss too, so the caller gets false rather than an old value.
    if (grab)
        *grab = grabbed;
    return taken;
}

void LightPoint::Widget::apply(const LightWidgetInput& input)
{
    if (!target)
        return;
    LightPoint& light = *target;
    if (input.toggleShape)
        light.light.kind = light.light.kind == RenderLight::kPoint ? RenderLight::kArc : RenderLight::kPoint;
    // Runs before the mode is looked at, so colours can be changed in the middle of a drag.
    for (size_t i = 0; i < colourRepeat.size(); ++i)
        stepColour(channel(light.light, i), colourRepeat[i], input.colourUp[i], input.colourDown[i]);
    // Clearing the mode before the switch ends a drag on the frame of release, without applying
    // that frame's pointer position.
    if (!input.leftHeld)
        mode = kNone;

    const float d = distanceTo(light, input);
    switch (mode) {
    case kNone:
        // This call only picks the handle; the value first follows the pointer on the next call
        // with the button still held.
        if (input.leftPressed)
            startHandleDrag(input, d);
        break;
    case kRadius: {
        const int32_t heightBefore = light.heightSetting;
        light.light.radius = std::max(kMinRadius, int32_t(d));
        // Shrinking the reach pulls the height along: with a height of 30, a drag to distance 20.7
        // sets both to 20.
        if (light.light.radius < light.heightSetting)
            light.heightSetting = light.light.radius;
        // A height that was below the minimum before the drag is raised to 5, which still fits
        // within the smallest radius of 6.
        if (heightBefore < kMinHeight)
            light.heightSetting = kMinHeight;
        break;
    }
    case kHeight: {
        // The height is capped at the radius first and the minimum applied last, so the minimum
        // wins if the two conflict.
        const int32_t height = std::min(int32_t(d), light.light.radius);
        light.heightSetting = height < kMinHeight ? kMinHeight : height;
        break;
    }
    case kOffset:
        // Measured from the bare cell centre, not from centreX(), which already contains the
        // offset being set. In column 2 the centre is 80, so a pointer at 90 gives 10 and one at
        // 120 is clamped from 40 to 16.
        light.offsetX = std::clamp(input.mouseX - (light.col * kCell + kHalfCell), -kMaxOffset, kMaxOffset);
        light.offsetY = std::clamp(input.mouseY - (light.row * kCell + kHalfCell), -kMaxOffset, kMaxOffset);
        break;
    case kStartAngle:
        dragAngle(input, true);
        break;
    case kEndAngle:
        dragAngle(input, false);
        break;
    default:
        break; // the editor moves a grabbed light
    }
    // Copies the whole-number setting into the record on every call, so the light shows a new
    // height without waiting for buildVisuals().
    light.light.height = float(light.heightSetting);
}

void LightPoint::Widget::startHandleDrag(const LightWidgetInput& input, float distance)
{
    const LightPoint& light = *target;
    float sx = 0.0f;
    float sy = 0.0f;
    float ex = 0.0f;
    float ey = 0.0f;
    angleHandle(light, light.light.startAngle, sx, sy);
    angleHandle(light, light.light.endAngle, ex, ey);
    // The order settles overlaps: when radius and height are equal, the press takes the radius.
    // The angle handles can still be reached, because their middles lie 4 pixels outside the reach
    // ring, which takes presses only within 2.
    if (std::fabs(distance - float(light.light.radius)) < kRingReach)
        mode = kRadius;
    else if (std::fabs(distance - float(light.heightSetting)) < kRingReach)
        mode = kHeight;
    else if (squaredDistance(sx, sy, input) < float(kAngleReachSquared))
        mode = kStartAngle;
    else if (squaredDistance(ex, ey, input) < float(kAngleReachSquared))
        mode = kEndAngle;
    // Recorded once, at the press, while radius, height and angles still hold their values from
    // before the drag.
    if (mode != kNone)
        editorOf(light).pushUndoState();
}

void LightPoint::Widget::dragAngle(const LightWidgetInput& input, bool start)
{
    RenderLight& record = target->light;
    const int32_t a = degreesTo(*target, input);
    // A full turn keeps the direction on screen while moving the start below the end: with the end
    // at 90, a pointer at 120 degrees stores -240. The other way round, with the start at 90, a
    // pointer at 30 stores an end of 390. Both results fit in 16 bits.
    if (start)
        record.startAngle = int16_t(record.endAngle < a ? a - 360 : a);
    else
        record.endAngle = int16_t(a < record.startAngle ? a + 360 : a);
}

void LightPoint::Widget::draw(float alpha)
{
    (void)alpha;
    if (!target)
        return;
    const LightPoint& light = *target;
    const float x = light.centreX();
    const float y = light.centreY();
    const uint32_t objects = NameHash("objects").value;
    const SpriteFrame cell = SpriteGrid(1024.0f, 1024.0f, float(kCell)).cellFrame(1);
    // A shrunken copy for the handles; the full-size cell is kept for the tint drawn during an
    // offset drag.
    SpriteFrame handle = cell;
    handle.width = kHandleSize;
    handle.height = kHandleSize;
    const float half = kHandleSize / 2.0f;
    SpriteRender* sprites = currentSpriteRender();
    if (sprites)
        sprites->addComplex(x - half, y - half, 0.0f, objects, &handle, kCentreColour);
    // The rings need only the line renderer, so they are drawn even when there is no sprite
    // renderer.
    if (LineRender* lines = gameRenderer().getLineRender()) {
        lines->drawCircle(x, y, float(light.light.radius), kRadiusColour);
        lines->drawCircle(x, y, float(light.heightSetting), kHeightColour);
    }
    if (!sprites)
        return;
    // Tints the light's whole cell during an offset drag, drawn from the cell's corner and so
    // unaffected by the offset.
    if (mode == kOffset)
        sprites->addComplex(
            float(light.col * kCell), float(light.row * kCell), 0.0f, objects, &cell, kOffsetCellColour);
    // A light that shines all around has no use for its angles, so their handles are drawn only
    // for a cone.
    if (light.light.kind == RenderLight::kArc) {
        float hx = 0.0f;
        float hy = 0.0f;
        angleHandle(light, light.light.startAngle, hx, hy);
        sprites->addComplex(hx - half, hy - half, 0.0f, objects, &handle, kStartColour);
        angleHandle(light, light.light.endAngle, hx, hy);
        sprites->addComplex(hx - half, hy - half, 0.0f, objects, &handle, kEndColour);
    }
}
