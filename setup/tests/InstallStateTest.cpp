// Installed state, versions and the AutoCAD rules.
#include "InstallState.h"
#include "MediumFixture.h"

#include <halcore/RegistryUtils.h>
#include <qentest/TestEnv.h>
#include <win/Path.h>

#include <gtest/gtest.h>

TEST(InstallState, CompareVersions)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int sign;
    };
    const Case cases[] = {
        {L"2.1", L"2.01", 0}, {L"3", L"3.0", 0}, {L"2.100", L"2.9", 1}, {L"01.5", L"1.5", 0},
        {L"2.0", L"2.0.1", -1}, {L"10.0", L"9.9", 1}, {L"1.0a", L"1.0B", -1}, {L"", L"", 0},
    };
    for (const Case& c : cases) {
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
    EXPECT_EQ(IsProductInstalled(host), 0);
    qentest::writeFile("drive/Host/TELVAN.exe", "x");
    EXPECT_EQ(IsProductInstalled(host), 1);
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
    EXPECT_EQ(GetInstalledVersion(L"DotNetFramework", version), 0);
    EXPECT_EQ(version, CString(L"4.62"));
}
