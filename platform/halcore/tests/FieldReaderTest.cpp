// The shared field reader, lenient numbers and the splitting and search helpers of qenStrUtil.
#include <halcore/qenStrUtil.h>
#include <halcore/qenSubStrUtil.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// GetInit and Get share one reader, so a GetInit elsewhere during the loop would replace the text
// being read. The return value ends the loop, not the content, since an empty field still counts
// as read.
std::vector<CString> fieldsOf(const CString& text, wchar_t sep)
{
    std::vector<CString> out;
    qenSubStrUtil::GetInit(text, sep);
    CString field;
    while (qenSubStrUtil::Get(field))
        out.push_back(field);
    return out;
}

}  // namespace

TEST(FieldReader, HandsOutEveryFieldThenEmpty)
{
    // Three separators make four fields, the third one empty; a separator at the end adds a last
    // empty field.
    EXPECT_EQ(fieldsOf(L"101;Front;;0", L';'), (std::vector<CString>{L"101", L"Front", L"", L"0"}));
    EXPECT_EQ(fieldsOf(L"a;", L';'), (std::vector<CString>{L"a", L""}));
    EXPECT_TRUE(fieldsOf(L"", L';').empty());
    EXPECT_FALSE(qenSubStrUtil::GetInit(L"", L';'));

    // Past the end every field reads empty; a new text starts the reader again.
    ASSERT_TRUE(qenSubStrUtil::GetInit(L"1;2", L';'));
    CString field = L"x";
    EXPECT_TRUE(qenSubStrUtil::Get(field));
    EXPECT_TRUE(qenSubStrUtil::Get(field));
    EXPECT_EQ(field, L"2");
    EXPECT_FALSE(qenSubStrUtil::Get(field));
    EXPECT_EQ(field, L"");
    EXPECT_FALSE(qenSubStrUtil::Get(field));
    qenSubStrUtil::GetInit(L"7|8", L'|');
    EXPECT_TRUE(qenSubStrUtil::Get(field));
    EXPECT_EQ(field, L"7");
}

TEST(FieldReader, NumbersAreReadLeniently)
{
    struct Case {
        const wchar_t* text;
        int integer;
        double real;
    };
    // Reading stops at the first character that does not fit: -12.5mm gives -12.5 as a real and
    // -12 as an integer, cut towards zero. An exponent counts for the real alone, so 3e2 is 3 and
    // 300. 0x10 stops at the x, and nan and inf read as 0.
    const Case cases[] = {
        {L"", 0, 0.0},          {L"abc", 0, 0.0},         {L"  42", 42, 42.0},      {L"+7", 7, 7.0},
        {L"-12.5mm", -12, -12.5}, {L"3e2", 3, 300.0},      {L"1.5.3", 1, 1.5},       {L" -0.25", 0, -0.25},
        {L"nan", 0, 0.0},       {L"inf", 0, 0.0},         {L"0x10", 0, 0.0},        {L"90deg", 90, 90.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qenSubStrUtil::ToInt(c.text), c.integer) << CStringA(c.text).GetString();
        EXPECT_DOUBLE_EQ(qenSubStrUtil::ToDouble(c.text), c.real) << CStringA(c.text).GetString();
    }
}

TEST(StrUtil, SplitsSearchesAndCutsAtTheFirstOccurrence)
{
    CStringArray parts;
    // An entry from before shows that the array is emptied first.
    parts.Add(L"old");
    qenStrUtil::separatedStringToArray(L"a;;b", L";", parts);
    ASSERT_EQ(parts.GetSize(), 3);
    EXPECT_EQ(parts[0], L"a");
    EXPECT_EQ(parts[1], L"");
    EXPECT_EQ(parts[2], L"b");
    // The two characters act as one separator, and the one at the end leaves a last empty piece.
    qenStrUtil::separatedStringToArray(L"x--y--", L"--", parts);
    ASSERT_EQ(parts.GetSize(), 3);
    EXPECT_EQ(parts[1], L"y");
    EXPECT_EQ(parts[2], L"");
    qenStrUtil::separatedStringToArray(L"", L";", parts);
    EXPECT_EQ(parts.GetSize(), 0);
    // Without a separator the text stays whole, whereas the empty text above gave no piece at all.
    qenStrUtil::separatedStringToArray(L"a;b", L"", parts);
    ASSERT_EQ(parts.GetSize(), 1);
    EXPECT_EQ(parts[0], L"a;b");

    EXPECT_TRUE(qenStrUtil::ContainsNoCase(L"Pfeil_Abluft", L"ABLUFT"));
    EXPECT_TRUE(qenStrUtil::ContainsNoCase(L"Zuluft", L""));
    EXPECT_FALSE(qenStrUtil::ContainsNoCase(L"Zuluft", L"abluft"));

    EXPECT_EQ(qenStrUtil::SubStrRightFromFirstOccurence(L"DUCT_X_Y", L'_'), L"X_Y");
    // When the separator is missing or empty, the text comes back unchanged; when it stands at the
    // very end, nothing is left.
    EXPECT_EQ(qenStrUtil::SubStrRightFromFirstOccurence(L"DUCT", L'_'), L"DUCT");
    EXPECT_EQ(qenStrUtil::SubStrRightFromFirstOccurence(L"a--b--c", L"--"), L"b--c");
    EXPECT_EQ(qenStrUtil::SubStrRightFromFirstOccurence(L"X_", L"_"), L"");
    EXPECT_EQ(qenStrUtil::SubStrRightFromFirstOccurence(L"abc", L""), L"abc");
}
