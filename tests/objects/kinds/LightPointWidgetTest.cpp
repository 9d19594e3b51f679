// The point light's editor handles, fed one frame of input at a time: which handle a press takes,
// what each drag sets, the undo step a handle drag records, the centre's grab and offset drag,
// the shape key and the colour keys' ramp.
#include "objects/EditorMapFiles.h"
#include "objects/kinds/LightPoint.h"
#include "support/EditedStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace {

// Counts the undo steps the widget asks the editor for.
class UndoCounter : public EditorMapFiles
{
public:
    void pushUndoState() override { ++steps; }
    int steps = 0;
};

class LightPointWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        light->attachTo(undo);
        std::shared_ptr<Objects::BaseGameObjectEditorWidget> made;
        ASSERT_TRUE(light->createEditorWidget(made));
        widget = std::dynamic_pointer_cast<LightPoint::Widget>(made);
        ASSERT_NE(widget, nullptr);
        ASSERT_EQ(widget->object(), light);
        EXPECT_TRUE(widget->claimsMouse());
    }
    // One frame with the pointer at (dx, dy) from the light's centre (112, 80).
    LightWidgetInput at(int dx, int dy, bool pressed, bool held) const
    {
        LightWidgetInput input;
        input.mouseX = 112 + dx;
        input.mouseY = 80 + dy;
        input.leftPressed = pressed;
        input.leftHeld = held;
        return input;
    }
    void press(int dx, int dy) { widget->apply(at(dx, dy, true, true)); }
    void dragTo(int dx, int dy) { widget->apply(at(dx, dy, false, true)); }
    void release() { widget->apply(at(0, 0, false, false)); }

    std::shared_ptr<LightPoint> light = std::make_shared<LightPoint>(3, 2);
    std::shared_ptr<LightPoint::Widget> widget;
    // The editor that holds the light.
    EditedStage<UndoCounter> undo;
};

TEST_F(LightPointWidgetTest, ThePressPicksTheRingOrHandleAndRecordsOneUndoStep)
{
    light->light.kind = RenderLight::kArc;
    light->light.endAngle = 180;
    const struct
    {
        int dx, dy;
        int32_t mode;
    } cases[] = {
        {301, 0, LightPoint::Widget::kRadius}, // 1 pixel outside the reach ring
        {0, -299, LightPoint::Widget::kRadius},
        {0, 302, LightPoint::Widget::kNone}, // 2 pixels out: nothing
        {0, 31, LightPoint::Widget::kHeight},
        {-29, 0, LightPoint::Widget::kHeight},
        {0, 100, LightPoint::Widget::kNone},
        // The cone's handles sit 4 pixels outside the reach ring, at its angles (0 and 180 degrees).
        {305, 2, LightPoint::Widget::kStartAngle},
        {-304, -3, LightPoint::Widget::kEndAngle},
        {-304, -5, LightPoint::Widget::kNone},
    };
    int steps = 0;
    for (const auto& c : cases) {
        press(c.dx, c.dy);
        EXPECT_EQ(widget->mode, c.mode) << c.dx << ", " << c.dy;
        steps += c.mode != LightPoint::Widget::kNone ? 1 : 0;
        EXPECT_EQ(undo.steps, steps) << "one step for each handle taken";
        release();
        EXPECT_EQ(widget->mode, LightPoint::Widget::kNone);
    }
    // The handles work whatever the shape.
    light->light.kind = RenderLight::kPoint;
    press(305, 0);
    EXPECT_EQ(widget->mode, LightPoint::Widget::kStartAngle);
    // A held button that was pressed elsewhere takes nothing.
    release();
    dragTo(301, 0);
    EXPECT_EQ(widget->mode, LightPoint::Widget::kNone);
}

TEST_F(LightPointWidgetTest, RadiusAndHeightDragsKeepTheirLimits)
{
    press(301, 0);
    dragTo(3, 0);
    EXPECT_EQ(light->light.radius, 6) << "the reach never falls below 6";
    EXPECT_EQ(light->heightSetting, 6) << "the height follows a reach below it";
    EXPECT_EQ(light->light.height, 6.0f);
    dragTo(120, 50); // 130 pixels away
    EXPECT_EQ(light->light.radius, 130);
    EXPECT_EQ(light->heightSetting, 6) << "a reach above the height leaves it";
    release();

    press(6, 0);
    ASSERT_EQ(widget->mode, LightPoint::Widget::kHeight);
    dragTo(2, 2);
    EXPECT_EQ(light->heightSetting, 5) << "4 or less becomes 5";
    dragTo(0, 500);
    EXPECT_EQ(light->heightSetting, 130) << "at most the reach";
    dragTo(-57, 0);
    EXPECT_EQ(light->heightSetting, 57);
    EXPECT_EQ(light->light.height, 57.0f);
    release();

    // A light whose height was set below 5 gets 5 from a reach drag.
    light->heightSetting = 2;
    press(130, 0);
    ASSERT_EQ(widget->mode, LightPoint::Widget::kRadius);
    dragTo(200, 0);
    EXPECT_EQ(light->heightSetting, 5);
}

