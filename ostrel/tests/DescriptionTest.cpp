/*
 * Checks the path of a whole installation description: parsing, validation with its exact
 * messages, merging of an extension file, and the node queries that hand out up to eight values.
 * Nearly all tests start from kProduct or from a copy with one passage replaced. The description,
 * the aliases and the collected messages are shared by all calls, so the tests drop the old
 * description and take the messages between cases. Some checks happen while parsing, others when a
 * node is queried, because aliases may still change in between.
 */
#include "OstrelTestUtil.h"

#include <filesystem>
#include <string>

using namespace ostreltest;

namespace {

// A raw string, so backslashes reach the file as they stand here: a doubled one is read as a
// single backslash and "\:" as a plain colon. The tests replace lines by their exact text, so
// indentation and wording matter.
const char* const kProduct = R"(INSTALLATION {
    Version=2.0
    DisplayName=Produkt
    FEATURE {
        Name=F1
        Text=Hauptteil
        Descr=Beschreibung
        CopyPkg=A
        CopyPkg=B
        Version=1
        Version=1b
        FEATURE {
            Name=F2
            Text=Teil 2
        }
        FEATURE {
            Name=F3
            Text=Teil 3
            Icon=I1
        }
        README {
            Anything=goes
        }
    }
    COPY_PACKAGE {
        Name=A
        Size=1.234.567
        CD=1
        Condition=<EditionVersionNumber>=2025
        COPY {
            Source=<SRC>\\a.dll
            Target=<PROG>\\a.dll
            Flags=SELFREGISTER, COMP_NORMAL|INCLUDE_SUBDIR
            Persistent=0
            Mask=*.dll
        }
        COPY {
            Source=b
            Target=c
            Flags=EXCLUDE_SUBDIR
        }
    }
    COPY_PACKAGE {
        Name=B
        Size=1234
    }
    FEATURE_PACKAGE {
        Name=default
        Text=Standard
        Feature=F1:1:0
        Feature=F2:0:0
    }
    FEATURE_PACKAGE {
        Name=all
        Text=Alles
        Feature=F1:1:1
    }
    ICON {
        Name=I1
        Text=Start
        Target=<SRC>\\run.exe
        FolderName=Ordner\:Teil
        Params=-x
    }
    LICENSE {
        Name=L1
        Text=Lizenz
        Nr=7
    }
    MMD {
        Name=M1
        Target=t
        Source=s
    }
    ACAD_PROFILE {
        Name=P1
    }
    SPECIFIC_DATA {
        Key=Value
    }
    README {
    }
}
)";

// Only writes the file; the caller parses it. A test that needs an extension file has to write
// that before parsing.
std::wstring product() { return writeFile("medium/Product.infx", kProduct); }

// kProduct with one line replaced.
std::wstring productWith(const std::string& line, const std::string& replacement)
{
    // Only the first occurrence is replaced, so the searched text carries its indentation and
    // usually its line end to hit the right node. If it is not found, replace throws, and no case
    // runs on an unchanged description.
    std::string text = kProduct;
    const size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    text.replace(at, line.size(), replacement);
    return writeFile("medium/Product.infx", text);
}

class Description : public OstrelTest {};

}  // namespace

