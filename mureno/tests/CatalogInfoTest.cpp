/*
 * Tests how the text of one information file becomes ids, paths and answers about its contents,
 * without going through the manager. makeInfo() parses a text and supplies path, region and
 * language itself, so none of the named files has to exist. The expected paths are built on the
 * folder part of that path, C:\H\A\.
 */
#include "CatalogFixture.h"

#include "mureno/qenCatalogInfo.h"

namespace {

// Region and language are passed separately from the path; the values given here agree with the
// default file name.
std::unique_ptr<qenCatalogInfo> makeInfo(const char* text, const wchar_t* path = L"C:\\H\\A\\Cat_DEU_de.qcat")
{
    return std::make_unique<qenCatalogInfo>(TreeItems::ReadFromString(CString(text), true), path, L"de", L"DEU");
}

std::vector<CString> items(const CStringList& list)
{
    std::vector<CString> out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.push_back(list.GetNext(pos));
    return out;
}

}  // namespace

TEST_F(CatalogTest, InformationFileKeys)
{
    // The text is unescaped twice, by C++ and by the tree reader, so four backslashes here are one
    // in the value. The lower-case content and catalogInternalName show that these two keys ignore
    // case.
    auto info = makeInfo("Cat {\n"
                         " content=prd_3d:Scan\n"
                         " catalogInternalName=ID1\n"
                         " CatalogDisplayName=@Kat@Pumpen\n"
                         " CatalogDisplayLogo=logos\\\\brand.bmp\n"
                         " DisplayLogo=logo.bmp\n"
                         " CatalogFile=first.txt\n"
                         " CatalogFile=tree.txt\n"
                         " AifFile=..\\\\..\\\\elsewhere.aif\n"
                         " InstallInfoRegKey=software\\\\Maker\\\\Catalog\n"
                         " catalogversion=7\n"
                         " ModuleKey=3D_PIPING\n"
                         " Content=EXTRA\n"
                         "}\n");
    EXPECT_EQ(info->getStrID(), L"ID1");
    EXPECT_EQ(info->getStrDisplayName(), L"Pumpen");
    EXPECT_EQ(info->getStrDisplayNameUntranslated(), L"@Kat@Pumpen");
    // Of logos\brand.bmp only the file name is kept, whereas DisplayLogo, a key of its own, yields
    // a full path.
    EXPECT_EQ(info->getStrDisplayLogoFileName(), L"brand.bmp");
    EXPECT_EQ(info->getStrLogoPathName().GetPath(), L"C:\\H\\A\\logo.bmp");
    // CatalogFile occurs twice, and the last one counts.
    EXPECT_EQ(info->getStrPrdFilePathName().GetPath(), L"C:\\H\\A\\tree.txt");
    EXPECT_TRUE(info->getStrAifPathName().IsEmpty()) << "a file outside the catalogue folder is refused";
    EXPECT_EQ(info->getStrRootPath().GetPath(), L"C:\\H\\A\\");
    EXPECT_TRUE(info->getCatalogVersion().IsEmpty()) << "the version key is exact";
    EXPECT_EQ(info->getStrModulkennung(), L"3D_PIPING");
    EXPECT_EQ(info->getRegion(), L"DEU");
    EXPECT_EQ(info->getLanguage(), L"de");
    info->rewriteInstallInfoRegKey();
    // The rewrite puts Wow6432Node after the first part, spells that part "Software" and ends the
    // path with a backslash.
    EXPECT_EQ(info->getStrInstallInfoRegKey().GetPath(), L"Software\\Wow6432Node\\Maker\\Catalog\\");
    // Twelve includes both Content and both CatalogFile leaves. Reading takes none away, unlike
    // the reading of tree items.
    EXPECT_EQ(info->getOrgInfoRootNode()->NrOfLeaves(), 12) << "every leaf stays in the node";
    EXPECT_FALSE(info->isPrdCatalogLoaded());

    // Content list PRD_3D, SCAN, EXTRA.
    EXPECT_TRUE(info->hasOneOfTheseContents(L"scan"));
    // This query compares exactly, so "scan" fails here though it passed above, where case is
    // ignored. The stored entries are in upper case: "prd_3d:Scan" became PRD_3D and SCAN.
    EXPECT_FALSE(info->hasAllOfTheseContents(L"scan"));
    EXPECT_TRUE(info->hasAllOfTheseContents(L"SCAN"));
    EXPECT_TRUE(info->hasAllOfTheseContents(L"SCAN:PRD_3D:EXTRA"));
    EXPECT_FALSE(info->hasAllOfTheseContents(L"SCAN:AIF"));
    EXPECT_TRUE(info->hasOneOfTheseContents(L"aif:extra"));
    // Null sets no condition and passes, while an empty text is a condition that is not met.
    EXPECT_TRUE(info->hasOneOfTheseContents(nullptr));
    EXPECT_FALSE(info->hasOneOfTheseContents(L""));
    EXPECT_TRUE(info->hasAllOfTheseContents(nullptr));
    EXPECT_FALSE(info->hasAllOfTheseContents(L""));
}

