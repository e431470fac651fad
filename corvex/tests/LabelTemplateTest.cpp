// Label templates: placeholders with prefix, suffix, unit placement and unit requests.
#include "corvex/annotation/qenLabelTemplate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Cuts every character to one byte so that failures print readably. This suits ASCII; two other
// characters could become equal, so cases with umlauts need a different comparison.
std::string narrow(const CString& text)
{
    const std::wstring wide(text.GetString());
    return std::string(wide.begin(), wide.end());
}

// The flag found tells whether a variable was there, not whether it had text: an empty WIDTH gives
// "" with true, a missing one "" with false.
struct Case {
    const wchar_t* text;
    qenLabelVariables variables;
    const wchar_t* expected;
    bool found;
};

// The component's attributes for unit requests: LENGTH is 1500.
CString attribute(const CString& name) { return name == L"LENGTH" ? CString(L"1500") : CString(); }

}  // namespace

TEST(LabelTemplate, PlaceholdersFillFromTheVariables)
{
    // Text between bars is the name, the rest prefix and suffix: "<<A|B|C>>" with B = 2 gives
    // "A2C". A unit request takes the attribute and not the variable: 1500 with the unit mm
    // becomes "1.50" for U_m_2, and "2" for U_m, which has no decimals. An attribute without value
    // prints as 0.
    const Case cases[] = {
        {L"<<DN |WIDTH| mm>>", {{L"WIDTH", L"100"}}, L"DN 100 mm", true},
        {L"<<DN |WIDTH| mm>>", {{L"WIDTH", L""}}, L"", true},
        {L"<<DN |WIDTH| mm>>", {}, L"", false},
        {L"<<+ LENGTH>>", {{L"LENGTH", L"5"}, {L"LENGTH_UNIT", L"m"}}, L"m 5", true},
        {L"<<LENGTH +>>", {{L"LENGTH", L"5"}, {L"LENGTH_UNIT", L"m"}}, L"5 m", true},
        {L"<<LENGTH+>>", {{L"LENGTH", L"5"}, {L"LENGTH_UNIT", L"m"}}, L"5m", true},
        {L"<<+LENGTH>>", {{L"LENGTH", L"5"}, {L"LENGTH_UNIT", L"m"}}, L"5m", true},
        {L"<<+ LENGTH>>", {{L"LENGTH", L"5"}}, L"5", true},
        // Unit requests print the component's attribute, converted when the unit is known.
        {L"<<LENGTH:U_m_2>>", {{L"LENGTH_UNIT", L"mm"}}, L"1.50", true},
        {L"<<LENGTH:U_m_2>>", {}, L"1500.00", true},
        {L"<<WIDTH:U_m_2>>", {}, L"0.00", true},
        {L"<<LENGTH:U_m>>", {{L"LENGTH_UNIT", L"mm"}}, L"2", true},
        // A colon without "U_" is part of the name.
        {L"<<A:B>>", {{L"A:B", L"x"}}, L"x", true},
        {L"<<NAME>>", {{L"QEN_NAME", L"Pumpe"}}, L"Pumpe", true},
        {L"<<X>>", {{L"X", L"1"}}, L"1", true},
        {L"<<EMPTY>>, <<B>>", {{L"B", L"b"}}, L"b", true},
        {L"ab<<cd", {}, L"abcd", false},
        {L"L = <<A|B|C>> end", {{L"B", L"2"}}, L"L = A2C end", true},
        {L"<<\\W0.8;B>>", {{L"B", L"2"}}, L"\\W0.8;2", true},
        {L"<<A|x}B|>>", {{L"B", L"2"}}, L"Ax2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.text));
        const qenLabelTemplate filler(c.variables, attribute);
        const qenLabelTemplate::Result result = filler.expand(c.text, false);
        EXPECT_EQ(narrow(result.text), narrow(c.expected));
        EXPECT_EQ(result.found, c.found);
        // Every text in the table holds "<<", and that alone makes it not static, even for
        // "ab<<cd", where nothing closes the placeholder.
        EXPECT_FALSE(result.isStatic);
    }
}

TEST(LabelTemplate, StaticTextsAndDirectLookup)
{
    const qenLabelVariables variables{{L"TAG", L"value"}};
    const qenLabelTemplate filler(variables, attribute);
    // Without a placeholder the text comes back unchanged, static and not found.
    const qenLabelTemplate::Result plain = filler.expand(L"plain", false);
    EXPECT_EQ(narrow(plain.text), "plain");
    EXPECT_TRUE(plain.isStatic);
    EXPECT_FALSE(plain.found);

    // With true the whole text is taken as the name of a variable.
    const qenLabelTemplate::Result tag = filler.expand(L"TAG", true);
    EXPECT_EQ(narrow(tag.text), "value");
    EXPECT_TRUE(tag.found);
    EXPECT_FALSE(tag.isStatic);
    const qenLabelTemplate::Result missing = filler.expand(L"<<TAG>>", true);
    EXPECT_TRUE(missing.text.IsEmpty()) << "a direct lookup fills no placeholder";
    EXPECT_FALSE(missing.found);
}
