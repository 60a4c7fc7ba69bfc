// SPDX-License-Identifier: MIT
// The host's settings under one lock, its default answers and capabilities, and the callback
// entry that logs each call and checks the events a plug-in sends.
#include "tools/vsthost/Host.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vsthost {

namespace {

// Plug-ins pass 64-byte buffers for the host's strings.
constexpr std::size_t kHostStringCapacity = 64;

// Copies at most 63 bytes and always writes the terminator, so a 70-character string arrives cut
// to 63. A null buffer is ignored.
void copyHostString(const std::string& text, void* destination) {
    if (destination == nullptr) return;
    const std::size_t length = std::min(text.size(), kHostStringCapacity - 1);
    std::memcpy(destination, text.data(), length);
    static_cast<char*>(destination)[length] = '\0';
}

// The capabilities this host really has: it takes MIDI from the plug-in's
// callback and can hand events and time info to it.
const char* const kDefaultCapabilities[] = {
    "sendVstEvents",    "sendVstMidiEvent",    "sendVstTimeInfo",
    "receiveVstEvents", "receiveVstMidiEvent",
};

}  // namespace

Host::Host() {
    // Each default capability answers 1. The time record starts with the same sample rate as
    // sampleRate_, so the two agree until setTimeInfo.
    for (const char* capability : kDefaultCapabilities) canDo_[capability] = 1;
    timeInfo_.sampleRate = sampleRate_;
    timeInfo_.tempo = 120.0;
    timeInfo_.timeSigNumerator = 4;
    timeInfo_.timeSigDenominator = 4;
    // The {} initialiser leaves every other field at zero; only tempo and time signature are
    // flagged valid.
    timeInfo_.flags = kVstTempoValid | kVstTimeSigValid;
}

Host::~Host() = default;

void Host::setVersion(VstIntPtr version) {
    std::lock_guard<std::mutex> lock(mutex_);
    version_ = version;
}

void Host::setVendorString(const std::string& vendor) {
    std::lock_guard<std::mutex> lock(mutex_);
    vendor_ = vendor;
}

void Host::setProductString(const std::string& product) {
    std::lock_guard<std::mutex> lock(mutex_);
    product_ = product;
}

void Host::setVendorVersion(VstIntPtr version) {
    std::lock_guard<std::mutex> lock(mutex_);
    vendorVersion_ = version;
}

void Host::setDirectory(std::optional<std::string> directory) {
    std::lock_guard<std::mutex> lock(mutex_);
    directory_ = std::move(directory);
}

void Host::setCanDo(const std::string& capability, VstIntPtr answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    canDo_[capability] = answer;
}

void Host::clearCanDo() {
    std::lock_guard<std::mutex> lock(mutex_);
    canDo_.clear();
}

// Updates both copies so audioMasterGetSampleRate and audioMasterGetTime agree.
void Host::setSampleRate(float sampleRate) {
    std::lock_guard<std::mutex> lock(mutex_);
    sampleRate_ = sampleRate;
    timeInfo_.sampleRate = sampleRate;
}

void Host::setBlockSize(VstInt32 blockSize) {
    std::lock_guard<std::mutex> lock(mutex_);
    blockSize_ = blockSize;
}

// Replaces the whole record, including its sampleRate, while sampleRate_ stays as it was. The two
// answers can then differ.
void Host::setTimeInfo(const VstTimeInfo& timeInfo) {
    std::lock_guard<std::mutex> lock(mutex_);
    timeInfo_ = timeInfo;
}

// Fixed answers are looked up in callback() before answer() runs, so they also override whatever a
// subclass answers.
void Host::setAnswer(VstInt32 opcode, VstIntPtr answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    fixedAnswers_[opcode] = answer;
}

void Host::clearAnswer(VstInt32 opcode) {
    std::lock_guard<std::mutex> lock(mutex_);
    fixedAnswers_.erase(opcode);
}

float Host::sampleRate() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sampleRate_;
}

VstInt32 Host::blockSize() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return blockSize_;
}

