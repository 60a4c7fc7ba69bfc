// SPDX-License-Identifier: MIT
// The toolkit's growable text: growth in whole blocks that keeps the text, every kind of append
// checked against std::string, formatted appends cut to their limit, copies, clearing, and
// tokenizing, also into the list that holds the source text.
#include "toolkit/data/datastring.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

// Some tests pass a null format on purpose, which the compiler cannot check.
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

namespace {

using vexa::data::datastring;
using String = datastring<32, char>;

// Distinct characters, so that a misplaced or lost byte shows in a compare.
std::string Pattern(std::size_t n, char first = 'a')
{
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
        text += static_cast<char>(first + i % 26);
    return text;
}

// The recorded length must count exactly the text and its terminator.
template <int N>
void ExpectText(const datastring<N, char>& s, const std::string& text)
{
    EXPECT_EQ(text, s.Data());
    EXPECT_EQ(text.size() + 1, s.Length());
    EXPECT_LE(s.Length(), s.Capacity());
}

TEST(DatastringTest, DefaultIsEmptyInOneBlock)
{
    const String s;
    ExpectText(s, "");
    EXPECT_EQ(32u, s.Capacity());
    EXPECT_EQ(32, s.Step());

    const datastring<8, char> small;
    ExpectText(small, "");
    EXPECT_EQ(8u, small.Capacity());
    EXPECT_EQ(8, small.Step());
}

TEST(DatastringTest, AppendGrowsToFirstBlockHoldingTextAndTerminator)
{
    const struct {
        std::size_t chars;
        unsigned capacity;
    } cases[] = {
        {1, 32}, {31, 32}, {32, 64}, {63, 64}, {64, 96}, {100, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chars);
        String s;
        s.Append(Pattern(c.chars).c_str());
        ExpectText(s, Pattern(c.chars));
        EXPECT_EQ(c.capacity, s.Capacity());
    }
}

TEST(DatastringTest, GrowthKeepsEarlierText)
{
    String s;
    s.Append(Pattern(31).c_str());
    EXPECT_EQ(32u, s.Capacity());
    EXPECT_EQ(32u, s.Length());

    s.Append('!');
    ExpectText(s, Pattern(31) + "!");
    EXPECT_EQ(64u, s.Capacity());
}

// Every kind of append against std::string: the text must match after each
// step, the buffer must not move while the text still fits, and a grown
// buffer must be the first whole number of blocks that holds the text.
TEST(DatastringTest, MixedAppendsMatchStdString)
{
    datastring<8, char> s;
    std::string model;
    unsigned before = s.Capacity();
    for (int i = 0; i < 90; ++i) {
        SCOPED_TRACE(i);
        switch (i % 3) {
        case 0:
            s.Append(Pattern(i % 11, 'A').c_str());
            model += Pattern(i % 11, 'A');
            break;
        case 1:
            s.Append(static_cast<char>('a' + i % 26));
            model += static_cast<char>('a' + i % 26);
            break;
        default:
            // 6 bytes keep at most 4 characters.
            s.Append(6, "%d", i * 997);
            model += std::to_string(i * 997).substr(0, 4);
            break;
        }
        ASSERT_EQ(model, s.Data());
        ASSERT_EQ(model.size() + 1, s.Length());
        ASSERT_EQ(0u, s.Capacity() % 8);
        if (s.Length() <= before) {
            ASSERT_EQ(before, s.Capacity());
        } else {
            ASSERT_GE(s.Capacity(), s.Length());
            ASSERT_LT(s.Capacity() - 8, s.Length());
        }
        before = s.Capacity();
    }
}

TEST(DatastringTest, AppendsReturnTheStringForChaining)
{
    String s;
    s.Append("n=").Append('x').Append(32, "%i", 42).Append("!");
    ExpectText(s, "n=x42!");
}

TEST(DatastringTest, EmptyAppendsChangeNothing)
{
    String s;
    s.Append(Pattern(31).c_str());

    s.Append(nullptr);
    s.Append("");
    s.Append('\0');
    const char* none = nullptr;
    s.Append(32, none, 7);

    ExpectText(s, Pattern(31));
    EXPECT_EQ(32u, s.Capacity());
}

TEST(DatastringTest, FormattedAppendKeepsAtMostMaxLengthMinusTwoCharacters)
{
    const struct {
        unsigned maxLength;
        int value;
        const char* appended;
    } cases[] = {
        {32, 1234567, "1234567"},
        {4, 12345, "12"},
        {3, 12345, "1"},
        {2, 12345, ""},
        {1, 12345, ""},
        {0, 12345, ""},
        {9, -1234567, "-123456"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxLength);
        String s;
        s.Append("n=");
        s.Append(c.maxLength, "%i", c.value);
        ExpectText(s, std::string("n=") + c.appended);
    }
}

// Limits above the small fixed scratch buffer take another path.
TEST(DatastringTest, FormattedAppendWithLargeLimit)
{
    const std::string text = Pattern(400);
    const struct {
        unsigned maxLength;
        std::size_t kept;
    } cases[] = {
        {1000, 400}, {402, 400}, {401, 399}, {300, 298}, {258, 256}, {257, 255}, {256, 254},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxLength);
        String s;
        s.Append("<");
        s.Append(c.maxLength, "%s", text.c_str());
        ExpectText(s, "<" + text.substr(0, c.kept));
    }
}

