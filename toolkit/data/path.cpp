// SPDX-License-Identifier: MIT
// Taking the directory out of a path a host gave, which may name the
// plug-in's folder or the plug-in file itself (stat tells which).
#include "toolkit/data/path.h"

#include <sys/stat.h>

#include <cstring>

namespace vexa {
namespace data {
namespace path {

void ExtractDirectory(const char* path, char* out, size_t size) {
    if (!out || size == 0) return;
    out[0] = 0;
    if (!path || !*path) return;

    size_t end = std::strlen(path);
    struct stat info;
    const bool isDirectory = stat(path, &info) == 0 && S_ISDIR(info.st_mode);
    if (!isDirectory) {
        while (end > 0 && path[end - 1] != '/') --end;
        if (end == 0) return;  // a bare file name: no directory part
    }
    // Drop trailing separators, but keep the root itself.
    while (end > 1 && path[end - 1] == '/') --end;

    const size_t length = end < size - 1 ? end : size - 1;
    std::memcpy(out, path, length);
    out[length] = 0;
}

}  // namespace path
}  // namespace data
}  // namespace vexa
