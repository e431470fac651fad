/*
 * Tests which catalogues the manager finds in the manufacturer folders and which of them its
 * filters let through. Information files are written first, discover() reads them, and the tests
 * then look up single ids or collect a filtered list with the ids() helpers. The order of such a
 * list is checked too; it follows the display names, not the ids.
 */
#include "CatalogFixture.h"

#include "mureno/qenCatalogInfo.h"

#include <thread>
#include <vector>

namespace {

// Keeps the order of the list, so one comparison checks the sorting as well as the selection.
std::vector<CString> ids(const qenCatalogInfoList& list)
{
    std::vector<CString> out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.push_back(list.GetNext(pos)->getStrID());
    return out;
}

// Null for regions asks for the user's region and the neutral catalogues, allRegions() for every
// region. The excluded ids come last here but before the names in getFilteredCatalogList.
std::vector<CString> ids(qenCatalogManager* manager, const CStringList* regions, const wchar_t* names = nullptr,
                         const wchar_t* oneOf = nullptr, const wchar_t* allOf = nullptr,
                         const CStringList* excluded = nullptr)
{
    qenCatalogInfoList list;
    manager->getFilteredCatalogList(list, regions, excluded, names, oneOf, allOf);
    return ids(list);
}

}  // namespace

// All three files carry the id X, so only one can stay: the file name with both region and
// language wins over the other two.
TEST_F(CatalogTest, FileWithRegionAndLanguageWinsWithinAFolder)
{
    write("Hersteller/A/X.qcat", info("X", "neutral", "PRD_3D"));
    write("Hersteller/A/X_DEU.qcat", info("X", "regional", "PRD_3D"));
    write("Hersteller/A/X_DEU_de.qcat", info("X", "language", "PRD_3D"));
    qenCatalogManager* manager = discover();
    const qenCatalogInfo* x = manager->findCatalogInfo(L"X");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->getRegion(), L"DEU");
    EXPECT_EQ(x->getLanguage(), L"de");
    EXPECT_EQ(x->getStrDisplayNameUntranslated(), L"language");
    EXPECT_EQ(ids(manager, qenCatalogManager::allRegions()), (std::vector<CString>{L"X"}));
    EXPECT_EQ(manager->findCatalogInfo(L"x"), nullptr) << "ids compare exactly";
    // Both region tokens were met.
    const CStringList& regions = qenCatalogManager::getRegionList();
    // DEU comes from the two longer file names; XXX is the token for X.qcat, whose name has no
    // region.
    EXPECT_NE(regions.Find(CString(L"DEU")), nullptr);
    EXPECT_NE(regions.Find(CString(L"XXX")), nullptr);
}

// A stands before B in the folder list while B's file is written first, so the folder order
// decides and not the order of writing. Z shows that B still supplies the ids that A lacks.
TEST_F(CatalogTest, FirstManufacturerFolderWins)
{
    write("Hersteller/B/Y.qcat", info("Y", "from B", "PRD_3D"));
    write("Hersteller/A/Y.qcat", info("Y", "from A", "PRD_3D"));
    write("Hersteller/B/Z.qcat", info("Z", "only B", "PRD_3D"));
    qenCatalogManager* manager = discover();
    ASSERT_NE(manager->findCatalogInfo(L"Y"), nullptr);
    EXPECT_EQ(manager->findCatalogInfo(L"Y")->getStrDisplayNameUntranslated(), L"from A");
    EXPECT_NE(manager->findCatalogInfo(L"Z"), nullptr);
}

TEST_F(CatalogTest, FilesThatAreNoCataloguesAreSkipped)
{
    // The first three files each lack one thing a catalogue needs: the content, the internal name,
    // the closing brace. Lower.qcat is accepted because these keys are matched without regard to
    // case.
    write("Hersteller/A/NoContent.qcat", "Catalog {\n    CatalogInternalName=N\n}\n");
    write("Hersteller/A/NoName.qcat", "Catalog {\n    Content=PRD_3D\n}\n");
    write("Hersteller/A/Broken.qcat", "Catalog {\n    Content=PRD_3D\n");
    write("Hersteller/A/Lower.qcat", "Catalog {\n    content=prd_3d\n    catalogInternalName=L\n}\n");
    qenCatalogManager* manager = discover();
    EXPECT_EQ(ids(manager, qenCatalogManager::allRegions()), (std::vector<CString>{L"L"}));

    // A names filter that lists no installed catalogue leaves nothing.
    CStringArray names;
    names.Add(L"missing");
    // A further init replaces the earlier result, so the L found above is gone.
    manager->init(L".qcat", nullptr, names);
    EXPECT_TRUE(ids(manager, qenCatalogManager::allRegions()).empty());
    // The filter now holds "missing" and "l". One hit is enough, and "l" finds L: this filter
    // ignores case, although findCatalogInfo does not.
    names.Add(L"l");
    manager->init(L".qcat", nullptr, names);
    EXPECT_EQ(ids(manager, qenCatalogManager::allRegions()), (std::vector<CString>{L"L"}));
}

