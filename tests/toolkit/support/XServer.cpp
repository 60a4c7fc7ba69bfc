// SPDX-License-Identifier: MIT
// Starting a private Xvfb and reading back the display number it chose, the
// connections opened to it (closed before the server is ended), and the swap
// of the toolkit's own connection for one scope.
#include "XServer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "toolkit/globals.h"

namespace testsupport {

XServer::XServer(const std::vector<std::string>& arguments) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        std::string fd = std::to_string(pipeFds[1]);
        std::vector<std::string> all = {"Xvfb", "-displayfd", fd, "-nolisten", "tcp"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        if (FILE* quiet = std::freopen("/dev/null", "w", stderr)) (void)quiet;
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[32] = {};
    ssize_t got = 0, n;
    while (got < static_cast<ssize_t>(sizeof buffer) - 1 &&
           (n = read(pipeFds[0], buffer + got, sizeof buffer - 1 - got)) > 0) {
        got += n;
        if (buffer[got - 1] == '\n') break;
    }
    close(pipeFds[0]);
    if (got > 0) name = ":" + std::to_string(std::atoi(buffer));
}

XServer::~XServer() {
    for (Display* d : connections) XCloseDisplay(d);
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

Display* XServer::Open() {
    if (name.empty()) return nullptr;
    Display* d = XOpenDisplay(name.c_str());
    if (d) connections.push_back(d);
    return d;
}

UseDisplay::UseDisplay(Display* display) : saved(dps) {
    dps = display;
}

UseDisplay::~UseDisplay() {
    dps = saved;
}

}  // namespace testsupport
