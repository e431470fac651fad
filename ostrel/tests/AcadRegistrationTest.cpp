/*
 * Tests the registration of CAD modules against a test registry and a test drive. Each test places
 * module files, creates product keys, calls one of the two registration functions and then reads
 * back the sub-keys, LOADER and LOADCTRLS values. IURegisterAcadEnablers is tested for the choice
 * of module per release, for existing entries and for failures; IURegisterArxFilesForDemandLoad
 * for its extra sub-keys and the releases it covers. The small helpers at the top do all the key
 * and file setup, so the tests show only names and expected results.
 */
#include "OstrelTestUtil.h"

#include <halcore/FileUtils.h>
#include <halcore/RegistryUtils.h>
#include <win/Registry.h>

#include <sys/stat.h>

#include <filesystem>

using namespace ostreltest;

namespace {

// Parent of the release keys; the tests append a release such as "R24.0" and then a product key.
const CString kAcad = L"Software\\Autodesk\\AutoCAD";

// A module file below the drive root ("C:\..."), with its modification time.
CString moduleFile(const std::string& relative, time_t mtime = 0)
{
    // The drive root is the folder "drive" of the test files, so "Modules/a.dbx" is written below
    // it and returned as "C:\Modules\a.dbx".
    const auto path = qentest::writeFile("drive/" + relative, "module");
    if (mtime) {
        // The number is an offset in seconds from a point one year ago, so 1000 is newer than 10
        // and 10 newer than 1. Without a number the file keeps its time of writing and is newer
        // than all of these.
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                                   std::chrono::hours(24 * 365) + std::chrono::seconds(mtime));
    }
    CString windows = L"C:\\";
    windows += CString(std::wstring(relative.begin(), relative.end()));
    windows.Replace(L'/', L'\\');
    return windows;
}

// Creates the product key, by default with an empty Applications key below it. A failed assertion
// leaves only this helper, not the calling test.
void product(const CString& key, bool applications = true)
{
    ASSERT_TRUE(RegistryUtils::CreateKey(HKEY_LOCAL_MACHINE, applications ? key ^ L"Applications" : key));
}

CString loader(const CString& key)
{
    // Starts empty and the result of the read is not checked, so a comparison with a real path
    // also covers an absent value.
    CString value;
    RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, key, L"LOADER", value);
    return value;
}

DWORD loadCtrls(const CString& key)
{
    // Starts at 0, which differs from the 9 and 4 the tests expect.
    DWORD value = 0;
    RegistryUtils::ReadDword(HKEY_LOCAL_MACHINE, key, L"LOADCTRLS", value);
    return value;
}

CStringArray names(const CString& key)
{
    CStringArray out;
    RegistryUtils::GetSubKeyNames(HKEY_LOCAL_MACHINE, key, out);
    return out;
}

class AcadRegistration : public OstrelTest {};

}  // namespace

TEST_F(AcadRegistration, OnlyTheModulesPresentForTheirReleases)
{
    const CString duct = moduleFile("Modules/Dravik_2k21x64.dbx");
    // Four releases with the same product, but only a 2k21 module on the drive: just R24.0 may get
    // an entry.
    for (const wchar_t* release : {L"R21.0", L"R22.0", L"R23.0", L"R24.0"})
        product(kAcad ^ release ^ L"ACAD-1:409");
    // Has the right release but is not a product; it is made without Applications so that even an
    // empty key left there would show.
    product(kAcad ^ L"R24.0" ^ L"InstalledProducts", false);

    EXPECT_EQ(1, IURegisterAcadEnablers(L"C:\\Modules"));
    const CString apps = kAcad ^ L"R24.0\\ACAD-1:409\\Applications";
    const CStringArray keys = names(apps);
    ASSERT_EQ(1, keys.GetSize());
    EXPECT_EQ(CString(L"qeNtar 3D Duct"), keys[0]);
    EXPECT_EQ(9u, loadCtrls(apps ^ keys[0]));
    EXPECT_EQ(duct, loader(apps ^ keys[0]));
    for (const wchar_t* release : {L"R21.0", L"R22.0", L"R23.0"})
        EXPECT_EQ(0, names(kAcad ^ release ^ L"ACAD-1:409\\Applications").GetSize());
    // Counts direct sub-keys, so 0 means that not even Applications was created.
    EXPECT_EQ(0, names(kAcad ^ L"R24.0\\InstalledProducts").GetSize());
}

