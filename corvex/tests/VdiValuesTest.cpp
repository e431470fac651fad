// VDI values: variable maps of the drawing, the texts written to records and value lists.
#include "CorvexTestDocument.h"

#include "corvex/vdientities/CVdiVal.h"
#include "halvik/QENTARVARS.h"

#include <gtest/gtest.h>

namespace {

// Checks how value texts are evaluated against the variable map of the drawing and how they are
// written out again. setMap stores the current map number and that map's content as variables; val
// wraps a text and a format in a CVdiVal. The value does not receive the map: evaluation looks the
// variables up itself, so a map has to be set before Value is called. Several tests change the map
// between evaluations to show that nothing old is kept.
class VdiValuesTest : public CorvexDocumentTest {
protected:
    // The content is a flat list of name and value pairs separated by colons: L1:250:B:L1 sets L1
    // to 250 and B to the expression L1. The number forms part of the key, so map 3 is stored
    // under VDIEDIT_VARMAP_3_CONTENT.
    static void setMap(int number, const wchar_t* content)
    {
        ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"VDIEDIT_CUR_VARMAP", number, eVarSaveDwg), 0);
        CString key;
        key.Format(L"VDIEDIT_VARMAP_%i_CONTENT", number);
        ASSERT_GT(GetQeNtarVarsPtr()->make_set(key, CString(content), eVarSaveDwg), 0);
    }
    static CVdiVal val(const wchar_t* text, const wchar_t* format = L"%.10f")
    {
        CVdiVal v;
        v = text;
        v.SetFormat(format);
        return v;
    }
};

TEST_F(VdiValuesTest, NamesOfTheCurrentMapAreLookedUpAgainThroughTheMap)
{
    setMap(3, L"L1:250:B:L1");
    EXPECT_DOUBLE_EQ(val(L"L1").Value(), 250.0);
    EXPECT_DOUBLE_EQ(val(L"B").Value(), 250.0);
    // B leads to L1 and so to 250, which makes 250/2 + 250 = 375.
    EXPECT_DOUBLE_EQ(val(L"B/2+L1").Value(), 375.0);
    double x = -1.0;
    EXPECT_EQ(CVdiVal().examineVariables(x, L"l1"), 0);  // names as stored
    EXPECT_EQ(CVdiVal().examineVariables(x, L"X"), 0);
    // A failed lookup returns 0 and leaves the output as it was, which the starting value -1 makes
    // visible.
    EXPECT_EQ(x, -1.0);

    // Another map number, or a changed content, counts at the next evaluation.
    setMap(4, L"L1:10");
    EXPECT_DOUBLE_EQ(val(L"L1").Value(), 10.0);
    EXPECT_EQ(val(L"B").Value(), 0.0);
    setMap(4, L"L1:12:B:L1*2:L1:20");  // the later pair wins
    // The last L1 in the list is 20, so B is 20*2 = 40 and not 24.
    EXPECT_DOUBLE_EQ(val(L"B").Value(), 40.0);
    setMap(3, L"L1:250:B:L1");
    EXPECT_DOUBLE_EQ(val(L"B").Value(), 250.0);
}

TEST_F(VdiValuesTest, WithoutACurrentMapNoNameIsKnown)
{
    double x = -1.0;
    EXPECT_EQ(CVdiVal().examineVariables(x, L"L1"), 0);
    // The current number names a map the drawing lacks: an empty map.
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"VDIEDIT_CUR_VARMAP", 7, eVarSaveDwg), 0);
    EXPECT_EQ(CVdiVal().examineVariables(x, L"L1"), 0);
    EXPECT_EQ(x, -1.0);
    // An unknown name counts as 0 in an evaluation; examineVariables is the way to tell it from a
    // real zero.
    EXPECT_EQ(val(L"L1").Value(), 0.0);
}

TEST_F(VdiValuesTest, TheConfigurationStandsInForAMapTheDrawingLacks)
{
    QENTARVARS* vars = GetQeNtarVarsPtr();
    // Number and content are stored in the configuration here, so the drawing has neither of them
    // at first.
    ASSERT_GT(vars->make_set(L"VDIEDIT_CUR_VARMAP", 5, eVarSaveCfg), 0);
    ASSERT_GT(vars->make_set(L"VDIEDIT_VARMAP_5_CONTENT", CString(L"L1:70"), eVarSaveCfg), 0);
    EXPECT_DOUBLE_EQ(val(L"L1").Value(), 70.0);
    // The drawing's own content comes first.
    ASSERT_GT(vars->make_set(L"VDIEDIT_VARMAP_5_CONTENT", CString(L"L1:80"), eVarSaveDwg), 0);
    EXPECT_DOUBLE_EQ(val(L"L1").Value(), 80.0);
    vars->reset(false);
}

