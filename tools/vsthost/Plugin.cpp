// SPDX-License-Identifier: MIT
// Loading a plug-in: the ELF check, dlopen, the entry point called inside a loading scope so
// that its early callbacks reach our Host, and the checks on the record it returns; then the
// dispatcher, text and processing calls passed through.
#include "tools/vsthost/Plugin.h"

#include <dlfcn.h>

#include <cstring>
#include <utility>

#include "tools/vsthost/CallbackRouter.h"
#include "tools/vsthost/ElfCheck.h"
#include "tools/vsthost/Names.h"

namespace vsthost {

namespace {

typedef AEffect* (*EntryPoint)(audioMasterCallback);

// Newer plug-ins export VSTPluginMain; older Linux ones only "main".
const char* const kEntryPointNames[] = {"VSTPluginMain", "main"};

EntryPoint findEntryPoint(void* library) {
    for (const char* name : kEntryPointNames) {
        if (void* symbol = dlsym(library, name)) {
            EntryPoint entry;
            std::memcpy(&entry, &symbol, sizeof entry);
            return entry;
        }
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<Plugin> Plugin::Load(const std::string& path, Host& host, std::string& error) {
    const std::string prefix = "cannot load " + path + ": ";
    std::string reason;
    if (!isLoadableSharedObject(path, reason)) {
        error = prefix + reason;
        return nullptr;
    }

    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* text = dlerror();
        error = prefix + (text != nullptr ? text : "dlopen failed");
        return nullptr;
    }

    EntryPoint entry = findEntryPoint(library);
    if (entry == nullptr) {
        dlclose(library);
        error = prefix + "no VST 2 entry point (exports neither VSTPluginMain nor main)";
        return nullptr;
    }

    AEffect* effect = nullptr;
    {
        LoadingScope loading(host);
        effect = entry(&routedHostCallback);
    }
    if (effect == nullptr) {
        dlclose(library);
        error = prefix + "the entry point returned no effect (the plug-in refused to load)";
        return nullptr;
    }
    if (effect->magic != kEffectMagic) {
        // Not a record we know how to close: leave it to the unload.
        const VstInt32 magic = effect->magic;
        dlclose(library);
        error = prefix + "the entry point returned a record without the VST magic 'VstP' (found " +
                hex32(magic) + ")";
        return nullptr;
    }

    attachEffect(effect, host);
    return std::unique_ptr<Plugin>(new Plugin(path, host, library, effect));
}

Plugin::Plugin(std::string path, Host& host, void* library, AEffect* effect)
    : path_(std::move(path)), host_(host), library_(library), effect_(effect) {}

Plugin::~Plugin() {
    close();
    dlclose(library_);
}

VstIntPtr Plugin::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    if (effect_ == nullptr || effect_->dispatcher == nullptr) return 0;
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

std::string Plugin::dispatchString(VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                   VstIntPtr* answer) {
    char buffer[kStringBufferSize] = {};
    const VstIntPtr result = dispatch(opcode, index, value, buffer);
    if (answer != nullptr) *answer = result;
    // A plug-in that fills the buffer to the end gets its text cut, not overread.
    return std::string(buffer, strnlen(buffer, sizeof buffer - 1));
}

std::string Plugin::effectName() { return dispatchString(effGetEffectName); }

std::string Plugin::vendorString() { return dispatchString(effGetVendorString); }

std::string Plugin::productString() { return dispatchString(effGetProductString); }

std::string Plugin::parameterName(VstInt32 index) { return dispatchString(effGetParamName, index); }

std::string Plugin::parameterDisplay(VstInt32 index) {
    return dispatchString(effGetParamDisplay, index);
}

std::string Plugin::parameterLabel(VstInt32 index) {
    return dispatchString(effGetParamLabel, index);
}

std::string Plugin::programName() { return dispatchString(effGetProgramName); }

std::string Plugin::programNameIndexed(VstInt32 index, VstIntPtr* answer) {
    return dispatchString(effGetProgramNameIndexed, index, 0, answer);
}

float Plugin::getParameter(VstInt32 index) {
    if (effect_ == nullptr || effect_->getParameter == nullptr) return 0.0f;
    return effect_->getParameter(effect_, index);
}

void Plugin::setParameter(VstInt32 index, float value) {
    if (effect_ == nullptr || effect_->setParameter == nullptr) return;
    effect_->setParameter(effect_, index, value);
}

void Plugin::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
    if (effect_ == nullptr || sampleFrames <= 0) return;
    if ((effect_->flags & effFlagsCanReplacing) != 0 && effect_->processReplacing != nullptr) {
        effect_->processReplacing(effect_, inputs, outputs, sampleFrames);
        return;
    }
    if (effect_->process == nullptr) return;
    for (VstInt32 channel = 0; channel < effect_->numOutputs; ++channel) {
        std::memset(outputs[channel], 0, sizeof(float) * static_cast<std::size_t>(sampleFrames));
    }
    effect_->process(effect_, inputs, outputs, sampleFrames);
}

void Plugin::close() {
    if (effect_ == nullptr) return;
    AEffect* closing = effect_;
    // The plug-in may still call back while it closes, so it stays attached
    // until effClose has returned; after that the address may be reused.
    dispatch(effClose);
    effect_ = nullptr;
    detachEffect(closing);
}

}  // namespace vsthost
