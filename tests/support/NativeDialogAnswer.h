#pragma once
// Answering a dialog the toolkit shows through the desktop's own widgets (a message box, a file
// chooser), which runs a modal loop of its own that the test's stack cannot step into and which
// has no toolkit window to find. A timer that loop keeps running looks for a shown top-level X
// window with the dialog's title; once it has been on the screen a moment, the pointer is moved
// into it (the private X server has no window manager: keys go to the window under the pointer),
// `text` is typed into whatever the dialog focused first and Return is pressed, all through the X
// server, as a person would. A dialog still shown a moment later gets Return again, every few
// polls: the file chooser that saves takes the first Return to go to the typed path's folder (its
// name field then holds the file's name alone) and saves on a later one, once it has settled. GUI
// tests only; GUI thread only.

#include <wx/defs.h>
#include <wx/timer.h>

#include <string>

class NativeDialogAnswer : private wxTimer
{
public:
    // Armed at once; it answers the first dialog titled `title` that appears while it lives, with
    // `key` after the text (Return takes the default button, Escape cancels).
    NativeDialogAnswer(std::string title, std::string text, int key = WXK_RETURN);
    ~NativeDialogAnswer() override;
    NativeDialogAnswer(const NativeDialogAnswer&) = delete;
    NativeDialogAnswer& operator=(const NativeDialogAnswer&) = delete;

    // The answer was given and closed the dialog (a dialog still shown a while after it is ended
    // with Escape, so that a failed answer fails the test instead of hanging it).
    bool answered() const { return done && !failed; }

    // Polls between looks for the dialog, and the looks it must be seen in before it is answered.
    static constexpr int kPollMillis = 50;
    static constexpr int kSettleLooks = 8;
    static constexpr int kGiveUpLooks = 60;
    // The looks between the Returns a dialog still shown after the answer gets again.
    static constexpr int kReturnAgainLooks = 8;

private:
    void Notify() override;

    std::string title;
    std::string text;
    int key = WXK_RETURN;
    int seen = 0;
    int lingering = 0;
    bool done = false;
    bool failed = false;
};
