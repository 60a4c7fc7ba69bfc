// SPDX-License-Identifier: MIT
// A look at a file's ELF header before dlopen, because dlerror's texts for a
// missing file, a text file or a plug-in of the other word size ("invalid ELF
// header", "wrong ELF class: ELFCLASS32") do not tell a user what is wrong.
#pragma once

#include <string>

namespace vsthost {

// True when `path` is an ELF shared object for the machine this program runs
// on; otherwise false, with `reason` saying why in a few words.
bool isLoadableSharedObject(const std::string& path, std::string& reason);

// The architecture name of this build ("x86_64", "i386").
const char* thisArchitecture();

}  // namespace vsthost
