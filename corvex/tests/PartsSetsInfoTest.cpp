// The parts sets available to a drawing: offered by the catalogues' set description files and
// present in the drawing, filtered by excluded and allowed catalogue ids and by manufacturer.
#include "ProjectDataFixture.h"

#include "corvex/project/qenPartsSetsManager.h"

#include <mureno/qenCatalogManager.h>

#include <cstdlib>

namespace {

// Two catalogues offer the sets S1, R1 and S2, and tests add sets of their own to the drawing. The
// catalogue manager is shared by the whole process, so it is released on both sides of each test.
class PartsSetsInfoTest : public ProjectDataTest {
protected:
    void SetUp() override
    {
        setenv("QEN_HERSTELLER_DIRS", "C:\\H\\CatA\\;C:\\H\\CatB\\", 1);
        unsetenv("QEN_REGION");
        // Drops an instance left by an earlier test, so that the init below works with the
        // directories and files of this one.
        qenCatalogManager::release();
        // CatA lists two files under the same kind, but rohr.txt describes LUEFTUNGROHR sets. This
        // checks that the root name inside the file counts as well.
        catalogue("CatA", "kanal.txt", "ZORP_LUEFTUNGKANAL=kanal.txt\n    ZORP_LUEFTUNGKANAL=rohr.txt\n");
        catalogue("CatB", "b.txt", "ZORP_LUEFTUNGKANAL=b.txt\n");
        qentest::writeFile("drive/H/CatA/kanal.txt", sets("LUEFTUNGKANAL", "S1", "Acme") + "");
        qentest::writeFile("drive/H/CatA/rohr.txt", sets("LUEFTUNGROHR", "R1", "Acme"));
        qentest::writeFile("drive/H/CatB/b.txt", sets("LUEFTUNGKANAL", "S2", "Other"));
        ProjectDataTest::SetUp();
        // Runs once the catalogue and set files are written, since it is what makes the manager
        // know them.
        qenCatalogManager::getInstance()->init(L".qcat", nullptr, CStringArray());
    }
    void TearDown() override
    {
        ProjectDataTest::TearDown();
        qenCatalogManager::release();
    }

    // The closing brace follows the leaves directly, so the text passed in must end with a line
    // break.
    static void catalogue(const std::string& id, const std::string&, const std::string& leaves)
    {
        qentest::writeFile("drive/H/" + id + "/" + id + ".qcat",
                           "Catalog {\n    CatalogInternalName=" + id + "\n    CatalogDisplayName=" + id +
                               "\n    Content=ZORP_LUEFTUNGKANAL\n    " + leaves + "}\n");
    }
    // Name and description are derived from the ID, so S1 gives Name S1 and Text S1, which the
    // tests look for.
    static std::string sets(const std::string& root, const std::string& id, const std::string& maker)
    {
        return root + " {\n Sets {\n  Set {\n   ID=" + id + "\n   Name=Name " + id + "\n   Descr=Text " + id +
               "\n   Hersteller=" + maker + "\n  }\n }\n}\n";
    }

    // A set entered in the drawing with that catalogue id.
    AcDbObjectId enter(const wchar_t* name, const wchar_t* catalogId)
    {
        AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(db, AcDb::kForWrite);
        auto* set = new qenPartsSet();
        AcDbObjectId id;
        EXPECT_EQ(root->setAt(name, set, id), Acad::eOk);
        // The set is still open for write after setAt, so the id can be entered before closing.
        set->setCatalogId(catalogId);
        set->close();
        root->close();
        return id;
    }

