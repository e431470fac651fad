/*
 * Checks Ostrel's helper functions, from grouped numbers, tokens and paths to translations and
 * message boxes. The translation and icon tests write their own input files, parse them with
 * IUParseFile and then query the result, so the files must exist before the parse. Message boxes
 * run through the UiService singleton, which supplies the answers and records what was asked for.
 * Output buffers are reused between calls, so the order of the expectations within a test matters.
 */
#include "OstrelTestUtil.h"

#include "NormalizeGroupedInteger.h"

#include <halcore/CTranslationManager.h>

#include <string>

using namespace ostreltest;

namespace {

class SystemFunctions : public OstrelTest {};

}  // namespace

TEST(NormalizeGroupedInteger, RewritesGroupedNumbersInSixtyFourBits)
{
    // Result 1 means the buffer now holds plain digits, 0 that it is left as it was. Dots must
    // split off groups of three, so 12.34 and 1..234 are refused, as is the ungrouped 1234, while
    // 999 passes as a single group. The last rows mark the signed 64-bit range: one above
    // 9223372036854775807 is refused.
    const struct {
        const wchar_t* in;
        int result;
        const wchar_t* out;
    } cases[] = {
        {L"1.234.567", 1, L"1234567"},
        {L" -2.500 ", 1, L"-2500"},
        {L"999", 1, L"999"},
        {L"1234", 0, L"1234"},
        {L"12.34", 0, L"12.34"},
        {L"1.2a4", 0, L"1.2a4"},
        {L"", 0, L""},
        {L"-", 0, L"-"},
        {L"1..234", 0, L"1..234"},
        {L"1.234.", 0, L"1.234."},
        {L"2.147.483.648", 1, L"2147483648"},
        {L"9.223.372.036.854.775.807", 1, L"9223372036854775807"},
        {L"-9.223.372.036.854.775.808", 1, L"-9223372036854775808"},
        {L"9.223.372.036.854.775.808", 0, L"9.223.372.036.854.775.808"},
        {L"99.999.999.999.999.999.999", 0, L"99.999.999.999.999.999.999"},
    };
    for (const auto& c : cases) {
        // The function edits its argument in place, so the literal is copied into writable memory
        // first.
        wchar_t buffer[64];
        wcscpy(buffer, c.in);
        EXPECT_EQ(NormalizeGroupedInteger(buffer), c.result) << std::wstring(c.in);
        EXPECT_EQ(std::wstring(buffer), c.out);
    }
    EXPECT_EQ(NormalizeGroupedInteger(nullptr), 0);
}

TEST_F(SystemFunctions, TokensReplacementsPathsAndStubs)
{
    Buffer out;
    // This marker shows that the three failing calls below do not write to the buffer.
    wcscpy(out, L"untouched");
    EXPECT_EQ(IUGetToken(L"", L";", 0, out), 0);
    EXPECT_EQ(IUGetToken(nullptr, L";", 0, out), 0);
    // Empty pieces are not counted: ";a;;b" has token 0 = a and token 1 = b, so index 2 lies past
    // the end.
    EXPECT_EQ(IUGetToken(L";a;;b", L";", 2, out), 0);
    EXPECT_EQ(out.str(), L"untouched");
    EXPECT_EQ(IUGetToken(L";a;;b", L";", 1, out), 1);
    EXPECT_EQ(out.str(), L"b");

    EXPECT_EQ(IUStrReplace(L"aXbXc", L"X", L"--", out), 2);
    EXPECT_EQ(out.str(), L"a--b--c");
    EXPECT_EQ(IUStrReplace(L"aXbxc", L"x", L"-", out), 1);
    EXPECT_EQ(IUStrReplaceNoCase(L"aXbxc", L"x", L"-", out), 2);
    EXPECT_EQ(out.str(), L"a-b-c");
    // Results longer than the installer's buffer are cut.
    std::wstring many(3000, L'x');
    // The result counts the replacements made, not those that fit: 3000 letters would grow to 6000
    // characters.
    EXPECT_EQ(IUStrReplace(many.c_str(), L"x", L"yy", out), 3000);
    EXPECT_EQ(out.str().size(), static_cast<size_t>(IU_OUT_SIZE - 1));

    wcscpy(out, L"C:/A//b/./c/../d.txt");
    IUNormalizePath(out);
    EXPECT_EQ(out.str(), L"C:\\A\\b\\d.txt");
    // Case, slash direction and a trailing backslash make no difference to the comparison.
    EXPECT_EQ(IUEqualPath(L"C:\\A\\B\\", L"c:/a/b"), 1);
    EXPECT_EQ(IUEqualPath(L"C:\\A\\B", L"C:\\A\\C"), 0);

    EXPECT_EQ(IUCheckOSVersion(), 1);
    EXPECT_EQ(IUPrepareAcadInfos(), 1);
    EXPECT_EQ(IUSelectRegion(), -1);
    IUAddRegion();
    IUResetRegions();
    IUDisable(3);
    IUEnable(3);
    EXPECT_EQ(IUSelectRegion(), -1);
    EXPECT_EQ(IUIs64BitSystem(), 1);
}

