// SPDX-License-Identifier: MIT
// The refusal texts a user is shown when an instance will not load.
#include "host/refusal.h"

#include "host/identity.h"

vexa::data::datastring<32, char> ComposeRefusal(int loadError, const char* hostName) {
    vexa::data::datastring<32, char> text;
    text.Append("Failed to load plugin");
    text.Append("\n(Reason: ");
    // Example: kLoadHostNotSupported with host name X gives "Failed to load plugin\n(Reason: Host
    // not supported (X))".
    switch (loadError) {
        case kLoadSystemNotSupported:
            text.Append("System not supported");
            text.Append("\nPlease check the requirements");
            break;
        case kLoadHostNotSupported:
            text.Append("Host not supported (");
            // A null host name leaves the parentheses empty.
            text.Append(hostName ? hostName : "");
            text.Append(")");
            break;
        // kLoadOk, kLoadRefuseSilently and any unknown code all land here.
        default:
            text.Append("Internal Error");
            text.Append("\nPlease report to \n");
            text.Append(identity::kContactAddress);
            break;
    }
    // Closes the parenthesis opened after "Reason".
    text.Append(")");
    return text;
}
