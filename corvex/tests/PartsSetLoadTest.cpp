// Loading parts sets from set description files into a drawing, refreshing them, the digest map
// of set names and the abandoned-record test.
#include "RundBogenGlattFamily.h"

#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsDataManager.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcDbXrecord.h>
#include <acad/resbuf.h>
#include <halcore/CHashing.h>
#include <halcore/TreeItems.h>
#include <mureno/qenCatalogManager.h>
#include <vorimo/CMatManager.h>

#include <cstdlib>

namespace {

constexpr const char* kPartsData =
    "Root {\n Bauteile {\n  Top {\n   RundBogenGlatt {\n"
    "    D1 {\n     ID=RB-1\n     R {\n      a=10\n      b=20\n     }\n    }\n   }\n  }\n }\n}\n";

// The IDs A and A_B test where the set name is cut. EMPTY has a group whose one reference is not
// in the parts data, so its fill yields nothing.
constexpr const char* kSets =
    "LUEFTUNGKANAL {\n Sets {\n"
    "  Set {\n   ID=A\n   Name=Nur A\n   Boegen {\n    Dictref {\n     ID=RB-1\n    }\n   }\n  }\n"
    "  Set {\n   ID=A_B\n   Name=Set AB\n   Boegen {\n    Dictref {\n     ID=RB-1\n    }\n   }\n  }\n"
    "  Set {\n   ID=EMPTY\n   Boegen {\n    Dictref {\n     ID=MISSING\n    }\n   }\n  }\n"
    " }\n}\n";

// The sets are loaded by name from a description file, with the dictionaries taken from the parts
// data. Both files are written in SetUp, and info describes the set to load.
class PartsSetLoadTest : public ProjectDataTest {
protected:
    void SetUp() override
    {
        RundBogenGlattDict::rxInit();
        RundBogenGlattRecord::rxInit();
        g_levels = 1;
        setenv("QEN_HERSTELLER_DIRS", "C:\\H\\", 1);
        // The index must not carry over data from an earlier test; it is built again from the file
        // written next.
        qenPartsDataManager::resetIndex();
        qentest::writeFile("drive/H/MMD/a.partsData1", kPartsData);
        qentest::writeFile("drive/H/Sets/sets.txt", kSets);
        ProjectDataTest::SetUp();
    }
    void TearDown() override
    {
        qenPartsDataManager::resetIndex();
        ProjectDataTest::TearDown();
    }

    static partsSetInfo info(const wchar_t* setName, AcDbObjectId setId = AcDbObjectId::kNull)
    {
        partsSetInfo i;
        i.catalogId = L"CatA";
        i.setName = setName;
        // The null id asks for a new set; the id of an existing set asks for a reload of that set
        // in place.
        i.setId = setId;
        i.filePath = L"C:\\H\\Sets\\sets.txt";
        return i;
    }

