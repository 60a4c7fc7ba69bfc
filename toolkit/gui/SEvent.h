// SPDX-License-Identifier: MIT
// The toolkit's own events between controls: a record, one listener list
// per event type, and a control's table of thirteen such lists.
#pragma once

#include <vector>

namespace vexa {
namespace threading {
class SMutexID;
}
namespace gui {

class SControl;

// Event types the program sends.
enum SEventType {
    kEventCommand = 3,
    kEventValue = 5,
    kEventSelection = 7,
    kEventTimer = 9,
    kEventResult = 10,
    kEventKeyBinding = 11,
};

class SEvent {
public:
    SEvent() = default;

    int time = 0;  // processor clock when sent
    int type = -1;
    int value1 = 0;
    int value2 = 0;
    float value = 0.0f;
    SControl* source = nullptr;
    // Held around each listener call when set.
    threading::SMutexID* mutex = nullptr;
    void* data = nullptr;
};

class SEventHandler {
public:
    // Appends `control` unless it is null or already listed.
    void RegisterControl(SControl* control);
    // Removes the first occurrence, keeping the order of the rest.
    void UnRegisterControl(SControl* control);

    std::vector<SControl*> controls;
    int type = -1;
    bool enabled = false;
};

class SEventManager {
public:
    static constexpr unsigned kHandlers = 13;

    SEventManager();

    // Indices above 12 are ignored throughout.
    void EnableHandler(unsigned index);
    void DisableHandler(unsigned index);
    bool EventHandled(unsigned index) const;
    SEventHandler* GetEventHandler(unsigned index);
    void EnableListener(SControl* control, unsigned index);
    void DisableListener(SControl* control, unsigned index);

private:
    SEventHandler handlers[kHandlers];
};

// Names an X event type for diagnostics.
const char* SWindowEventType(int xType);

// Input injection hooks that this toolkit does not implement.
void SendKey(int, char, bool);
void SendText(int, char*);
void SendMouse(int, int, int, int, int);

}  // namespace gui
}  // namespace vexa