TEST_F(SystemFunctions, CyrillicRepairUnderRussian)
{
    writeFile("medium/Product.trn", "Translation {\n    Text=Gerät:Устройство\n}\n");
    ASSERT_EQ(IUParseFile(writeFile("medium/Product.infx", "INSTALLATION {\n}\n").c_str()), 1);
    IUInitLanguage(L"RU");
    Buffer out;
    // U+0434 is byte E4 in Windows-1251, the same byte as "ä" in Windows-1252, so under Russian
    // this damaged key still finds the entry for "Gerät".
    EXPECT_EQ(IUTr(L"Ger\u0434t", out), 1);
    EXPECT_EQ(out.str(), L"Устройство");
    EXPECT_EQ(IUTr(L"Unbekannt", out), 0);
    EXPECT_EQ(out.str(), L"Unbekannt");
}

TEST_F(SystemFunctions, NoRepairUnderGerman)
{
    writeFile("medium/Product.trn", "Translation {\n    Text=Gerät:Gerät (DE)\n}\n");
    ASSERT_EQ(IUParseFile(writeFile("medium/Product.infx", "INSTALLATION {\n}\n").c_str()), 1);
    IUInitLanguage(L"DE");
    Buffer out;
    EXPECT_EQ(IUTr(L"Ger\u0434t", out), 0);
    EXPECT_EQ(out.str(), L"Ger\u0434t");
    EXPECT_EQ(IUTr(L"Gerät", out), 1);
}

TEST_F(SystemFunctions, ExtendedMessageBoxTakesATitleOfFourButtons)
{
    auto& ui = qenwin::UiService::instance();
    // Only the first box uses this answer; the later two have none queued and return IDYES and the
    // first button.
    ui.pushAnswer(4);
    EXPECT_EQ(IUadvMessageBox(L"Frage", L"A;B;C;D", MB_ICONQUESTION, L""), 4);
    EXPECT_EQ(IUadvMessageBox(L"Frage", L"Titel", MB_YESNO, L""), IDYES);
    EXPECT_EQ(IUadvMessageBox(L"Frage", L"A;B", 0, L"Ja;Nein"), 1);
    const auto messages = ui.messages();
    ASSERT_EQ(messages.size(), 3u);
    // Four parts in the title become the buttons and leave a blank caption, while "A;B" stays a
    // caption beside its own button list.
    EXPECT_EQ(messages[0].caption, L" ");
    EXPECT_EQ(messages[0].buttons, (std::vector<std::wstring>{L"A", L"B", L"C", L"D"}));
    EXPECT_EQ(messages[1].caption, L"Titel");
    EXPECT_TRUE(messages[1].buttons.empty());
    EXPECT_EQ(messages[2].caption, L"A;B");
    EXPECT_EQ(messages[2].buttons, (std::vector<std::wstring>{L"Ja", L"Nein"}));
}

TEST_F(SystemFunctions, IconTextsThatRecodingWouldDamageStay)
{
    // Russian is set before the parse, so the repair of Cyrillic texts could act on these correct
    // ones.
    IUInitLanguage(L"RU");
    ASSERT_EQ(IUParseFile(writeFile("medium/Product.infx",
                                    "\xEF\xBB\xBFINSTALLATION {\n    ICON {\n        Name=I1\n        Text=Ярлык\n"
                                    "        Target=t\n        FolderName=Папка\n    }\n}\n").c_str()),
              1);
    Buffer o1, o6;
    ASSERT_EQ(IUGetNodeAttributes(L"ICON", L"I1", o1, nullptr, nullptr, nullptr, nullptr, o6, nullptr, nullptr), 1);
    EXPECT_EQ(o1.str(), L"Ярлык");
    EXPECT_EQ(o6.str(), L"Папка");
}
