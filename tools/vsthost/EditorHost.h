// SPDX-License-Identifier: MIT
// The host's answers for a plug-in whose editor is open: it may resize the
// editor's window (audioMasterSizeWindow) and reports parameter changes made
// in the editor (audioMasterAutomate). Both arrive on whatever thread the
// plug-in calls from, often inside one of the host's own dispatcher calls, so
// they are only noted here and the GUI thread is woken to act on them.
#pragma once

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "tools/vsthost/Host.h"
#include "tools/vsthost/Wakeup.h"

namespace vsthost {

struct Automation {
    VstInt32 index = 0;
    float value = 0.0f;
};

class EditorHost : public Host {
public:
    // Says yes to "sizeWindow" and logs nothing (see Host::setLogging).
    EditorHost();

    // The last size asked for since the previous call, if any.
    std::optional<std::pair<int, int>> takeSizeRequest();
    // The parameter changes reported since the previous call, in order.
    std::vector<Automation> takeAutomation();

    const Wakeup& wakeup() const { return wakeup_; }

protected:
    VstIntPtr answer(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                     float opt) override;

private:
    std::mutex mutex_;
    std::optional<std::pair<int, int>> size_;
    std::vector<Automation> automation_;
    Wakeup wakeup_;
};

}  // namespace vsthost