TEST_F(Description, ValidDescriptionParsesAndAnswersQueries)
{
    std::filesystem::create_directories(qentest::testPath("drive/Medium"));
    IUSetEnvVar(L"<SRC>", L"D:\\Medium");
    ASSERT_EQ(IUParseFile(product().c_str()), 1);
    EXPECT_TRUE(takeMessages().empty());
    std::filesystem::create_directories(qentest::testPath("drive/Prog"));
    // Set after parsing and still used below, because aliases are resolved when an entry is
    // queried.
    IUSetEnvVar(L"<PROG>", L"C:\\Prog");

    Buffer o[8];
    ASSERT_EQ(IUGetNodeAttributes(L"COPY_PACKAGE", L"A", o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]), 1);
    // The dots of the grouped form 1.234.567 are removed.
    EXPECT_EQ(o[0].str(), L"1234567");
    EXPECT_EQ(o[1].str(), L"1");
    // The number of COPY entries in the package, which is also the limit for the index below.
    EXPECT_EQ(o[2].str(), L"2");
    EXPECT_EQ(o[3].str(), L"<EditionVersionNumber>=2025");  // conditions are handed out raw
    ASSERT_EQ(IUGetNodeAttributes(L"COPY_PACKAGE", L"B", o[0], nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(o[0].str(), L"1234");  // not the grouped form: kept as written

    // The first buffer carries the index of the wanted COPY entry into the call, counted from 0.
    wcscpy(o[0], L"0");
    ASSERT_EQ(IUGetNodeAttributes(L"COPY", L"A", o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]), 1);
    EXPECT_EQ(o[1].str(), L"D:\\Medium\\a.dll");
    EXPECT_EQ(o[2].str(), L"C:\\Prog\\a.dll");
    // The three names of the Flags line, separated by a comma and by a bar, come back combined in
    // one decimal number.
    EXPECT_EQ(o[3].str(), L"36865");
    EXPECT_EQ(o[5].str(), L"1");  // Persistent=0 still marks the file
    EXPECT_EQ(o[6].str(), L"*.dll");
    wcscpy(o[0], L"1");
    ASSERT_EQ(IUGetNodeAttributes(L"COPY", L"A", o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]), 1);
    // EXCLUDE_SUBDIR alone gives 0, and a missing Persistent leaves its output empty.
    EXPECT_EQ(o[3].str(), L"0");
    EXPECT_EQ(o[5].str(), L"");
    // Package A has the entries 0 and 1, so 2 is one too many. Text, a negative number and an
    // empty index are refused as well.
    for (const wchar_t* index : {L"x", L"2", L"-1", L""}) {
        wcscpy(o[0], index);
        EXPECT_EQ(IUGetNodeAttributes(L"COPY", L"A", o[0], o[1], nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0)
            << std::wstring(index);
    }

    ASSERT_EQ(IUGetNodeAttributes(L"FEATURE", L"F1", o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]), 1);
    EXPECT_EQ(o[0].str(), L"Hauptteil");
    EXPECT_EQ(o[1].str(), L"Beschreibung");
    // Lists in node queries end with a separator, unlike the A;B that IUGetAttribute returns.
    EXPECT_EQ(o[2].str(), L"A;B;");
    EXPECT_EQ(o[3].str(), L"");
    // Only the nested features are listed, not the README node beside them.
    EXPECT_EQ(o[5].str(), L"F2;F3;");
    ASSERT_EQ(IUGetNodeAttributes(L"FEATURE", L"F3", o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]), 1);
    EXPECT_EQ(o[6].str(), L"I1;");

    ASSERT_EQ(IUGetNodeAttributes(L"FEATURE_PACKAGE", L"default", o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]), 1);
    EXPECT_EQ(o[0].str(), L"Standard");
    // The entries of the package keep the order of the file and their parts after the colons.
    EXPECT_EQ(o[2].str(), L"F1:1:0;F2:0:0;");
    ASSERT_EQ(IUGetNodeAttributes(L"FEATURE_PACKAGES", L"*", o[0], o[1], nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    // The order is not that of the file, where default comes before all. The second output is the
    // number of packages.
    EXPECT_EQ(o[0].str(), L"all;default;");
    EXPECT_EQ(o[1].str(), L"2");
    // The package list needs both outputs, whereas other kinds accept null for outputs the caller
    // does not want.
    EXPECT_EQ(IUGetNodeAttributes(L"FEATURE_PACKAGES", L"*", o[0], nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);

    ASSERT_EQ(IUGetNodeAttributes(L"ICON", L"I1", o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]), 1);
    EXPECT_EQ(o[0].str(), L"Start");
    EXPECT_EQ(o[1].str(), L"D:\\Medium\\run.exe");
    EXPECT_EQ(o[5].str(), L"Ordner:Teil");  // translated from the whole value
    ASSERT_EQ(IUGetNodeAttributes(L"LICENSE", L"L1", o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]), 1);
    EXPECT_EQ(o[0].str() + L"|" + o[1].str(), L"Lizenz|7");
    ASSERT_EQ(IUGetNodeAttributes(L"MMD", L"M1", o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]), 1);
    EXPECT_EQ(o[0].str() + L"|" + o[1].str(), L"t|s");

    // ACAD_PROFILE is accepted when the description is parsed, but the query has no answer for it.
    // This, an unknown name and a null name return 0 without a message.
    EXPECT_EQ(IUGetNodeAttributes(L"ACAD_PROFILE", L"P1", o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]), 0);
    EXPECT_EQ(IUGetNodeAttributes(L"FEATURE", L"F9", o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]), 0);
    EXPECT_EQ(IUGetNodeAttributes(L"FEATURE", nullptr, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]), 0);
    EXPECT_TRUE(takeMessages().empty());
    // The root is no kind this query knows, and unlike the failures above this one shows a
    // message.
    EXPECT_EQ(IUGetNodeAttributes(L"INSTALLATION", L"x", o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]), 0);
    EXPECT_EQ(takeMessages(), std::vector<std::wstring>{L"Unbekannter Knotenname: INSTALLATION"});
}

