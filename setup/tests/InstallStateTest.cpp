// Installed state, versions and the AutoCAD rules.
#include "InstallState.h"
#include "MediumFixture.h"
#include "tSetupInfo.h"

#include <halcore/RegistryUtils.h>
#include <qentest/TestEnv.h>
#include <win/Path.h>

#include <gtest/gtest.h>

// Drives the functions that decide whether a product is installed, which version it has and which
// selection state follows. Each test writes registry values and files below the test folder, where
// drive/ plays the part of C:\, and then checks the answers. The two UpdateInstallState tests
// start from installedProduct, whose record matches the product, and vary the details by row.
// GetSetupInfo() hands out one shared object, so a test that adds products to its list clears them
// again.
TEST(InstallState, CompareVersions)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int sign;
    };
    // Parts between the dots compare as numbers: 2.100 is above 2.9 because 100 > 9, and 2.01
    // equals 2.1. A part left out counts as 0 (3 equals 3.0), and a sorts before B whatever the
    // case.
    const Case cases[] = {
        {L"2.1", L"2.01", 0}, {L"3", L"3.0", 0}, {L"2.100", L"2.9", 1}, {L"01.5", L"1.5", 0},
        {L"2.0", L"2.0.1", -1}, {L"10.0", L"9.9", 1}, {L"1.0a", L"1.0B", -1}, {L"", L"", 0},
    };
    for (const Case& c : cases) {
        // Only the sign of the result is fixed, so it is reduced to -1, 0 or 1; swapping the
        // arguments must turn it round.
        const int r = CompareVersions(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << L" " << c.b;
        const int back = CompareVersions(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << L" " << c.a;
    }
}

TEST(InstallState, HostLocationWithoutProgramIsNotInstalled)
{
    tProductInfo host;
    host.name = L"Pavlok 2022";
    const CString key = KnownProductKey(*FindKnownProduct(host.name));
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, key, L"Location", L"C:\\Host");
    qentest::testPath("drive/Host");
    // A Location in the registry is not enough: TELVAN.exe must also lie in that folder.
    EXPECT_EQ(IsProductInstalled(host), 0);
    qentest::writeFile("drive/Host/TELVAN.exe", "x");
    EXPECT_EQ(IsProductInstalled(host), 1);
    // Known products are looked up by exact name, including case.
    EXPECT_EQ(FindKnownProduct(L"pavlok 2022"), nullptr);
}

TEST(InstallState, RegistryKeyOrInstallationRecord)
{
    setuptest::useMedium();
    tProductInfo p;
    p.name = L"Prod";
    p.folderName = L"P";
    setuptest::writeProduct({"P", "[Startup]\r\nProduct=Prod\r\n", "", "", ""});
    EXPECT_EQ(IsProductInstalled(p), 0);
    RegistryUtils::CreateKey(HKEY_LOCAL_MACHINE, CString(kInstallationsKey) + L"Prod");
    EXPECT_EQ(IsProductInstalled(p), 1);
    setuptest::writeProduct({"P", "[Startup]\r\nProduct=Prod\r\nRegistryKey=HKEY_LOCAL_MACHINE\\Software\\Own\r\n", "", "", ""});
    // With a RegistryKey in [Startup], that key alone decides: the record created above still
    // exists, yet the answer goes back to 0.
    EXPECT_EQ(IsProductInstalled(p), 0);
    RegistryUtils::CreateKey(HKEY_LOCAL_MACHINE, L"Software\\Own");
    EXPECT_EQ(IsProductInstalled(p), 1);
}

TEST(InstallState, AcadAvailability)
{
    tProductInfo p;
    p.acadRequired = 1;
    p.supportedAcadVersions = L"0:0:0:1";  // one flag: only the host keys count
    RegistryUtils::CreateKey(HKEY_LOCAL_MACHINE, L"Software\\Autodesk\\AutoCAD\\R24.0");
    EXPECT_EQ(p.IsAcadAvailable(), 0);
    p.supportedAcadVersions = L"0:0:0:1:1";
    EXPECT_EQ(p.IsAcadAvailable(), 1);
    // The position of a flag counts: the same R24.0 key satisfies 0:0:0:1:1 but not 1:0:0:0:1,
    // until the host's own key is added below.
    p.supportedAcadVersions = L"1:0:0:0:1";
    EXPECT_EQ(p.IsAcadAvailable(), 0);
    RegistryUtils::CreateKey(HKEY_LOCAL_MACHINE, KnownProductKey(*FindKnownProduct(L"Pavloke 2022")));
    EXPECT_EQ(p.IsAcadAvailable(), 1);
    p.acadRequired = 0;
    p.supportedAcadVersions = L"1:1";
    EXPECT_EQ(p.IsAcadAvailable(), 1);
}

