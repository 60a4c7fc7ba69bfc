// SPDX-License-Identifier: MIT
// The one message window that every SInfo call reuses: made on first use,
// changed under the dispatch lock while the delivery thread may serve it, and
// deleted when the plug-in unloads.
#include "toolkit/gui/widgets/SInfo.h"

#include <mutex>
#include <utility>

#include "toolkit/globals.h"
#include "toolkit/gui/SDisplay.h"
#include "toolkit/gui/SEventDelivery.h"
#include "toolkit/gui/widgets/SMessageDialog.h"
#include "toolkit/system/SSystemData.h"
#include "toolkit/threading/Immortal.h"

namespace vexa {
namespace gui {

namespace {

struct SharedMessage {
    // Serialises first use and every change of the window.
    std::mutex mutex;
    SMessageDialog* dialog = nullptr;
};

// In static storage and never destroyed, so that a late call still finds it
// whatever order unloading runs in.
SharedMessage& Shared() {
    return threading::Immortal<SharedMessage>();
}

// Deletes the window when the plug-in is unloaded (or a program that links
// the toolkit ends). Made on first use, after every object of the load-time
// initialisation, so it is destroyed before them: our display connection is
// still open, and the delivery thread is joined when the window goes.
struct Releaser {
    ~Releaser() {
        SharedMessage& shared = Shared();
        SMessageDialog* dialog = nullptr;
        {
            std::lock_guard<std::mutex> lock(shared.mutex);
            std::swap(dialog, shared.dialog);
        }
        // Outside every lock: destroying the last window of our connection
        // joins the delivery thread, which may be waiting for one.
        delete dialog;
    }
};

SMessageDialog& Dialog(SharedMessage& shared) {
    if (!shared.dialog) {
        static Releaser releaser;
        shared.dialog = new SMessageDialog;
    }
    return *shared.dialog;
}

// Centred on the monitor under it, as the monitor layout gathered at load
// describes it.
void Centre(SMessageDialog& dialog) {
    const SDisplay* layout = sd.DisplayInfos();
    if (layout && !layout->monitors.empty()) layout->CenterOnWindow(&dialog);
}

}  // namespace

void SInfo(const char* text, const char* title) {
    Display* display = CurrentDisplay();
    if (!display) return;
    SharedMessage& shared = Shared();
    {
        // The window may be up and served by the delivery thread while its
        // texts and sizes change. The dispatch lock comes first, as it does
        // for a call made from inside a dispatch.
        delivery::Hold hold;
        std::lock_guard<std::mutex> lock(shared.mutex);
        SMessageDialog& dialog = Dialog(shared);
        dialog.SetMessage(text, title);
        Centre(dialog);
        dialog.ShowDialog();
        XFlush(display);
    }
    // Showing made round trips on the connection the delivery thread waits
    // on; events they queued must not wait for its next look.
    delivery::Nudge();
}

SMessageDialog* SInfoDialog() {
    SharedMessage& shared = Shared();
    std::lock_guard<std::mutex> lock(shared.mutex);
    return shared.dialog;
}

}  // namespace gui
}  // namespace vexa