    CString displayNameOf(AcDbObjectId setId)
    {
        qenPartsSet* set = nullptr;
        EXPECT_EQ(acdbOpenObject(set, setId, AcDb::kForRead), Acad::eOk);
        if (set == nullptr)
            return CString();
        // The name is taken before the close, as the set may not be used afterwards.
        const CString name = set->getComboSelText();
        set->close();
        return name;
    }
};

TEST_F(PartsSetLoadTest, ANewSetIsLoadedByTheIdAfterTheFirstUnderscore)
{
    // The name is cut into LUEFTUNGKANAL, the block in the file, and A_B, the set's ID. A cut at
    // the last underscore would look for B, which the file does not have.
    const AcDbObjectId id = qenPartsSetsManager::loadPartsSet(info(L"LUEFTUNGKANAL_A_B"), db);
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(qenPartsSetsManager::findPartsSet(L"LUEFTUNGKANAL_A_B", db), id);
    EXPECT_EQ(displayNameOf(id), L"Set AB");
    qenPartsSet* set = nullptr;
    ASSERT_EQ(acdbOpenObject(set, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(set->getCatalogId(), L"CatA");
    EXPECT_TRUE(set->isValidSet());
    set->close();
}

TEST_F(PartsSetLoadTest, AFailingNewSetLeavesNothing)
{
    // NONE is not in the file at all; EMPTY is there but yields no group. In both cases the entry
    // made for the new set must not stay behind.
    for (const wchar_t* name : {L"LUEFTUNGKANAL_NONE", L"LUEFTUNGKANAL_EMPTY"}) {
        EXPECT_TRUE(qenPartsSetsManager::loadPartsSet(info(name), db).isNull()) << CStringA(name).GetString();
        EXPECT_TRUE(qenPartsSetsManager::findPartsSet(name, db).isNull());
    }
    // The set name is a good one, so the failure comes from the file alone.
    partsSetInfo unreadable = info(L"LUEFTUNGKANAL_A");
    unreadable.filePath = L"C:\\H\\Sets\\missing.txt";
    EXPECT_TRUE(qenPartsSetsManager::loadPartsSet(unreadable, db).isNull());
    EXPECT_TRUE(qenPartsSetsManager::findPartsSet(L"LUEFTUNGKANAL_A", db).isNull());
}

TEST_F(PartsSetLoadTest, AReloadAbandonsTheOldGroupsWhileTheirRecordsAreUsed)
{
    const AcDbObjectId id = qenPartsSetsManager::loadPartsSet(info(L"LUEFTUNGKANAL_A"), db);
    ASSERT_FALSE(id.isNull());
    qenPartsSet* set = nullptr;
    ASSERT_EQ(acdbOpenObject(set, id, AcDb::kForWrite), Acad::eOk);
    const AcDbObjectId oldDict = set->groups().front().dictIds.front();
    set->setLruDictFor(L"Boegen", oldDict);
    set->close();
    qenPartsDataDict* dict = nullptr;
    ASSERT_EQ(acdbOpenObject(dict, oldDict, AcDb::kForRead), Acad::eOk);
    const std::vector<AcDbObjectId> oldRecords = dict->getRecordIds();
    dict->close();
    ASSERT_EQ(oldRecords.size(), 2u);
    // The record belongs to a current group, so it is not abandoned even though nothing uses it
    // yet.
    EXPECT_FALSE(qenPartsSetsManager::isRecordAbandoned(oldRecords[0]));
    // An object of the drawing that points hard to the first record (group 340).
    auto* user = new AcDbXrecord();
    // Zeroed so that the link to a next buffer is null and the chain ends after this one.
    resbuf rb{};
    rb.restype = 340;
    acdbGetAdsName(rb.resval.rlname, oldRecords[0]);
    user->setFromRbChain(&rb);
    addObject(user);

    // The same id comes back, so references to the set stay valid through the reload.
    EXPECT_EQ(qenPartsSetsManager::loadPartsSet(info(L"LUEFTUNGKANAL_A", id), db), id);
    ASSERT_EQ(acdbOpenObject(set, id, AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(set->abandonedGroups().size(), 1u);
    const AcDbObjectId newLru = set->getLruDictFor(L"Boegen");
    EXPECT_FALSE(newLru.isNull());
    EXPECT_NE(newLru, oldDict) << "the LRU choice carried by ID";
    set->close();
    // The record has not moved or changed; it counts as abandoned because its dictionary is now in
    // an abandoned group.
    EXPECT_TRUE(qenPartsSetsManager::isRecordAbandoned(oldRecords[0]));
    ASSERT_EQ(acdbOpenObject(dict, oldDict, AcDb::kForRead), Acad::eOk);
    // Of the two old records just the one that the xrecord points to is left.
    EXPECT_EQ(dict->getRecordIds(), (std::vector<AcDbObjectId>{oldRecords[0]}));
    dict->close();

    // An existing set whose fill yields no group keeps its state and answers its id.
    partsSetInfo empty = info(L"LUEFTUNGKANAL_EMPTY", id);
    // A failed reload must not drop what was there: the last-used choice and the abandoned group
    // checked below are those of the reload before.
    EXPECT_EQ(qenPartsSetsManager::loadPartsSet(empty, db), id);
    ASSERT_EQ(acdbOpenObject(set, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(set->getLruDictFor(L"Boegen"), newLru);
    EXPECT_EQ(set->abandonedGroups().size(), 1u);
    set->close();
}

TEST_F(PartsSetLoadTest, MaterialDatabasesComeFromTheFoldersOfTheSetFiles)
{
    // A catalogue in C:\H\Sets\ offers the sets of sets.txt.
    setenv("QEN_HERSTELLER_DIRS", "C:\\H\\;C:\\H\\Sets\\", 1);
    // The catalogue's internal name matches the catalogId given by info, which ties the loaded set
    // to this folder.
    qentest::writeFile("drive/H/Sets/cat.qcat", "Catalog {\n CatalogInternalName=CatA\n Content=ZORP_LUEFTUNGKANAL\n"
                                                 " ZORP_LUEFTUNGKANAL=sets.txt\n}\n");
    // The manager is shared, so the old instance is dropped and the catalogues are read again from
    // the folders just set.
    qenCatalogManager::release();
    qenCatalogManager::getInstance()->init(L".qcat", nullptr, CStringArray());
    const AcDbObjectId id = qenPartsSetsManager::loadPartsSet(info(L"LUEFTUNGKANAL_A"), db);
    ASSERT_FALSE(id.isNull());
    // Two files of one name in different folders, told apart by their codes: ZZ lies beside the
    // set file and YY one folder up, so the code found at the end tells which was loaded.
    qentest::writeFile("drive/H/Sets/acme.mmd", "QENMMD\t1\nCODE\tZZ\n");
    qentest::writeFile("drive/H/acme.mmd", "QENMMD\t1\nCODE\tYY\n");
    qenPartsSet* set = nullptr;
    ASSERT_EQ(acdbOpenObject(set, id, AcDb::kForWrite), Acad::eOk);
    struct Case {
        const wchar_t* leaves;
        bool loaded;
    };
    // Without an MmdFile there is nothing to load, which counts as success. Names with a path part
    // are refused. The last case depends on the one before: other.mmd does not exist, but code ZZ
    // is loaded by then.
    const Case cases[] = {
        {L"", true},
        {L" MmdFile=..\\acme.mmd\n HstKzl=YY\n", false},
        {L" MmdFile=Sub/acme.mmd\n HstKzl=YY\n", false},
        {L" MmdFile=missing.mmd\n HstKzl=QQ\n", false},
        {L" MmdFile=acme.mmd\n HstKzl=ZZ\n", true},
        {L" MmdFile=other.mmd\n HstKzl=ZZ\n", true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(L"D {\n ID=M\n") + c.leaves + L"}\n"));
        ASSERT_TRUE(node);
        qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(L"RundBogenGlatt");
        // The dictionary must belong to the set before the question is asked, since the folder is
        // found through the set and its catalogue.
        ASSERT_FALSE(set->appendDict(dict, L"Mmd").isNull());
        dict->setFromNodes(nullptr, nullptr, node.get(), L"RundBogenGlatt", L"C:\\H\\MMD\\a.partsData1");
        EXPECT_EQ(qenPartsSetsManager::ensureMmdFileLoaded(dict), c.loaded) << CStringA(c.leaves).GetString();
        dict->close();
    }
    set->close();
    // Dropped so that later tests do not see this catalogue.
    qenCatalogManager::release();
    // FindKatalog answers an index of 0 or more for a known code and a negative number for an
    // unknown one.
    EXPECT_GE(CMatManager::FindKatalog(L"ZZ"), 0);
    EXPECT_LT(CMatManager::FindKatalog(L"YY"), 0) << "a name leaving the folder is never loaded";
}

TEST_F(PartsSetLoadTest, DigestsOfSetNames)
{
    // Besides answering the digest this keeps the name under it, which is what makes the way back
    // possible.
    const CString digest = qenPartsSetsManager::getHashedName(L"LUEFTUNGKANAL_A");
    EXPECT_EQ(digest, CHashing::md5(CString(L"LUEFTUNGKANAL_A")));
    EXPECT_EQ(qenPartsSetsManager::getNameFromHash(digest), L"LUEFTUNGKANAL_A");
    // This digest was made without getHashedName, so no name is kept for it and the answer is
    // empty.
    EXPECT_EQ(qenPartsSetsManager::getNameFromHash(CHashing::md5(CString(L"never"))), L"");
}

}  // namespace
