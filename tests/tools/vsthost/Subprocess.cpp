// SPDX-License-Identifier: MIT
// Starting a program with posix_spawn, its output caught in temporary files
// (a full pipe could block a chatty child), and waiting for it, killing it
// past the limit or when the test ends first.
#include "Subprocess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

// The child gets this process's environment through posix_spawn.
extern char** environ;

namespace testing_support {

namespace {

// A temporary file that the child writes to and the test reads back; files
// rather than pipes, so a chatty child cannot block on a full pipe.
class CaptureFile {
public:
    // mkstemp replaces the XXXXXX of path_ in place and opens the file; without TMPDIR the file
    // goes to /tmp.
    CaptureFile() {
        const char* dir = std::getenv("TMPDIR");
        path_ = std::string(dir != nullptr ? dir : "/tmp") + "/vsthost-capture-XXXXXX";
        fd_ = mkstemp(path_.data());
        if (fd_ < 0) throw std::runtime_error("mkstemp failed for " + path_);
    }
    // Anything that reads back through contents() must do so before this runs, since contents()
    // reopens the file by its path.
    ~CaptureFile() {
        close(fd_);
        unlink(path_.c_str());
    }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    int fd() const { return fd_; }
    // Reopens the file by path on every call, so it returns all the child has written up to now,
    // whatever the offset of fd_.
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

// The child's standard output and error become duplicates of the two capture descriptors; argv[0]
// is used as a path, since posix_spawn does not search PATH.
pid_t spawn(const std::vector<std::string>& argv, const CaptureFile& out, const CaptureFile& err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out.fd(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.fd(), STDERR_FILENO);

    std::vector<char*> args;
    // posix_spawn takes non-const strings; they point into argv, which outlives the call.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    pid_t pid = -1;
    // posix_spawn returns an error number instead of setting errno; any nonzero value means no
    // child was started.
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + argv[0]);
    return pid;
}

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv) {
    CaptureFile out;
    CaptureFile err;
    const pid_t pid = spawn(argv, out, err);
    int status = 0;
    // A signal interrupting the wait only restarts it; any other waitpid failure throws.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed for " + argv[0]);
    }
    ProcessResult result;
    // A child ended by a signal gives -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = out.contents();
    result.err = err.contents();
    return result;
}

// The capture files sit behind a pointer, so the header does not need to know CaptureFile.
struct RunningProcess::Files {
    CaptureFile out;
    CaptureFile err;
};

RunningProcess::RunningProcess(const std::vector<std::string>& argv) : files_(new Files) {
    pid_ = spawn(argv, files_->out, files_->err);
}

// Only a child that wait never reaped is killed and reaped here, so no zombie is left, and the
// capture files are removed only after the child has ended.
RunningProcess::~RunningProcess() {
    if (!reaped_) {
        kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    delete files_;
}

std::string RunningProcess::outputSoFar() const { return files_->out.contents(); }

// Polls without blocking every 10 ms, so the limit is about limitSeconds seconds: 30 gives 3000
// polls. A failed waitpid is treated like a child still running.
ProcessResult RunningProcess::wait(int limitSeconds) {
    ProcessResult result;
    int status = 0;
    bool ended = false;
    for (int i = 0; i < limitSeconds * 100 && !ended; ++i) {
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_)
            ended = true;
        else
            usleep(10000);
    }
    // Past the limit the child is killed and reaped, and its status is dropped.
    if (!ended) {
        kill(pid_, SIGKILL);
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        status = -1;
    }
    // Stops the destructor from signalling a pid that has already been reaped.
    reaped_ = true;
    // -1 both for a timeout and for a death by signal.
    result.exitCode = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = files_->out.contents();
    result.err = files_->err.contents();
    return result;
}

}  // namespace testing_support
