// SPDX-License-Identifier: MIT
// Whole-file reads, and writes that replace a file atomically: the new
// contents go to a temporary file in the same folder, are flushed to the
// disk and then renamed over the old file, so that a crash or a power cut
// mid-write leaves either the old file or the new one, never half of one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vsthost {

enum class ReadResult { Read, Missing, Failed };

// Missing when there is no file at `path`; Failed, with a one-line `error`,
// when there is one that cannot be read whole (or is larger than maxBytes).
ReadResult readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                         std::string& error, std::size_t maxBytes = 64u << 20);

// Writes `size` bytes to "PATH.tmp-XXXXXX" next to `path`, syncs it, renames
// it to `path` and syncs the folder. A file being replaced keeps its
// permissions; a new one gets those the umask allows. False, with a one-line
// `error` and `path` as it was, on failure; the temporary file is removed.
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size,
                         std::string& error);

}  // namespace vsthost
