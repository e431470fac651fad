/*
 * Checks number texts, the completing and relating of file paths, the table of parameter
 * descriptions and the install folder setting. The table is static: Load fills it from a given
 * file, and after Reset the first lookup fills it from the file named in QEN_SHARED_PARAMS.
 * Lookups can pass from an obsolete name to its successor before they read description and unit.
 * Because the table outlives a test, order matters and the last test using it resets it.
 */
#include <halcore/CDllModule.h>
#include <halcore/CSharedParamDescriptions.h>
#include <halcore/FilePathFunctions.h>
#include <halcore/NumberFormat.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <cstdlib>

TEST(NumberFormat, ShortestOrFixed)
{
    // Without the fixed flag, 0 decimals means as many as needed, so 2.5 stays "2.5", and a higher
    // number is an upper limit. With the flag, exactly that many are written. A value that rounds
    // to zero loses its minus sign: -0.001 gives "0.0".
    const struct {
        double value;
        int decimals;
        bool fixed;
        const wchar_t* text;
    } cases[] = {
        {20, 0, false, L"20"},     {2.5, 0, false, L"2.5"},   {1500, 0, false, L"1500"}, {0.1, 0, false, L"0.1"},
        {-0.0, 0, false, L"0"},    {2.345, 2, false, L"2.35"}, {2.5, 2, false, L"2.5"},  {2.5, 2, true, L"2.50"},
        {-0.001, 1, true, L"0.0"}, {7, 0, true, L"7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.decimals, c.fixed), CString(c.text)) << c.value;
}

TEST(FilePathFunctions, CompleteAndRelate)
{
    EXPECT_EQ(CompleteFilePath(L"Raum", L"C:\\Std\\", L"dwg"), CString(L"C:\\Std\\Raum.dwg"));
    EXPECT_EQ(CompleteFilePath(L"Sub\\Raum.dwg", L"C:\\Std", L"dwg"), CString(L"C:\\Std\\Sub\\Raum.dwg"));
    // An absolute path keeps its own folder, and the extension may be given with its dot.
    EXPECT_EQ(CompleteFilePath(L"D:\\A\\Raum", L"C:\\Std\\", L".dwg"), CString(L"D:\\A\\Raum.dwg"));
    // An extension that is already there is kept, even if it differs from the default.
    EXPECT_EQ(CompleteFilePath(L"Raum.dxf", L"C:\\Std\\", L"dwg"), CString(L"C:\\Std\\Raum.dxf"));
    // An empty name stays empty and does not become a folder with a bare ".dwg".
    EXPECT_EQ(CompleteFilePath(L"", L"C:\\Std\\", L"dwg"), CString());

    EXPECT_EQ(CalcRelativePath(L"C:\\Std\\", L"C:\\Std\\Sub\\Raum.dwg"), CString(L"Sub\\Raum.dwg"));
    // The base folder matches without regard to case and without its closing separator.
    EXPECT_EQ(CalcRelativePath(L"c:\\std", L"C:\\Std\\Raum.dwg"), CString(L"Raum.dwg"));
    // One step up leaves A, then the path enters B.
    EXPECT_EQ(CalcRelativePath(L"C:\\Std\\A\\", L"C:\\Std\\B\\Raum.dwg"), CString(L"..\\B\\Raum.dwg"));
    // No relative path leads to another drive, so the full path is returned.
    EXPECT_EQ(CalcRelativePath(L"C:\\Std\\", L"D:\\Std\\Raum.dwg"), CString(L"D:\\Std\\Raum.dwg"));
    EXPECT_EQ(CalcRelativePath(L"C:\\Std\\", L"Raum.dwg"), CString(L"Raum.dwg"));
    EXPECT_EQ(CalcRelativePath(L"/opt/std/", L"/opt/std/x/Raum.dwg"), CString(L"x\\Raum.dwg"));
}

TEST(SharedParamDescriptions, DescriptionsUnitsAndSuccessors)
{
    // After the description come unit, format and precision, parted by colons; a colon within the
    // text is escaped with a backslash, as in QEN_URL. The Obsolete block names the successor of
    // each old parameter. It holds a chain of two steps and an entry that points to itself.
    const auto path = qentest::writeFile("params.tree",
                                         "SharedParamDescriptions {\n"
                                         "    Params {\n"
                                         "        QEN_3D_WEIGHT=Gewicht [kg]|Gewicht des Bauteils:1004:1:2\n"
                                         "        QEN_URL=Adresse\\: Web\n"
                                         "    }\n"
                                         "    Obsolete {\n"
                                         "        QEN_OLD=QEN_MID\n"
                                         "        QEN_MID=QEN_3D_WEIGHT\n"
                                         "        QEN_LOOP=QEN_LOOP\n"
                                         "    }\n"
                                         "}\n");
    ASSERT_TRUE(CSharedParamDescriptions::Load(CString(path.c_str())));
    EXPECT_EQ(CSharedParamDescriptions::getDescription(L"QEN_3D_WEIGHT", true, true),
              CString(L"Gewicht [kg]|Gewicht des Bauteils"));
    // With the last flag false the short part without its unit is returned: of "Gewicht
    // [kg]|Gewicht des Bauteils" only "Gewicht" remains.
    EXPECT_EQ(CSharedParamDescriptions::getDescription(L"QEN_3D_WEIGHT", true, false), CString(L"Gewicht"));
    EXPECT_EQ(CSharedParamDescriptions::getDescription(L"QEN_OLD", true, false), CString(L"Gewicht"));
    // The second flag decides whether successors are followed; without it an obsolete name has no
    // description.
    EXPECT_TRUE(CSharedParamDescriptions::getDescription(L"QEN_OLD", false, true).IsEmpty());
    EXPECT_EQ(CSharedParamDescriptions::getDescription(L"QEN_URL", true, true), CString(L"Adresse: Web"));
    // Following successors has to end here as well, although this name leads back to itself.
    EXPECT_TRUE(CSharedParamDescriptions::getDescription(L"QEN_LOOP", true, true).IsEmpty());

    CSharedParamDescriptions::ParamInfo info;
    ASSERT_TRUE(CSharedParamDescriptions::getParamInfo(L"QEN_OLD", info));
    EXPECT_EQ(info.unit, 1004);
    EXPECT_EQ(info.unitFormat, 1);
    EXPECT_EQ(info.unitPrecision, 2);
    CSharedParamDescriptions::ParamInfo none;
    none.unit = 5;
    EXPECT_FALSE(CSharedParamDescriptions::getParamInfo(L"QEN_NONE", none));
    // A failed lookup leaves the caller's values untouched, so a preset default survives.
    EXPECT_EQ(none.unit, 5);
    ASSERT_TRUE(CSharedParamDescriptions::getParamInfo(L"QEN_URL", info));
    // The struct still held 1004 from the lookup before; an entry without a unit sets it back to
    // 0.
    EXPECT_EQ(info.unit, 0);

    EXPECT_TRUE(CSharedParamDescriptions::isObsolete(L"QEN_OLD"));
    EXPECT_FALSE(CSharedParamDescriptions::isObsolete(L"QEN_3D_WEIGHT"));
    // The successor is the end of the chain, with QEN_MID passed over.
    EXPECT_EQ(CSharedParamDescriptions::getSuccessor(L"QEN_OLD"), CString(L"QEN_3D_WEIGHT"));
    EXPECT_TRUE(CSharedParamDescriptions::getSuccessor(L"QEN_3D_WEIGHT").IsEmpty());

    // A text without '|' serves as both parts. The unit is dropped only as a bracket pair at the
    // end, so "a]" stays whole.
    const struct {
        const wchar_t* text;
        bool shortPart;
        bool noUnit;
        const wchar_t* part;
    } parts[] = {
        {L"Gewicht [kg]|Lang", true, true, L"Gewicht"},  {L"Gewicht [kg]|Lang", true, false, L"Gewicht [kg]"},
        {L"Gewicht [kg]|Lang", false, false, L"Lang"},   {L"Nur kurz", false, false, L"Nur kurz"},
        {L"Nur kurz [m] ", true, true, L"Nur kurz"},     {L"a]", true, true, L"a]"},
    };
    for (const auto& p : parts)
        EXPECT_EQ(CSharedParamDescriptions::extractDescriptionPart(p.text, p.shortPart, p.noUnit), CString(p.part));

    // A missing file leaves an empty table and false.
    EXPECT_FALSE(CSharedParamDescriptions::Load(L"/nowhere/params.tree"));
    // The entries of the file loaded before are gone too, not kept as a fallback.
    EXPECT_TRUE(CSharedParamDescriptions::getDescription(L"QEN_3D_WEIGHT", true, true).IsEmpty());
}

TEST(SharedParamDescriptions, ReadFromTheSettingOnFirstUse)
{
    const auto path = qentest::writeFile("p.tree", "SharedParamDescriptions {\n    Params {\n        K=Text\n    }\n}\n");
    ::setenv("QEN_SHARED_PARAMS", path.c_str(), 1);
    // Forgets what an earlier test loaded, or failed to load, so that the next lookup reads the
    // setting.
    CSharedParamDescriptions::Reset();
    EXPECT_EQ(CSharedParamDescriptions::getDescription(L"K", true, true), CString(L"Text"));
    ::unsetenv("QEN_SHARED_PARAMS");
    // Without this, the entry from the test file would stay in the table for later users.
    CSharedParamDescriptions::Reset();
}

TEST(DllModule, InstallFolderSetting)
{
    CDllModule module;
    module.Init(nullptr);
    ::setenv("QEN_INSTALL_FOLDER", "/opt/inst", 1);
    // The setting is made after Init and still takes effect, so it is read when the folder is
    // asked for. The closing separator is added.
    EXPECT_EQ(module.Get(DllModule::eInstallFolder), CString(L"/opt/inst/"));
    ::unsetenv("QEN_INSTALL_FOLDER");
}
