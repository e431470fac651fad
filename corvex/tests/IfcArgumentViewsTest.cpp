// The reader's arguments as views into the statements, its number conversions and its index,
// against the splitter that copied every value, the C library's conversions and a plain
// conversion of the whole file.
#include "IfcReaderTestSupport.h"

#include "corvex/ifcexport/IfcStringConverter.h"
#include "corvex/ifcimport/IfcRepresentationRecords.h"

#include <qentest/RunPath.h>
#include <qentest/TestEnv.h>
#include <win/CodePage.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

namespace {

namespace fs = std::filesystem;

// The splitter as it was: every value its own text.
namespace reference {

// Holds IfcFileModel to independently computed answers for splitting, number conversion, lookup by
// instance number and file decoding. The reference splitter starts after a statement's first
// parenthesis and walks its top-level values, with helpers that step over quoted text so that
// commas and parentheses inside strings do not count; typed values recurse. Its results are the
// expected values of the first test and supply number tokens to the second. The last two tests
// build their own models, one with sparse and repeated numbers, one from a file spanning several
// read blocks.
bool isBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f' || c == L'\v';
}

std::wstring_view trim(std::wstring_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Expects pos on the opening quote and returns the index of the closing one, or npos if the string
// stays open. A doubled quote is an escaped quote and is stepped over as a pair: in 'it''s' the
// quotes at 3 and 4 are skipped and 6 is returned.
std::size_t stringEnd(std::wstring_view s, std::size_t pos)
{
    for (std::size_t i = pos + 1; i < s.size(); ++i) {
        if (s[i] != L'\'')
            continue;
        if (i + 1 < s.size() && s[i + 1] == L'\'') {
            ++i;
            continue;
        }
        return i;
    }
    return std::wstring_view::npos;
}

// Expects pos on the opening parenthesis, so the depth is 1 after the first step and the matching
// one brings it back to 0. An open string or a missing parenthesis gives npos.
std::size_t closingParenthesis(std::wstring_view s, std::size_t pos)
{
    int depth = 0;
    for (std::size_t i = pos; i < s.size(); ++i) {
        const wchar_t c = s[i];
        if (c == L'\'') {
            i = stringEnd(s, i);
            if (i == std::wstring_view::npos)
                return i;
        } else if (c == L'(') {
            ++depth;
        } else if (c == L')') {
            if (--depth == 0)
                return i;
        }
    }
    return std::wstring_view::npos;
}

// Finds the comma or closing parenthesis that ends the value at pos, without consuming it. Unlike
// the two finders above it returns the text's size on failure, so callers can assign the result to
// their position unchecked.
std::size_t tokenEnd(std::wstring_view s, std::size_t pos)
{
    int depth = 0;
    for (std::size_t i = pos; i < s.size(); ++i) {
        const wchar_t c = s[i];
        if (c == L'\'') {
            i = stringEnd(s, i);
            if (i == std::wstring_view::npos)
                return s.size();
        } else if (c == L'(') {
            ++depth;
        } else if (c == L')') {
            // At depth 0 this parenthesis belongs to the enclosing list, not to the token.
            if (depth == 0)
                return i;
            --depth;
        } else if (c == L',' && depth == 0) {
            return i;
        }
    }
    return s.size();
}

// Quotes are undoubled first, so the converter sees it's for it''s; only then are the encoded
// characters decoded.
std::wstring decodeString(std::wstring_view content)
{
    if (content.empty())
        return {};
    std::wstring unquoted;
    for (std::size_t i = 0; i < content.size(); ++i) {
        unquoted += content[i];
        if (content[i] == L'\'' && i + 1 < content.size() && content[i + 1] == L'\'')
            ++i;
    }
    return IfcStringConverter::autoDecode(CString(std::move(unquoted))).str();
}

// Appends the values from pos, just past an opening parenthesis, up to the one that closes the
// list. typedDepth counts the typed values already entered.
void splitList(std::wstring_view s, std::size_t pos, std::vector<std::wstring>& out, int typedDepth)
{
    std::size_t i = pos;
    while (i < s.size()) {
        const wchar_t c = s[i];
        // Blanks and commas are skipped alike, so an omitted value adds no entry:
        // $x,*y,IFCNOPARENTHESIS,,, gives three values.
        if (isBlank(c) || c == L',') {
            ++i;
            continue;
        }
        if (c == L')')
            return;
        if (c == L'\'') {
            const std::size_t end = stringEnd(s, i);
            // An unclosed string takes the rest of the statement as its last value.
            if (end == std::wstring_view::npos) {
                out.push_back(decodeString(s.substr(i + 1)));
                return;
            }
            out.push_back(decodeString(s.substr(i + 1, end - i - 1)));
            // Moves on to the next separator, dropping whatever stands between the closing quote
            // and it.
            i = tokenEnd(s, end + 1);
            continue;
        }
        // A nested list stays one raw text without its outer parentheses, neither split nor
        // decoded: (#1,#2) becomes #1,#2. Blanks inside are kept, except that an unclosed list is
        // trimmed.
        if (c == L'(') {
            const std::size_t end = closingParenthesis(s, i);
            if (end == std::wstring_view::npos) {
                out.emplace_back(trim(s.substr(i + 1)));
                return;
            }
            out.emplace_back(s.substr(i + 1, end - i - 1));
            i = tokenEnd(s, end + 1);
            continue;
        }
        const std::size_t end = tokenEnd(s, i);
        const std::wstring_view token = trim(s.substr(i, end - i));
        // A typed value is replaced by its content, so IFCLABEL('x') gives x. This needs exactly
        // one inner value; IFCA() and IFCA(1,2) both give an empty text, which keeps later
        // arguments at their positions.
        if (c == L'I') {
            const std::size_t open = token.find(L'(');
            if (open != std::wstring_view::npos) {
                std::vector<std::wstring> inner;
                // Bounds the recursion. At the seventeenth nested type nothing is split, and the
                // resulting empty text is passed up through all outer levels.
                if (typedDepth < 16)
                    splitList(token, open + 1, inner, typedDepth + 1);
                out.push_back(inner.size() == 1 ? std::move(inner.front()) : std::wstring());
                i = end;
                continue;
            }
        }
        // Only the first character decides here, so $x is read as $ and *y as *.
        if (c == L'$')
            out.emplace_back(L"$");
        else if (c == L'*')
            out.emplace_back(L"*");
        else
            out.emplace_back(token);
        i = end;
    }
}

// A statement without a parenthesis gives no values, the same result as an empty argument list.
std::vector<std::wstring> split(std::wstring_view statement)
{
    std::vector<std::wstring> out;
    const std::size_t open = statement.find(L'(');
    if (open != std::wstring_view::npos)
        splitList(statement, open + 1, out, 0);
    return out;
}

}  // namespace reference

const fs::path kFixtures = fs::path(QEN_SOURCE_DIR) / "corvex" / "tests" / "ifc" / "fixtures";

// Statements the fixtures do not show: odd strings, lists and typed values.
const std::vector<std::wstring> kOddStatements = {
    L"#1=IFCX('',$,.E.,IFCLABEL('x'),IFCBOOLEAN(.T.),-1.5E-3,(#1,#2),'it''s, a;b/c',*,#12)",
    L"#2=IFCX('\\X2\\00E4\\X0\\','\\S\\d','a\\\\b','''','x''''y', 'blank before' ,  #3  )",
    L"#3=IFCX(IFCA(IFCB(IFCC(1))),IFCA(1,2),IFCA(),IFCA('p''q'),IFCA((1,2)))",
    L"#4=IFCX((('a,b'),(c)),( 1 , 2 ),())",
    L"#5=IFCX('open string to the end",
    L"#6=IFCX((1,(2,3)",
    L"#7=IFCX($x,*y,IFCNOPARENTHESIS,,,)",
    L"#8=IFCEMPTY()",
    L"#9=NOARGUMENTS",
    L"#10=IFCX(" + std::wstring(40, L'(') + L"1" + std::wstring(40, L')') + L")",
    L"#11=IFCX(" + [] {
        // Twenty nested types exceed the splitter's limit of sixteen, so the expected value is an
        // empty text, not deep.
        std::wstring deep;
        for (int k = 0; k < 20; ++k)
            deep += L"IFCT(";
        deep += L"'deep'";
        for (int k = 0; k < 20; ++k)
            deep += L")";
        return deep;
    }() + L")",
};

// Copies the views into strings before returning, because decoded, which may own some of the
// viewed texts, ends with this function.
std::vector<std::wstring> viewsAsTexts(std::wstring_view statement)
{
    std::vector<std::wstring_view> views;
    std::forward_list<std::wstring> decoded;
    IfcFileModel::splitArguments(statement, views, decoded);
    return {views.begin(), views.end()};
}

// Every number-like token of the arguments, list items included.
void collectTokens(const std::vector<std::wstring>& args, std::vector<std::wstring>& tokens)
{
    for (const std::wstring& a : args) {
        tokens.push_back(a);
        std::wstring item;
        // The appended comma flushes the last item. For #1,#2 the tokens are the whole text, then
        // #1 and #2.
        for (const wchar_t c : a + L",") {
            if (c == L',' || c == L'(' || c == L')') {
                if (!item.empty())
                    tokens.push_back(item);
                item.clear();
            } else {
                item += c;
            }
        }
    }
}

}  // namespace

