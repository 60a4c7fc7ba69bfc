// SPDX-License-Identifier: MIT
// The toolkit's two locks: both exclude other threads under contention,
// SMutexID counts its claims, and SMutexOS knows whether it holds the mutex,
// ignores failed results and may be destroyed while held.
#include <gtest/gtest.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "toolkit/threading/SMutex.h"

namespace vexa {
namespace threading {

struct SMutexOSTestAccess {
    static void AfterUnlock(SMutexOS& m, int result) { m.AfterUnlock(result); }
    static void AfterLock(SMutexOS& m, int result) { m.AfterLock(result); }
};

namespace {

// Many threads bump a plain counter under the lock: with mutual exclusion no
// increment is lost.
template <class Mutex>
long countUnderContention() {
    Mutex mutex;
    long total = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                SLockGuard guard(mutex);
                long seen = total;
                total = seen + 1;
            }
        });
    for (std::thread& thread : threads) thread.join();
    return total;
}

TEST(SMutexID, ExcludesOtherThreads) {
    EXPECT_EQ(countUnderContention<SMutexID>(), 80000);
}

TEST(SMutexOS, ExcludesOtherThreads) {
    EXPECT_EQ(countUnderContention<SMutexOS>(), 80000);
}

TEST(SMutexID, CountsClaimsAndReleases) {
    SMutexID mutex;
    EXPECT_EQ(mutex.Count(), 0);
    mutex.Lock();
    EXPECT_EQ(mutex.Count(), 1);
    EXPECT_TRUE(mutex.IsLocked());
    mutex.Unlock();
    EXPECT_EQ(mutex.Count(), 0);
    EXPECT_FALSE(mutex.IsLocked());
}

TEST(SMutexOS, TracksWhetherItHoldsTheMutex) {
    SMutexOS mutex;
    EXPECT_TRUE(mutex.IsInitialised());
    EXPECT_FALSE(mutex.IsLocked());
    EXPECT_EQ(mutex.Lock(), 0);
    EXPECT_TRUE(mutex.IsLocked());
    EXPECT_EQ(mutex.Unlock(), 0);
    EXPECT_FALSE(mutex.IsLocked());
}

TEST(SMutexOS, FailedResultsLeaveTheFlagAlone) {
    SMutexOS mutex;
    mutex.Lock();
    SMutexOSTestAccess::AfterUnlock(mutex, EPERM);
    EXPECT_TRUE(mutex.IsLocked());
    SMutexOSTestAccess::AfterUnlock(mutex, EINVAL);
    EXPECT_TRUE(mutex.IsLocked());
    mutex.Unlock();
    SMutexOSTestAccess::AfterLock(mutex, EDEADLK);
    EXPECT_FALSE(mutex.IsLocked());
    SMutexOSTestAccess::AfterLock(mutex, EINVAL);
    EXPECT_FALSE(mutex.IsLocked());
}

TEST(SMutexOS, DestroyingAHeldMutexReleasesIt) {
    // Must neither hang nor trip a sanitizer.
    auto* mutex = new SMutexOS();
    mutex->Lock();
    delete mutex;
}

}  // namespace
}  // namespace threading
}  // namespace vexa
