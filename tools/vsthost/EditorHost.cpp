// SPDX-License-Identifier: MIT
// Noting the editor's size requests (within sane bounds) and parameter changes for the GUI
// thread to take, and waking it for each; every other call goes to the plain Host.
#include "tools/vsthost/EditorHost.h"

namespace vsthost {

namespace {

// Larger requests are taken for garbage rather than given to the X server.
constexpr VstIntPtr kMaxEditorSide = 8192;

}  // namespace

EditorHost::EditorHost() {
    setCanDo("sizeWindow", 1);
    setLogging(false);
}

std::optional<std::pair<int, int>> EditorHost::takeSizeRequest() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::optional<std::pair<int, int>> size = size_;
    size_.reset();
    return size;
}

std::vector<Automation> EditorHost::takeAutomation() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Automation> taken;
    taken.swap(automation_);
    return taken;
}

VstIntPtr EditorHost::answer(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                             void* ptr, float opt) {
    switch (opcode) {
        case audioMasterSizeWindow: {
            if (index <= 0 || value <= 0 || index > kMaxEditorSide || value > kMaxEditorSide) {
                return 0;
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                size_ = std::make_pair(static_cast<int>(index), static_cast<int>(value));
            }
            wakeup_.wake();
            return 1;
        }
        case audioMasterAutomate: {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                automation_.push_back({index, opt});
            }
            wakeup_.wake();
            return 0;
        }
        default:
            return Host::answer(effect, opcode, index, value, ptr, opt);
    }
}

}  // namespace vsthost
