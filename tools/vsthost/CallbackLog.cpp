// SPDX-License-Identifier: MIT
// The callback log's operations, each under the one lock, and the wait for calls that come
// from a plug-in's own threads.
#include "tools/vsthost/CallbackLog.h"

#include <algorithm>
#include <utility>

namespace vsthost {

// Notifying after the lock is released lets woken waiters take the mutex at once. notify_all is
// used because several waiters may each be watching a different opcode.
void CallbackLog::add(CallbackRecord record) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        records_.push_back(std::move(record));
    }
    added_.notify_all();
}

// The copy is made under the lock, so the caller can read it while plug-in threads go on adding.
std::vector<CallbackRecord> CallbackLog::records() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_;
}

std::vector<CallbackRecord> CallbackLog::recordsOf(VstInt32 opcode) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<CallbackRecord> matching;
    for (const CallbackRecord& record : records_) {
        if (record.opcode == opcode) matching.push_back(record);
    }
    return matching;
}

std::size_t CallbackLog::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_.size();
}

std::size_t CallbackLog::count(VstInt32 opcode) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return countLocked(opcode);
}

void CallbackLog::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.clear();
}

// The swap reads and empties the log in one locked step. Calling records() and then clear() could
// lose a record added between the two calls.
std::vector<CallbackRecord> CallbackLog::take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<CallbackRecord> taken;
    taken.swap(records_);
    return taken;
}

// The predicate is checked before the first wait and after every wake-up, so calls logged before
// the wait count and spurious wake-ups are ignored. On time-out it returns the predicate's last
// result.
bool CallbackLog::waitFor(VstInt32 opcode, std::size_t atLeast,
                          std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return added_.wait_for(lock, timeout, [&] { return countLocked(opcode) >= atLeast; });
}

// The caller must already hold `mutex_`; count() and the waitFor predicate both call it under
// their lock.
std::size_t CallbackLog::countLocked(VstInt32 opcode) const {
    return static_cast<std::size_t>(
        std::count_if(records_.begin(), records_.end(),
                      [opcode](const CallbackRecord& record) { return record.opcode == opcode; }));
}

}  // namespace vsthost
