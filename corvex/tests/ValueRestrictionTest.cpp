/*
 * Checks a value restriction that is read from a short text, applied to values and written back to
 * text. The first number of the text is the kind: 0 accepts anything, 1 is a range with its two
 * limits and two flags for whether these belong to it, 2 is a pattern and 3 a list of allowed
 * entries. Decoding fills the fields, and the value check and the encoding work from them, so the
 * tests also set or read the fields directly. A kind without a rule refuses the value.
 */
#include "corvex/attributes/qenCadValueRestriction.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace {

struct Case {
    const wchar_t* restriction;
    const wchar_t* value;
    bool valid;
};

}  // namespace

TEST(ValueRestriction, ChecksValuesOfEveryKind)
{
    // Limits are compared with a tolerance: 0.00000000001 counts as the excluded 0, 10.00000000005
    // as the included 10, while 10.000001 is outside. A text without a number counts as 0, so
    // "abc" fits 0 to 10 but not 1 to 10. Patterns ignore case, list entries do not.
    const Case cases[] = {
        {L"1:0:10:1:0", L"0", true},
        {L"1:0:10:1:0", L"9.99999", true},
        {L"1:0:10:1:0", L"10", false},
        {L"1:0:10:1:0", L"-0.5", false},
        {L"1:0:10:0:1", L"0", false},
        {L"1:0:10:0:1", L"10", true},
        {L"1:0:10:0:1", L"0.00000000001", false},
        {L"1:0:10:1:1", L"10.00000000005", true},
        {L"1:0:10:1:1", L"10.000001", false},
        {L"1:0:10:1:1", L"abc", true},
        {L"1:1:10:1:1", L"abc", false},
        {L"1:0:100:1:1", L"12 mm", true},
        {L"2:^\\d+$", L"12 mm", false},
        {L"2:^\\d{1,2}$", L"7", true},
        {L"2:^\\d{1,2}$", L"42", true},
        {L"2:^\\d{1,2}$", L"123", false},
        {L"2:^abc$", L"ABC", true},
        {L"2:^(?:a|b)$", L"b", true},
        {L"2:^(?:a|b)$", L"c", false},
        {L"2:([", L"anything", false},
        {L"3:a;b;c;", L"a", true},
        {L"3:a;b;c;", L"b", true},
        {L"3:a;b;c;", L"c", true},
        {L"3:a;b;c;", L"A", false},
        {L"3:a;b;c;", L"", false},
        {L"3:a;b;c;", L"d", false},
        {L"3:", L"", false},
        {L"3:", L"a", false},
        {L"3:http://x;y;", L"http://x", true},
        {L"0", L"anything", true},
        {L"", L"anything", true},
        {L"7:x", L"x", false},
    };
    for (const Case& c : cases) {
        const qenCadValueRestriction restriction{CString(c.restriction)};
        EXPECT_EQ(restriction.isValueValid(c.value), c.valid) << CStringA(CString(c.restriction)).GetString() << " / "
                                                              << CStringA(CString(c.value)).GetString();
    }
}

TEST(ValueRestriction, TextFormRoundTrips)
{
    qenCadValueRestriction range;
    range.m_kind = 1;
    range.m_min = 0.5;
    range.m_max = 10;
    // The flag for the upper limit is left alone; the final 1 in the expected text is its default.
    range.m_minInclusive = 0;
    EXPECT_EQ(range.serializeToSimpleString(), CString(L"1:0.500000:10.000000:0:1"));

    // Colons after the first one belong to the pattern or to the list entry and must survive the
    // round trip.
    const wchar_t* texts[] = {L"0", L"1:0.500000:10.000000:0:1", L"2:^(?:a|b)$", L"2:^a:b$", L"3:http://x;y;",
                              L"3:a;b;c;", L"3:"};
    for (const wchar_t* text : texts) {
        const qenCadValueRestriction read{CString(text)};
        EXPECT_EQ(read.serializeToSimpleString(), CString(text)) << CStringA(CString(text)).GetString();
    }
    const qenCadValueRestriction list{CString(L"3:http://x;y;")};
    ASSERT_EQ(list.m_allowedValues.size(), 2u);
    EXPECT_EQ(list.m_allowedValues[0], CString(L"http://x"));
    EXPECT_EQ(list.m_allowedValues[1], CString(L"y"));
}

