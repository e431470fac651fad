/*
 * Checks the wildcard matcher behind acutWcMatch and acutWcMatchEx. A table of text, pattern and
 * expected answer runs through one parameterised test, so a further rule of the pattern language
 * needs another row and no new code. Separate tests cover what the table cannot express: the case
 * flag, null arguments and a long text with many stars.
 */
#include <acad/acutWcMatch.h>

#include <gtest/gtest.h>

namespace {

struct WcCase {
    const wchar_t* text;
    const wchar_t* pattern;
    bool matches;
};

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of WcCase.
void PrintTo(const WcCase& c, std::ostream* os)
{
    // Narrowing character by character is exact for ASCII only; it affects the printed label of a
    // case, not the comparison.
    std::wstring t(c.text), p(c.pattern);
    *os << '"' << std::string(t.begin(), t.end()) << "\" ~ \"" << std::string(p.begin(), p.end())
        << '"';
}

class WcMatchCases : public ::testing::TestWithParam<WcCase> {};

TEST_P(WcMatchCases, AnswersWhetherTheTextMatches)
{
    const WcCase& c = GetParam();
    EXPECT_EQ(acutWcMatch(c.text, c.pattern), c.matches ? RTNORM : RTERROR);
}

INSTANTIATE_TEST_SUITE_P(
    Language, WcMatchCases,
    ::testing::Values(
        // literals and the empty pattern
        WcCase{L"LAYER", L"LAYER", true}, WcCase{L"LAYER", L"LAYE", false},
        WcCase{L"LAYER", L"layer", false}, WcCase{L"", L"", true}, WcCase{L"A", L"", false},
        // '*' and '?'
        WcCase{L"", L"*", true}, WcCase{L"A-01", L"A*", true}, WcCase{L"A-01", L"*1", true},
        WcCase{L"A-01", L"*-*", true}, WcCase{L"A-01", L"*x*", false},
        WcCase{L"AXBXC", L"*X*C", true}, WcCase{L"AXBXD", L"*X*C", false},
        WcCase{L"A-01", L"A??1", true}, WcCase{L"A-1", L"A??1", false},
        WcCase{L"ab", L"a**b", true},
        // '#', '@', '.'
        WcCase{L"K12", L"K##", true}, WcCase{L"K1A", L"K##", false},
        WcCase{L"AB7", L"@@#", true}, WcCase{L"A_7", L"@@#", false},
        WcCase{L"\u00c4rger", L"@rger", true},
        WcCase{L"A_7", L"@.#", true}, WcCase{L"A 7", L"@.#", true}, WcCase{L"AB7", L"@.#", false},
        // '~' at the start negates; elsewhere it is a plain character
        WcCase{L"Wall", L"~W*", false}, WcCase{L"Door", L"~W*", true},
        WcCase{L"A~B", L"A~B", true}, WcCase{L"ref|Wall", L"~*|*", false},
        // ',' separates alternatives, each with its own '~'
        WcCase{L"B2", L"A*,B*", true}, WcCase{L"C2", L"A*,B*", false},
        WcCase{L"", L"A,", true}, WcCase{L"X", L"A*,~B*", true}, WcCase{L"B1", L"A*,~B*", false},
        // brackets, ranges, negated brackets
        WcCase{L"B", L"[ABC]", true}, WcCase{L"D", L"[ABC]", false},
        WcCase{L"q", L"[a-z]", true}, WcCase{L"Q", L"[a-z]", false},
        WcCase{L"Q", L"[~a-z]", true}, WcCase{L"q", L"[~a-z]", false},
        WcCase{L"-", L"[a-]", true}, WcCase{L"]", L"[]x]", true}, WcCase{L",", L"[,]", true},
        WcCase{L"[A", L"[A", true},
        // '`' makes the next character literal
        WcCase{L"#1", L"`##", true}, WcCase{L"11", L"`##", false},
        WcCase{L"A,B", L"A`,B", true}, WcCase{L"A", L"A`,B", false},
        WcCase{L"*", L"`*", true}, WcCase{L"x", L"`*", false}, WcCase{L"`", L"``", true},
        WcCase{L"~A", L"`~A", true}, WcCase{L"a`", L"a`", true}, WcCase{L"]", L"[`]]", true}));

TEST(WcMatch, IgnoresCaseOnlyWhenAsked)
{
    EXPECT_EQ(acutWcMatchEx(L"qeNtarVar", L"QENTAR*", true), RTNORM);
    EXPECT_EQ(acutWcMatchEx(L"qeNtarVar", L"QENTAR*", false), RTERROR);
    // With case ignored, the range takes 'q' although only capitals are listed.
    EXPECT_EQ(acutWcMatchEx(L"q", L"[A-Z]", true), RTNORM);
    EXPECT_EQ(acutWcMatchEx(L"\u00e4x", L"\u00c4X", true), RTNORM);
    // Folding comes before the negation: 'Q' counts as inside a-z, so the negated bracket refuses
    // it. The table has the same pair with case respected, where it matches.
    EXPECT_EQ(acutWcMatchEx(L"Q", L"[~a-z]", true), RTERROR);
}

TEST(WcMatch, NullArgumentsDoNotMatch)
{
    EXPECT_EQ(acutWcMatch(nullptr, L"*"), RTERROR);
    EXPECT_EQ(acutWcMatch(L"A", nullptr), RTERROR);
}

TEST(WcMatch, LongTextWithManyStars)
{
    // There is no 'b' to find, so a matcher that backtracks into each earlier star would try a
    // huge number of combinations of positions before giving up.
    std::wstring text(20000, L'a');
    EXPECT_EQ(acutWcMatch(text.c_str(), L"*a*a*a*a*a*b"), RTERROR);
    // Only the last character changes, so the final star has to stretch to the very end.
    text.back() = L'b';
    EXPECT_EQ(acutWcMatch(text.c_str(), L"*a*a*a*a*a*b"), RTNORM);
}

}  // namespace