TEST(IfcArgumentViewsTest, EveryStatementSplitsAsTheCopyingSplitter)
{
    std::vector<std::wstring> statements = kOddStatements;
    for (const auto& entry : fs::directory_iterator(kFixtures)) {
        IfcFileModel model;
        ASSERT_TRUE(model.readFile(CString(entry.path().wstring().c_str()))) << entry.path();
        // Keeps the comparison from passing on a fixture that yielded hardly any statements.
        ASSERT_GT(model.statementCount(), 20) << entry.path();
        for (const int number : model.instanceNumbers())
            statements.emplace_back(model.getStatement(number));
    }
    for (const std::wstring& s : statements) {
        const std::vector<std::wstring> expected = reference::split(s);
        EXPECT_EQ(viewsAsTexts(s), expected) << CStringA(s.c_str()).GetString();
        std::vector<std::wstring> copied;
        // The copying overload has to agree too, and to report success even for unclosed strings
        // and for statements without arguments.
        ASSERT_TRUE(IfcFileModel::splitArguments(s, copied));
        EXPECT_EQ(copied, expected);
    }
}

TEST(IfcArgumentViewsTest, NumbersReadAsTheCLibraryReadsThem)
{
    // Covers overflow, underflow, subnormals, hexadecimal, infinities, text after a valid prefix,
    // and integers on both sides of the 32-bit limits.
    std::vector<std::wstring> tokens = {
        L"0.", L"-0.", L"-1.5E-3", L"1.E-05", L"+3", L"+3.5", L" 4", L"4 ", L"1e400", L"-1e400", L"1e-400",
        L"4.9e-324", L"2.2250738585072011e-308", L"0x1p3", L"inf", L"-INF", L"nan", L"$", L"*", L"", L"12abc",
        L"1.2.3", L"-", L".", L"-.5", L".5", L"5.", L"1e", L"1e+", L"1E-", L"--1", L"1-2", L"00012", L"1e5e5",
        L"123456789012345678901234567890", L"0.1000000000000000055511151231257827", L"9007199254740993",
        L"2147483647", L"2147483648", L"-2147483648", L"-2147483649", L"4294967297", L"999999999999999999",
        L"9999999999999999999", L"99999999999999999999", L"12.7", L"-12.7", L"#12", L".T.", L"1,5"};
    for (const auto& entry : fs::directory_iterator(kFixtures)) {
        IfcFileModel model;
        ASSERT_TRUE(model.readFile(CString(entry.path().wstring().c_str())));
        for (const int number : model.instanceNumbers())
            collectTokens(reference::split(model.getStatement(number)), tokens);
    }
    // The fixed seed repeats the same values on every run with the same library.
    std::mt19937_64 random(101);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // The exponents reach into the subnormal range below about 2.2e-308, while a factor of at most
    // 1 keeps the largest values finite.
    std::uniform_int_distribution<int> exponent(-320, 308);
    for (int k = 0; k < 20000; ++k) {
        const double v = unit(random) * std::pow(10.0, exponent(random));
        wchar_t text[64];
        // The last format leaves a bare point after the digits, as in 5., a form STEP files use
        // for whole reals.
        const wchar_t* formats[] = {L"%.17g", L"%f", L"%.3E", L"%.0f."};
        std::swprintf(text, 64, formats[k % 4], v);
        tokens.emplace_back(text);
    }
    for (const std::wstring& t : tokens) {
        const double expected = std::wcstod(t.c_str(), nullptr);
        const double got = IfcFileModel::numberOf(t);
        // NaN is unequal to itself and may differ in its bits, so only its kind is checked.
        // Everything else must match bit for bit, which also tells -0. from 0.
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(got)) << CStringA(t.c_str()).GetString();
        else
            EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << CStringA(t.c_str()).GetString() << " " << got;
        // The expected value follows the platform's long: 4294967297 narrows to 1 where long has
        // 64 bits, but is clamped to 2147483647 where it has 32. Parsing stops at the point, so
        // -12.7 gives -12.
        EXPECT_EQ(IfcFileModel::integerOf(t), static_cast<int>(std::wcstol(t.c_str(), nullptr, 10)))
            << CStringA(t.c_str()).GetString();
    }
}