TEST(ValueRestriction, DefaultRangeIsUnboundedAndWrittenInFull)
{
    qenCadValueRestriction range;
    EXPECT_EQ(range.m_kind, 0);
    range.m_kind = 1;
    const CString text = range.serializeToSimpleString();
    // DBL_MAX has 309 digits before the decimal point, so the two limits alone take more than 600
    // characters.
    EXPECT_GT(text.GetLength(), 600);
    const qenCadValueRestriction read{text};
    EXPECT_EQ(read.m_min, -DBL_MAX);
    EXPECT_EQ(read.m_max, DBL_MAX);
    EXPECT_TRUE(read.isValueValid(L"1e300"));
    EXPECT_TRUE(read.isValueValid(L"-1e300"));
}

TEST(ValueRestriction, DecodingKeepsWhatItCouldRead)
{
    qenCadValueRestriction r;
    // Too few fields for a range: the kind is taken, the limits keep their defaults, and the
    // result is still true.
    EXPECT_TRUE(r.deSerializeFromSimpleString(L"1:5:6"));
    EXPECT_EQ(r.m_kind, 1);
    EXPECT_EQ(r.m_min, -DBL_MAX);
    EXPECT_TRUE(r.deSerializeFromSimpleString(L"2"));
    EXPECT_EQ(r.m_kind, 2);
    EXPECT_TRUE(r.m_pattern.IsEmpty());
    EXPECT_TRUE(r.deSerializeFromSimpleString(L"9:abc"));
    EXPECT_EQ(r.m_kind, 9);
    EXPECT_FALSE(r.isValueValid(L"abc"));
    EXPECT_TRUE(r.deSerializeFromSimpleString(L":"));
    EXPECT_EQ(r.m_kind, 0);
    EXPECT_TRUE(r.deSerializeFromSimpleString(L""));
    EXPECT_EQ(r.m_kind, 0);
}

TEST(ValueRestriction, PatternsFromADrawingCannotCrashTheCheck)
{
    // Over-long values are invalid without matching.
    const qenCadValueRestriction any{CString(L"2:^.*$")};
    // The longest permitted length is still matched; one character more is refused, although the
    // pattern would accept it.
    EXPECT_TRUE(any.isValueValid(CString(L'a', qenCadValueRestriction::kMaxPatternValueLength)));
    EXPECT_FALSE(any.isValueValid(CString(L'a', qenCadValueRestriction::kMaxPatternValueLength + 1)));
    // Nested repetition runs in polynomial time (no catastrophic backtracking).
    const qenCadValueRestriction nested{CString(L"2:^(a+)+$")};
    CString value(L'a', 4000);
    EXPECT_TRUE(nested.isValueValid(value));
    // The b at the end forces a mismatch, the case in which a backtracking matcher would try every
    // split of the 4000 letters.
    value += L'b';
    EXPECT_FALSE(nested.isValueValid(value));
    // A back-reference is refused (error_complexity): invalid.
    const qenCadValueRestriction backref{CString(L"2:^(a)\\1$")};
    EXPECT_FALSE(backref.isValueValid(L"aa"));
    // Deep recursion ends in a regex_error (stack), counted as invalid.
    const qenCadValueRestriction alternation{CString(L"2:^(a|b)*$")};
    // A short value matches. For the longest one in the next line either answer will do; it
    // matters only that the call returns.
    EXPECT_TRUE(alternation.isValueValid(L"abab"));
    (void)alternation.isValueValid(CString(L'a', qenCadValueRestriction::kMaxPatternValueLength));
    // Invalid syntax.
    const qenCadValueRestriction broken{CString(L"2:a{2,1}")};
    EXPECT_FALSE(broken.isValueValid(L"aa"));
}
