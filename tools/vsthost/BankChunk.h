// SPDX-License-Identifier: MIT
// A plug-in's whole state as hosts save it: the bank chunk (effGetChunk and
// effSetChunk with index 0), which plug-ins with effFlagsProgramChunks keep.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/vsthost/Plugin.h"

namespace vsthost {

bool keepsChunks(const Plugin& plugin);

// False when the plug-in gives no chunk.
bool getBankChunk(Plugin& plugin, std::vector<std::uint8_t>& chunk);

// False when the plug-in refuses it (effSetChunk answers 0). The plug-in
// gets a copy, which it may keep.
bool setBankChunk(Plugin& plugin, const std::vector<std::uint8_t>& chunk);

}  // namespace vsthost
