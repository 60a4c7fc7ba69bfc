// SPDX-License-Identifier: MIT
// The plug-in of the live command, loaded, opened and resumed at JACK's
// rate and period: inside an EditorSession when its editor is to be shown
// (the session's own audio thread left off, JACK runs the audio), else with
// a plain host and no X connection at all.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tools/vsthost/EditorSession.h"
#include "tools/vsthost/Host.h"
#include "tools/vsthost/Plugin.h"

namespace vsthost {

class LivePlugin {
public:
    LivePlugin() = default;
    ~LivePlugin();

    LivePlugin(const LivePlugin&) = delete;
    LivePlugin& operator=(const LivePlugin&) = delete;

    // False with a one-line `error`. With `editor`, parameter changes the
    // editor reports are printed on standard output as `editor` prints them.
    bool load(const std::string& path, bool editor, std::uint32_t rate, std::uint32_t frames,
              std::string& error);

    // After a successful load, until unload.
    Plugin& plugin();
    // The session when loaded with the editor, else null.
    EditorSession* session() { return session_.get(); }

    // Suspends, closes and unloads the plug-in; its host stays until this
    // object goes.
    void unload();

private:
    std::unique_ptr<EditorSession> session_;
    Host host_;
    std::unique_ptr<Plugin> plugin_;
};

}  // namespace vsthost
