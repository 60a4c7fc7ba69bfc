// SPDX-License-Identifier: MIT
// Who Morvane is towards hosts and users.
#pragma once

namespace identity {

constexpr const char kProductName[] = "Morvane";
// At most 15 characters: hosts give the vendor string 16 bytes with its NUL.
constexpr const char kVendorName[] = "Vexa Audio";
constexpr const char kContactAddress[] = "morvane-support@vexa-audio.example";
constexpr int kVendorVersion = 100;

static_assert(sizeof(kVendorName) <= 16, "the vendor's name must fit 15 characters");

}  // namespace identity