TEST(DatastringTest, FormattingConstructorSizesBufferAndCutsText)
{
    const std::string text = Pattern(120);
    const struct {
        unsigned size;
        std::size_t kept;
        unsigned capacity;
    } cases[] = {
        {0, 0, 32}, {1, 0, 32}, {2, 0, 32}, {4, 2, 32}, {32, 30, 32},
        {33, 31, 64}, {64, 62, 64}, {100, 98, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const String s(c.size, "%s", text.c_str());
        ExpectText(s, text.substr(0, c.kept));
        EXPECT_EQ(c.capacity, s.Capacity());
    }
}

// The length follows the formatted text, so appends continue after it
// instead of writing over it.
TEST(DatastringTest, FormattedTextIsPartOfTheString)
{
    String s(32, "%i", 1234567);
    s.Append(" notes");
    ExpectText(s, "1234567 notes");

    const char* none = nullptr;
    const String empty(32, none, 1);
    ExpectText(empty, "");
}

TEST(DatastringTest, CopyTakesBlocksForTheTextNotTheSourceBuffer)
{
    const struct {
        std::size_t chars;
        unsigned capacity;
    } cases[] = {
        {0, 32}, {5, 32}, {31, 32}, {32, 64}, {64, 96}, {100, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chars);
        String source;
        source.Append(Pattern(300).c_str());
        source.Clear(false);
        source.Append(Pattern(c.chars).c_str());
        ASSERT_EQ(320u, source.Capacity());

        String copy(source);
        ExpectText(copy, Pattern(c.chars));
        EXPECT_EQ(c.capacity, copy.Capacity());

        copy.Append("#");
        ExpectText(source, Pattern(c.chars));
    }
}

TEST(DatastringTest, CopyAssignmentCopiesTextAndIsSelfSafe)
{
    String longer;
    longer.Append(Pattern(100).c_str());
    String target;
    target.Append("old");

    target = longer;
    ExpectText(target, Pattern(100));
    target.Append("!");
    ExpectText(longer, Pattern(100));

    String shorter;
    shorter.Append("ab");
    target = shorter;
    ExpectText(target, "ab");
    target.Append('c');
    ExpectText(shorter, "ab");

    String& alias = longer;
    longer = alias;
    ExpectText(longer, Pattern(100));
}

TEST(DatastringTest, ClearKeepsOrShrinksAGrownBuffer)
{
    String s;
    s.Append(Pattern(100).c_str());
    ASSERT_EQ(128u, s.Capacity());

    s.Clear(false);
    ExpectText(s, "");
    EXPECT_EQ(128u, s.Capacity());
    s.Append(Pattern(127, 'B').c_str());
    ExpectText(s, Pattern(127, 'B'));
    EXPECT_EQ(128u, s.Capacity());

    s.Clear(true);
    ExpectText(s, "");
    EXPECT_EQ(32u, s.Capacity());
    s.Append("xyz");
    s.Clear(true);
    ExpectText(s, "");
    EXPECT_EQ(32u, s.Capacity());
}

TEST(DatastringTest, InitializeReplacesBufferWithBlocksForSize)
{
    const struct {
        unsigned size;
        unsigned capacity;
    } cases[] = {
        {0, 32}, {1, 32}, {32, 32}, {33, 64}, {100, 128}, {257, 288},
        // Rounding up would not fit the 32-bit capacity: one block instead.
        {UINT_MAX, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        String s;
        s.Append(Pattern(200).c_str());
        s.Initialize(c.size);
        ExpectText(s, "");
        EXPECT_EQ(c.capacity, s.Capacity());
        s.Append("after");
        ExpectText(s, "after");
    }
}

TEST(DatastringTest, TokenizeSplitsLikeStrtok)
{
    const struct {
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    } cases[] = {
        {"a,,b,", ",", {"a", "b"}},
        {",x,", ",", {"x"}},
        {",,,", ",", {}},
        {"", ",", {}},
        {"abc", ",", {"abc"}},
        {"one\ntwo\t\r\n\nthree\r", "\n\t\r", {"one", "two", "three"}},
        {"a b", "", {"a b"}},
        {"a b", nullptr, {"a b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        String s;
        s.Append(c.text);
        std::vector<String> out(1);
        out[0].Append("kept");

        const int count = s.Tokenize(out, c.delimiters);

        EXPECT_EQ(static_cast<int>(c.tokens.size()), count);
        ASSERT_EQ(c.tokens.size() + 1, out.size());
        ExpectText(out[0], "kept");
        for (std::size_t i = 0; i < c.tokens.size(); ++i)
            ExpectText(out[i + 1], c.tokens[i]);
        ExpectText(s, c.text);
    }
}

TEST(DatastringTest, TokensAreSizedLikeAppendedText)
{
    String s;
    s.Append((Pattern(40) + "\n" + Pattern(3)).c_str());
    std::vector<String> out;
    ASSERT_EQ(2, s.Tokenize(out, "\n"));
    ExpectText(out[0], Pattern(40));
    EXPECT_EQ(64u, out[0].Capacity());
    EXPECT_EQ(32u, out[1].Capacity());
}

// A label re-splits its own first line into the list that holds it; the list
// reallocates while tokens are appended.
TEST(DatastringTest, TokenizeIntoTheListHoldingTheSource)
{
    std::vector<datastring<8, char>> lines(1);
    lines[0].Append("alpha,beta,gamma,delta,epsilon");
    lines.shrink_to_fit();

    EXPECT_EQ(5, lines[0].Tokenize(lines, ","));

    const char* expected[] = {"alpha,beta,gamma,delta,epsilon", "alpha", "beta", "gamma",
                              "delta", "epsilon"};
    ASSERT_EQ(6u, lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        ExpectText(lines[i], expected[i]);
}

TEST(DatastringTest, AppendOwnText)
{
    String fits;
    fits.Append("abc");
    fits.Append(fits.Data());
    ExpectText(fits, "abcabc");
    fits.Append(fits.Data() + 4);
    ExpectText(fits, "abcabcbc");

    String grows;
    grows.Append(Pattern(20).c_str());
    grows.Append(grows.Data());
    ExpectText(grows, Pattern(20) + Pattern(20));
    EXPECT_EQ(64u, grows.Capacity());
}

}  // namespace
