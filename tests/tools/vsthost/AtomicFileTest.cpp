// SPDX-License-Identifier: MIT
// Reading a file whole, and replacing one atomically: the contents, the
// permissions kept or given, no temporary file left, and a failure that
// leaves what was there untouched.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/vsthost/TestFiles.h"
#include "tools/vsthost/AtomicFile.h"

namespace {

using namespace testing_support;
using vsthost::ReadResult;

// A fresh folder for the test, removed afterwards.
class Folder {
public:
    // Clears anything an earlier run left under the same path, so create_directory succeeds and
    // names() sees only this test's files.
    Folder() : path_(tempPath("folder")) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directory(path_);
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // Directory order is unspecified, so callers only compare against lists of one name.
    std::vector<std::string> names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

private:
    std::string path_;
};

mode_t permissions(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    return info.st_mode & 07777;
}

TEST(VsthostAtomicFileTest, ReadsWholeFilesAndTellsMissingFromUnreadable) {
    const Folder folder;
    const std::vector<std::uint8_t> contents = {0, 1, 2, 0xFF, 0};
    writeBytes(folder / "file", contents);
    // Starts non-empty so the next check shows the read replaces the vector's contents rather than
    // appending to them.
    std::vector<std::uint8_t> bytes = {9};
    std::string error;
    EXPECT_EQ(vsthost::readWholeFile(folder / "file", bytes, error), ReadResult::Read);
    EXPECT_EQ(bytes, contents);

    EXPECT_EQ(vsthost::readWholeFile(folder / "none", bytes, error), ReadResult::Missing);

    // A trailing slash names the folder itself: it exists but cannot be read as a file, so the
    // result is Failed, not Missing.
    const std::string folderItself = folder / "";
    EXPECT_EQ(vsthost::readWholeFile(folderItself, bytes, error), ReadResult::Failed);
    EXPECT_NE(error.find(folderItself), std::string::npos) << error;

    error.clear();
    // The five-byte file is over a limit of 4 bytes, so the read fails and reports the limit.
    EXPECT_EQ(vsthost::readWholeFile(folder / "file", bytes, error, 4), ReadResult::Failed);
    EXPECT_NE(error.find("larger than 4 bytes"), std::string::npos) << error;
}

TEST(VsthostAtomicFileTest, WritesANewFileWithThePermissionsTheUmaskAllows) {
    const Folder folder;
    // The umask is restored right after the call, before any assertion can return early, so later
    // tests keep the old mask; 027 removes group write and all access for others.
    const mode_t mask = umask(027);
    const std::string path = folder / "state";
    std::string error;
    const bool written = vsthost::writeFileAtomically(path, "abc", 3, error);
    umask(mask);
    ASSERT_TRUE(written) << error;
    EXPECT_EQ(readText(path), "abc");
    EXPECT_EQ(permissions(path), 0640u);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"state"});
}

TEST(VsthostAtomicFileTest, ReplacesAFileKeepingItsPermissions) {
    const Folder folder;
    const std::string path = folder / "state";
    // The old contents are longer than the new, so any leftover tail would show up in readText.
    writeBytes(path, {'o', 'l', 'd', ' ', 'a', 'n', 'd', ' ', 'l', 'o', 'n', 'g'});
    ASSERT_EQ(chmod(path.c_str(), 0604), 0);
    std::string error;
    ASSERT_TRUE(vsthost::writeFileAtomically(path, "new", 3, error)) << error;
    EXPECT_EQ(readText(path), "new");
    EXPECT_EQ(permissions(path), 0604u);
    // A single name shows no temporary file was left beside the replaced one.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"state"});
}

TEST(VsthostAtomicFileTest, AFailureLeavesWhatWasThere) {
    const Folder folder;
    std::string error;
    // The parent folder does not exist, so nothing can be created, and the error names the path.
    EXPECT_FALSE(vsthost::writeFileAtomically(folder / "no/such/folder", "x", 1, error));
    EXPECT_NE(error.find("no/such/folder"), std::string::npos) << error;

    // A folder in the way: the rename fails after the temporary file was
    // written, which must not stay behind.
    const std::string blocked = folder / "blocked";
    std::filesystem::create_directory(blocked);
    writeBytes(blocked + "/inside", {'k', 'e', 'p', 't'});
    error.clear();
    // The target is a non-empty folder, so the final rename fails; the folder and its contents
    // must survive.
    EXPECT_FALSE(vsthost::writeFileAtomically(blocked, "new", 3, error));
    EXPECT_NE(error.find("cannot replace " + blocked), std::string::npos) << error;
    EXPECT_EQ(readText(blocked + "/inside"), "kept");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"blocked"});
}

}  // namespace