TEST_F(Description, ValidationFailuresShowTheirMessage)
{
    // A case replaces one passage of kProduct and gives the single message expected for it. An
    // empty Text counts as missing. Attribute names respect case, so "text" beside a valid Text is
    // unknown. With "name" instead of "Name" in ICON there are two faults, and the missing
    // attribute is the one reported.
    const struct {
        const char* line;
        const char* replacement;
        const wchar_t* message;
    } cases[] = {
        {"INSTALLATION {", "SETUP {", L"ParseNode_INSTALLATION: Unterknoten 'SETUP' ist ungültig für den Knoten '<Root node>'"},
        {"        Text=Hauptteil\n", "", L"ParseNode_FEATURE: Attribut 'Text' fehlt oder ist leer in Knoten FEATURE[@Name=F1]"},
        {"        Text=Hauptteil\n", "        Text=\n", L"ParseNode_FEATURE: Attribut 'Text' fehlt oder ist leer in Knoten FEATURE[@Name=F1]"},
        {"            Source=b\n", "", L"ParseNode_COPY: Attribut 'Source' fehlt oder ist leer in Knoten COPY"},
        {"            Source=b\n", "            Source=b\n            Name=c\n", L"ParseNode_COPY: Attribute 'Name' ist ungültig für den Knoten 'COPY'"},
        {"        Source=s\n", "        Source=s\n        Comment=no\n", L"ParseNode_MMD: Attribute 'Comment' ist ungültig für den Knoten 'MMD'"},
        {"        Size=1234\n", "        Size=1234\n        README {\n        }\n", L"ParseNode_COPY_PACKAGE: Unterknoten 'README' ist ungültig für den Knoten 'COPY_PACKAGE'"},
        {"        Nr=7\n", "        Nr=7\n        text=x\n", L"ParseNode_LICENSE: Attribute 'text' ist ungültig für den Knoten 'LICENSE'"},
        {"        Name=I1\n", "        name=I1\n", L"ParseNode_ICON: Attribut 'Name' fehlt oder ist leer in Knoten ICON"},
    };
    for (const auto& c : cases) {
        // Drops the description of the previous case, so its nodes cannot influence this one.
        IUDestroyParsedInfo();
        EXPECT_EQ(IUParseFile(productWith(c.line, c.replacement).c_str()), 0) << c.line;
        // Comparing the whole list also proves that no second message follows the first.
        EXPECT_EQ(takeMessages(), std::vector<std::wstring>{c.message}) << c.line;
    }
    // A failed validation leaves the description loaded.
    EXPECT_EQ(IUParseFile(productWith("INSTALLATION {", "SETUP {").c_str()), 0);
    Buffer out;
    EXPECT_EQ(IUGetAttribute(L"INSTALLATION", nullptr, L"Version", out), 1);
    EXPECT_EQ(out.str(), L"2.0");
    // A missing file and a null path both give 0.
    EXPECT_EQ(IUParseFile(winPath("medium/missing.infx").c_str()), 0);
    EXPECT_EQ(IUParseFile(nullptr), 0);
}

