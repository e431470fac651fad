// Fortran-style values: 'D' exponents, texts, whole numbers, scalar and array variables, errors.
#include <halcore/CFortranString.h>

#include <gtest/gtest.h>

#include <string>

namespace {

class CFortranStringTest : public ::testing::Test {
protected:
    // The variable tables are static and shared by the whole process, so they are emptied on both
    // sides of a test; otherwise a macro such as D2 would leak into the next one.
    void SetUp() override { CFortranString::clear(); }
    void TearDown() override { CFortranString::clear(); }
};

TEST_F(CFortranStringTest, NumbersTextsAndWholeNumbers)
{
    CFortranString value;
    // Value keeps the number as written, while Int cuts towards zero after allowing for rounding
    // noise: -7.5 gives -7 and 0.25 gives 0, but 2.9999999999999 gives 3.
    const struct {
        const wchar_t* text;
        double number;
        int whole;
    } cases[] = {
        {L"1.5D2", 150.0, 150}, {L"1.5d2", 150.0, 150}, {L"2.5D-1", 0.25, 0}, {L"3", 3.0, 3},
        {L"2.9999999999999", 2.9999999999999, 3}, {L"-7.5", -7.5, -7}, {L"(1+2)*3D0", 9.0, 9},
    };
    for (const auto& c : cases) {
        value = c.text;
        EXPECT_DOUBLE_EQ(value.Value(), c.number) << CStringA(c.text).GetString();
        EXPECT_EQ(value.Int(), c.whole) << CStringA(c.text).GetString();
    }
    // A name that merely starts with D stays a name.
    CFortranString::setMacro(L"D2", L"4");
    // The D follows an operator and not a digit, so D2 is looked up as a variable: 2*4 = 8.
    value = L"2*D2";
    EXPECT_DOUBLE_EQ(value.Value(), 8.0);

    // Outer blanks and the quotes go, the blank inside the quotes stays.
    value = L"  'Typ 10' ";
    EXPECT_EQ(value.StringValue(), L"Typ 10");
    // G is no variable here, and StringValue then hands back the text itself.
    value = L"G";
    EXPECT_EQ(value.StringValue(), L"G");
    EXPECT_EQ(value.GetFormat(), L"%.10f");
}

TEST_F(CFortranStringTest, WholeNumbersOutsideTheRangeOfIntAnswerZeroAsAnError)
{
    CFortranString value;
    const std::wstring digits(88, L'9');
    // Both limits of int are accepted and the next whole number beyond either is refused.
    // 2147483647.4 passes because its fraction is cut off, which leaves exactly the upper limit.
    const struct {
        std::wstring text;
        int whole;
        bool refused;
    } cases[] = {
        {digits, 0, true}, {L"-" + digits, 0, true}, {L"2147483648", 0, true},
        {L"-2147483649", 0, true}, {L"2147483647", 2147483647, false}, {L"-2147483648", -2147483647 - 1, false},
        {L"2147483647.4", 2147483647, false}, {L"12", 12, false},
    };
    for (const auto& c : cases) {
        // The error count runs on across evaluations, so the test compares the difference and not
        // the total.
        const int errors = CFortranString::getErrorCount();
        value = CString(c.text.c_str());
        EXPECT_EQ(value.Int(), c.whole) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(value.IntOutOfRange(), c.refused) << std::string(c.text.begin(), c.text.end());
        // Read after both Int and IntOutOfRange, so a refused value must add one error for the
        // pair, not one per call.
        EXPECT_EQ(CFortranString::getErrorCount() - errors, c.refused ? 1 : 0) << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(CFortranStringTest, VariablesAndErrors)
{
    CFortranString::setMacro(L"_L", L"200");
    // Names ignore case: _l finds _L, so B is 200/4 = 50.
    CFortranString::setMacro(L"B", L"_l/4");
    // Elements are numbered from 1. The first is empty on purpose, and an index of 0 or past the
    // end gives the same empty text, so the text alone can't tell the two apart.
    CFortranString::setArrayMacro(L"H", {CString(), L"300", L"B+1"});
    EXPECT_EQ(CFortranString::getMacroValue(L"_l"), L"200");
    EXPECT_EQ(CFortranString::getArrayMacroValue(L"h", 1), L"");
    EXPECT_EQ(CFortranString::getArrayMacroValue(L"H", 2), L"300");
    EXPECT_EQ(CFortranString::getArrayMacroValue(L"H", 4), L"");
    EXPECT_EQ(CFortranString::getArrayMacroValue(L"H", 0), L"");

    CFortranString value;
    // 50*2 + 300 = 400.
    value = L"B*2+H(2)";
    EXPECT_DOUBLE_EQ(value.Value(), 400.0);
    // An element is worked out as a unit before the multiplication: (50+1)*2 = 102. Pasting its
    // text into the expression would give 50+1*2 = 52.
    value = L"H(3)*2";
    EXPECT_DOUBLE_EQ(value.Value(), 102.0);

    const int errors = CFortranString::getErrorCount();
    // Defining a macro that names itself is no error yet; the total of five below comes from the
    // five evaluations alone.
    CFortranString::setMacro(L"SELF", L"SELF+1");
    // In turn: a self-reference, an unknown name, an index past the end, a missing operand and an
    // undefined single letter.
    for (const wchar_t* bad : {L"SELF", L"UNKNOWN*2", L"H(9)", L"2+", L"a"}) {
        value = bad;
        EXPECT_DOUBLE_EQ(value.Value(), 0.0) << CStringA(bad).GetString();
    }
    EXPECT_EQ(CFortranString::getErrorCount(), errors + 5);

    CFortranString::clear();
    EXPECT_FALSE(CFortranString::isMacro(L"_L"));
    EXPECT_FALSE(CFortranString::isArrayMacro(L"H"));
    value = L"_L";
    EXPECT_DOUBLE_EQ(value.Value(), 0.0);
}

// An array element that names itself gives no value (and counts as an error) instead of being
// expanded until the stack runs out.
TEST_F(CFortranStringTest, SelfReferringElementsGiveNoValue)
{
    // LOOP names itself directly, PING and PONG go round through one another.
    CFortranString::setArrayMacro(L"LOOP", {L"LOOP(1)+1"});
    CFortranString::setArrayMacro(L"PING", {L"PONG(1)"});
    CFortranString::setArrayMacro(L"PONG", {L"PING(1)*2"});
    const int errors = CFortranString::getErrorCount();
    CFortranString value;
    for (const wchar_t* bad : {L"LOOP(1)", L"2*PING(1)"}) {
        value = bad;
        EXPECT_DOUBLE_EQ(value.Value(), 0.0) << CStringA(bad).GetString();
    }
    // One error per evaluated expression, however many elements the circle passes through.
    EXPECT_EQ(CFortranString::getErrorCount(), errors + 2);
    // A plain chain of elements must still resolve, so the guard may not refuse nesting as such:
    // 2+1 = 3.
    CFortranString::setArrayMacro(L"A", {L"B(1)+1"});
    CFortranString::setArrayMacro(L"B", {L"2"});
    value = L"A(1)";
    EXPECT_DOUBLE_EQ(value.Value(), 3.0);
}

// Signs and brackets nested past any sensible depth are no expression, not a stack overflow.
TEST(CNumString, DeepNestingGivesNoValue)
{
    const std::wstring deep = std::wstring(200000, L'(') + L"1" + std::wstring(200000, L')');
    for (const std::wstring& bad : {deep, std::wstring(200000, L'-') + L"1"}) {
        // Starts away from zero to prove that a failed Evaluate overwrites the result with 0.
        double value = 1.0;
        EXPECT_FALSE(CNumString(CString(bad.c_str())).Evaluate(value)) << bad.size();
        EXPECT_DOUBLE_EQ(value, 0.0);
    }
    double value = 0.0;
    // Modest nesting and a sign straight after an operator remain valid: 2 * -(-3) = 6.
    EXPECT_TRUE(CNumString(L"((((2))))*-(-3)").Evaluate(value));
    EXPECT_DOUBLE_EQ(value, 6.0);
}

// A class of its own answers names that are no macros; Value reports what it cannot evaluate.
class Lookup : public CNumString {
public:
    using CNumString::CNumString;
    // Returning 1 means the name is known and value is filled; 0 leaves it unknown, and the
    // evaluation fails.
    int examineVariables(double& value, const wchar_t* name) const override
    {
        if (CString(name) != L"Width")
            return 0;
        value = 12.5;
        return 1;
    }
    void ErrorPrint(const CString& message) override { messages.push_back(message); }
    std::vector<CString> messages;
};

TEST(CNumString, ValueAsksExamineVariables)
{
    Lookup lookup(L"Width*2");
    EXPECT_DOUBLE_EQ(lookup.Value(), 25.0);
    EXPECT_TRUE(lookup.messages.empty());
    // Height is refused by the lookup, so Value answers 0 and passes one message that quotes the
    // expression to ErrorPrint.
    lookup.SetExpression(L"Height*2");
    EXPECT_DOUBLE_EQ(lookup.Value(), 0.0);
    ASSERT_EQ(lookup.messages.size(), 1u);
    EXPECT_NE(lookup.messages[0].Find(L"Height*2"), -1);
    lookup.SetFormat(L"%.0f");
    EXPECT_EQ(lookup.GetFormat(), L"%.0f");
    EXPECT_EQ(CNumString().GetFormat(), L"%.10f");
}

}  // namespace
