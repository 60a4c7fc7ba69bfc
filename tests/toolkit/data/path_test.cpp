// SPDX-License-Identifier: MIT
// Finding a path's directory: a file path loses its last component, an existing directory is its
// own answer, and the result is cut to the caller's buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "toolkit/data/path.h"

namespace {

std::string directoryOf(const char* path, size_t size = 512) {
    char out[512];
    std::memset(out, 'x', sizeof out);
    vexa::data::path::ExtractDirectory(path, out, size);
    return out;
}

TEST(ExtractDirectory, FilePathsLoseTheirLastComponent) {
    struct Case {
        const char* path;
        const char* directory;
    };
    const Case cases[] = {
        {"/usr/lib/vst/Morvane.so", "/usr/lib/vst"},
        {"/no/such/folder/Morvane.so", "/no/such/folder"},
        {"/no/such/folder/", "/no/such/folder"},
        {"/Morvane.so", "/"},
        {"Morvane.so", ""},
        {"relative/dir/Morvane.so", "relative/dir"},
        {"", ""},
        // An existing directory is the answer itself.
        {"/tmp", "/tmp"},
        {"/tmp/", "/tmp"},
        {"/", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(directoryOf(c.path), c.directory) << c.path;
    EXPECT_EQ(directoryOf(nullptr), "");
}

TEST(ExtractDirectory, CutsToTheBuffer) {
    EXPECT_EQ(directoryOf("/abcdef/x.so", 4), "/ab");
    EXPECT_EQ(directoryOf("/abcdef/x.so", 1), "");
    vexa::data::path::ExtractDirectory("/a/b", nullptr, 10);  // no crash
}

}  // namespace
