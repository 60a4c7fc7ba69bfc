// SPDX-License-Identifier: MIT
// Preparing the buffers and the event list before the audio thread starts, and the thread
// itself: one block per period against a steady clock, starting afresh after a long stall.
#include "tools/vsthost/PacedAudio.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "tools/vsthost/Host.h"
#include "tools/vsthost/MidiPlayer.h"

namespace vsthost {

namespace {

using Clock = std::chrono::steady_clock;

// A thread that fell this far behind (a debugger stop, a loaded machine)
// starts counting afresh instead of racing to catch up.
constexpr std::chrono::milliseconds kMaxLag(200);

}  // namespace

PacedAudio::PacedAudio(Plugin& plugin, const BlockSchedule* loop, std::uint32_t blockSize,
                       std::uint32_t sampleRate)
    : plugin_(plugin), loop_(loop), blockSize_(blockSize), sampleRate_(sampleRate) {}

PacedAudio::~PacedAudio() { stop(); }

bool PacedAudio::start(std::string& error) {
    if (running_.load()) return true;
    const AEffect* effect = plugin_.effect();
    if (effect == nullptr) {
        error = "the plug-in is closed";
        return false;
    }
    if (!channelCountsSupported(*effect, error)) return false;
    const std::size_t ins = static_cast<std::size_t>(std::max<VstInt32>(2, effect->numInputs));
    const std::size_t outs = static_cast<std::size_t>(std::max<VstInt32>(2, effect->numOutputs));
    samples_.assign((ins + outs) * blockSize_, 0.0f);
    inputs_.clear();
    outputs_.clear();
    for (std::size_t c = 0; c < ins + outs; ++c) {
        (c < ins ? inputs_ : outputs_).push_back(samples_.data() + c * blockSize_);
    }
    // No block holds more messages than the whole loop.
    const std::size_t capacity = loop_ != nullptr ? loop_->messages().size() : 0;
    events_.reserve(capacity);
    const std::size_t header = (sizeof(VstEvents) + sizeof(VstIntPtr) - 1) / sizeof(VstIntPtr);
    listStorage_.assign(header + capacity + 2, 0);

    blocks_.store(0);
    running_.store(true);
    thread_ = std::thread([this] { run(); });
    return true;
}

void PacedAudio::stop() {
    running_.store(false);
    if (thread_.joinable()) thread_.join();
}

VstEvents* PacedAudio::eventsOfBlock(std::uint64_t block) {
    events_.clear();
    if (loop_ != nullptr) loop_->eventsOfBlock(block % loop_->blockCount(), events_);
    VstEvents* list = reinterpret_cast<VstEvents*>(listStorage_.data());
    list->numEvents = static_cast<VstInt32>(events_.size());
    list->reserved = 0;
    VstEvent** entries = VstEventEntries(list);
    for (std::size_t i = 0; i < events_.size(); ++i) {
        entries[i] = reinterpret_cast<VstEvent*>(&events_[i]);
    }
    return list;
}

void PacedAudio::run() {
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(blockSize_) / sampleRate_));
    const std::size_t inputBytes = inputs_.size() * blockSize_ * sizeof(float);
    auto deadline = Clock::now();
    EventCheck& check = plugin_.host().eventCheck();
    for (std::uint64_t block = 0; running_.load(std::memory_order_relaxed); ++block) {
        check.beginBlock(block, blockSize_);
        plugin_.dispatch(effProcessEvents, 0, 0, eventsOfBlock(block));
        // A plug-in may write into its inputs; every block starts silent again.
        std::memset(samples_.data(), 0, inputBytes);
        plugin_.processReplacing(inputs_.data(), outputs_.data(),
                                 static_cast<VstInt32>(blockSize_));
        blocks_.fetch_add(1, std::memory_order_relaxed);

        deadline += period;
        const auto now = Clock::now();
        if (now - deadline > kMaxLag) deadline = now;
        std::this_thread::sleep_until(deadline);
    }
}

}  // namespace vsthost
