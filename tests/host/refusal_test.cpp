/*
 * Checks the refusal texts composed from a load code and a host name: the unsupported-system text
 * asks the user to check the requirements, the unsupported-host text puts the host name in
 * parentheses, and other codes, 1 and -1 among them, give the internal-error text with the contact
 * line.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/identity.h"
#include "host/refusal.h"

TEST(Refusal, TextsForEachCode) {
    EXPECT_STREQ(ComposeRefusal(kLoadSystemNotSupported, "").Data(),
                 "Failed to load plugin\n(Reason: System not supported\nPlease check the requirements)");
    EXPECT_STREQ(ComposeRefusal(kLoadHostNotSupported, "Usine").Data(),
                 "Failed to load plugin\n(Reason: Host not supported (Usine))");
    const std::string internal = std::string("Failed to load plugin\n(Reason: Internal Error\n") +
                                 "Please report to \n" + identity::kContactAddress + ")";
    EXPECT_EQ(ComposeRefusal(1, "").Data(), internal);
    // A null host name is accepted when the code's text does not use it.
    EXPECT_EQ(ComposeRefusal(-1, nullptr).Data(), internal);
}
