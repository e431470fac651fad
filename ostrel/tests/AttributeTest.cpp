/*
 * Checks reading, changing, translating and resolving single attributes of a parsed description. A
 * test writes a small file, loads it with IUParseFile and queries it through the IU functions,
 * which work on one loaded description shared by all calls. Language and aliases are shared state
 * as well, and they take effect when a value is queried, so changing them after parsing changes
 * the answers.
 */
#include "OstrelTestUtil.h"

#include <filesystem>
#include <string>

using namespace ostreltest;

namespace {

class Attributes : public OstrelTest {
protected:
    // Wraps the body in the INSTALLATION root, writes the file and loads it as the current
    // description. Body lines need their own line ends. The default name puts the file beside
    // medium/Product.trn, which the translation test writes.
    std::wstring parse(const std::string& body, const std::string& file = "medium/Product.infx")
    {
        const std::wstring path = writeFile(file, "INSTALLATION {\n" + body + "}\n");
        EXPECT_EQ(IUParseFile(path.c_str()), 1);
        return path;
    }
};

}  // namespace

TEST_F(Attributes, ListsJoinTextsTakeTheLastAndAreCut)
{
    parse("    DisplayName=Produkt\n    FEATURE {\n        Name=F1\n        Text=Erster:Wert\n        Text=Zweiter\n"
          "        CopyPkg=A\n        CopyPkg=B\n        Descr=" + std::string(2000, 'd') + "\n    }\n"
          "    SPECIFIC_DATA {\n        Key=V\n        SUB {\n            Deep=1\n        }\n    }\n");
    Buffer out;
    // Repeated CopyPkg values are joined with ";" and no separator at the end, while of a repeated
    // Text only the last one counts.
    EXPECT_EQ(IUGetAttribute(L"FEATURE", L"F1", L"CopyPkg", out), 1);
    EXPECT_EQ(out.str(), L"A;B");
    EXPECT_EQ(IUGetAttribute(L"FEATURE", L"F1", L"Text", out), 1);
    EXPECT_EQ(out.str(), L"Zweiter");
    EXPECT_EQ(IUGetAttribute(L"FEATURE", L"F1", L"Descr", out), 1);
    // 2000 characters are cut to 1023.
    EXPECT_EQ(out.str(), std::wstring(1023, L'd'));
    // The root and SPECIFIC_DATA have no Name, so they are addressed with a null name.
    EXPECT_EQ(IUGetAttribute(L"INSTALLATION", nullptr, L"DisplayName", out), 1);
    EXPECT_EQ(out.str(), L"Produkt");
    EXPECT_EQ(IUGetAttribute(L"SPECIFIC_DATA", nullptr, L"Key", out), 1);
    EXPECT_EQ(out.str(), L"V");
    EXPECT_EQ(IUGetAttributeEx(L"SPECIFIC_DATA", nullptr, L"SUB", L"Deep", out), 1);
    EXPECT_EQ(out.str(), L"1");
    // The old content shows that a failed query empties the buffer instead of leaving the previous
    // answer in it.
    wcscpy(out, L"stale");
    EXPECT_EQ(IUGetAttributeEx(L"SPECIFIC_DATA", nullptr, L"NONE", L"Deep", out), 0);
    EXPECT_EQ(out.str(), L"");
    wcscpy(out, L"stale");
    EXPECT_EQ(IUGetAttribute(L"FEATURE", L"F1", L"text", out), 0);  // names compare exactly
    EXPECT_EQ(out.str(), L"");
    EXPECT_EQ(IUGetAttribute(L"FEATURE", L"F1", L"Text", nullptr), 0);
}

