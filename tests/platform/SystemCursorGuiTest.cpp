#include "platform/SystemCursor.h"

#include <wx/frame.h>

#include <gtest/gtest.h>

// The cursor's window can go (a closed game window, a test's frame) without telling the cursor
// layer; a later show or hide must not reach the dead window.
TEST(SystemCursor, AWindowDestroyedWithoutNoticeIsNoLongerTouched)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "cursor");
    setSystemCursorWindow(frame);
    delete frame;
    const int before = systemCursorCount();
    showSystemCursor(before >= 0 ? false : true);
    showSystemCursor(before >= 0 ? true : false);
    EXPECT_EQ(systemCursorCount(), before);
    setSystemCursorWindow(nullptr);
}
