// qenSetup worked by a script file: every page of an installation from the products page to the
// finish page, with a product setup that really runs.
#include "MediumFixture.h"
#include "SetupTestUtil.h"

#include <halcore/RegistryUtils.h>
#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ScriptedRun, InstallsAProductThroughEveryPageAndTheTerminalSwitchReadsStandardInput)
{
    setuptest::writeSetupFile("Manufacturer=qeNtar GmbH\r\nCaption=Produkte\r\n");
    const std::filesystem::path folder = setuptest::writeProduct(
        {"P1", "[Startup]\r\nProduct=Alpha\r\n", "Alpha.infx",
         setuptest::description("2.0", "C:\\Programme\\Alpha", "f1;f2"), "VERSION=2.0\r\n'f1'\r\n'f2'\r\n"});
    std::filesystem::copy_file(QEN_FAKE_PRODUCT_SETUP, folder / "Setup.exe");
    qentest::writeFile("medium/P1/Setup.exe.plan",
                       "sleep|200\nreg|Software\\Wow6432Node\\qeNtar GmbH\\Installations\\Alpha|Version|2.0\n");
    const std::filesystem::path script =
        qentest::writeFile("script.txt", "press 1203\npress 1204\npress 1204\nwait 1\npress 1\n");
    const auto result =
        setuptest::run(QEN_SETUP_PROGRAM, {"Source=" + setuptest::medium().string(), "--script", script.string()});
    EXPECT_EQ(1, result.exitCode) << result.err;
    for (const char* page : {"== dialog 2002 \"Produkte\"", "Lizenzvertrag", "Zielverzeichnisse", "Fortschritt",
                             "Die Installation ist abgeschlossen."})
        EXPECT_NE(std::string::npos, result.out.find(page)) << page << "\n" << result.out;
    EXPECT_EQ(std::string::npos, result.out.find("line ")) << result.out;  // no command failed
    CString version;
    EXPECT_TRUE(RegistryUtils::ReadString(HKEY_LOCAL_MACHINE,
                                          L"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Alpha",
                                          L"DisplayVersion", version));
    EXPECT_EQ(CString(L"2.0"), version);

    // The terminal switch reads the commands from standard input; none there: the page is cancelled.
    const auto terminal = setuptest::run(QEN_SETUP_PROGRAM, {"Source=" + setuptest::medium().string(), "--terminal"});
    EXPECT_EQ(1, terminal.exitCode) << terminal.err;
    EXPECT_NE(std::string::npos, terminal.out.find("== dialog 2002")) << terminal.out;
}

}  // namespace
