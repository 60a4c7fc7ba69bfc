// SPDX-License-Identifier: MIT
// What the host answers when a plug-in calls back, and the log of those calls.
//
// One Host may serve several plug-ins; Plugin routes each callback to the Host
// it was loaded with. A Host must outlive the plug-ins loaded with it.
// Settings may be changed while plug-ins run; a plug-in that calls back at the
// same moment sees either the old or the new answer.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "host/vst/aeffect.h"
#include "tools/vsthost/CallbackLog.h"
#include "tools/vsthost/EventCheck.h"

namespace vsthost {

// Takes the lists a plug-in sends through audioMasterProcessEvents, on the
// thread the plug-in calls from, for as long as the call lasts.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void receive(const VstEvents& list) = 0;
};

class Host {
public:
    Host();
    virtual ~Host();

    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // audioMasterVersion; 0 imitates a host older than the version query.
    void setVersion(VstIntPtr version);
    // audioMasterGetVendorString, audioMasterGetProductString (at most 63
    // characters reach the plug-in), audioMasterGetVendorVersion.
    void setVendorString(const std::string& vendor);
    void setProductString(const std::string& product);
    void setVendorVersion(VstIntPtr version);
    // audioMasterGetDirectory: a path, or no answer (a null pointer).
    void setDirectory(std::optional<std::string> directory);
    // audioMasterCanDo: 1 yes, -1 no; capabilities never set answer 0.
    void setCanDo(const std::string& capability, VstIntPtr answer);
    void clearCanDo();
    // audioMasterGetSampleRate, audioMasterGetBlockSize and the time info.
    void setSampleRate(float sampleRate);
    void setBlockSize(VstInt32 blockSize);
    // audioMasterGetTime answers the address of the host's copy of this
    // record, which the plug-in reads without a lock: change it between
    // blocks, from the thread that runs them.
    void setTimeInfo(const VstTimeInfo& timeInfo);
    // A fixed answer for one opcode, taking precedence over all of the above.
    void setAnswer(VstInt32 opcode, VstIntPtr answer);
    void clearAnswer(VstInt32 opcode);
    // Whether callbacks are logged (the default). A host that runs for hours
    // turns it off, so that the log neither grows nor allocates on the audio
    // thread.
    void setLogging(bool on) { logging_.store(on, std::memory_order_relaxed); }

    float sampleRate() const;
    VstInt32 blockSize() const;

    CallbackLog& log() { return log_; }
    const CallbackLog& log() const { return log_; }

    // Every list sent through audioMasterProcessEvents goes through this
    // check, logged or not, unless an event sink takes it. Whoever runs the
    // blocks tells it where each block begins; with several plug-ins on one
    // host the blocks are those of whichever runs them.
    EventCheck& eventCheck() { return eventCheck_; }
    const EventCheck& eventCheck() const { return eventCheck_; }

    // With a sink, every such list goes to it instead of the check: a host
    // that passes the plug-in's MIDI on as it comes (the live command) takes
    // it there and applies JACK's rule itself, and its audio thread then
    // never waits on the check's lock while another thread reads the check.
    // Null for none; the sink must stay alive until it is replaced.
    void setEventSink(EventSink* sink) { sink_.store(sink, std::memory_order_release); }

    // Entry for every callback routed to this host: logs the call, then answers.
    VstIntPtr callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                       float opt);

protected:
    // The answer to one call; a subclass may take over some opcodes and leave
    // the rest to this one.
    virtual VstIntPtr answer(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                             void* ptr, float opt);

private:
    static CallbackRecord makeRecord(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                     VstIntPtr value, void* ptr, float opt);

    mutable std::mutex mutex_;
    VstIntPtr version_ = 2400;
    std::string vendor_ = "Morvane";
    std::string product_ = "morvane-host";
    VstIntPtr vendorVersion_ = 1000;
    std::optional<std::string> directory_;
    std::map<std::string, VstIntPtr> canDo_;
    float sampleRate_ = 44100.0f;
    VstInt32 blockSize_ = 512;
    VstTimeInfo timeInfo_{};
    std::map<VstInt32, VstIntPtr> fixedAnswers_;
    CallbackLog log_;
    std::atomic<bool> logging_{true};
    EventCheck eventCheck_;
    std::atomic<EventSink*> sink_{nullptr};
};

}  // namespace vsthost
