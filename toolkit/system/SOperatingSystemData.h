// SPDX-License-Identifier: MIT
// The kernel's identification as the proc file system gives it, and whether
// the kernel is recent enough to run the plug-in.
#pragma once

#include <string>

namespace vexa {
namespace system {

class SOperatingSystemData {
public:
    // `procRoot` is the directory the proc file system is read from; tests
    // point it at a tree of their own.
    explicit SOperatingSystemData(const char* procRoot = "/proc");

    // Reads sys/kernel/ostype, osrelease and version, in this order, into
    // `text` and tests the release. Always succeeds: files that cannot be
    // read only leave their part of the text out.
    bool QueryFeatures();

    // The three files' content one after another, line ends kept, cut to
    // what fits (255 characters).
    char text[256] = {};
    // False when the release reads as a number below 2.4 (single precision).
    bool qualifies = false;
    bool success = false;

private:
    std::string root;
};

}  // namespace system
}  // namespace vexa