TEST_F(LightPointWidgetTest, AngleDragsKeepTheEndAfterTheStart)
{
    light->light.kind = RenderLight::kArc;
    light->light.endAngle = 180;
    press(-304, 0);
    ASSERT_EQ(widget->mode, LightPoint::Widget::kEndAngle);
    dragTo(0, -50);
    EXPECT_EQ(light->light.endAngle, 270) << "-90 lies before the start 0, so 360 more";
    dragTo(50, 50);
    EXPECT_EQ(light->light.endAngle, 45);
    release();

    light->light.endAngle = 45;
    press(304, 0);
    ASSERT_EQ(widget->mode, LightPoint::Widget::kStartAngle);
    dragTo(0, 50);
    EXPECT_EQ(light->light.startAngle, -270) << "90 lies after the end 45, so 360 less";
    dragTo(-50, -50);
    EXPECT_EQ(light->light.startAngle, -135);
    dragTo(100, 1);
    EXPECT_EQ(light->light.startAngle, 0) << "whole degrees toward zero";
}

TEST_F(LightPointWidgetTest, TheCentreGrabsTheLightOrWithCtrlMovesItsOffset)
{
    bool grab = false;
    LightWidgetInput input = at(2, -3, true, true);
    EXPECT_FALSE(widget->hitTest(input, &grab)) << "the press goes on to the editor, which drags the light";
    EXPECT_TRUE(grab);
    EXPECT_EQ(widget->mode, LightPoint::Widget::kGrab);
    widget->apply(input);
    dragTo(40, 40);
    EXPECT_EQ(light->offsetX, 0) << "the editor moves a grabbed light";
    release();

    input = at(3, 2, true, true);
    input.ctrl = true;
    EXPECT_TRUE(widget->hitTest(input, &grab)) << "the widget keeps the press: the light stays in its cell";
    EXPECT_FALSE(grab);
    EXPECT_EQ(widget->mode, LightPoint::Widget::kOffset);
    widget->apply(input);
    EXPECT_EQ(light->offsetX, 3);
    EXPECT_EQ(light->offsetY, 2);
    dragTo(40, -9);
    EXPECT_EQ(light->offsetX, 16) << "at most 16 on each axis";
    EXPECT_EQ(light->offsetY, -9);
    dragTo(-90, -90);
    EXPECT_EQ(light->offsetX, -16);
    EXPECT_EQ(light->offsetY, -16);
    EXPECT_EQ(undo.steps, 0) << "only a ring or a cone handle records a step";
    release();

    // 4 pixels from the centre is too far; the grab flag is cleared.
    grab = true;
    EXPECT_FALSE(widget->hitTest(at(4 - 16, -16, true, true), &grab));
    EXPECT_FALSE(grab);
    EXPECT_EQ(widget->mode, LightPoint::Widget::kNone);
}

TEST_F(LightPointWidgetTest, GTogglesTheShapeEvenDuringADrag)
{
    press(301, 0);
    LightWidgetInput input = at(250, 0, false, true);
    input.toggleShape = true;
    widget->apply(input);
    EXPECT_EQ(light->light.kind, RenderLight::kArc);
    EXPECT_EQ(light->light.radius, 250);
    widget->apply(input);
    EXPECT_EQ(light->light.kind, RenderLight::kPoint);
}

TEST_F(LightPointWidgetTest, ColourKeysRampUpWhileHeld)
{
    LightWidgetInput up;
    up.colourUp[0] = true;
    up.colourDown[2] = true;
    int32_t red = 255;
    int32_t blue = 255;
    for (int frame = 1; frame <= 60; ++frame) {
        widget->apply(up);
        const int32_t step = (frame / 20) * (frame / 20);
        red += step;
        blue -= step;
        ASSERT_EQ(light->light.red, red) << "frame " << frame;
        ASSERT_EQ(light->light.blue, blue) << "frame " << frame;
    }
    EXPECT_EQ(light->light.red, 255 + 20 + 80 + 9) << "0 for 19 frames, 1 for 20, then 4, then 9";
    EXPECT_EQ(light->light.green, 255);
    EXPECT_EQ(widget->colourRepeat[0], 60);
    EXPECT_EQ(widget->colourRepeat[2], -60);

    // Letting go starts the ramp again; a channel at 0 goes no lower.
    widget->apply(LightWidgetInput {});
    EXPECT_EQ(widget->colourRepeat[0], 0);
    light->light.green = 0;
    LightWidgetInput down;
    down.colourDown[1] = true;
    for (int frame = 0; frame < 30; ++frame)
        widget->apply(down);
    EXPECT_EQ(light->light.green, 0);

    // The channel stays inside 32 bits whatever the counter.
    light->light.red = std::numeric_limits<int32_t>::max() - 1;
    widget->colourRepeat[0] = std::numeric_limits<int32_t>::max() - 1;
    widget->apply(up);
    widget->apply(up);
    EXPECT_EQ(light->light.red, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(widget->colourRepeat[0], std::numeric_limits<int32_t>::max());
}

} // namespace
