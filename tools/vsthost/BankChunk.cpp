// SPDX-License-Identifier: MIT
// The bank chunk through the dispatcher, copied out of and into the host's own memory.
#include "tools/vsthost/BankChunk.h"

namespace vsthost {

namespace {

// effGetChunk and effSetChunk take 1 for a program's chunk, 0 for the bank.
constexpr VstInt32 kBank = 0;

}  // namespace

bool keepsChunks(const Plugin& plugin) {
    return plugin.effect() != nullptr && (plugin.effect()->flags & effFlagsProgramChunks) != 0;
}

bool getBankChunk(Plugin& plugin, std::vector<std::uint8_t>& chunk) {
    void* data = nullptr;
    const VstIntPtr size = plugin.dispatch(effGetChunk, kBank, 0, &data);
    if (size <= 0 || data == nullptr) return false;
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
    chunk.assign(bytes, bytes + size);
    return true;
}

bool setBankChunk(Plugin& plugin, const std::vector<std::uint8_t>& chunk) {
    // The plug-in's ptr is not const; it reads from a copy of our own.
    std::vector<std::uint8_t> copy = chunk;
    return plugin.dispatch(effSetChunk, kBank, static_cast<VstIntPtr>(copy.size()), copy.data()) != 0;
}

}  // namespace vsthost
