// SPDX-License-Identifier: MIT
// The product-neutral shell of a VST 2 plug-in with an X11 editor: identity
// towards the host, capability answers, the instance's shared GUI resources,
// the editor routing, and the suspended and editor-closed states.
#pragma once

#include <atomic>

#include "host/AudioEffectX.h"
#include "host/EditorFactory.h"
#include "toolkit/data/datastring.h"
#include "toolkit/threading/SMutex.h"

class SGlobals;

// Hosts the editor can tell apart by their product string.
enum HostType {
    kHostUnknown = 0,
    kHostSonar,
    kHostEnergyXT,
    kHostProject5,
    kHostFLStudio,
    kHostCantabile,
    kHostSaviHost,
    kHostMelodyne,
    kHostCubase,
    kHostCubase4,
    kHostSamplitude,
    kHostTracktion,
    kHostLumarek,
    kHostUsine,
};

// The name of a host type; "(unknown)" for 0 and for values past the table.
const char* HostTypeName(int hostType);

class SPlugin : public AudioEffectX {
public:
    // loadError is handed on to the editor factory, which may refuse the
    // host. With no factory the plug-in has no editor.
    SPlugin(audioMasterCallback audioMaster, int& loadError, EditorFactory makeEditor);
    ~SPlugin() override;

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                         float opt) override;

    bool getEffectName(char* name) override;
    bool getProductString(char* text) override;
    bool getVendorString(char* text) override;
    VstInt32 getVendorVersion() override;
    VstInt32 canDo(char* text) override;
    bool getInputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;

    void setSampleRate(float rate) override;
    void setBlockSize(VstInt32 size) override;
    void suspend() override;
    void resume() override;
    void open() override {}
    void close() override {}

    // The host's name for messages; "" while there is no editor to identify it.
    const char* PluginHostName() const;

    bool IsSuspended() const { return suspended; }
    // The audio thread asks this before it marks the editor for a refresh,
    // and may not block on the lock: the read is a plain atomic load. The
    // editor flips the flag under the lock when it opens and closes.
    bool IsEditorClosed() const { return editorClosed.load(std::memory_order_acquire); }
    void SetEditorClosed(bool closed);

    const vexa::data::datastring<32, char>* EffectNameString() const { return effectNameString; }
    const vexa::data::datastring<32, char>* DirectoryString() const { return directoryString; }
    SGlobals* Globals() const { return globals; }
    const ERect& EditorRect() const { return editorRect; }
    // The editor's size operations rewrite the rectangle the host reads.
    void SetEditorRect(const ERect& rect) { editorRect = rect; }
    // The host the editor factory identified (a HostType value).
    int HostType() const { return hostType; }

protected:
    std::atomic<bool> editorClosed;
    bool suspended;
    int hostType;
    ERect editorRect;
    SGlobals* globals;
    vexa::data::datastring<32, char>* effectNameString;
    vexa::data::datastring<32, char>* directoryString;
    vexa::threading::SMutexOS lock;
};
