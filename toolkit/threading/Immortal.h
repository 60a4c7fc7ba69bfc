// SPDX-License-Identifier: MIT
// Process-wide state that must outlive every static object of the plug-in
// (their destructors may still stop threads or destroy windows while the
// plug-in unloads), yet must not be left behind on the heap: a host may load
// and unload the plug-in many times. The object lives in the shared object's
// own static storage, is built on first use and never destroyed; whoever
// owns it releases any heap memory it holds in an unload hook.
#pragma once

#include <new>

namespace vexa {
namespace threading {

template <class T>
T& Immortal() {
    alignas(T) static unsigned char storage[sizeof(T)];
    static T* instance = new (storage) T;
    return *instance;
}

}  // namespace threading
}  // namespace vexa
