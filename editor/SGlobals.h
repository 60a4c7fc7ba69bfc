// Per-instance record handed to every control of one instance's editor.
//
// Holds what the shell and editor exchange today (the id counter, the effect
// name and directory texts, the lock); the window, cursor and random-name
// members come with the drawing code.
#pragma once

#include <atomic>
#include <cstdint>

#include "toolkit/data/datastring.h"
#include "toolkit/threading/SMutex.h"

class SGlobals {
public:
    SGlobals() = default;
    SGlobals(const SGlobals&) = delete;
    SGlobals& operator=(const SGlobals&) = delete;

    std::atomic<int32_t> counter{0};
    vexa::data::datastring<32, char> effectName;
    vexa::data::datastring<32, char> directory;
    vexa::threading::SMutexOS lock;
};
