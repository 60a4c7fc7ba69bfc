// SPDX-License-Identifier: MIT
// The wake-up pipe, non-blocking at both ends so that a writer never waits on a full pipe and
// a drain stops once it is empty.
#include "tools/vsthost/Wakeup.h"

#include <fcntl.h>
#include <unistd.h>

namespace vsthost {

Wakeup::Wakeup() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        read_ = fds[0];
        write_ = fds[1];
    }
}

Wakeup::~Wakeup() {
    if (read_ >= 0) close(read_);
    if (write_ >= 0) close(write_);
}

void Wakeup::wake() const {
    if (write_ < 0) return;
    const char byte = 1;
    ssize_t ignored = write(write_, &byte, 1);
    (void)ignored;
}

void Wakeup::drain() const {
    if (read_ < 0) return;
    char bytes[64];
    while (read(read_, bytes, sizeof bytes) > 0) {
    }
}

}  // namespace vsthost