TEST(InstallState, InstalledVersions)
{
    CString version;
    EXPECT_EQ(GetInstalledVersion(L"Nothing", version), 0);
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, CString(kInstallationsKey) + L"Prod", L"Version", L"2.5");
    EXPECT_EQ(GetInstalledVersion(L"Prod", version), 1);
    EXPECT_EQ(version, CString(L"2.5"));
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pavlok 2022",
                               L"DisplayVersion", L"24.1.51.0");
    EXPECT_EQ(GetInstalledVersion(L"Pavlok 2022", version), 1);
    EXPECT_EQ(version, CString(L"2022.00"));
    // The version is filled in although the answer is 0, so only the return value tells whether
    // the product is there.
    EXPECT_EQ(GetInstalledVersion(L"DotNetFramework", version), 0);
    EXPECT_EQ(version, CString(L"4.62"));
}

namespace {

tProductInfo installedProduct(const wchar_t* name, const wchar_t* target)
{
    setuptest::useMedium();
    const CString key = CString(kInstallationsKey) + name;
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, key, L"Version", L"1.0");
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, key, L"TargetDir", L"C:\\Installed");
    tProductInfo p;
    p.name = name;
    p.folderName = L"P";
    // Equal to the recorded version, so a version difference cannot be the cause of a selection
    // state in the tests below.
    p.version = L"1.0";
    p.targetFolder = target;
    setuptest::writeProduct({"P", "[Startup]\r\n", "", "", ""});
    return p;
}

}  // namespace

TEST(InstallState, InstallationCenterByFolderAndEdition)
{
    struct Case {
        const wchar_t* target;
        const char* command;
        const char* regFile;
        int state;
    };
    // State 2 needs the target folder to equal the recorded one. A .reg file on the medium must
    // also fit the edition in the command: ED2025-0001 goes with 2025-0001.reg, but not with
    // 2024-0009.reg.
    const Case cases[] = {
        {L"C:\\Elsewhere", "", "", 1},
        {L"C:\\Installed", "", "", 2},
        {L"C:\\Installed", "updater.exe Edition=ED2025-0001", "Common Files/Reg/2025-0001.reg", 2},
        {L"C:\\Installed", "updater.exe Edition=ED2025-0001", "Common Files/Reg/2024-0009.reg", 1},
        {L"C:\\Installed", "updater.exe", "Common Files/x.reg", 1},
    };
    for (const Case& c : cases) {
        // A .reg file left by the row before would otherwise take part in the comparison.
        std::filesystem::remove_all(setuptest::medium());
        tProductInfo p = installedProduct(L"QENTAR Installation Center", c.target);
        RegistryUtils::WriteString(HKEY_CLASSES_ROOT, L"qeNtar.Updater.Package\\shell\\open\\command", L"",
                                   CString(c.command));
        if (*c.regFile)
            qentest::writeFile(std::string("medium/P/") + c.regFile, "REGEDIT4\r\n");
        GetSetupInfo().UpdateInstallState(p);
        EXPECT_EQ(p.installed, 1);
        EXPECT_EQ(p.selectionState, c.state) << c.command << " " << c.regFile;
    }
}

TEST(InstallState, SolutionsBySupportDataSize)
{
    struct Case {
        const char* installed;
        const char* medium;
        int state;
    };
    // 3 bytes on both sides give 2, and 3 against 4 give 1. With no installed file there is
    // nothing to compare, and the state stays 2.
    const Case cases[] = {{"abc", "abc", 2}, {"abc", "abcd", 1}, {nullptr, "abcd", 2}};
    for (const Case& c : cases) {
        std::filesystem::remove_all(qentest::testPath("drive/Installed"));
        tProductInfo p = installedProduct(L"qeNtar Solutions Pro", L"C:\\Installed");
        if (c.installed)
            qentest::writeFile("drive/Installed/CAD/Support/data.ppx", c.installed);
        qentest::writeFile("medium/P/Program Files/CAD/Support/data.ppx", c.medium);
        GetSetupInfo().UpdateInstallState(p);
        EXPECT_EQ(p.selectionState, c.state) << (c.installed ? c.installed : "none");
    }
}

TEST(InstallState, AcadRuleDeselectsTheHostProduct)
{
    tSetupInfo& info = GetSetupInfo();
    info.ClearProducts();
    tProductInfo host;
    host.name = L"Pavlok 2022";
    host.selectionState = 1;
    tProductInfo module;
    module.name = L"Module";
    module.displayName = L"Module";
    module.supportedAcadVersions = L"1:1";
    module.acadRequired = 1;
    info.products.Add(host);
    info.products.Add(module);
    info.ApplyAcadRule();
    EXPECT_EQ(info.products[0].selectionState, 1);  // no AutoCAD found
    RegistryUtils::CreateKey(HKEY_LOCAL_MACHINE, L"Software\\Autodesk\\AutoCAD\\R23.0");
    // With this display name the module does not deselect the host, although the R23.0 key now
    // exists.
    info.products[1].displayName = L"Module (Vantor Ninety)";
    info.ApplyAcadRule();
    EXPECT_EQ(info.products[0].selectionState, 1);
    info.products[1].displayName = L"Module";
    info.ApplyAcadRule();
    EXPECT_EQ(info.products[0].selectionState, 0);
    info.ClearProducts();
}
