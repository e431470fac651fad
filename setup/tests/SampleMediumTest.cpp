// The sample medium: its product setup on its own, and the demonstration that installs it.
#include "SetupTestUtil.h"

#include <halcore/RegistryUtils.h>
#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// rohrplan() creates this key before a product setup runs; the module's own key, qeNtar 3D Pipes,
// is then looked for below it: present after a good run, absent after a refused one.
const wchar_t* const kApplications = L"Software\\Autodesk\\AutoCAD\\R25.0\\ACAD-8101:407\\Applications";
const wchar_t* const kRecord = L"Software\\Wow6432Node\\qeNtar GmbH\\Installations\\Rohrplan";

// The medium's Rohrplan folder below the test's drive root, with a selection list.
fs::path rohrplan(const std::string& list)
{
    // The drive folder of the test is what the started programs see as C:\, so drive/list.txt here
    // is C:\list.txt on the command line, and C:\Ziel is checked as drive/Ziel.
    const fs::path folder = qentest::testPath("drive/Medium/Rohrplan");
    // Without an overwrite option the copy throws when a file is already there, so rohrplan() can
    // be called once per test folder.
    fs::copy(fs::path(QEN_SAMPLE_MEDIUM) / "Rohrplan", folder, fs::copy_options::recursive);
    qentest::writeFile("drive/list.txt", list);
    RegistryUtils::CreateKey(HKEY_LOCAL_MACHINE, kApplications);
    return folder / "Setup.exe";
}

TEST(SampleMedium, ProductSetupCopiesTheChosenFeaturesRegistersAndRecords)
{
    const fs::path setup = rohrplan("'Basis'\r\n");
    // run() uses no shell, so the quotes after /z reach the setup as part of this one argument.
    // Within them semicolons separate the settings, and the first colon ends the name:
    // TargetDir:C:\Ziel.
    const auto result = setuptest::run(setup, {"/z\"silent;TargetDir:C:\\Ziel;SelectedFeatures:C:\\list.txt\""});
    EXPECT_EQ(0, result.exitCode) << result.err;
    EXPECT_TRUE(fs::exists(qentest::testPath("drive/Ziel/Pelmor_2k25x64.dbx")));
    EXPECT_FALSE(fs::exists(qentest::testPath("drive/Ziel/Rohre.csv")));  // Bibliothek was not chosen
    CString loader, version;
    EXPECT_TRUE(RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, CString(kApplications) + L"\\qeNtar 3D Pipes", L"LOADER",
                                          loader));
    EXPECT_EQ(CString(L"C:\\Ziel\\Pelmor_2k25x64.dbx"), loader);
    EXPECT_TRUE(RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, kRecord, L"Version", version));
    EXPECT_EQ(CString(L"3.1"), version);
    EXPECT_NE(std::string::npos,
              qentest::readFile(qentest::testPath("drive/ProgramData/qeNtar GmbH/Rohrplan.log")).find("<FEATURE>Basis</FEATURE>"));
}

TEST(SampleMedium, ProductSetupRefusesAFeatureOutsideItsFolder)
{
    // The file really exists on the medium, so its absence from Ziel later shows that the feature
    // was refused and not that there was nothing to copy.
    qentest::writeFile("drive/Medium/Geheim/Files/x.txt", "nicht kopieren");
    // The first entry is a valid feature and the second climbs out of the product's folder. One
    // bad entry has to stop the whole setup, which is why neither the module's key nor the
    // installation record may exist afterwards, even though Basis alone would install.
    const fs::path setup = rohrplan("'Basis'\r\n'..\\..\\Geheim\\Files'\r\n");
    const auto result = setuptest::run(setup, {"/z\"TargetDir:C:\\Ziel;SelectedFeatures:C:\\list.txt\""});
    EXPECT_EQ(1, result.exitCode);
    EXPECT_FALSE(fs::exists(qentest::testPath("drive/Ziel/x.txt")));
    EXPECT_FALSE(RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, CString(kApplications) + L"\\qeNtar 3D Pipes"));
    EXPECT_FALSE(RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, kRecord));
}