VstIntPtr Host::callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                         void* ptr, float opt) {
    // Logged before answering, so a test that sees the answer also sees the call.
    if (logging_.load(std::memory_order_relaxed)) {
        log_.add(makeRecord(effect, opcode, index, value, ptr, opt));
    }
    // Each list goes either to the sink or to the check, never to both. The acquire load pairs
    // with the release store in setEventSink.
    if (opcode == audioMasterProcessEvents && ptr != nullptr) {
        const VstEvents& list = *static_cast<const VstEvents*>(ptr);
        if (EventSink* sink = sink_.load(std::memory_order_acquire)) {
            sink->receive(list);
        } else {
            eventCheck_.check(list);
        }
    }
    {
        // The scope ends before answer() is called, because answer() takes the same non-recursive
        // mutex.
        std::lock_guard<std::mutex> lock(mutex_);
        const auto fixed = fixedAnswers_.find(opcode);
        if (fixed != fixedAnswers_.end()) return fixed->second;
    }
    return answer(effect, opcode, index, value, ptr, opt);
}

VstIntPtr Host::answer(AEffect* /*effect*/, VstInt32 opcode, VstInt32 /*index*/,
                       VstIntPtr /*value*/, void* ptr, float /*opt*/) {
    std::lock_guard<std::mutex> lock(mutex_);
    switch (opcode) {
        case audioMasterVersion:
            return version_;
        case audioMasterWantMidi:
        case audioMasterProcessEvents:
            return 1;
        case audioMasterGetTime:
            // Hands out the member's address. It stays valid while the Host lives, but its
            // contents change under setTimeInfo without any lock the plug-in could take.
            return reinterpret_cast<VstIntPtr>(&timeInfo_);
        case audioMasterGetSampleRate:
            // The rate is truncated to an integer: 44100.0f gives 44100.
            return static_cast<VstIntPtr>(sampleRate_);
        case audioMasterGetBlockSize:
            return blockSize_;
        case audioMasterGetVendorString:
            copyHostString(vendor_, ptr);
            return 1;
        case audioMasterGetProductString:
            copyHostString(product_, ptr);
            return 1;
        case audioMasterGetVendorVersion:
            return vendorVersion_;
        case audioMasterCanDo: {
            if (ptr == nullptr) return 0;
            // The lookup matches the text the plug-in passed, not its pointer. An unknown
            // capability, or one removed by clearCanDo, answers 0.
            const auto found = canDo_.find(static_cast<const char*>(ptr));
            return found == canDo_.end() ? 0 : found->second;
        }
        case audioMasterGetLanguage:
            return 1;  // English
        case audioMasterGetDirectory:
            // The pointer stays valid only until setDirectory replaces the string.
            return directory_ ? reinterpret_cast<VstIntPtr>(directory_->c_str()) : 0;
        default:
            return 0;
    }
}

// Copies what the call carries into the record, so the log does not point into the plug-in's
// buffers. eventCount counts every entry, but only non-null MIDI entries are copied.
CallbackRecord Host::makeRecord(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                void* ptr, float opt) {
    CallbackRecord record;
    record.effect = effect;
    record.opcode = opcode;
    record.index = index;
    record.value = value;
    record.ptr = ptr;
    record.opt = opt;
    record.thread = std::this_thread::get_id();
    if (opcode == audioMasterProcessEvents && ptr != nullptr) {
        const VstEvents* events = static_cast<const VstEvents*>(ptr);
        record.eventCount = events->numEvents;
        VstEvent* const* list = VstEventEntries(events);
        for (VstInt32 i = 0; i < events->numEvents; ++i) {
            const VstEvent* event = list[i];
            if (event == nullptr || event->type != kVstMidiType) continue;
            VstMidiEvent midi;
            std::memcpy(&midi, event, sizeof midi);
            record.midiEvents.push_back(midi);
        }
    } else if (opcode == audioMasterCanDo && ptr != nullptr) {
        // The capability name is copied into the record as it arrived.
        record.text = static_cast<const char*>(ptr);
    }
    return record;
}

}  // namespace vsthost