TEST_F(AcadRegistration, EveryRowWithTheBaseModuleTwiceAndR25TakesItsOwnBuild)
{
    // The Corvex module yields two entries with the same LOADER, "qeNtar CAD-Applications" and
    // "qeNtar3DUtils"; Pelmor accounts for the third.
    moduleFile("Modules/Corvex_2k21x64.dbx");
    moduleFile("Modules/Pelmor_2k21x64.dbx");
    const CString corvex25 = moduleFile("Modules/Corvex_2k25x64.dbx");
    moduleFile("Modules/Corvex_2k24x64.dbx");  // the table's own suffix is not looked for
    product(kAcad ^ L"R24.1\\ACAD-5101:407");
    product(kAcad ^ L"R25.0\\ACAD-8101:409");
    product(kAcad ^ L"R26.0\\ACAD-9101:409");
    // The trailing backslash is deliberate: the LOADER values below must still have a single one
    // before the file name.
    EXPECT_EQ(1, IURegisterAcadEnablers(L"C:\\Modules\\"));

    const CString apps24 = kAcad ^ L"R24.1\\ACAD-5101:407\\Applications";
    const CStringArray keys = names(apps24);
    ASSERT_EQ(3, keys.GetSize());
    EXPECT_EQ(CString(L"qeNtar 3D Pipes"), keys[0]);
    EXPECT_EQ(CString(L"qeNtar CAD-Applications"), keys[1]);
    EXPECT_EQ(CString(L"qeNtar3DUtils"), keys[2]);
    EXPECT_EQ(loader(apps24 ^ L"qeNtar CAD-Applications"), loader(apps24 ^ L"qeNtar3DUtils"));
    // R24.1 takes the 2k21 file although a 2k24 file lies beside it.
    EXPECT_EQ(CString(L"C:\\Modules\\Corvex_2k21x64.dbx"), loader(apps24 ^ L"qeNtar3DUtils"));

    const CString apps25 = kAcad ^ L"R25.0\\ACAD-8101:409\\Applications";
    EXPECT_EQ(corvex25, loader(apps25 ^ L"qeNtar CAD-Applications"));
    // Two entries, both from Corvex: Pelmor has no 2k25 file, and its 2k21 file is not used
    // instead.
    EXPECT_EQ(2, names(apps25).GetSize());
    EXPECT_EQ(0, names(kAcad ^ L"R26.0\\ACAD-9101:409\\Applications").GetSize());
}

