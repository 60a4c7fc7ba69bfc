// SPDX-License-Identifier: MIT
// The effect's value-to-text helpers: integers and floats fitted into eight characters ("Huge!" and
// "NaN" beyond that), and the decibel, hertz and millisecond texts built on them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/VSTPlugin.h"

namespace {

struct Case {
    double value;
    const char* text;
};

class ValueText : public ::testing::Test {
protected:
    int error = 0;
    VSTPlugin effect{nullptr, error};
    char text[32];

    std::string longText(VstInt32 value) {
        std::memset(text, 'x', sizeof text);
        effect.long2string(value, text);
        return text;
    }
    std::string floatText(float value) {
        std::memset(text, 'x', sizeof text);
        effect.float2string(value, text);
        return text;
    }
};

TEST_F(ValueText, LongIsSevenWideCutToEightAndHugeOutsideEight) {
    const Case cases[] = {
        {5, "      5"},          {0, "      0"},      {-5, "     -5"},
        {1234567, "1234567"},   {99999999, "99999999"}, {100000000, "Huge!"},
        {-9999999, "-9999999"}, {-10000000, "Huge!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(longText(static_cast<VstInt32>(c.value)), c.text) << c.value;
}

TEST_F(ValueText, FloatFillsEightCharactersWithDecimals) {
    const Case cases[] = {
        {0.0, "0.000000"},        {1.5, "1.500000"},        {3.25, "3.250000"},
        {-0.5, "-0.50000"},       {0.05, "0.050000"},       {123.5, "123.5000"},
        {1234567.0, "1234567."},  {-123456.0, "-123456."},
        // An integer part that fills all eight characters drops the point
        // instead of its leading digit.
        {12345678.0, "12345678"}, {-1234567.0, "-1234567"},
        {99999999.0, "Huge!"},  // the nearest float is 1e8
        {1e9, "Huge!"},           {-10000000.0, "Huge!"},
    };
    for (const Case& c : cases) EXPECT_EQ(floatText(static_cast<float>(c.value)), c.text) << c.value;
}

TEST_F(ValueText, FloatOfSpecialValues) {
    EXPECT_EQ(floatText(std::numeric_limits<float>::infinity()), "Huge!");
    EXPECT_EQ(floatText(-std::numeric_limits<float>::infinity()), "Huge!");
    EXPECT_EQ(floatText(std::nanf("")), "NaN");
}

TEST_F(ValueText, DecibelsHertzAndMilliseconds) {
    effect.dB2string(0.0f, text);
    EXPECT_STREQ(text, "-oo");
    effect.dB2string(-1.0f, text);
    EXPECT_STREQ(text, "-oo");
    effect.dB2string(1.0f, text);
    EXPECT_STREQ(text, "0.000000");
    effect.dB2string(10.0f, text);
    EXPECT_STREQ(text, "20.00000");

    effect.setSampleRate(44100.0f);
    effect.Hz2string(0.0f, text);
    EXPECT_STREQ(text, "0.000000");
    effect.Hz2string(441.0f, text);
    EXPECT_STREQ(text, "100.0000");
    effect.ms2string(441.0f, text);
    EXPECT_STREQ(text, "10.00000");
}

}  // namespace