TEST_F(VdiValuesTest, AVariableReferringBackToItselfIsNotFound)
{
    // A and B refer to each other and C to itself, so their lookups have to be broken off. E is
    // sound: D*2 with D = 5 gives 10.
    setMap(1, L"A:B:B:A:C:C+1:D:5:E:D*2");
    double x = -1.0;
    for (const wchar_t* name : {L"A", L"B", L"C"}) {
        EXPECT_EQ(CVdiVal().examineVariables(x, name), 0) << CStringA(name).GetString();
        EXPECT_EQ(val(name).Value(), 0.0);
    }
    // A failed lookup leaves the next one sound.
    EXPECT_NE(CVdiVal().examineVariables(x, L"E"), 0);
    EXPECT_DOUBLE_EQ(x, 10.0);
}

// Without evaluation a plain number is copied as typed, so 3.14000 and 1,5 stay. Anything else is
// calculated in both modes: 2*L1/4 is 500/4 = 125. Evaluated numbers lose trailing zeros after the
// decimal point, but 100 with no decimals keeps its zeros.
TEST_F(VdiValuesTest, RecordTextsAreRawPlainNumbersOrEvaluated)
{
    setMap(3, L"L1:250:B:L1");
    struct Case {
        const wchar_t* text;
        const wchar_t* format;
        bool evaluate;
        const wchar_t* written;
    } const cases[] = {
        {L"1,5", L"%.10f", false, L"1,5"},     {L"3.14000", L"%.10f", false, L"3.14000"},
        {L"3.14000", L"%.10f", true, L"3.14"}, {L"L1", L"%.10f", false, L"250"},
        {L"L1", L"%.10f", true, L"250"},       {L"6", L"%.0f", true, L"6"},
        {L"2*L1/4", L"%.10f", false, L"125"},  {L"-0.5", L"%.10f", true, L"-0.5"},
        {L"", L"%.10f", false, L""},           {L"100", L"%.0f", true, L"100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toVdiText(val(c.text, c.format), c.evaluate), CString(c.written))
            << CStringA(c.text).GetString() << " " << c.evaluate;
}

TEST_F(VdiValuesTest, PlainNumberTextsAndValueListNumbers)
{
    // The check goes by characters, not by number syntax: digits, minus, point and comma pass, so
    // even --., and the empty text count as plain.
    for (const wchar_t* plain : {L"", L"12", L"1,5", L"-0.25", L"--.,"})
        EXPECT_TRUE(isPlainNumberText(plain)) << CStringA(plain).GetString();
    for (const wchar_t* other : {L"1e3", L"+1", L"L1", L" 1", L"2*3"})
        EXPECT_FALSE(isPlainNumberText(other)) << CStringA(other).GetString();

    struct Case {
        double value;
        // The excess of 1e-11 in the fourth case lies beyond ten decimals and disappears, while
        // 2.5 keeps its fraction.
        const wchar_t* text;
    } const cases[] = {{1.0, L"1"}, {2.5, L"2.5"}, {100.0, L"100"}, {90.00000000001, L"90"}, {0.0, L"0"}};
    for (const Case& c : cases) {
        const qenVdiValueParam p = makeValueParam(L"Winkel", c.value);
        EXPECT_EQ(p.name, L"Winkel");
        EXPECT_EQ(p.value, CString(c.text)) << c.value;
    }
}

TEST_F(VdiValuesTest, ANewValueIsEmptyWithTenDecimals)
{
    CVdiVal v;
    EXPECT_TRUE(v.GetExpression().IsEmpty());
    EXPECT_EQ(v.GetFormat(), L"%.10f");
    v = 12.75;
    // Assigning a number stores it as an expression text, with the padding zeros of the ten
    // decimals removed.
    EXPECT_EQ(v.GetExpression(), L"12.75");
    CVdiVal copy = v;
    EXPECT_DOUBLE_EQ(copy.Value(), 12.75);
}

}  // namespace
