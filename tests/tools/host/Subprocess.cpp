/*
 * Runs a program directly through posix_spawn and returns its exit status together with everything
 * it wrote to standard output and standard error. runProcess makes two CaptureFile temporaries and
 * has the child's stdout and stderr duplicated onto their descriptors. It waits for the child to
 * end, then reads each file back by its path. Each file is closed and unlinked when its
 * CaptureFile leaves scope, whether the run succeeded or threw.
 */
#include "Subprocess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace testing_support {

namespace {

// A temporary file that the child writes to and the test reads back; files
// rather than pipes, so a chatty child cannot block on a full pipe.
class CaptureFile {
public:
    CaptureFile() {
        const char* dir = std::getenv("TMPDIR");
        // mkstemp rewrites the trailing XXXXXX inside path_ itself, so afterwards path_ names the
        // real file that contents() reopens and the destructor unlinks.
        path_ = std::string(dir != nullptr ? dir : "/tmp") + "/vsthost-capture-XXXXXX";
        fd_ = mkstemp(path_.data());
        if (fd_ < 0) throw std::runtime_error("mkstemp failed for " + path_);
    }
    ~CaptureFile() {
        close(fd_);
        unlink(path_.c_str());
    }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    int fd() const { return fd_; }
    // Reopens the file by path rather than reading fd_, so the read starts at the beginning no
    // matter where the child's writes left the shared offset.
    std::string contents() const {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv) {
    CaptureFile out;
    CaptureFile err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets the two capture descriptors as its stdout and stderr; the parent keeps its
    // own streams.
    posix_spawn_file_actions_adddup2(&actions, out.fd(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.fd(), STDERR_FILENO);

    std::vector<char*> args;
    // posix_spawn wants non-const char pointers; the strings stay owned by argv for the whole
    // call, and the trailing null ends the list.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    pid_t pid = -1;
    // args[0] is taken as a path as it stands, with no PATH search, and the child inherits this
    // process's environment.
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    // Destroyed before the result is checked, so the actions are released on the failing path too.
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + argv[0]);

    int status = 0;
    // A wait interrupted by a signal is retried; any other failure throws.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed for " + argv[0]);
    }
    ProcessResult result;
    // A child ended by a signal has no exit status, so it is reported as -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = out.contents();
    result.err = err.contents();
    return result;
}

}  // namespace testing_support
