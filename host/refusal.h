// SPDX-License-Identifier: MIT
// Why an instance may be refused: the codes a construction reports through
// its int& error argument, and the text the user is shown for each.
#pragma once

#include "toolkit/data/datastring.h"

// Codes a construction reports through its int& error argument.
enum LoadError {
    kLoadOk = 0,
    kLoadSystemNotSupported = 2,
    kLoadHostNotSupported = 3,
    kLoadRefuseSilently = 4,
};

// The refusal text for an error code; hostName is used for an unsupported host.
vexa::data::datastring<32, char> ComposeRefusal(int loadError, const char* hostName);
