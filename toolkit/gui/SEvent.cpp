// SPDX-License-Identifier: MIT
// The listener lists of a control's event table: registering and removing
// listeners, switching each event type on and off; plus the diagnostic name
// of an X event type and the input injection hooks, which do nothing.
#include "toolkit/gui/SEvent.h"

#include <algorithm>

namespace vexa {
namespace gui {

void SEventHandler::RegisterControl(SControl* control) {
    if (!control) return;
    if (std::find(controls.begin(), controls.end(), control) == controls.end())
        controls.push_back(control);
}

void SEventHandler::UnRegisterControl(SControl* control) {
    if (!control) return;
    auto found = std::find(controls.begin(), controls.end(), control);
    if (found != controls.end()) controls.erase(found);
}

SEventManager::SEventManager() {
    for (unsigned i = 0; i < kHandlers; ++i) handlers[i].type = static_cast<int>(i);
}

void SEventManager::EnableHandler(unsigned index) {
    if (index < kHandlers) handlers[index].enabled = true;
}

void SEventManager::DisableHandler(unsigned index) {
    if (index < kHandlers) handlers[index].enabled = false;
}

bool SEventManager::EventHandled(unsigned index) const {
    return index < kHandlers && handlers[index].enabled;
}

SEventHandler* SEventManager::GetEventHandler(unsigned index) {
    return index < kHandlers ? &handlers[index] : nullptr;
}

void SEventManager::EnableListener(SControl* control, unsigned index) {
    if (index < kHandlers) handlers[index].RegisterControl(control);
}

void SEventManager::DisableListener(SControl* control, unsigned index) {
    if (index < kHandlers) handlers[index].UnRegisterControl(control);
}

const char* SWindowEventType(int xType) {
    return xType == 16 ? "Eventtype: CreateNotify" : "Eventtype: (unknown)";
}

void SendKey(int, char, bool) {}
void SendText(int, char*) {}
void SendMouse(int, int, int, int, int) {}

}  // namespace gui
}  // namespace vexa
