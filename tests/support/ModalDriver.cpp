#include "support/ModalDriver.h"

#include "support/ToolkitPump.h"

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <memory>

namespace ModalDriver {

namespace {

// One armed drive; it unbinds itself before it runs, so its own pumping cannot run it again.
struct Armed
{
    Match match;
    Drive drive;
    bool fired = false;

    void onIdle(wxIdleEvent& event)
    {
        event.Skip();
        if (fired)
            return;
        wxDialog* found = nullptr;
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (dialog && dialog->IsModal() && dialog->IsShownOnScreen() && match(*dialog))
                found = dialog;
        }
        if (!found) {
            // Idle events stop when nothing happens; the dialog's mapping may be that nothing.
            event.RequestMore();
            return;
        }
        fired = true;
        wxTheApp->Unbind(wxEVT_IDLE, &Armed::onIdle, this);
        // Keeps itself alive until the drive is done, then goes.
        const std::unique_ptr<Armed> self(this);
        // The window manager's mapping and the first paint come before any input.
        (void)pumpToolkitUntil([found] { return found->IsShownOnScreen(); });
        const wxWeakRef<wxDialog> alive(found);
        drive(*found);
        if (alive && alive->IsModal())
            alive->EndModal(kAbandoned);
    }
};

} // namespace

void whenModal(Match match, Drive drive)
{
    auto* armed = new Armed {std::move(match), std::move(drive)};
    wxTheApp->Bind(wxEVT_IDLE, &Armed::onIdle, armed);
}

int runModal(wxDialog& dialog, Drive drive)
{
    wxDialog* wanted = &dialog;
    whenModal([wanted](wxDialog& d) { return &d == wanted; }, std::move(drive));
    return dialog.ShowModal();
}

} // namespace ModalDriver
