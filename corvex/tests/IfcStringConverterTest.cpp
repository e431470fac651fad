/*
 * Checks the translation between plain text and quoted string literals in which special characters
 * are written as backslash directives. Tables of input and expected output fix the exact spelling
 * in each direction. A random corpus then sends text through autoencode, strips the outer quotes
 * and expects autoDecode to return it, so the two functions are held to being inverses apart from
 * the cases the test names. The single-kind decoders have a table of their own because they treat
 * some malformed input differently from autoDecode.
 */
#include "corvex/ifcexport/IfcStringConverter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::string narrow(const CString& text)
{
    return CStringA(text).GetString();
}

struct Case {
    const wchar_t* input;
    const wchar_t* expected;
};

}  // namespace

TEST(IfcStringConverter, AutoencodeWritesLiterals)
{
    // Each special character gets a run of its own, even beside another: in the fifth-letter word
    // with 00F6 and 00DF the first run closes with X0 before the second opens. Empty text and a
    // lone dollar sign both become the unquoted dollar sign.
    const Case cases[] = {
        {L"", L"$"},
        {L"$", L"$"},
        {L"abc", L"'abc'"},
        {L"'abc'", L"'abc'"},
        {L"it's", L"'it\\X2\\0027\\X0\\s'"},
        {L"Gr\u00F6\u00DFe", L"'Gr\\X2\\00F6\\X0\\\\X2\\00DF\\X0\\e'"},
        {L"a\nb", L"'a\\X2\\000A\\X0\\b'"},
        {L"'a", L"'\\X2\\0027\\X0\\a'"},
        {L"~\x7F", L"'~\\X2\\007F\\X0\\'"},
        // The backslash is doubled, so that no text can pass for a directive.
        {L"a\\b", L"'a\\\\b'"},
        {L"\\X2\\0041\\X0\\", L"'\\\\X2\\\\0041\\\\X0\\\\'"},
        // A lone apostrophe is content; two are the empty literal.
        {L"'", L"'\\X2\\0027\\X0\\'"},
        {L"''", L"''"},
        // A character outside the BMP is two UTF-16 units, two runs.
        {L"\U0001F600", L"'\\X2\\D83D\\X0\\\\X2\\DE00\\X0\\'"},
    };
    // The expected literals are all plain ASCII, so the narrow form loses nothing of them and
    // keeps failure messages readable.
    for (const Case& c : cases)
        EXPECT_EQ(narrow(IfcStringConverter::autoencode(c.input)), narrow(c.expected)) << narrow(c.input);
    // The bare encoder adds no quotes, and empty input stays empty here instead of turning into
    // the dollar sign.
    EXPECT_EQ(narrow(IfcStringConverter::encode_2byte(L"\u20AC")), "\\X2\\20AC\\X0\\");
    EXPECT_EQ(narrow(IfcStringConverter::encode_2byte(L"")), "");
}

TEST(IfcStringConverter, UnimplementedEncodersAnswerEmpty)
{
    // The input is not empty, so an empty answer can only mean that nothing was encoded. No error
    // is raised, and a caller has to test the result.
    const char ch = 'a';
    EXPECT_TRUE(IfcStringConverter::encode_4byte(L"abc").IsEmpty());
    EXPECT_TRUE(IfcStringConverter::encode_8bit(ch).IsEmpty());
    EXPECT_TRUE(IfcStringConverter::encode_ISO8859(L"abc", 1).IsEmpty());
}

