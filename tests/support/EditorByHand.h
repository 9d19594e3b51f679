#pragma once
// The developer build's level editor driven as a designer drives it: the pointer moved to a world
// pixel or a cell of the map and its buttons pressed over the game window, keys typed or held down
// in it through the X server, and the game window's pixels read back. The editor starts on an
// empty new map with its view at the start (or, for a fixture that makes its map by hand, on the
// level it was started with). GUI tests only.

#include "app/MainGameWindow.h"
#include "editor/MapEditor.h"
#include "editor/MapToolWin.h"
#include "input/WXMouse.h"

#include "support/DeveloperEditorApp.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <wx/glcanvas.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <functional>

class EditorByHand : public DeveloperEditorWithTools
{
protected:
    static constexpr int kCell = 32;
    // The window shows the 640 x 360 view at twice its size.
    static constexpr int kScale = 2;

    void SetUp() override
    {
        DeveloperEditorWithTools::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WindowDriver::showAndWait(gMainFrame));
        if (startOnNewMap()) {
            editor->newLevel();
            editor->setViewPosition(320, 192);
        }
        frames(3);
    }
    virtual bool startOnNewMap() const { return true; }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            pump();
            frame();
        }
        pump();
    }
    // The screen point that shows view pixel (x, y).
    static wxPoint screenAt(int viewX, int viewY)
    {
        return gMainFrame->renderPanel()->ClientToScreen(wxPoint(viewX * kScale, viewY * kScale));
    }
    // The view pixel that shows world pixel (x, y) (the camera's centre is the view's centre).
    int viewXOf(int worldX) const { return worldX - editor->viewX() + 320; }
    int viewYOf(int worldY) const { return worldY - editor->viewY() + 180; }
    // The pointer over a world pixel, then one frame.
    void moveToPixel(int worldX, int worldY)
    {
        const int viewX = viewXOf(worldX);
        const int viewY = viewYOf(worldY);
        wxUIActionSimulator simulator;
        simulator.MouseMove(screenAt(viewX, viewY));
        waitFor([&] { return gMouse->position() == IntPoint {viewX, viewY}; });
        frame();
    }
    // The pointer over a point of a cell (its middle by default) as the editor picks the pointer's
    // cell (two pixels above the pixel under the pointer), then one frame.
    void moveToCell(int col, int row, int dx = 16, int dy = 16) { moveToPixel(col * kCell + dx, row * kCell + dy + 2); }
    void button(bool down, int which = wxMOUSE_BTN_LEFT)
    {
        wxUIActionSimulator simulator;
        const int slot = which == wxMOUSE_BTN_LEFT ? kMouseLeftSlot : kMouseRightSlot;
        // Two presses in one place in quick succession would reach the game as a double click.
        if (down)
            WindowDriver::waitOutDoubleClick(wxGetMousePosition());
        if (down)
            simulator.MouseDown(which);
        else
            simulator.MouseUp(which);
        waitFor([&] { return ((gMouse->currentByte(slot) & 1) != 0) == down; });
        frame();
        frame();
    }
    void typeKey(int key, int modifiers = wxMOD_NONE)
    {
        WindowDriver::typeKey(gMainFrame, key, modifiers);
        // Two quiet frames after the one that sees it, so that the key can be pressed again.
        frames(3);
    }
    // A key held down (or let go) in the game window, then one frame.
    void holdKey(int key, bool down)
    {
        wxUIActionSimulator simulator;
        if (down)
            simulator.KeyDown(key);
        else
            simulator.KeyUp(key);
        frames(1);
    }
    // Pumps the toolkit until `done` holds, for at most ten seconds of the clock: a loaded machine
    // (two cores, the sanitisers, three servers side by side) may take seconds to pass an event on.
    static void waitFor(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < limit)
            WindowDriver::pumpFor(10);
        EXPECT_TRUE(done());
    }
    wxImage viewPixels() const
    {
        wxWindow* panel = gMainFrame->renderPanel();
        return WindowDriver::screenPixels(wxRect(panel->GetScreenPosition(), panel->GetClientSize()));
    }
    // The mean brightness (0..765) of the window's pixels around the one showing world pixel (x, y).
    int brightnessAt(const wxImage& view, int worldX, int worldY) const
    {
        const int cx = viewXOf(worldX) * kScale;
        const int cy = viewYOf(worldY) * kScale;
        int total = 0;
        int n = 0;
        for (int y = cy - 7; y <= cy + 7; ++y) {
            for (int x = cx - 7; x <= cx + 7; ++x) {
                if (x < 0 || y < 0 || x >= view.GetWidth() || y >= view.GetHeight())
                    continue;
                total += view.GetRed(x, y) + view.GetGreen(x, y) + view.GetBlue(x, y);
                ++n;
            }
        }
        return n ? total / n : 0;
    }
};