TEST(SampleMedium, DemoInstallsEveryProductAndTheSecondRunShowsThemInstalled)
{
    // Has to come before the demo starts, because its worker looks through the running processes.
    // The lock is not given back in the test; it lasts as long as the test process.
    setuptest::shareRunningPrograms();
    const auto result = setuptest::run(QEN_SETUP_PROGRAM, {"--demo"});
    EXPECT_EQ(0, result.exitCode) << result.err;
    const std::string& out = result.out;
    // Each search starts at the beginning of the output, so this proves that the pages were shown
    // but says nothing about their order.
    for (const char* page : {"== dialog 2002", "== dialog 2006", "== dialog 2003", "== dialog 2007", "== dialog 2001"})
        EXPECT_NE(std::string::npos, out.find(page)) << page;
    EXPECT_NE(std::string::npos, out.find("Die Installation ist abgeschlossen."));
    // The registry part of the output doubles its backslashes, and the C++ literal doubles them
    // again: four here are two in the output and one in the path. The plain file paths below need
    // just two.
    EXPECT_NE(std::string::npos, out.find("\"LOADER\"=\"C:\\\\Programme\\\\qeNtar\\\\Rohrplan\\\\Pelmor_2k25x64.dbx\""));
    EXPECT_NE(std::string::npos, out.find("\"Region\"=\"OES\""));
    EXPECT_NE(std::string::npos, out.find("C:\\Programme\\qeNtar\\Rohrplan\\Rohre.csv"));
    // The host product, first in the medium's order: DirectX updated, its bootstrapper's unpacked
    // setup installed it, and the pipes module registered with it too.
    EXPECT_LT(out.find("[x] Pavlok 2022"), out.find("[x] Rohr'Plan"));
    EXPECT_NE(std::string::npos, out.find("[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\DirectX]\n\"Version\"=\"4.09.00.0904\""));
    EXPECT_NE(std::string::npos, out.find("TELVAN-5101:407]\n\"Location\"=\"C:\\\\Programme\\\\qeNtar\\\\Pavlok\""));
    EXPECT_NE(std::string::npos, out.find("C:\\Programme\\qeNtar\\Pavlok\\TELVAN.exe\n"));
    EXPECT_NE(std::string::npos, out.find("\"LOADER\"=\"C:\\\\Programme\\\\qeNtar\\\\Rohrplan\\\\Pelmor_2k21x64.dbx\""));
    // Cuts off the first run, so that the products have to be marked as installed on the pages
    // shown afterwards. Without the heading find gives npos and substr throws, which also fails
    // the test.
    const std::string second = out.substr(out.find("== second run =="));
    for (const char* product : {"Pavlok 2022 (installiert)", "Kanalplan (installiert)", "Rohr'Plan (installiert)",
                                "Werkzeuge (installiert)"})
        EXPECT_NE(std::string::npos, second.find(product)) << product;
    EXPECT_EQ(std::string::npos, out.find("line ")) << out;  // every scripted command fitted its page

    // Worked at the terminal: no commands on standard input here, so the products page is cancelled.
    const auto terminal = setuptest::run(QEN_SETUP_PROGRAM, {"--demo", "--terminal"});
    EXPECT_EQ(1, terminal.exitCode) << terminal.err;
    EXPECT_NE(std::string::npos, terminal.out.find("== dialog 2002"));
    EXPECT_NE(std::string::npos, terminal.out.find("not every product is installed"));
}

TEST(SampleMedium, DemoAtTheTerminalRefusesARelativeBaseFolderAndTakesTheAbsoluteOneTypedNext)
{
    setuptest::shareRunningPrograms();
    // The first folder typed into 1212 is relative, so the press of 1204 after it is refused and
    // the page stays. The next pair of commands therefore works on the same page, and its absolute
    // folder lets the installation go on to the wait.
    const std::string script = "press 1203\n"
                               "select 1209 \"Österreich\"\npress 1204\n"
                               "press 1204\n"
                               "type 1212 Programme\npress 1204\n"
                               "type 1212 C:\\Programme\\Eigen\npress 1204\n"
                               "wait 1\npress 1\n";
    const auto result = setuptest::run(QEN_SETUP_PROGRAM, {"--demo", "--terminal"}, script);
    EXPECT_EQ(0, result.exitCode) << result.err;
    const std::string& out = result.out;
    EXPECT_NE(std::string::npos, result.err.find("Der Pfad 'Programme' ist kein vollständiger Pfad")) << result.err;
    EXPECT_NE(std::string::npos, out.find("C:\\Programme\\Eigen\\Rohrplan\\Rohre.csv")) << out;
    // The typed base is put before each product's relative folder: C:\Programme\Eigen and
    // Kanalplan give C:\Programme\Eigen\Kanalplan.
    EXPECT_NE(std::string::npos, out.find("\"TargetDir\"=\"C:\\\\Programme\\\\Eigen\\\\Kanalplan\"")) << out;
    // The refused text must not have reached a product's settings. An absolute path starts with C:
    // right after the quote, so it cannot match here.
    EXPECT_EQ(std::string::npos, out.find("\"TargetDir\"=\"Programme")) << out;
    EXPECT_NE(std::string::npos, out.find("every product is installed")) << out;
    // The refused press still counts as a command that worked: the refusal is reported on standard
    // error, and no message about a script line appears in the output.
    EXPECT_EQ(std::string::npos, out.find("line ")) << out;
}

}  // namespace
