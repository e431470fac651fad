/*
 * Pins down the behaviour of CString and its conversion helpers: text encoding, tokenizing,
 * editing, searching, comparing and buffer access. Much of it concerns the edges, where positions
 * and counts outside the text are clamped in some methods and throw in others. The tests share no
 * state.
 */
#include <mfc/CString.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(CString, ConversionsBetweenWidthsAreUtf8)
{
    const CString wide(L"Größe");
    const CStringA narrow(wide);
    // The literal is split before the e, because a hex escape takes in every hex digit that
    // follows and would read \x9Fe as one character.
    EXPECT_STREQ(narrow, "Gr\xC3\xB6\xC3\x9F" "e");
    EXPECT_EQ(CString(narrow), wide);
    EXPECT_EQ(CString("Größe"), wide);
    CString assigned;
    assigned = "Größe";
    EXPECT_EQ(assigned, wide);
}

TEST(CString, Cp1252RoundTripThroughTheHelpers)
{
    // Code page 1252 needs one byte for each of ö and ß, UTF-8 needs two; without a code page the
    // helper below gives UTF-8.
    const CT2A cp1252(L"Größe", 1252);
    EXPECT_STREQ(static_cast<const char*>(cp1252), "Gr\xF6\xDF" "e");
    const CA2T back(cp1252, 1252);
    EXPECT_STREQ(static_cast<const wchar_t*>(back), L"Größe");
    EXPECT_STREQ(static_cast<const char*>(CW2A(L"Größe")), "Gr\xC3\xB6\xC3\x9F" "e");
    EXPECT_STREQ(static_cast<const wchar_t*>(CA2W("Gr\xC3\xB6\xC3\x9F" "e", CP_UTF8)), L"Größe");
}

TEST(CString, Tokenize)
{
    const CString s(L";;a;bb;;c;");
    int pos = 0;
    std::vector<CString> tokens;
    // The position is both the cursor and the end signal, so the loop tests for -1 and not for an
    // empty token. Runs of delimiters yield no empty tokens.
    for (CString t = s.Tokenize(L";", pos); pos != -1; t = s.Tokenize(L";", pos))
        tokens.push_back(t);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_STREQ(tokens[0], L"a");
    EXPECT_STREQ(tokens[1], L"bb");
    EXPECT_STREQ(tokens[2], L"c");

    // Only delimiters, an empty text, a start past the end: no token at once.
    for (const wchar_t* text : {L";;;", L""}) {
        int p = 0;
        EXPECT_TRUE(CString(text).Tokenize(L";", p).IsEmpty());
        EXPECT_EQ(p, -1);
    }
    int past = 10;
    EXPECT_TRUE(s.Tokenize(L";", past).IsEmpty());
    EXPECT_EQ(past, -1);

    // Without delimiters the rest is one token, and the loop ends after it.
    int p = 2;
    EXPECT_STREQ(CString(L"abcd").Tokenize(L"", p), L"cd");
    EXPECT_TRUE(CString(L"abcd").Tokenize(L"", p).IsEmpty());
    EXPECT_EQ(p, -1);
}

TEST(CString, ReplaceRemoveInsertDelete)
{
    CString s(L"aXbXXc");
    EXPECT_EQ(s.Replace(L"X", L"--"), 3);
    EXPECT_STREQ(s, L"a--b----c");
    // Matches do not overlap: a--b----c holds one pair after a and two after b.
    EXPECT_EQ(s.Replace(L"--", L""), 3);
    EXPECT_STREQ(s, L"abc");
    EXPECT_EQ(s.Replace(L"", L"z"), 0);
    EXPECT_EQ(s.Replace(L"abc", L"abcabc"), 1);  // no re-scan of the inserted text
    EXPECT_STREQ(s, L"abcabc");
    EXPECT_EQ(s.Replace(L'b', L'B'), 2);
    EXPECT_EQ(s.Remove(L'B'), 2);
    EXPECT_STREQ(s, L"acac");
    // An index past the end appends and a negative one inserts at the front; the result is the new
    // length, 5 and then 6.
    EXPECT_EQ(s.Insert(100, L"!"), 5);
    EXPECT_EQ(s.Insert(-3, L'<'), 6);
    EXPECT_STREQ(s, L"<acac!");
    // The count is cut to the five characters that remain, leaving length 1; the next call starts
    // past the end and removes nothing.
    EXPECT_EQ(s.Delete(1, 100), 1);
    EXPECT_EQ(s.Delete(5), 1);
    EXPECT_STREQ(s, L"<");
}

TEST(CString, Trim)
{
    CString s(L" \t\r\n x y \n");
    // Trims a copy, since trimming changes the string itself and the next lines need the blanks.
    EXPECT_STREQ(CString(s).TrimLeft(), L"x y \n");
    EXPECT_STREQ(CString(s).TrimRight(), L" \t\r\n x y");
    EXPECT_STREQ(s.Trim(), L"x y");
    EXPECT_STREQ(CString(L"xxaxx").Trim(L'x'), L"a");
    // The argument is a set of characters, not a substring; the +- inside the text stays.
    EXPECT_STREQ(CString(L"-+a+-b+-").Trim(L"+-"), L"a+-b");
    EXPECT_STREQ(CString(L"    ").Trim(), L"");
    EXPECT_STREQ(CString(L"aaa").TrimLeft(L'a'), L"");
}

