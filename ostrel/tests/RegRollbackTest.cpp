/*
 * Checks that registry keys can be stored, changed and brought back, or that the changes can be
 * kept. A test stores a key, alters it and then calls rollback or commit; mostly the exported
 * bytes from before and after are compared, which covers names, types, values and subkeys at once.
 * The snapshots live in the library and not in the fixture, so they outlast a test unless they are
 * dropped.
 */
#include "OstrelTestUtil.h"

#include <halcore/FileUtils.h>
#include <halcore/RegistryUtils.h>
#include <win/Registry.h>

using namespace ostreltest;

namespace {

IU_HKEY hklm() { return static_cast<IU_HKEY>(HKEY_LOCAL_MACHINE); }

// A failed export is reported without ending the test, because a function that returns a value
// cannot use the ASSERT macros.
std::string exported(const wchar_t* key)
{
    std::string bytes;
    EXPECT_EQ(ERROR_SUCCESS, qenwin::exportRegistryKey(HKEY_LOCAL_MACHINE, key, bytes));
    return bytes;
}

// Software\A with values of several types and a small tree.
void fillA()
{
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, L"Software\\A", L"Name", L"kept");
    RegistryUtils::WriteDword(HKEY_LOCAL_MACHINE, L"Software\\A", L"Count", 3);
    // The empty name addresses the key's default value.
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, L"Software\\A\\Sub", L"", L"default");
    RegistryUtils::WriteDword(HKEY_LOCAL_MACHINE, L"Software\\A\\Sub\\Deep", L"D", 7);
    // A key without values or subkeys, which a restore driven by values alone would miss.
    RegistryUtils::CreateKey(HKEY_LOCAL_MACHINE, L"Software\\A\\Empty");
}

class RegRollback : public OstrelTest {
protected:
    void TearDown() override
    {
        // Drops leftover snapshots. Otherwise the next test storing the same path would be
        // answered 0 and work with the old state.
        IURegRollbackMngr_Commit();
        OstrelTest::TearDown();
    }
};

}  // namespace

TEST_F(RegRollback, AddedValuesAndKeysGoChangedOnesComeBack)
{
    fillA();
    const std::string before = exported(L"Software\\A");
    ASSERT_EQ(1, IURegRollbackMngr_StoreKey(hklm(), L"Software\\A"));
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, L"Software\\A", L"Added", L"x");
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, L"Software\\A\\New\\Below", L"V", L"x");
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, L"Software\\A", L"Name", L"changed");
    RegistryUtils::DeleteValue(HKEY_LOCAL_MACHINE, L"Software\\A\\Sub\\Deep", L"D");
    RegistryUtils::DeleteKey(HKEY_LOCAL_MACHINE, L"Software\\A\\Empty");
    // A value whose type changed is written back with its stored type.
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, L"Software\\A", L"Count", L"3");
    IURegRollbackMngr_Rollback();
    EXPECT_EQ(before, exported(L"Software\\A"));
    // A key that does not exist cannot be stored and gives 0.
    EXPECT_EQ(0, IURegRollbackMngr_StoreKey(hklm(), L"Software\\Missing"));
}

TEST_F(RegRollback, ADeletedKeyIsRecreatedWithEverythingBelow)
{
    fillA();
    const std::string before = exported(L"Software\\A");
    ASSERT_EQ(1, IURegRollbackMngr_StoreKey(hklm(), L"Software\\A"));
    // The stored key itself goes, so rollback has to create it again before it can fill in values
    // and subkeys.
    ASSERT_TRUE(RegistryUtils::DeleteKey(HKEY_LOCAL_MACHINE, L"Software\\A"));
    IURegRollbackMngr_Rollback();
    EXPECT_EQ(before, exported(L"Software\\A"));
}

TEST_F(RegRollback, TheFirstSnapshotOfAKeyStays)
{
    fillA();
    const std::string before = exported(L"Software\\A");
    ASSERT_EQ(1, IURegRollbackMngr_StoreKey(hklm(), L"Software\\A"));
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, L"Software\\A", L"Name", L"second");
    EXPECT_EQ(0, IURegRollbackMngr_StoreKey(hklm(), L"Software\\A"));
    // The registry ignores case, but the list of snapshots does not. This is a second snapshot of
    // the same key, holding "second"; the rollback must still end with "kept", so the older one
    // has to prevail.
    EXPECT_EQ(1, IURegRollbackMngr_StoreKey(hklm(), L"Software\\a"));  // paths compare exactly
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, L"Software\\A", L"Name", L"third");
    IURegRollbackMngr_Rollback();
    EXPECT_EQ(before, exported(L"Software\\A"));
}