TEST(IfcStringConverter, AutoDecodeIsOnePassOverEveryDirective)
{
    // The S directive adds 0x80 to the character after it: d is 0x64 and gives 0xE4. An X2 run
    // holds groups of four hex digits, so 00E400F6 is two characters, while the three digits of
    // 00E fit no group and the text stays as it was.
    const Case cases[] = {
        {L"$", L"$"},
        {L"abc", L"abc"},
        {L"\\S\\d", L"\u00E4"},
        {L"\\X\\E4", L"\u00E4"},
        {L"\\X\\e4", L"\u00E4"},
        {L"\\X2\\20AC\\X0\\", L"\u20AC"},
        {L"\\X2\\00E400F6\\X0\\", L"\u00E4\u00F6"},
        {L"Gr\\X2\\00F6\\X0\\\\X2\\00DF\\X0\\e", L"Gr\u00F6\u00DFe"},
        // Mixed kinds decode too.
        {L"\\S\\d\\X\\E4", L"\u00E4\u00E4"},
        {L"a\\\\b", L"a\\b"},
        {L"\\X4\\0001F600\\X0\\", L"\U0001F600"},
        {L"\\X2\\D83D\\X0\\\\X2\\DE00\\X0\\", L"\U0001F600"},
        // Not a directive: kept as it is.
        {L"x\\X2\\00E4", L"x\\X2\\00E4"},
        {L"a\\b", L"a\\b"},
        {L"\\X2\\00E\\X0\\", L"\\X2\\00E\\X0\\"},
        {L"\\X\\G1", L"\\X\\G1"},
        {L"\\S\\", L"\\S\\"},
        {L"\\PA\\x", L"\\PA\\x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IfcStringConverter::autoDecode(c.input), CString(c.expected)) << narrow(c.input);
}

TEST(IfcStringConverter, SingleKindDecodersReplaceEveryOccurrence)
{
    EXPECT_EQ(IfcStringConverter::decode_ISO8859(L"\\S\\da\\S\\d"), CString(L"\u00E4a\u00E4"));
    // The directive lacks the character it should shift, so it is kept.
    EXPECT_EQ(IfcStringConverter::decode_ISO8859(L"x\\S\\"), CString(L"x\\S\\"));
    EXPECT_EQ(IfcStringConverter::decode_8bit(L"\\X\\E4-\\X\\e4"), CString(L"\u00E4-\u00E4"));
    // Two characters that are no digits give 0 and are removed with the directive.
    EXPECT_EQ(IfcStringConverter::decode_8bit(L"a\\X\\GHb"), CString(L"ab"));
    EXPECT_EQ(IfcStringConverter::decode_2Byte(L"\\X2\\00E4\\X0\\\\X2\\00E4\\X0\\"), CString(L"\u00E4\u00E4"));
    EXPECT_EQ(IfcStringConverter::decode_2Byte(L"x\\X2\\00E4"), CString(L"x\\X2\\00E4"));
    // A unit of 0 produces no character at all; the directive disappears and the following text
    // remains.
    EXPECT_EQ(IfcStringConverter::decode_2Byte(L"\\X2\\0000\\X0\\a"), CString(L"a"));
    // A malformed run stays, the runs after it are decoded.
    EXPECT_EQ(IfcStringConverter::decode_2Byte(L"\\X2\\zz\\X0\\\\X2\\00F6\\X0\\"),
              CString(L"\\X2\\zz\\X0\\\u00F6"));
}

// Every text comes back: controls, apostrophes, backslashes that look like directives, the whole
// BMP except surrogates, and characters beyond it.
TEST(IfcStringConverter, RandomCorpusRoundTrips)
{
    // The fixed seed makes a failing round repeatable with the same standard library.
    std::mt19937 rng(20240517);
    const wchar_t pieces[][8] = {L"\\", L"\\X2\\", L"\\X0\\", L"\\S\\", L"\\X\\", L"'", L"''", L"$"};
    // Kinds 3 and 4 both reach the default branch, so two fifths of the draws are directive
    // fragments, the text most likely to confuse the decoder.
    std::uniform_int_distribution<int> kind(0, 4);
    std::uniform_int_distribution<int> ascii(0, 127);
    std::uniform_int_distribution<int> bmp(0x80, 0xFFFD);
    std::uniform_int_distribution<int> astral(0x10000, 0x10FFFF);
    // The upper bound is the last index of pieces and has to change with that array.
    std::uniform_int_distribution<int> piece(0, 7);
    std::uniform_int_distribution<int> length(0, 24);
    for (int round = 0; round < 2000; ++round) {
        std::wstring text;
        for (int i = length(rng); i > 0; --i) {
            switch (kind(rng)) {
            case 0: {
                const int c = ascii(rng);
                // A drawn zero adds nothing, so a text can be shorter than its drawn length.
                if (c != 0)
                    text += static_cast<wchar_t>(c);
                break;
            }
            case 1: {
                const int c = bmp(rng);
                // Surrogates are left out because a high one followed by a low one would decode to
                // a single character, as D83D and DE00 do above.
                if (c < 0xD800 || c > 0xDFFF)
                    text += static_cast<wchar_t>(c);
                break;
            }
            case 2:
                // The cast keeps the code point whole only where wchar_t has 32 bits.
                text += static_cast<wchar_t>(astral(rng));
                break;
            default:
                text += pieces[piece(rng)];
            }
        }
        const CString literal = IfcStringConverter::autoencode(CString(text));
        // Both texts share one literal, so there is no round trip to check for them.
        if (text.empty() || text == L"$") {
            EXPECT_EQ(literal, CString(L"$"));
            continue;
        }
        const std::wstring& l = literal.str();
        // This has to come first: front, back and the size minus 2 below need at least the two
        // quotes.
        ASSERT_GE(l.size(), 2u);
        ASSERT_EQ(l.front(), L'\'');
        ASSERT_EQ(l.back(), L'\'');
        for (wchar_t c : l)
            ASSERT_TRUE(c >= 32 && c <= 126) << "not plain ASCII in " << narrow(literal);
        // A text between quotes is written without them.
        std::wstring expected = text;
        // The size test keeps a lone apostrophe, which is its own first and last character, from
        // counting as a quoted text.
        if (text.size() >= 2 && text.front() == L'\'' && text.back() == L'\'')
            expected = text.substr(1, text.size() - 2);
        EXPECT_EQ(IfcStringConverter::autoDecode(CString(l.substr(1, l.size() - 2))).str(), expected)
            << narrow(literal);
    }
}
