// SPDX-License-Identifier: MIT
// Reading a file whole, and replacing one through a synced temporary file and
// a rename, cleaning up after every failure.
#include "tools/vsthost/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace vsthost {

namespace {

std::string systemError(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The process's umask, read without changing it (umask() can only be read by
// setting it, which would race with other threads creating files).
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
        }
    }
    return 022;
}

bool writeAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

ReadResult readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                         std::string& error, std::size_t maxBytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = systemError("cannot open", path, errno);
        return ReadResult::Failed;
    }
    bytes.clear();
    char buffer[1 << 14];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = systemError("cannot read", path, errno);
            close(fd);
            return ReadResult::Failed;
        }
        if (got == 0) break;
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
            error = "cannot read " + path + ": larger than " + std::to_string(maxBytes) + " bytes";
            close(fd);
            return ReadResult::Failed;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    close(fd);
    return ReadResult::Read;
}

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size,
                         std::string& error) {
    std::string temporary = path + ".tmp-XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = systemError("cannot create a temporary file for", path, errno);
        return false;
    }
    const auto fail = [&](const char* what, int code) {
        error = systemError(what, path, code);
        unlink(temporary.c_str());
        return false;
    };
    // mkostemp makes the file private (0600); give it what the file it
    // replaces had, or what a new file would get.
    struct stat existing {};
    const mode_t mode = stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777)
                                                           : (0666 & ~currentUmask());
    const char* failedStep = nullptr;
    if (fchmod(fd, mode) != 0) {
        failedStep = "cannot set the permissions of the temporary file for";
    } else if (!writeAll(fd, data, size)) {
        failedStep = "cannot write";
    } else if (fsync(fd) != 0) {
        failedStep = "cannot flush to disk";
    }
    if (failedStep != nullptr) {
        const int code = errno;
        close(fd);
        return fail(failedStep, code);
    }
    if (close(fd) != 0) return fail("cannot write", errno);
    if (rename(temporary.c_str(), path.c_str()) != 0) return fail("cannot replace", errno);
    // The rename itself is on the disk only once the folder is.
    const std::string folder = folderOf(path);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

}  // namespace vsthost
