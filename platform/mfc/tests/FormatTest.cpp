/*
 * Tests of the printf-like formatter behind CString::Format, which knows the real type of each
 * argument. A matching argument is converted by the Windows rules, and one of the wrong type, or
 * none at all, leaves a marker in the text instead of undefined behaviour.
 */
#include <mfc/CString.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(Format, WideTableOfCases)
{
    const CString name(L"Größe");
    const CStringA narrow("abc");
    struct Case {
        CString got;
        const wchar_t* expected;
    };
    // Takes arguments of mixed types by reference and returns the formatted string, so that each
    // case fits in one table row.
    auto f = [](const wchar_t* fmt, const auto&... a) {
        CString s;
        s.Format(fmt, a...);
        return s;
    };
    // Size prefixes cut the value down: 65537 with "%hd" keeps the low 16 bits, which is 1, and 1
    // shifted left by 33 with "%ld" has nothing left in the low 32 bits. A star takes the width or
    // precision from the argument before the value.
    const Case cases[] = {
        {f(L"[%s]", name), L"[Größe]"},
        {f(L"[%s]", L"lit"), L"[lit]"},
        {f(L"[%S]", "narrow"), L"[narrow]"},
        {f(L"[%S]", narrow), L"[abc]"},
        {f(L"[%hs|%ls]", "h", L"l"), L"[h|l]"},
        {f(L"[%d|%i]", 42, -7), L"[42|-7]"},
        {f(L"[%5d|%-5d|%05d|%+d]", 12, 12, 12, 12), L"[   12|12   |00012|+12]"},
        {f(L"[%.2f]", 3.14159), L"[3.14]"},
        {f(L"[%10.3e]", 12345.678), L"[ 1.235e+04]"},
        {f(L"[%g|%G]", 0.0001, 1e20), L"[0.0001|1E+20]"},
        {f(L"[%.*g]", 6, 2.5), L"[2.5]"},
        {f(L"[%*d]", 4, 7), L"[   7]"},
        {f(L"[%I64d]", int64_t(1) << 40), L"[1099511627776]"},
        {f(L"[%I64u|%llu]", ~uint64_t(0), ~uint64_t(0)), L"[18446744073709551615|18446744073709551615]"},
        {f(L"[%u]", -1), L"[4294967295]"},
        {f(L"[%ld]", int64_t(1) << 33), L"[0]"},  // l is 32 bits as on the original platform
        {f(L"[%hd]", 65537), L"[1]"},
        {f(L"[%zu|%Iu]", size_t(5), size_t(6)), L"[5|6]"},
        {f(L"[%x|%X|%#x|%o]", 255u, 255u, 255u, 8u), L"[ff|FF|0xff|10]"},
        {f(L"[%c%C]", L'ß', 'a'), L"[ßa]"},
        {f(L"[%%]"), L"[%]"},
        {f(L"[%.3s]", L"abcdef"), L"[abc]"},
        {f(L"[%6s|%-6s]", L"ab", L"ab"), L"[    ab|ab    ]"},
        {f(L"[%s]", static_cast<const wchar_t*>(nullptr)), L"[(null)]"},
        {f(L"[%p]", reinterpret_cast<void*>(0x1234)), L"[0000000000001234]"},
        {f(L"[%d]", true), L"[1]"},
        {f(L"[%s]", std::wstring(L"std")), L"[std]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStringA(c.got), CStringA(c.expected));
}

TEST(Format, NarrowFormatSwapsTheWidths)
{
    // In a narrow format "%s" and "%c" take narrow arguments and "%S" and "%C" wide ones, the
    // reverse of the wide format. The wide ones come out as UTF-8.
    EXPECT_EQ(qenmfc::format("%s|%S|%c|%C", "n", L"wß", 'x', L'é'), "n|wß|x|é");
    CStringA a;
    a.Format("%s=%d", CStringA("k"), 3);
    EXPECT_STREQ(a, "k=3");
}

TEST(Format, WrongOrMissingArgumentsGiveMarkers)
{
    EXPECT_EQ(qenmfc::format(L"%d", L"text"), L"<bad %d>");
    EXPECT_EQ(qenmfc::format(L"%s", 5), L"<bad %s>");
    // An int is not converted for "%f"; the marker shows that the types must match.
    EXPECT_EQ(qenmfc::format(L"%f", 1), L"<bad %f>");
    EXPECT_EQ(qenmfc::format(L"%s and %d", L"one"), L"one and <missing %d>");
    EXPECT_EQ(qenmfc::format(L"%n", 0), L"<bad %n>");
    EXPECT_EQ(qenmfc::format(L"%s", reinterpret_cast<void*>(0x10)), L"<bad %s>");
    // A later argument stays with its conversion after a bad one.
    EXPECT_EQ(qenmfc::format(L"%d %d", 1.5, 2), L"<bad %d> 2");
    EXPECT_EQ(qenmfc::format(L"end %"), L"end %");
    EXPECT_EQ(qenmfc::format(L"extra", 1, 2), L"extra");
}

TEST(Format, PrecisionNeverCutsAUtf8Sequence)
{
    // "ö" is two bytes: a precision of 2 keeps only "G".
    EXPECT_EQ(qenmfc::format("%.2s", "Größe"), "Gr");
    EXPECT_EQ(qenmfc::format("%.3s", "Größe"), "Gr");
    // G and r take one byte each and "ö" two, so four bytes are the smallest precision that holds
    // it. With three, the half character is dropped.
    EXPECT_EQ(qenmfc::format("%.4s", "Größe"), "Grö");
    // The argument needs no terminator within the precision.
    const char buffer[3] = {'a', 'b', 'c'};
    EXPECT_EQ(qenmfc::format("%.3s", buffer), "abc");
}

TEST(Format, AppendFormatAndSelfArgument)
{
    CString s(L"x");
    s.AppendFormat(L"-%d", 1);
    // The target is also both arguments. The result must be complete before s is overwritten, or
    // the second "%s" would read changed text.
    s.Format(L"%s%s", s, s);
    EXPECT_STREQ(s, L"x-1x-1");
}

}  // namespace