TEST_F(AcadRegistration, AnExistingBaseModuleDecidesForItsProduct)
{
    // The times set the cases apart: the module in Other is newer than the one to be registered,
    // the one in the manufacturer's folder is older than both.
    const CString newer = moduleFile("Other/Corvex_2k21x64.dbx", 1000);
    const CString ours = moduleFile("Modules/Corvex_2k21x64.dbx", 10);
    moduleFile("Modules/Dravik_2k21x64.dbx");
    const CString makers = moduleFile("Manufacturer CAD Solutions/Corvex_2k21x64.dbx", 1);
    const CString newerProduct = kAcad ^ L"R24.0\\Newer", sameProduct = kAcad ^ L"R24.0\\Same",
                  makerProduct = kAcad ^ L"R24.0\\Maker";
    for (const CString& p : {newerProduct, sameProduct, makerProduct})
        product(p);
    // Each product starts with a base module entry that has only a LOADER, so a LOADCTRLS value
    // found later comes from the call.
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, newerProduct ^ L"Applications\\qeNtar CAD-Applications", L"LOADER", newer);
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, sameProduct ^ L"Applications\\qeNtar CAD-Applications", L"LOADER", ours);
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, makerProduct ^ L"Applications\\qeNtar CAD-Applications", L"LOADER", makers);

    EXPECT_EQ(1, IURegisterAcadEnablers(L"C:\\Modules"));
    EXPECT_EQ(1, names(newerProduct ^ L"Applications").GetSize());  // untouched, not even the duct
    EXPECT_EQ(newer, loader(newerProduct ^ L"Applications\\qeNtar CAD-Applications"));
    // The entry already names the file being registered, so the product is handled in full: two
    // entries for Corvex and one for Dravik.
    EXPECT_EQ(3, names(sameProduct ^ L"Applications").GetSize());
    EXPECT_EQ(9u, loadCtrls(sameProduct ^ L"Applications\\qeNtar CAD-Applications"));
    // Kept although its file is older than ours, so here it is not the age that decides.
    EXPECT_EQ(1, names(makerProduct ^ L"Applications").GetSize());
    EXPECT_EQ(makers, loader(makerProduct ^ L"Applications\\qeNtar CAD-Applications"));
}

TEST_F(AcadRegistration, TheHostProductUnlessTheFolderIsAnEnabler2021Folder)
{
    moduleFile("Modules/Dravik_2k21x64.dbx");
    moduleFile("Enabler 2021/Dravik_2k21x64.dbx");
    const CString host = L"Software\\qeNtar GmbH\\Pavloke\\R26\\PV-1";
    // The host product and the InstalledProducts key lie below two different parents, "Pavloke"
    // and "Pavlok"; both are expected to be served.
    product(host);
    product(L"Software\\qeNtar GmbH\\Pavlok\\R26\\InstalledProducts");
    product(kAcad ^ L"R24.0\\ACAD-1:409");

    // This call has to come first: the host must still be empty after it, and the second call
    // fills it.
    EXPECT_EQ(1, IURegisterAcadEnablers(L"C:\\Enabler 2021"));
    EXPECT_EQ(0, names(host ^ L"Applications").GetSize());
    EXPECT_EQ(CString(L"C:\\Enabler 2021\\Dravik_2k21x64.dbx"),
              loader(kAcad ^ L"R24.0\\ACAD-1:409\\Applications\\qeNtar 3D Duct"));

    EXPECT_EQ(1, IURegisterAcadEnablers(L"C:\\Modules"));
    EXPECT_EQ(9u, loadCtrls(host ^ L"Applications\\qeNtar 3D Duct"));
    EXPECT_EQ(CString(L"C:\\Modules\\Dravik_2k21x64.dbx"), loader(host ^ L"Applications\\qeNtar 3D Duct"));
    // The host product has no exception for "InstalledProducts".
    EXPECT_EQ(1, names(L"Software\\qeNtar GmbH\\Pavlok\\R26\\InstalledProducts\\Applications").GetSize());
}

TEST_F(AcadRegistration, AMissingFolderWritesNothing)
{
    product(kAcad ^ L"R24.0\\ACAD-1:409");
    std::string before;
    // The whole Software branch is exported as text before and after, so a stray key or value
    // anywhere below it makes the comparison fail.
    ASSERT_EQ(ERROR_SUCCESS, qenwin::exportRegistryKey(HKEY_LOCAL_MACHINE, L"Software", before));
    EXPECT_EQ(0, IURegisterAcadEnablers(L"C:\\Missing"));
    // An empty folder name is refused in the same way as one that does not exist.
    EXPECT_EQ(0, IURegisterAcadEnablers(L""));
    std::string after;
    qenwin::exportRegistryKey(HKEY_LOCAL_MACHINE, L"Software", after);
    EXPECT_EQ(before, after);
}