TEST_F(Attributes, SetAddsFirstOrChangesTheFirstAndWritesBack)
{
    const std::wstring path = parse("    FEATURE {\n        Name=F1\n        Text=Ger\xE4t\n        Icon=A\n        Icon=B\n    }\n");
    // Of the two Icon values A and B only the first is changed, which gives C\D;B below.
    EXPECT_EQ(IUSetAttribute(L"FEATURE", L"F1", L"Icon", L"C\\D"), 1);
    // Version does not exist yet, so it is added. An unknown node or a null value is refused with
    // 0.
    EXPECT_EQ(IUSetAttribute(L"FEATURE", L"F1", L"Version", L"5:1"), 1);
    EXPECT_EQ(IUSetAttribute(L"FEATURE", L"F9", L"Version", L"5"), 0);
    EXPECT_EQ(IUSetAttribute(L"FEATURE", L"F1", L"Version", nullptr), 0);
    Buffer out;
    EXPECT_EQ(IUGetAttribute(L"FEATURE", L"F1", L"Icon", out), 1);
    EXPECT_EQ(out.str(), L"C\\D;B");

    // Read as 1252 (no mark), written back as 1252 and read back alike.
    const std::wstring copy = winPath("copy.infx");
    ASSERT_EQ(IUWriteToFile(copy.c_str(), 0), 1);
    const std::string bytes = qentest::readFile(qentest::testPath("copy.infx"));
    // The new attribute stands ahead of Name, directly after the opening brace. Writing with 0
    // gives indented lines that end in CR LF.
    EXPECT_NE(bytes.find("\r\n    FEATURE {\r\n        Version=5:1\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("Text=Ger\xE4t"), std::string::npos);
    ASSERT_EQ(IUParseFile(copy.c_str()), 1);
    EXPECT_EQ(IUGetAttribute(L"FEATURE", L"F1", L"Text", out), 1);
    EXPECT_EQ(out.str(), L"Gerät");
    EXPECT_EQ(IUGetAttribute(L"FEATURE", L"F1", L"Icon", out), 1);
    // The backslash in the value survives writing and reading again.
    EXPECT_EQ(out.str(), L"C\\D;B");

    // A Unicode description stays Unicode.
    const std::wstring wide =
        writeFile("wide.infx", "\xEF\xBB\xBFINSTALLATION {\n    FEATURE {\n        Name=F1\n        Text=\xD0\x94om\n    }\n}\n");
    ASSERT_EQ(IUParseFile(wide.c_str()), 1);
    // Writing with 1 gives lines without indentation that end in a bare line feed. The Cyrillic
    // letter does not exist in code page 1252, so the UTF-8 mark has to be kept.
    ASSERT_EQ(IUWriteToFile(winPath("wide2.infx").c_str(), 1), 1);
    EXPECT_EQ(qentest::readFile(qentest::testPath("wide2.infx")),
              "\xEF\xBB\xBFINSTALLATION {\nFEATURE {\nName=F1\nText=\xD0\x94om\n}\n}\n");
}

TEST_F(Attributes, TextsComeTranslatedAfterTheLanguageIsSet)
{
    // The part before the colon is the text in the description, the part after it the translation.
    writeFile("medium/Product.trn", "Translation {\n    Language=EN\n    Text=Hauptteil:Main part\n    Text=Teil:Part\n}\n");
    IUInitLanguage(L"EN");
    // The literal is split because "be" would otherwise be read as further digits of the hex
    // escape.
    parse("    FEATURE {\n        Name=F1\n        Text=Hauptteil\n        Descr=Un\xFC" "bersetzt\n    }\n");
    Buffer out;
    EXPECT_EQ(IUGetAttribute(L"FEATURE", L"F1", L"Text", out), 1);
    EXPECT_EQ(out.str(), L"Main part");
    EXPECT_EQ(IUGetAttribute(L"FEATURE", L"F1", L"Descr", out), 1);
    // A text without a translation comes back as written.
    EXPECT_EQ(out.str(), L"Unübersetzt");
    Buffer o1;
    ASSERT_EQ(IUGetNodeAttributes(L"FEATURE", L"F1", o1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(o1.str(), L"Main part");
    // IUTr looks up a text directly; "Teil" does not occur in the description.
    EXPECT_EQ(IUTr(L"Teil", out), 1);
    EXPECT_EQ(out.str(), L"Part");
    // The description is not parsed again. The original text returns because the parsed value was
    // never overwritten by its translation.
    IUInitLanguage(L"DE");
    EXPECT_EQ(IUGetAttribute(L"FEATURE", L"F1", L"Text", out), 1);
    EXPECT_EQ(out.str(), L"Hauptteil");
}

TEST_F(Attributes, ConditionsAfterAliases)
{
    IUSetEnvVar(L"<EditionVersionNumber>", L"2025");
    // Aliases are replaced first, so the first condition becomes 2025=2024 or 2025=2025 and holds.
    // An empty condition holds, one without "=" does not, and the comparison respects case. In
    // a=b=a the first two pieces differ; in a==a the empty piece between the signs is skipped.
    const struct {
        const wchar_t* condition;
        int result;
    } cases[] = {
        {L"<EditionVersionNumber>=2024 or <EditionVersionNumber>=2025", 1},
        {L"<EditionVersionNumber>=2024", 0},
        {L"<EditionVersionNumber>=2025", 1},
        {L"", 1},
        {L" x = x ", 1},
        {L"a=b=a", 0},
        {L"a==a", 1},
        {L"x", 0},
        {L"a=b or c=d or e=e", 0},  // only the first two pieces count
        {L"A=a", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IUTestCondition(c.condition), c.result) << std::wstring(c.condition);
    EXPECT_EQ(IUTestCondition(nullptr), 1);
    IUDestroyParsedInfo();  // also forgets the aliases
    // Without the alias the text <EditionVersionNumber> itself is compared with 2025.
    EXPECT_EQ(IUTestCondition(L"<EditionVersionNumber>=2025"), 0);
}

TEST_F(Attributes, AliasesResolveInDefinitionOrderAndExistingPathsNormalise)
{
    std::filesystem::create_directories(qentest::testPath("data/sub"));
    const std::wstring data = winPath("data");
    // Aliases are replaced in one pass in the order of their definition. <B> becomes <A>\x, and
    // <A>, still to come, makes it a\x. <C> gives <D>\sub after <D> has had its turn, so <D>
    // stays.
    IUSetEnvVar(L"<B>", L"<A>\\x");  // defined before <A>: its <A> is resolved further
    IUSetEnvVar(L"<A>", L"a");
    IUSetEnvVar(L"<D>", (data + L"\\.\\sub\\..").c_str());
    IUSetEnvVar(L"<C>", L"<D>\\sub");  // <D> defined earlier: not resolved further
    parse("    FEATURE {\n        Name=F1\n        Text=T\n        Version=<B>\n        MMD=<D>\\\\sub\n        Icon=<C>\n    }\n");
    Buffer out;
    EXPECT_EQ(IUGetAttribute(L"FEATURE", L"F1", L"Version", out), 1);
    EXPECT_EQ(out.str(), L"a\\x");
    EXPECT_EQ(IUGetAttribute(L"FEATURE", L"F1", L"MMD", out), 1);
    // data\.\sub\..\sub exists and is therefore shortened to data\sub when queried as an
    // attribute. IUResolveAliasesInString below only replaces the alias and keeps the dots.
    EXPECT_EQ(out.str(), data + L"\\sub");
    EXPECT_EQ(IUGetAttribute(L"FEATURE", L"F1", L"Icon", out), 1);
    EXPECT_EQ(out.str(), L"<D>\\sub");
    IUResolveAliasesInString(L"<D>\\sub", out, IU_OUT_SIZE);
    EXPECT_EQ(out.str(), data + L"\\.\\sub\\..\\sub");
    IUSetEnvVar(L"<A>", L"again");  // redefined in place
    // The full result would be again\x|again; a length of 8 leaves 7 characters and the
    // terminator.
    IUResolveAliasesInString(L"<B>|<A>", out, 8);
    EXPECT_EQ(out.str(), L"again\\x");  // cut to length - 1
}
