// SPDX-License-Identifier: MIT
// A throw-away proc file system for one test: a temporary directory whose
// files the test writes from its tables and which is removed afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace systemtest {

class ProcTree {
public:
    ProcTree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvane-proc-XXXXXX").string();
        if (mkdtemp(&pattern[0])) root = pattern;
    }
    ~ProcTree() {
        std::error_code ignored;
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }
    ProcTree(const ProcTree&) = delete;
    ProcTree& operator=(const ProcTree&) = delete;

    // Writes `content` byte for byte (zero bytes included) to `file`, a path
    // below the root such as "sys/kernel/osrelease".
    void Write(const std::string& file, const std::string& content) const {
        std::filesystem::path path = std::filesystem::path(root) / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(content.data(),
                                                    static_cast<std::streamsize>(content.size()));
    }

    // The three kernel files; a null text leaves that file out.
    void Kernel(const char* ostype, const char* release, const char* version) const {
        if (ostype) Write("sys/kernel/ostype", ostype);
        if (release) Write("sys/kernel/osrelease", release);
        if (version) Write("sys/kernel/version", version);
    }

    const char* Root() const { return root.c_str(); }
    bool Ready() const { return !root.empty(); }

private:
    std::string root;
};

}  // namespace systemtest
