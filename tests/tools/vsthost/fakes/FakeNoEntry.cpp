// SPDX-License-Identifier: MIT
// A shared object that exports something, but no VST 2 entry point.
extern "C" __attribute__((visibility("default"))) int fakeUnrelatedFunction() { return 42; }
