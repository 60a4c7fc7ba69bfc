// SPDX-License-Identifier: MIT
// Routing each host callback to its Host: through the table of attached effects, else to the
// host whose plug-in this thread is loading; calls that find neither are counted.
#include "tools/vsthost/CallbackRouter.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "tools/vsthost/Host.h"

namespace vsthost {

namespace {

thread_local Host* tLoadingHost = nullptr;

std::atomic<std::size_t> gUnrouted{0};

// Function-local so that a plug-in loaded from another static constructor
// still finds it built.
struct Registry {
    std::mutex mutex;
    std::unordered_map<AEffect*, Host*> hosts;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

Host* attachedHost(AEffect* effect) {
    if (effect == nullptr) return nullptr;
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    const auto found = reg.hosts.find(effect);
    return found == reg.hosts.end() ? nullptr : found->second;
}

}  // namespace

VstIntPtr routedHostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                             void* ptr, float opt) {
    // The registry lock is not held while the Host answers: the plug-in may
    // call back again from inside, or another thread may load a plug-in.
    Host* host = attachedHost(effect);
    if (host == nullptr) host = tLoadingHost;
    if (host == nullptr) {
        gUnrouted.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
    return host->callback(effect, opcode, index, value, ptr, opt);
}

LoadingScope::LoadingScope(Host& host) : previous_(tLoadingHost) { tLoadingHost = &host; }

LoadingScope::~LoadingScope() { tLoadingHost = previous_; }

void attachEffect(AEffect* effect, Host& host) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.hosts[effect] = &host;
}

void detachEffect(AEffect* effect) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.hosts.erase(effect);
}

std::size_t unroutedCallbackCount() { return gUnrouted.load(std::memory_order_relaxed); }

}  // namespace vsthost
