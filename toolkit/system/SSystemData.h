// Operating-system, processor and monitor information gathered once at load,
// and the check that decides whether the machine can run the plug-in.
//
// Stand-in: the proc-file readers and the real requirement check are still
// to come. Until then every machine qualifies and nothing is gathered.
#pragma once

namespace vexa {
namespace system {

class SSystemData {
public:
    void getOSInfos() {}
    void getCPUInfos() {}
    void getDisplayInfos() {}

    bool Qualifies(bool, bool) const { return true; }
    // Report texts the entry point composes and never shows.
    void ErrorMessage(bool, bool) {}
    void FeatureMessage() {}
};

}  // namespace system
}  // namespace vexa