TEST_F(CatalogTest, InitOnAnotherThreadDoesNothing)
{
    write("Hersteller/A/X.qcat", info("X", "X", "PRD_3D"));
    qenCatalogManager* manager = discover();
    // Written after discover(), so W can only turn up if the init below reads the folders again.
    write("Hersteller/A/W.qcat", info("W", "W", "PRD_3D"));
    std::thread([manager] {
        const CStringArray all;
        manager->init(L".qcat", nullptr, all);
    }).join();
    EXPECT_EQ(manager->findCatalogInfo(L"W"), nullptr);
    // X must survive as well: the refused init may not clear what was loaded before.
    EXPECT_NE(manager->findCatalogInfo(L"X"), nullptr);
}

TEST_F(CatalogTest, RegionalCatalogueReplacesNeutralOneOfItsFamily)
{
    // Family F (same folder, base name F): neutral and German; G is another family.
    write("Hersteller/A/F.qcat", info("F0", "Fa", "PRD_3D"));
    // The family comes from the file name, not from the ids F0, F1 and F2, which all differ.
    write("Hersteller/A/F_DEU.qcat", info("F1", "Fb", "PRD_3D"));
    write("Hersteller/A/F_AUT.qcat", info("F2", "Fc", "PRD_3D"));
    write("Hersteller/A/G.qcat", info("G0", "Ab", "SCAN"));
    qenCatalogManager* manager = discover();

    // The user's region (DEU unless set) and neutral ones; within family F the regional one.
    EXPECT_EQ(ids(manager, nullptr), (std::vector<CString>{L"G0", L"F1"}));
    setenv("QEN_REGION", "AUT", 1);
    // The region is looked up at each query, so the change takes effect without a new init.
    EXPECT_EQ(ids(manager, nullptr), (std::vector<CString>{L"G0", L"F2"}));
    unsetenv("QEN_REGION");

    // Every region: no family choice, sorted by display name.
    EXPECT_EQ(ids(manager, qenCatalogManager::allRegions()), (std::vector<CString>{L"G0", L"F0", L"F1", L"F2"}));

    // A region list: only those regions, with the family choice.
    CStringList regions;
    regions.AddTail(CString(L"XXX"));
    // Only neutral catalogues are asked for, so no regional file of family F takes part and F0
    // stays.
    EXPECT_EQ(ids(manager, &regions), (std::vector<CString>{L"G0", L"F0"}));
    regions.AddTail(CString(L"AUT"));
    // With AUT listed too, F2 replaces F0. F1 stays out because DEU is not in the list.
    EXPECT_EQ(ids(manager, &regions), (std::vector<CString>{L"G0", L"F2"}));

    // Names, contents and exclusions.
    const CStringList* all = qenCatalogManager::allRegions();
    // The names are ids parted by ':' and compared without regard to case.
    EXPECT_EQ(ids(manager, all, L"g0:f1"), (std::vector<CString>{L"G0", L"F1"}));
    // An empty text of names sets no condition, just like null.
    EXPECT_EQ(ids(manager, all, L""), ids(manager, all, nullptr));
    EXPECT_EQ(ids(manager, all, nullptr, L"scan"), (std::vector<CString>{L"G0"}));
    EXPECT_EQ(ids(manager, all, nullptr, nullptr, L"PRD_3D"), (std::vector<CString>{L"F0", L"F1", L"F2"}));
    CStringList excluded;
    excluded.AddTail(CString(L"F1"));
    EXPECT_EQ(ids(manager, all, nullptr, nullptr, nullptr, &excluded), (std::vector<CString>{L"G0", L"F0", L"F2"}));
    qenCatalogInfoList list;
    // This call takes no regions and uses the user's own. PRD_3D drops G0, whose content is SCAN.
    manager->getCatalogList(list, &excluded, L"PRD_3D");
    // F1 left out, so nothing of the family replaces the neutral F0; F2 is not the user's region.
    EXPECT_EQ(ids(list), (std::vector<CString>{L"F0"}));
}

TEST_F(CatalogTest, OneLanguagePerFamilyAndRegion)
{
    // Both L files belong to one family and one region, so only one of them is offered. M has
    // nothing but a French file, which therefore stays under each language tried here.
    write("Hersteller/A/L_DEU_de.qcat", info("Lde", "Lb", "PRD_3D"));
    write("Hersteller/A/L_DEU_fr.qcat", info("Lfr", "La", "PRD_3D"));
    write("Hersteller/A/M_DEU_fr.qcat", info("Mfr", "M", "PRD_3D"));
    qenCatalogManager* manager = discover();
    // Current language "DE" is neither "de" nor "fr": the first of the sorted list.
    EXPECT_EQ(ids(manager, nullptr), (std::vector<CString>{L"Lfr", L"Mfr"}));
    // Now "de" matches exactly, and Lde wins although its display name Lb sorts after La.
    CTranslationManager::GetInstance()->SetLanguage(L"de");
    EXPECT_EQ(ids(manager, nullptr), (std::vector<CString>{L"Lde", L"Mfr"}));
    CTranslationManager::GetInstance()->ResetLanguage();

    // With the language back at "DE" none matches, and the EN file is then preferred to the first
    // of the list: Len is chosen although its name Lc sorts last.
    write("Hersteller/A/L_DEU_EN.qcat", info("Len", "Lc", "PRD_3D"));
    manager = discover();
    EXPECT_EQ(ids(manager, nullptr), (std::vector<CString>{L"Len", L"Mfr"}));
}
