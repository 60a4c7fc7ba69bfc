// SPDX-License-Identifier: MIT
// Loading the live command's plug-in with or without its editor session, and
// unloading it.
#include "tools/vsthost/live/LivePlugin.h"

#include <iostream>

namespace vsthost {

LivePlugin::~LivePlugin() { unload(); }

bool LivePlugin::load(const std::string& path, bool editor, std::uint32_t rate,
                      std::uint32_t frames, std::string& error) {
    if (editor) {
        EditorSettings settings;
        settings.sampleRate = rate;
        settings.blockSize = frames;
        settings.automationOut = &std::cout;
        settings.pacedAudio = false;
        session_ = std::make_unique<EditorSession>(settings);
        if (!session_->connect(error)) {
            error += " (--no-editor runs without the editor)";
            return false;
        }
        return session_->load(path, error);
    }
    // What a host that runs for hours does: no log to grow on the audio thread.
    host_.setLogging(false);
    host_.setSampleRate(static_cast<float>(rate));
    host_.setBlockSize(static_cast<VstInt32>(frames));
    plugin_ = Plugin::Load(path, host_, error);
    if (!plugin_) return false;
    plugin_->dispatch(effOpen);
    plugin_->dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    plugin_->dispatch(effSetBlockSize, 0, frames);
    plugin_->dispatch(effMainsChanged, 0, 1);
    return true;
}

Plugin& LivePlugin::plugin() { return session_ ? *session_->plugin() : *plugin_; }

void LivePlugin::unload() {
    if (session_) session_->unload();
    if (plugin_) {
        plugin_->dispatch(effMainsChanged, 0, 0);
        plugin_.reset();
    }
}

}  // namespace vsthost
