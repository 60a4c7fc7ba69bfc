// SPDX-License-Identifier: MIT
// Path splitting for the few places that need a directory or a file name.
#pragma once

#include <cstddef>

namespace vexa {
namespace data {
namespace path {

// Writes the directory that `path` names or lies in, without a trailing
// separator ("/" stays "/"): a path that names an existing directory is that
// directory; any other path loses its last component. Hosts answer either
// with the plug-in's folder or with the plug-in file itself. The result is cut
// to fit `size` bytes and always terminated; a path without a separator
// gives the empty string.
void ExtractDirectory(const char* path, char* out, size_t size);

}  // namespace path
}  // namespace data
}  // namespace vexa
