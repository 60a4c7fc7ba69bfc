// SPDX-License-Identifier: MIT
// Where the fake plug-ins were built, and loading them in a test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tools/vsthost/Host.h"
#include "tools/vsthost/Plugin.h"

namespace testing_support {

inline const std::string kFakePlugin = FAKE_PLUGIN_PATH;
inline const std::string kFakeLegacy = FAKE_LEGACY_PATH;
inline const std::string kFakeNullEntry = FAKE_NULL_ENTRY_PATH;
inline const std::string kFakeBadMagic = FAKE_BAD_MAGIC_PATH;
inline const std::string kFakeNoEntry = FAKE_NO_ENTRY_PATH;

// Loads a plug-in that must load; the test fails with the loader's message
// otherwise (check the result with ASSERT_TRUE).
inline std::unique_ptr<vsthost::Plugin> loadFake(const std::string& path, vsthost::Host& host) {
    std::string error;
    std::unique_ptr<vsthost::Plugin> plugin = vsthost::Plugin::Load(path, host, error);
    EXPECT_TRUE(plugin) << error;
    EXPECT_EQ(error, "");
    return plugin;
}

}  // namespace testing_support