    // Reduces the found entries to their set names, in list order. A null list or the pattern *
    // leaves the matching filter open.
    std::vector<CString> names(const CStringList* excluded, const wchar_t* pattern, const CStringList* allowed,
                               const wchar_t* prefix = L"LUEFTUNGKANAL")
    {
        std::vector<partsSetInfo> list;
        qenPartsSetsManager::getPartsSetsInfo(list, prefix, excluded, pattern, db, allowed);
        std::vector<CString> out;
        for (const partsSetInfo& info : list)
            out.push_back(info.setName);
        return out;
    }
};

TEST_F(PartsSetsInfoTest, OfferedSetsByPrefixAndDrawingSetsOnce)
{
    std::vector<partsSetInfo> list;
    qenPartsSetsManager::getPartsSetsInfo(list, L"LUEFTUNGKANAL", nullptr, L"*", db, nullptr);
    ASSERT_EQ(list.size(), 2u) << "the LUEFTUNGROHR file gives no set";
    EXPECT_EQ(list[0].setName, L"LUEFTUNGKANAL_S1");
    EXPECT_EQ(list[0].catalogId, L"CatA");
    EXPECT_EQ(list[0].displayName, L"Name S1");
    EXPECT_EQ(list[0].descr, L"Text S1");
    EXPECT_EQ(list[0].hersteller, L"Acme");
    EXPECT_EQ(list[0].filePath, L"C:\\H\\CatA\\kanal.txt");
    // A null id marks a set that a catalogue offers but the drawing does not hold yet.
    EXPECT_TRUE(list[0].setId.isNull());

    // Same name as the set offered by CatA, so the existing entry receives this id and no second
    // one is added.
    const AcDbObjectId loaded = enter(L"LUEFTUNGKANAL_S1", L"CatA");
    enter(L"LUEFTUNGROHR_X", L"");
    list.clear();
    // An empty manufacturer pattern lets everything through, just as * does.
    qenPartsSetsManager::getPartsSetsInfo(list, L"LUEFTUNGKANAL", nullptr, L"", db, nullptr);
    ASSERT_EQ(list.size(), 2u) << "offered and loaded: listed once";
    EXPECT_EQ(list[0].setId, loaded);
    // The two are the drawing's S1 and LUEFTUNGROHR_X. S2 exists only in a catalogue and is
    // missing.
    EXPECT_EQ(names(nullptr, L"*", nullptr, L"").size(), 2u) << "an empty prefix: no kind \"ZORP_\", every drawing set";
}

TEST_F(PartsSetsInfoTest, ExcludedAllowedAndManufacturerFilters)
{
    // Together with the offered S1 and S2 this makes four candidates, with the catalogue ids CatA,
    // CatB, CatX and an empty one.
    enter(L"LUEFTUNGKANAL_D1", L"CatX");
    enter(L"LUEFTUNGKANAL_D2", L"");
    CStringList excluded;
    excluded.AddTail(L"CatX");
    excluded.AddTail(L"CatB");
    EXPECT_EQ(names(&excluded, L"*", nullptr),
              (std::vector<CString>{L"LUEFTUNGKANAL_S1", L"LUEFTUNGKANAL_D2"}))
        << "an excluded catalogue id drops a drawing-only set; an empty one stays";

    CStringList allowed;
    // One entry can hold several ids separated by a colon, and case does not matter. D2 has no
    // catalogue id and is dropped here, although the excluded list lets it stay.
    allowed.AddTail(L"cata:CATB");
    EXPECT_EQ(names(nullptr, L"*", &allowed), (std::vector<CString>{L"LUEFTUNGKANAL_S1", L"LUEFTUNGKANAL_S2"}));
    CStringList emptyAllowed;
    // An entry with empty text restricts nothing, so all four candidates remain.
    emptyAllowed.AddTail(L"");
    EXPECT_EQ(names(nullptr, L"*", &emptyAllowed).size(), 4u);

    EXPECT_EQ(names(nullptr, L"Ac*", nullptr), (std::vector<CString>{L"LUEFTUNGKANAL_S1"}))
        << "drawing sets are matched by their own manufacturer (empty here)";
}

TEST_F(PartsSetsInfoTest, PossibleSetNamesAreCachedPerDrawing)
{
    const CStringList first = qenPartsSetsManager::getPossibleSetNames(L"LUEFTUNGKANAL");
    ASSERT_EQ(first.GetCount(), 2);
    // The names are the display names from the description files, not the set names with their
    // prefix.
    EXPECT_EQ(first.GetHead(), L"Name S1");
    // Exchanges S2 for S3 and restarts the manager, so an answer of S2 afterwards can only come
    // from the list kept for the drawing.
    qentest::writeFile("drive/H/CatB/b.txt", sets("LUEFTUNGKANAL", "S3", "Other"));
    qenCatalogManager::release();
    qenCatalogManager::getInstance()->init(L".qcat", nullptr, CStringArray());
    EXPECT_EQ(qenPartsSetsManager::getPossibleSetNames(L"LUEFTUNGKANAL").GetTail(), L"Name S2")
        << "the same list for the rest of the drawing's life";

    // Another drawing, possibly at the same address, asks afresh.
    ASSERT_EQ(acDocManager->closeDocument(doc), Acad::eOk);
    ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
    // The fixture's pointers must follow to the new document, as the old ones refer to the closed
    // one.
    doc = acDocManager->curDocument();
    db = doc->database();
    EXPECT_EQ(qenPartsSetsManager::getPossibleSetNames(L"LUEFTUNGKANAL").GetTail(), L"Name S3");
}

}  // namespace
