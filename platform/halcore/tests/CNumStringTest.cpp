// Numeric expressions with number macros.
#include <halcore/CNumString.h>

#include <gtest/gtest.h>

namespace {

TEST(CNumString, ExpressionsAndMacros)
{
    CNumString::DefineMacro(L"DN", L"100.00");
    // Macro text may name other macros in any case; Twice works out as 2*100 = 200, so twice-1 is
    // 199.
    CNumString::DefineMacro(L"Twice", L"2*dn");
    struct Case {
        const wchar_t* text;
        bool ok;
        double value;
    } const cases[] = {
        {L"DN/10+20", true, 30.0},  {L" 2 + 3 * 4 ", true, 14.0}, {L"(2+3)*4", true, 20.0},
        {L"-dn / -4", true, 25.0},  {L"twice-1", true, 199.0},    {L"1e3", true, 1000.0},
        {L"12.5", true, 12.5},      {L"", false, 0.0},            {L"2+", false, 0.0},
        {L"(2", false, 0.0},        {L"2 3", false, 0.0},         {L"DX+1", false, 0.0},
        {L"1/(dn-100)", false, 0.0}, {L"2$", false, 0.0},
    };
    for (const Case& c : cases) {
        // Preset to -1 so that the failing cases show that Evaluate itself writes the 0, also for
        // the empty text and for the division by zero in 1/(dn-100).
        double value = -1.0;
        EXPECT_EQ(CNumString(c.text).Evaluate(value), c.ok) << CStringA(c.text).GetString();
        EXPECT_DOUBLE_EQ(value, c.value) << CStringA(c.text).GetString();
    }
    // A macro that refers to itself, directly or not, gives no value.
    CNumString::DefineMacro(L"A", L"B+1");
    // Closes the circle A to B to A, here with the other letter case.
    CNumString::DefineMacro(L"B", L"a*2");
    EXPECT_EQ(CNumString(L"A").GetValue(), 0.0);
    CNumString::RemoveMacro(L"b");
    CString text;
    EXPECT_FALSE(CNumString::GetMacro(L"B", text));
    EXPECT_TRUE(CNumString::GetMacro(L"twice", text));
    // GetMacro returns the text as defined, not its expanded value.
    EXPECT_EQ(text, L"2*dn");
}

TEST(CNumStringTest, AssignedNumbersArePlainDecimalTexts)
{
    // The format %.0f must not affect assigned numbers: 2.5 stays 2.5. They get at most ten
    // decimals without trailing zeros, and tiny values become 0 with no minus sign.
    CNumString n(L"x", L"%.0f");
    struct Case {
        double value;
        const wchar_t* text;
    } const cases[] = {
        {100.0, L"100"}, {2.5, L"2.5"}, {-0.125, L"-0.125"}, {6.123233995736766e-17, L"0"},
        {-1e-12, L"0"},  {1e20, L"100000000000000000000"}, {1.0 / 3.0, L"0.3333333333"},
    };
    for (const Case& c : cases) {
        n = c.value;
        EXPECT_EQ(n.GetExpression(), CString(c.text)) << c.value;
    }
    n = 7;
    EXPECT_EQ(n.GetExpression(), L"7");
    n = L"L1*2";
    EXPECT_EQ(n.GetExpression(), L"L1*2");
    // Assigned text is stored unchecked, so the comma survives.
    n = CString(L"1,5");
    EXPECT_EQ(n.GetExpression(), L"1,5");
    EXPECT_EQ(n.GetFormat(), L"%.0f");  // assignment keeps the format
}

}  // namespace