TEST_F(AcadRegistration, AFailedWriteLeavesNoHalfApplicationKey)
{
    moduleFile("Modules/Dravik_2k21x64.dbx");
    product(kAcad ^ L"R24.0\\ACAD-1:409");
    // Armed only after product(), whose own key creation would otherwise be counted as a write.
    qenwin::failRegistryWrite(3);  // create the key, LOADCTRLS, then LOADER fails
    // The call still answers 1 when a single entry could not be written.
    EXPECT_EQ(1, IURegisterAcadEnablers(L"C:\\Modules"));
    qenwin::failRegistryWrite(0);
    // The key and its LOADCTRLS value had been written by then, so 0 shows that they were taken
    // back.
    EXPECT_EQ(0, names(kAcad ^ L"R24.0\\ACAD-1:409\\Applications").GetSize());
}

// The products start without an Applications key, so the call must create it. One 2k21 file serves
// both R24.0 and R24.2.
TEST_F(AcadRegistration, DemandLoadForR23AndR24Products)
{
    const CString arx = moduleFile("Modules/qeNtarHauptmodul_2k21x64.arx");
    product(kAcad ^ L"R24.0\\ACAD-1:409", false);
    product(kAcad ^ L"R24.2\\ACAD-2:407", false);
    product(kAcad ^ L"R24.0\\InstalledProducts", false);
    product(kAcad ^ L"R23.1\\ACAD-3:409", false);  // no _2k9 file
    IURegisterArxFilesForDemandLoad(L"C:\\Modules", L"qeNtarHauptmodul");

    for (const wchar_t* p : {L"R24.0\\ACAD-1:409", L"R24.2\\ACAD-2:407"}) {
        const CString key = kAcad ^ p ^ L"Applications\\qeNtarHauptmodul";
        EXPECT_EQ(4u, loadCtrls(key));
        EXPECT_EQ(arx, loader(key));
        CString text;
        EXPECT_TRUE(RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, key, L"DESCRIPTION", text));
        EXPECT_EQ(CString(L"Manufacturer CAD Solutions"), text);
        // For this module two more sub-keys are expected, Commands and Groups, each with a value
        // whose data equals its name.
        EXPECT_TRUE(RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, key ^ L"Commands", L"qenWebPlace", text));
        EXPECT_EQ(CString(L"qenWebPlace"), text);
        EXPECT_TRUE(RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, key ^ L"Groups", L"qeNtarWebAppArx", text));
        EXPECT_EQ(CString(L"qeNtarWebAppArx"), text);
    }
    EXPECT_EQ(0, names(kAcad ^ L"R24.0\\InstalledProducts").GetSize());
    // Nothing may be left for R23.1, not even an empty Applications key, when its file is absent.
    EXPECT_EQ(0, names(kAcad ^ L"R23.1\\ACAD-3:409").GetSize());

    // Another command module gets no extra sub-keys.
    moduleFile("Modules/qenOther_2k21x64.arx");
    IURegisterArxFilesForDemandLoad(L"C:\\Modules", L"qenOther");
    // Zero sub-keys would also be the result for an absent key; the LOADCTRLS check on the next
    // line proves that the entry exists.
    EXPECT_EQ(0, names(kAcad ^ L"R24.0\\ACAD-1:409\\Applications\\qenOther").GetSize());
    EXPECT_EQ(4u, loadCtrls(kAcad ^ L"R24.0\\ACAD-1:409\\Applications\\qenOther"));
}

// Both a 2k21 and a 2k25 file are present, so it is the release and not an absent module that
// keeps R25.0 empty. IURegisterAcadEnablers, by contrast, does serve R25.0.
TEST_F(AcadRegistration, DemandLoadWithOnlyR25WritesNothing)
{
    moduleFile("Modules/qeNtarHauptmodul_2k21x64.arx");
    moduleFile("Modules/qeNtarHauptmodul_2k25x64.arx");
    product(kAcad ^ L"R25.0\\ACAD-8101:409", false);
    IURegisterArxFilesForDemandLoad(L"C:\\Modules", L"qeNtarHauptmodul");
    EXPECT_EQ(0, names(kAcad ^ L"R25.0\\ACAD-8101:409").GetSize());
}
