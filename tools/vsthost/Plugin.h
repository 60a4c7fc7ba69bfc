// SPDX-License-Identifier: MIT
// One instance of a VST 2 plug-in loaded from a shared object.
//
// Each Plugin holds its own dlopen reference, so the same file may be loaded
// several times; the object is unloaded when the last of them is destroyed.
// Calls are passed through as they are: the caller chooses the thread and
// the order (effOpen, effMainsChanged, ...), as a host would.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "host/vst/aeffect.h"
#include "tools/vsthost/Host.h"

namespace vsthost {

class Plugin {
public:
    // dlopens `path`, calls its entry point (VSTPluginMain, else main) with
    // the routed host callback and checks the returned record. On failure
    // returns null and sets `error` to one line naming the file and the cause.
    static std::unique_ptr<Plugin> Load(const std::string& path, Host& host, std::string& error);

    // Closes the effect if still open, then drops the dlopen reference.
    ~Plugin();

    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // Null once closed.
    AEffect* effect() const { return effect_; }
    Host& host() const { return host_; }
    const std::string& path() const { return path_; }

    // The dispatcher; answers 0 without calling the plug-in once closed.
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f);

    // Dispatches `opcode` with a zeroed text buffer of kStringBufferSize bytes
    // as ptr and returns the text the plug-in left in it. `answer`, if given,
    // receives the dispatcher's result.
    static constexpr std::size_t kStringBufferSize = 512;
    std::string dispatchString(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                               VstIntPtr* answer = nullptr);

    std::string effectName();
    std::string vendorString();
    std::string productString();
    std::string parameterName(VstInt32 index);
    std::string parameterDisplay(VstInt32 index);
    std::string parameterLabel(VstInt32 index);
    std::string programName();  // of the current program
    std::string programNameIndexed(VstInt32 index, VstIntPtr* answer = nullptr);

    float getParameter(VstInt32 index);
    void setParameter(VstInt32 index, float value);

    // processReplacing when the plug-in offers it; otherwise the outputs
    // (numOutputs channels) are cleared and the accumulating process is used.
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames);

    // effClose, once; the AEffect is invalid afterwards.
    void close();
    bool isClosed() const { return effect_ == nullptr; }

private:
    Plugin(std::string path, Host& host, void* library, AEffect* effect);

    std::string path_;
    Host& host_;
    void* library_;
    AEffect* effect_;
};

}  // namespace vsthost