TEST(IfcArgumentViewsTest, LargeRepeatedAndScatteredInstanceNumbers)
{
    auto model = ifcModel(L"IFC2X3", {L"#1=IFCCARTESIANPOINT((1.,2.,3.))", L"#70000=IFCCARTESIANPOINT((4.,5.,6.))",
                                      L"#2000000000=IFCCARTESIANPOINT((7.,8.,9.))",
                                      L"#5=IFCCARTESIANPOINT((0.,0.,0.))", L"#5=IFCCARTESIANPOINT((1.,1.,1.))",
                                      L"#1999999999=IFCCARTESIANPOINT((2.,2.,2.))",
                                      L"#1999999999=IFCCARTESIANPOINT((3.,3.,3.))"});
    // Sorted because the order of the numbers is not part of what is tested. Seven statements
    // leave five numbers: a repeated one is listed once, and its last statement wins.
    std::vector<int> numbers = model->instanceNumbers();
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{1, 5, 70000, 1999999999, 2000000000}));
    EXPECT_EQ(model->getStatement(5), L"#5=IFCCARTESIANPOINT((1.,1.,1.))");
    EXPECT_EQ(model->getStatement(1999999999), L"#1999999999=IFCCARTESIANPOINT((3.,3.,3.))");
    // A gap between used numbers, a negative number and the largest int must all give an empty
    // statement.
    EXPECT_TRUE(model->getStatement(2).empty());
    EXPECT_TRUE(model->getStatement(-5).empty());
    EXPECT_TRUE(model->getStatement(2147483647).empty());
    const auto* far = dynamic_cast<IfcCartesianPoint*>(model->getInstance(2000000000));
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->point, AcGePoint3d(7.0, 8.0, 9.0));
    // The same pointer shows that a second request does not build a new object.
    EXPECT_EQ(model->getInstance(2000000000), far);  // kept
    const auto* repeated = dynamic_cast<IfcCartesianPoint*>(model->getInstance(1999999999));
    ASSERT_NE(repeated, nullptr);
    EXPECT_EQ(repeated->point, AcGePoint3d(3.0, 3.0, 3.0));
    EXPECT_EQ(model->getInstance(2), nullptr);
}