TEST_F(RegRollback, CommitForgetsTheSnapshots)
{
    fillA();
    ASSERT_EQ(1, IURegRollbackMngr_StoreKey(hklm(), L"Software\\A"));
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, L"Software\\A", L"Added", L"x");
    const std::string changed = exported(L"Software\\A");
    IURegRollbackMngr_Commit();
    IURegRollbackMngr_Rollback();
    EXPECT_EQ(changed, exported(L"Software\\A"));
}

// Sub and SUB are the same key to the registry, so writing the stored values into the existing key
// would leave the wrong spelling and the extra value Other.
TEST_F(RegRollback, ASubKeyRenamedInLetterCaseIsReplacedByTheStoredOne)
{
    fillA();
    ASSERT_EQ(1, IURegRollbackMngr_StoreKey(hklm(), L"Software\\A"));
    RegistryUtils::DeleteKey(HKEY_LOCAL_MACHINE, L"Software\\A\\Sub");
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, L"Software\\A\\SUB", L"Other", L"x");
    IURegRollbackMngr_Rollback();
    CStringArray names;
    RegistryUtils::GetSubKeyNames(HKEY_LOCAL_MACHINE, L"Software\\A", names);
    // The two are Empty and Sub, and Sub is expected in second place.
    ASSERT_EQ(2, names.GetSize());
    EXPECT_EQ(CString(L"Sub"), names[1]);
    EXPECT_FALSE(RegistryUtils::ValueExists(HKEY_LOCAL_MACHINE, L"Software\\A\\Sub", L"Other"));
    DWORD d = 0;
    EXPECT_TRUE(RegistryUtils::ReadDword(HKEY_LOCAL_MACHINE, L"Software\\A\\Sub\\Deep", L"D", d));
    EXPECT_EQ(7u, d);
}

// Two products are prepared, one with a foreign application already registered and one with an
// empty Applications key, so rollback must both preserve and clear.
TEST_F(RegRollback, ARegistrationFailingHalfWayIsRolledBackByteForByte)
{
    const CString acad = L"Software\\Autodesk\\AutoCAD\\R24.0";
    qentest::writeFile("drive/Modules/Corvex_2k21x64.dbx", "m");
    qentest::writeFile("drive/Modules/Dravik_2k21x64.dbx", "m");
    qentest::writeFile("drive/Modules/Pelmor_2k21x64.dbx", "m");
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, acad ^ L"ACAD-1:409\\Applications\\Other", L"LOADER", L"C:\\x.arx");
    RegistryUtils::CreateKey(HKEY_LOCAL_MACHINE, acad ^ L"ACAD-2:407\\Applications");
    // Exported from higher up than the stored keys, so that a change beside them would show as
    // well.
    const std::string before = exported(L"Software\\Autodesk");

    for (const wchar_t* p : {L"ACAD-1:409", L"ACAD-2:407"})
        ASSERT_EQ(1, IURegRollbackMngr_StoreKey(hklm(), acad ^ p ^ L"Applications"));
    qenwin::failRegistryWrite(5);
    // The answer is 1 even though a write fails on the way; the caller cannot tell from it that
    // the registration is incomplete.
    EXPECT_EQ(1, IURegisterAcadEnablers(L"C:\\Modules"));
    qenwin::failRegistryWrite(0);
    // Makes sure something was written before the failure, as otherwise the rollback would have
    // nothing to prove.
    EXPECT_NE(before, exported(L"Software\\Autodesk"));
    IURegRollbackMngr_Rollback();
    EXPECT_EQ(before, exported(L"Software\\Autodesk"));

    // After a commit the registration stays.
    for (const wchar_t* p : {L"ACAD-1:409", L"ACAD-2:407"})
        ASSERT_EQ(1, IURegRollbackMngr_StoreKey(hklm(), acad ^ p ^ L"Applications"));
    EXPECT_EQ(1, IURegisterAcadEnablers(L"C:\\Modules"));
    IURegRollbackMngr_Commit();
    IURegRollbackMngr_Rollback();
    CStringArray names;
    RegistryUtils::GetSubKeyNames(HKEY_LOCAL_MACHINE, acad ^ L"ACAD-2:407\\Applications", names);
    // The key was empty at the start, so these four come from the registration and have survived
    // the rollback after the commit.
    EXPECT_EQ(4, names.GetSize());
}