TEST_F(Description, NodesValidatedLaterAndQueriesRevalidate)
{
    // The replacement ends inside the second LICENSE, so the remaining lines of kProduct, Nr=7 and
    // the closing brace, complete that node. Both nodes are named L1, and the query answers from
    // the later one.
    ASSERT_EQ(IUParseFile(productWith("    LICENSE {\n        Name=L1\n        Text=Lizenz\n",
                                      "    LICENSE {\n        Name=L1\n        Text=Erste\n        Nr=1\n    }\n    LICENSE {\n"
                                      "        Name=L1\n        Text=Zweite\n").c_str()),
              1);
    Buffer o1;
    ASSERT_EQ(IUGetNodeAttributes(L"LICENSE", L"L1", o1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(o1.str(), L"Zweite");
    // An attribute write that breaks the node shows on the next query.
    ASSERT_EQ(IUSetAttribute(L"LICENSE", L"L1", L"Bogus", L"1"), 1);
    EXPECT_EQ(IUGetNodeAttributes(L"LICENSE", L"L1", o1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(takeMessages(), std::vector<std::wstring>{L"ParseNode_LICENSE: Attribute 'Bogus' ist ungültig für den Knoten 'LICENSE'"});
}

TEST_F(Description, ExtensionFileMergesIntoExistingNodesOnly)
{
    // The extension carries the name of the description with _ext added and lies in the same
    // folder. IUParseFile picks it up by itself.
    writeFile("medium/Product_ext.infx",
              "INSTALLATION {\n    Version=3.0\n    Extra=1\n    FEATURE {\n        Name=F1\n        Version=9\n"
              "        Version=10\n    }\n    FEATURE {\n        Name=F9\n        Text=Neu\n    }\n}\n");
    ASSERT_EQ(IUParseFile(product().c_str()), 1);
    Buffer out;
    EXPECT_EQ(IUGetAttribute(L"INSTALLATION", nullptr, L"Version", out), 1);
    // The extension's value replaces the 2.0 of the main file, and Extra, which the main file
    // lacks, is added.
    EXPECT_EQ(out.str(), L"3.0");
    EXPECT_EQ(IUGetAttribute(L"INSTALLATION", nullptr, L"Extra", out), 1);
    EXPECT_EQ(IUGetAttribute(L"FEATURE", L"F1", L"Version", out), 1);
    EXPECT_EQ(out.str(), L"10;1b");  // the first Version leaf took both values in turn
    // F9 exists only in the extension, so there is no node to merge it into and it is dropped.
    EXPECT_EQ(IUGetAttribute(L"FEATURE", L"F9", L"Text", out), 0);
    EXPECT_EQ(out.str(), L"");
}

TEST_F(Description, ReparsingFreesTheOldDescription)
{
    ASSERT_EQ(IUParseFile(product().c_str()), 1);
    const std::wstring other = writeFile("other/Other.inf", "INSTALLATION {\n    FEATURE {\n        Name=G1\n        Text=G\n    }\n}\n");
    ASSERT_EQ(IUParseFile(other.c_str()), 1);
    Buffer o1;
    // The second parse replaces the description instead of adding to it: F1 is gone and G1 is
    // found.
    EXPECT_EQ(IUGetNodeAttributes(L"FEATURE", L"F1", o1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(IUGetNodeAttributes(L"FEATURE", L"G1", o1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    IUDestroyParsedInfo();
    EXPECT_EQ(IUGetNodeAttributes(L"FEATURE", L"G1", o1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(IUGetAttribute(L"INSTALLATION", nullptr, L"Version", o1), 0);
    // With nothing loaded there is nothing to write, and the call returns 0.
    EXPECT_EQ(IUWriteToFile(winPath("x.inf").c_str(), 0), 0);
}

TEST_F(Description, OutputsHoldAtMostTheInstallersBufferSize)
{
    const std::string longList(5000, 'x');
    ASSERT_EQ(IUParseFile(productWith("        CopyPkg=B\n", "        CopyPkg=" + longList + "\n").c_str()), 1);
    // The buffer is larger than the installer's and filled with a marker. The text may take
    // IU_OUT_SIZE - 1 characters and its terminator, so the marker at index IU_OUT_SIZE must
    // survive.
    std::vector<wchar_t> o3(IU_OUT_SIZE + 64, L'#');
    ASSERT_EQ(IUGetNodeAttributes(L"FEATURE", L"F1", nullptr, nullptr, o3.data(), nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(std::wcslen(o3.data()), static_cast<size_t>(IU_OUT_SIZE - 1));
    EXPECT_EQ(o3[IU_OUT_SIZE], L'#');
}

TEST_F(Description, CopyEntriesThatLeaveTheInstallationAreRefused)
{
    // Two levels of escaping apply: four backslashes in this literal are two in the file and one
    // in the value. The text must match the line in kProduct exactly.
    const std::string source = "            Source=<SRC>\\\\a.dll\n";
    const std::string target = "            Target=<PROG>\\\\a.dll\n";
    // Refused when the description is read: a ".." step, a share, an absolute path elsewhere.
    const struct {
        const std::string& line;
        const char* replacement;
        const wchar_t* message;
    } atParse[] = {
        {source, "            Source=..\\\\geheim.dll\n",
         L"ParseNode_COPY: Attribut 'Source' führt aus den Installationsordnern hinaus: ..\\geheim.dll"},
        {target, "            Target=<PROG>\\\\..\\\\..\\\\x.dll\n",
         L"ParseNode_COPY: Attribut 'Target' führt aus den Installationsordnern hinaus: <PROG>\\..\\..\\x.dll"},
        {source, "            Source=\\\\\\\\server\\\\share\\\\a.dll\n",
         L"ParseNode_COPY: Attribut 'Source' führt aus den Installationsordnern hinaus: \\\\server\\share\\a.dll"},
        {target, "            Target=C\\:\\\\Windows\\\\a.dll\n",
         L"ParseNode_COPY: Attribut 'Target' führt aus den Installationsordnern hinaus: C:\\Windows\\a.dll"},
    };
    for (const auto& c : atParse) {
        IUDestroyParsedInfo();
        EXPECT_EQ(IUParseFile(productWith(c.line, c.replacement).c_str()), 0) << c.replacement;
        EXPECT_EQ(takeMessages(), std::vector<std::wstring>{c.message}) << c.replacement;
    }
    // An absolute path inside the description's folder is accepted.
    IUDestroyParsedInfo();
    std::string inside = qentest::testPath("medium").string() + "/a.dll";
    EXPECT_EQ(IUParseFile(productWith(source, "            Source=" + inside + "\n").c_str()), 1);
    EXPECT_TRUE(takeMessages().empty());

    // With its aliases resolved, when the entry is read: the target must lie in a folder an alias
    // may open, a link followed.
    IUDestroyParsedInfo();
    ASSERT_EQ(IUParseFile(product().c_str()), 1);
    std::filesystem::create_directories(qentest::testPath("drive/Ziel"));
    std::filesystem::create_directories(qentest::testPath("drive/Windows"));
    std::filesystem::create_directory_symlink(qentest::testPath("drive/Windows"), qentest::testPath("drive/Ziel/link"));
    // The source then lies in the description's own folder and is accepted, so the target alone
    // decides the answers below.
    IUSetEnvVar(L"<SRC>", winPath("medium").c_str());
    IUSetEnvVar(L"<ZIEL>", L"C:\\Ziel");
    Buffer o[8];
    const struct {
        const wchar_t* prog;
        int answer;
    } resolved[] = {{L"C:\\Ziel", 1}, {L"C:\\", 0}, {L"C:\\Ziel\\link", 0}, {L"C:\\Elsewhere", 0}};
    for (const auto& c : resolved) {
        IUSetEnvVar(L"<PROG>", c.prog);
        // Set again in each round, because an answered query may have overwritten the index.
        wcscpy(o[0], L"0");
        EXPECT_EQ(IUGetNodeAttributes(L"COPY", L"A", o[0], o[1], o[2], nullptr, nullptr, nullptr, nullptr, nullptr),
                  c.answer)
            << std::wstring(c.prog);
        // A refused entry shows exactly one message, an accepted one none.
        EXPECT_EQ(takeMessages().size(), c.answer ? 0u : 1u) << std::wstring(c.prog);
    }
}
