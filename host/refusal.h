// What the entry point tells the user when it will not create an instance.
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