TEST(IfcArgumentViewsTest, AFileReadsAsItsWholeTextConverted)
{
    // Bytes of code page 1252 above 127, line breaks inside strings and between statements,
    // blanks before and inside statements, more than one block of the reading.
    std::string bytes = "ISO-10303-21;\r\nHEADER;\nFILE_SCHEMA(('IFC2X3'));\nENDSEC;\nDATA;\n";
    for (int k = 1; k < 6000; ++k)
        bytes += "  #" + std::to_string(k) + "= IFCPROPERTYSINGLEVALUE('W\xE4nde \x80" + std::to_string(k) +
                 "\r\nx',$,IFCLABEL('\xFC'),$) ;\r\n";
    bytes += "ENDSEC;\nEND-ISO-10303-21;\n";
    // Makes sure the text exceeds 196608 bytes, so that statements, strings and line breaks can
    // fall across block boundaries.
    ASSERT_GT(bytes.size(), std::size_t{3} << 16);
    const fs::path file = qentest::writeFile("blocks.ifc", bytes);

    IfcFileModel fromFile, fromText;
    ASSERT_TRUE(fromFile.readFile(CString(file.wstring().c_str())));
    // Here the whole text is converted in one go, giving the result that block-wise reading has to
    // reproduce.
    ASSERT_TRUE(fromText.readText(qenwin::codePageToWide(bytes, 1252)));
    ASSERT_EQ(fromFile.statementCount(), 5999);
    ASSERT_EQ(fromText.statementCount(), 5999);
    for (int k = 1; k < 6000; ++k)
        ASSERT_EQ(fromFile.getStatement(k), fromText.getStatement(k)) << k;
    // Pins the actual text, since two equal results could share an error. Leading blanks, the line
    // break inside the string and the blank and semicolon at the end are gone, the blank after the
    // equals sign stays, and byte 0x80 has become U+20AC.
    EXPECT_EQ(fromFile.getStatement(7),
              L"#7= IFCPROPERTYSINGLEVALUE('W\u00E4nde \u20AC7x',$,IFCLABEL('\u00FC'),$)");
}
