#pragma once
// The system cursor's show/hide counter: each hide request lowers it, each show request raises it,
// and the cursor is visible while it is 0 or more (it starts at 0). While hidden, the window given
// to `setSystemCursorWindow` (the render panel) shows the toolkit's blank cursor. Shared by the
// renderer (screen mode) and the main window (pointer entering and leaving). GUI thread only.

class wxWindow;

// Returns the counter after the request.
int showSystemCursor(bool show);
int systemCursorCount();
// The window whose cursor follows the counter; null detaches it.
void setSystemCursorWindow(wxWindow* window);
