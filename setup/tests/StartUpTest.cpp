// The program started as a process: exit codes, the locator's message, folders and switches.
#include "MediumFixture.h"
#include "SetupTestUtil.h"

#include <halcore/RegistryUtils.h>
#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>

#include <gtest/gtest.h>

using setuptest::count;
using setuptest::run;

// A missing Halcore is reported to the user but does not count as a failed start: the exit code is
// zero, and nothing is listed in spite of --list.
TEST(StartUp, WithoutHalcoreShowsTheMessageOnceAndEndsWithZero)
{
    const auto program = setuptest::installProgramWithoutHalcore(qentest::testPath("Prog"));
    const auto result = run(program, {"Source=" + qentest::testPath("medium").string(), "--list"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(count(result.err, "Error loading module: Halcore_140x64.dll\n126"), 1u) << result.err;
    // Together with the line before, this shows that no second module is reported: the full
    // message occurs once, and so does its beginning.
    EXPECT_EQ(count(result.err, "Error loading module"), 1u) << result.err;
    EXPECT_EQ(result.out, "");
}

TEST(StartUp, SourceGivesSetupAndMediumFolders)
{
    const std::string medium = qentest::testPath("medium").string();
    // The folder is given without a separator at its end. The Setup folder gets the separators of
    // the path's own form, while the medium folder is printed as it was given.
    const auto posix = run(QEN_SETUP_PROGRAM, {"Source=" + medium, "--list"});
    EXPECT_EQ(posix.exitCode, 1) << posix.err;
    EXPECT_NE(posix.out.find("Setup folder: " + medium + "/Setup/\n"), std::string::npos) << posix.out;
    EXPECT_NE(posix.out.find("Medium folder: " + medium + "\n"), std::string::npos) << posix.out;

    const auto windows = run(QEN_SETUP_PROGRAM, {"Source=C:\\Medium\\", "--list"});
    EXPECT_EQ(windows.exitCode, 1) << windows.err;
    EXPECT_NE(windows.out.find("Setup folder: C:\\Medium\\Setup\\\n"), std::string::npos) << windows.out;
    EXPECT_NE(windows.out.find("Medium folder: C:\\Medium\\\n"), std::string::npos) << windows.out;
}

TEST(StartUp, SwitchesSetDebugAndSilent)
{
    struct Case {
        std::vector<std::string> switches;
        const char* debug;
        const char* silent;
    };
    // Each case checks both lines, so a switch that also set the other value would be noticed.
    // Long and short forms, and both prefixes, are covered.
    const Case cases[] = {
        {{}, "Debug: 0\n", "Silent: 0\n"},
        {{"/S"}, "Debug: 0\n", "Silent: 1\n"},
        {{"-silent"}, "Debug: 0\n", "Silent: 1\n"},
        {{"/D"}, "Debug: 1\n", "Silent: 0\n"},
        {{"/debug", "/S"}, "Debug: 1\n", "Silent: 1\n"},
        {{"D"}, "Debug: 0\n", "Silent: 0\n"},  // a switch needs its '/' or '-'
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"Source=C:\\M", "--list"};
        arguments.insert(arguments.end(), c.switches.begin(), c.switches.end());
        const auto result = run(QEN_SETUP_PROGRAM, arguments);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.out.find(c.debug), std::string::npos) << result.out;
        EXPECT_NE(result.out.find(c.silent), std::string::npos) << result.out;
    }
}

TEST(StartUp, WithoutListPrintsNothing)
{
    // The same source as in the switches test but without --list, so the output there comes from
    // that switch.
    const auto result = run(QEN_SETUP_PROGRAM, {"Source=C:\\M"});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.out, "");
}

TEST(StartUp, ListPrintsTheModelWithCommandLines)
{
    // The Params entry names the product by its folder, P1, and what follows the two colons ends
    // up in that product's command line as Extra=1.
    setuptest::writeSetupFile("Manufacturer=qeNtar GmbH\r\nCaption=Products\r\nParams=P1::Extra=1\r\n");
    // A feature without a suffix starts selected, and f2:0 starts unselected, which gives the
    // states 1 and 0 in the list.
    setuptest::writeProduct({"P1", "[Startup]\r\nProduct=Alpha\r\n", "Alpha.infx",
                             setuptest::description("2.0", "C:\\Programs\\Alpha", "f1;f2:0"),
                             "VERSION=2.0\r\n'f1'\r\n'f2'\r\n"});
    const auto result = run(QEN_SETUP_PROGRAM, {"Source=" + setuptest::medium().string(), "--list", "/D"});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    // The only product's target is C:\Programs\Alpha, so its parent becomes the base folder. The
    // word debug in the parameters comes from /D, whereas silent is there without a switch. The
    // text ends at SelectedFeatures: because the path of the selection list after it differs from
    // run to run.
    for (const char* expected : {"Caption: Products\n", "Products: 1\n", "Product: Alpha\n", "  Version: 2.0\n",
                                 "  Target folder: C:\\Programs\\Alpha\n", "  Feature: f1 state 1\n",
                                 "  Feature: f2 state 0\n", "Base target folder: C:\\Programs\n",
                                 "  Parameters: /z\"debug;silent;TargetDir:C:\\Programs\\Alpha;Extra=1;SelectedFeatures:"})
        EXPECT_NE(result.out.find(expected), std::string::npos) << expected << "\n" << result.out;
}

TEST(StartUp, LanguageFromTheTranslationModule)
{
    // A stored choice counts if the table offers it, whatever its case: fr selects FR. Without
    // one, DE is not in the table of EN and FR, so EN is taken. A stored EN is passed over where
    // the table has just FR, and without a table DE stays even though EN is stored.
    struct Case {
        std::vector<const char*> languages;
        const char* selected;  // HKCU "SelectedLanguage", null: none
        const char* expected;
    };
    // The user's language (QEN_LANGUAGE) is DE unless set.
    const Case cases[] = {
        {{"EN", "FR"}, "fr", "Language: FR\n"},
        {{"EN", "FR"}, nullptr, "Language: EN\n"},
        {{"FR"}, "EN", "Language: FR\n"},
        {{}, "EN", "Language: DE\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a program folder of its own, because copying the program again into the
        // same one would throw, and an old .trn file would still be there.
        const auto root = qentest::testPath("Prog" + std::to_string(n++));
        const auto program = setuptest::installProgram(root);
        std::string table;
        for (const char* language : c.languages)
            table += std::string("    Language=") + language + "\n";
        if (!table.empty())
            table = "Translation {\n" + table + "}\n";
        // writeFile takes a path below the test folder, so the absolute one is made relative
        // first. For a case without languages no file is written at all.
        if (!table.empty())
            qentest::writeFile(std::filesystem::relative(root / "Bin" / "qenSetup.trn", qentest::testDir()).string(), table);
        // The registry outlasts the case, so without this the second one, which stores nothing,
        // would still find the fr of the first.
        RegistryUtils::DeleteValue(HKEY_CURRENT_USER, L"Software\\qeNtar GmbH\\qenSetup\\", L"SelectedLanguage");
        if (c.selected)
            RegistryUtils::WriteString(HKEY_CURRENT_USER, L"Software\\qeNtar GmbH\\qenSetup\\", L"SelectedLanguage",
                                       CString(c.selected));
        const auto result = run(program, {"Source=C:\\M", "--list"});
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.out.find(c.expected), std::string::npos) << c.expected << result.out;
    }
}
