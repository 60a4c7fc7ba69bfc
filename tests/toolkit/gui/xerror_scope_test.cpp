// SPDX-License-Identifier: MIT
// The toolkit's X error scope: failures recorded per scope, nested scopes
// keeping the handler for the scope around them, printing decided by the
// innermost scope that covers a request, the dispatch lock held, the handler
// found put back, and none of ours left installed when the module unloads.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "toolkit/gui/SEventDelivery.h"
#include "toolkit/gui/SXErrorScope.h"

namespace vexa {
namespace gui {
namespace {

int foreignErrors = 0;

// What a host or another library has installed before us.
int ForeignHandler(Display*, XErrorEvent*) {
    ++foreignErrors;
    return 0;
}

// A connection of its own and a window id that no longer exists: requests
// on it fail with BadWindow.
class Screen {
public:
    Screen() : display(XOpenDisplay(nullptr)) {
        if (!display) return;
        gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XDestroyWindow(display, gone);
        XSync(display, False);
        previous = XSetErrorHandler(ForeignHandler);
        foreignErrors = 0;
    }
    ~Screen() {
        if (!display) return;
        XSetErrorHandler(previous);
        XCloseDisplay(display);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // A request without a reply: its error comes with a later round trip.
    void FailLater() { XMapWindow(display, gone); }

    Display* display;
    Window gone = 0;

private:
    XErrorHandler previous = nullptr;
};

// What the code under test printed on stderr meanwhile.
class Stderr {
public:
    Stderr() : file(std::tmpfile()), saved(dup(2)) {
        std::fflush(stderr);
        dup2(fileno(file), 2);
    }
    ~Stderr() { std::fclose(file); }
    std::string Take() {
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
        std::string text;
        std::rewind(file);
        for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
        return text;
    }

private:
    std::FILE* file;
    int saved;
};

// One outer scope and one nested in it, and a failing request sent before
// the inner scope opens (its error read inside it), inside the inner scope,
// or after it has closed; or no failing request at all.
enum class Sent { kNothing, kBeforeInner, kInInner, kAfterInner };

struct NestingCase {
    const char* name;
    SXErrorScope::Reporting outer;
    SXErrorScope::Reporting inner;
    Sent sent;
    bool outerFailed;
    bool innerFailed;
    bool printed;
};

const NestingCase kNesting[] = {
    {"nothing fails", SXErrorScope::kReport, SXErrorScope::kReport, Sent::kNothing, false, false,
     false},
    {"quiet question inside a reporting scope", SXErrorScope::kReport, SXErrorScope::kQuiet,
     Sent::kInInner, true, true, false},
    {"reporting scope inside a quiet one", SXErrorScope::kQuiet, SXErrorScope::kReport,
     Sent::kInInner, true, true, true},
    {"earlier request read inside a quiet scope", SXErrorScope::kReport, SXErrorScope::kQuiet,
     Sent::kBeforeInner, true, false, true},
    {"request after the nested scope closed", SXErrorScope::kReport, SXErrorScope::kReport,
     Sent::kAfterInner, true, false, true},
    {"quiet after a quiet nested scope closed", SXErrorScope::kQuiet, SXErrorScope::kQuiet,
     Sent::kAfterInner, true, false, false},
};

TEST(XErrorScope, NestedScopesRecordTheirOwnFailuresAndKeepTheHandler) {
    Screen screen;
    ASSERT_NE(screen.display, nullptr);
    for (const NestingCase& c : kNesting) {
        SCOPED_TRACE(c.name);
        foreignErrors = 0;
        bool outerFailed = false, innerFailed = false;
        Stderr err;
        {
            SXErrorScope outer(screen.display, c.outer);
            if (c.sent == Sent::kBeforeInner) screen.FailLater();
            {
                SXErrorScope inner(screen.display, c.inner);
                if (c.sent == Sent::kInInner) screen.FailLater();
                XSync(screen.display, False);
                innerFailed = inner.Failed();
            }
            if (c.sent == Sent::kAfterInner) screen.FailLater();
            XSync(screen.display, False);
            outerFailed = outer.Failed();
        }
        const std::string printed = err.Take();
        EXPECT_EQ(outerFailed, c.outerFailed);
        EXPECT_EQ(innerFailed, c.innerFailed);
        EXPECT_EQ(printed.find("XError Message") != std::string::npos, c.printed) << printed;
        // No error reached the handler found, while a scope was open.
        EXPECT_EQ(foreignErrors, 0);

        // And that handler is back once the last scope has closed.
        screen.FailLater();
        XSync(screen.display, False);
        EXPECT_EQ(foreignErrors, 1);
    }
}

TEST(XErrorScope, AFailureOfAnotherDisplayIsNotThisScopes) {
    Screen mine, other;
    ASSERT_NE(mine.display, nullptr);
    ASSERT_NE(other.display, nullptr);
    Stderr err;
    SXErrorScope scope(mine.display);
    other.FailLater();
    XSync(other.display, False);
    EXPECT_FALSE(scope.Failed());
    EXPECT_NE(err.Take().find("XError Message"), std::string::npos);  // reported all the same
    EXPECT_EQ(foreignErrors, 0);
}

TEST(XErrorScope, AnErrorReadOnAnotherThreadCountsForTheScopeThatSentTheRequest) {
    Screen screen;
    ASSERT_NE(screen.display, nullptr);
    SXErrorScope scope(screen.display, SXErrorScope::kQuiet);
    screen.FailLater();
    XFlush(screen.display);
    std::thread([&] { XSync(screen.display, False); }).join();
    EXPECT_TRUE(scope.Failed());
    EXPECT_EQ(foreignErrors, 0);
}

TEST(XErrorScope, HoldsTheDispatchLockWhileOpen) {
    auto lockedElsewhere = [] {
        bool locked = false;
        std::thread([&] {
            locked = delivery::DispatchLock().try_lock();
            if (locked) delivery::DispatchLock().unlock();
        }).join();
        return !locked;
    };
    {
        SXErrorScope outer;
        {
            SXErrorScope inner;  // the same thread takes it again
            EXPECT_TRUE(lockedElsewhere());
        }
        EXPECT_TRUE(lockedElsewhere());
    }
    EXPECT_FALSE(lockedElsewhere());
}

// A host's thread swaps the handler while a scope of the plug-in is open,
// and puts back what it found: ours, after the scope has closed. Unloading
// the plug-in must not leave that pointer into its code installed.
TEST(XErrorScope, UnloadingLeavesNoHandlerOfOursInstalled) {
    Screen screen;
    ASSERT_NE(screen.display, nullptr);
    void* module = dlopen(XERROR_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto inScope = reinterpret_cast<void (*)(void (*)(void*), void*)>(dlsym(module, "InScope"));
    ASSERT_NE(inScope, nullptr);
    XErrorHandler found = nullptr;
    inScope([](void* out) { *static_cast<XErrorHandler*>(out) = XSetErrorHandler(ForeignHandler); },
            &found);
    ASSERT_NE(found, &ForeignHandler);  // the module's own handler
    XSetErrorHandler(found);

    ASSERT_EQ(dlclose(module), 0);
    const XErrorHandler left = XSetErrorHandler(ForeignHandler);
    EXPECT_NE(left, found);
}

}  // namespace
}  // namespace gui
}  // namespace vexa