TEST(CString, FindAndReverseFind)
{
    const CString s(L"a.b.c");
    EXPECT_EQ(s.Find(L'.'), 1);
    EXPECT_EQ(s.Find(L'.', 2), 3);
    EXPECT_EQ(s.Find(L'.', 4), -1);
    EXPECT_EQ(s.Find(L'.', 99), -1);
    EXPECT_EQ(s.Find(L"b.c"), 2);
    EXPECT_EQ(s.Find(L"b.c", 3), -1);
    // An empty search text is found at 0, whereas an empty set in FindOneOf matches nothing.
    EXPECT_EQ(s.Find(L""), 0);
    EXPECT_EQ(s.ReverseFind(L'.'), 3);
    EXPECT_EQ(s.ReverseFind(L'x'), -1);
    // The earliest place in the text counts, not the order in the set: b at 2 comes before c at 4.
    EXPECT_EQ(s.FindOneOf(L"cb"), 2);
    EXPECT_EQ(s.FindOneOf(L""), -1);
    EXPECT_EQ(CString().ReverseFind(L'a'), -1);
}

TEST(CString, CompareNoCase)
{
    // ß is not expanded to SS, so these two differ.
    EXPECT_EQ(CString(L"Straße").CompareNoCase(L"STRASSE") != 0, true);
    EXPECT_EQ(CString(L"ÄÖÜ").CompareNoCase(L"äöü"), 0);
    EXPECT_EQ(CString(L"abc").CompareNoCase(L"ABD"), -1);
    EXPECT_EQ(CString(L"b").CompareNoCase(L"A"), 1);
    EXPECT_EQ(CString(L"").CompareNoCase(L""), 0);
    // Null compares like an empty text.
    EXPECT_EQ(CString(L"a").CompareNoCase(nullptr), 1);
    // Both sides fold to lower case: '_' sorts before letters.
    EXPECT_EQ(CString(L"_").CompareNoCase(L"A"), -1);
    EXPECT_EQ(CString(L"ab").Compare(L"abc"), -1);
    EXPECT_EQ(CString(L"ä").MakeUpper(), CString(L"Ä"));
}

TEST(CString, PartsAreClamped)
{
    const CString s(L"abcdef");
    EXPECT_STREQ(s.Left(2), L"ab");
    EXPECT_STREQ(s.Left(-1), L"");
    EXPECT_STREQ(s.Left(99), L"abcdef");
    EXPECT_STREQ(s.Mid(4), L"ef");
    EXPECT_STREQ(s.Mid(1, 2), L"bc");
    // A negative start becomes 0 and the count stays 2, so the result is ab.
    EXPECT_STREQ(s.Mid(-5, 2), L"ab");
    EXPECT_STREQ(s.Mid(99), L"");
    EXPECT_STREQ(s.Right(2), L"ef");
    EXPECT_STREQ(s.Right(99), L"abcdef");
    EXPECT_STREQ(s.SpanIncluding(L"cba"), L"abc");
    EXPECT_STREQ(s.SpanExcluding(L"dx"), L"abc");
    // Index 6 equals the length and reads the terminator. Reading index 7 throws, and so does
    // writing at 6.
    EXPECT_EQ(s[6], L'\0');
    EXPECT_THROW(s.GetAt(7), std::out_of_range);
    CString t(s);
    EXPECT_THROW(t.SetAt(6, L'x'), std::out_of_range);
}

TEST(CString, BufferAccess)
{
    CString s(L"abc");
    wchar_t* p = s.GetBuffer(10);
    wcscpy(p, L"hello");
    // Without an argument the length is taken from the terminator that wcscpy wrote;
    // ReleaseBuffer(2) below states it instead.
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_STREQ(s, L"hello");
    p = s.GetBufferSetLength(2);
    EXPECT_EQ(p[0], L'h');
    s.ReleaseBuffer(2);
    EXPECT_STREQ(s, L"he");
}

TEST(CString, OperatorsMixWidthsAndPointers)
{
    CString s = L"a";
    s += L"b";
    s += L'c';
    s += "d";
    EXPECT_STREQ(s + L"e" + CString(L"f") + L'g', L"abcdefg");
    EXPECT_STREQ(L">" + s, L">abcd");
    EXPECT_TRUE(s == L"abcd");
    EXPECT_TRUE(L"abcd" == s);
    EXPECT_TRUE(s == "abcd");
    EXPECT_TRUE(s != L"abc");
    EXPECT_TRUE(CString(L"a") < CString(L"b"));
    EXPECT_STREQ(CString(L'x', 3), L"xxx");
    // The cast selects the wide constructor, as a bare nullptr would fit the narrow one too.
    EXPECT_TRUE(CString(static_cast<const wchar_t*>(nullptr)).IsEmpty());
}

}  // namespace
