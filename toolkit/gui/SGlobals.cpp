// SPDX-License-Identifier: MIT
// Seeding the window-name generator of one instance's shared record from the time-stamp counter,
// stirred so that every bit of the seed reaches the names, and splitting the plug-in file's path
// into effect name and directory.
#include "toolkit/gui/SGlobals.h"

#include <x86intrin.h>

#include <cstring>

#include "toolkit/data/path.h"
#include "toolkit/threading/SThread.h"

SGlobals::SGlobals() {
    random.Seed(vexa::math::random::generator::SRandomMarsaglia::kDefaultSeed);
    (void)__rdtsc();
    vexa::threading::SThread::Sleep(3);
    SeedNames(static_cast<unsigned>(__rdtsc() & 0xffffffffu));
}

void SGlobals::SeedNames(unsigned seed) {
    random.Seed(seed);
    // The generator's first number depends on 12 bits of the seed only (those
    // where its seeding constants differ), so two editors made a moment apart
    // could share their window names one time in 4096. Two draws carry every
    // bit of the seed into the words the next number is made from.
    random.Integer();
    random.Integer();
}

void SGlobals::SetBinaryData() {
    const char* path = static_cast<const char*>(binaryPath);
    if (!path) return;
    const char* slash = std::strrchr(path, '/');
    effectName.Clear(false);
    effectName.Append(slash ? slash + 1 : path);
    char folder[512] = {};
    vexa::data::path::ExtractDirectory(path, folder, sizeof folder);
    directory.Clear(false);
    directory.Append(folder);
}