TEST_F(CatalogTest, ContentFileLeafNames)
{
    auto info = makeInfo("Cat {\n Content=PRD_3D\n CatalogInternalName=X\n}\n");
    // The kinds treat case differently, and the table pins that down. "tec_tw" gives TecFile_TW in
    // upper case, "rs_hz" is recognised but keeps its spelling, and "vdi_20" is not taken for a
    // VDI kind. A kind without a rule, such as SET_A, is its own leaf name and has no fallback.
    const struct {
        const wchar_t* kind;
        const wchar_t* leaf;
        const wchar_t* fallback;
    } cases[] = {{L"prd_3d", L"CatalogFile", L""},   {L"SCAN", L"CatalogFile", L""},
                 {L"aif", L"AifFile", L""},          {L"tec_tw", L"TecFile_TW", L""},
                 {L"TEC_GAS", L"TecFile_GAS", L""},  {L"rs_hz", L"rs_hz_MmdFile", L"MmdFile"},
                 {L"VDI_20", L"VDI_20_MmdFile", L"MmdFile"}, {L"vdi_20", L"vdi_20", L""},
                 {L"ERP", L"ERP_MmdFile", L"MmdFile"}, {L"SET_A", L"SET_A", L""}};
    for (const auto& c : cases) {
        CString leaf;
        CString fallback;
        EXPECT_TRUE(info->getContentFileAttName(leaf, fallback, c.kind));
        EXPECT_EQ(leaf, c.leaf) << CStringA(c.kind).GetString();
        EXPECT_EQ(fallback, c.fallback) << CStringA(c.kind).GetString();
    }
    CString leaf;
    CString fallback;
    EXPECT_FALSE(info->getContentFileAttName(leaf, fallback, nullptr));
}

TEST_F(CatalogTest, ContentFilePaths)
{
    // PRD_3D and RS_HZ have no MmdFile leaf of their own here and fall back on MmdFile; TEC_TW has
    // one and uses it.
    auto info = makeInfo("Cat {\n Content=PRD_3D:TEC_TW\n CatalogInternalName=X\n CatalogFile=tree.txt\n"
                         " MmdFile=Mmd\\\\a.mmd\n MmdFile=Mmd\\\\b.mmd\n TEC_TW_MmdFile=tw.mmd\n"
                         " SET_A=s1.set\n SET_A=s2.set\n}\n");
    EXPECT_EQ(info->getContentFilePathName(L"PRD_3D").GetPath(), L"C:\\H\\A\\tree.txt");
    // Of two MmdFile leaves the query for a single path takes the first.
    EXPECT_EQ(info->getContentMmdFilePathName(L"PRD_3D").GetPath(), L"C:\\H\\A\\Mmd\\a.mmd");
    EXPECT_EQ(info->getContentMmdFilePathName(L"TEC_TW").GetPath(), L"C:\\H\\A\\tw.mmd");
    EXPECT_EQ(info->getContentMmdFilePathName(L"RS_HZ").GetPath(), L"C:\\H\\A\\Mmd\\a.mmd");
    EXPECT_TRUE(info->getContentMmdFilePathName(nullptr).IsEmpty());

    CStringList mmd;
    EXPECT_EQ(info->getContentMmdFilePathNames(mmd, L"PRD_3D"), 2);
    EXPECT_EQ(items(mmd), (std::vector<CString>{L"C:\\H\\A\\Mmd\\a.mmd", L"C:\\H\\A\\Mmd\\b.mmd"}));
    // 2 + 1 = 3: tw.mmd is appended, and the two general files are not added again since TEC_TW
    // has its own leaf.
    EXPECT_EQ(info->getContentMmdFilePathNames(mmd, L"TEC_TW"), 3) << "entries held before count too";

    CStringList sets;
    EXPECT_TRUE(info->getContentFilePathNames(sets, L"SET_A"));
    EXPECT_EQ(items(sets), (std::vector<CString>{L"C:\\H\\A\\s1.set", L"C:\\H\\A\\s2.set"}));
    CStringList none;
    // SET_B has no leaf, which gives false and an empty path.
    EXPECT_FALSE(info->getContentFilePathNames(none, L"SET_B"));
    EXPECT_TRUE(info->getContentFilePathName(L"SET_B").IsEmpty());
}
