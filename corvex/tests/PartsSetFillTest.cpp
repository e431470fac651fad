// Filling a parts set from a set description through the parts-data index, and reloading it:
// abandoned groups keep just the records still in use, the last-used choice carries over by ID,
// and drawing input purges what nothing refers to.
#include "RundBogenGlattFamily.h"

#include "corvex/framework/QenAnschlussBauteilData.h"
#include "corvex/project/qenPartsDataManager.h"

#include <acad/AcDbDwgFiler.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <cstdlib>
#include <memory>

// An object that refers to a parts-data record by hard pointer, as building-services objects do.
class RecordUser : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(RecordUser);
    AcDbObjectId record;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override
    {
        AcDbObject::dwgOutFields(filer);
        // Written as a hard pointer so that a search for references counts the record as in use.
        // The order must match dwgInFields: base class first, then the id.
        filer->writeHardPointerId(record);
        return filer->filerStatus();
    }
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override
    {
        AcDbObject::dwgInFields(filer);
        AcDbHardPointerId id;
        // Read into the hard pointer type to match what was written, then kept as a plain id.
        filer->readHardPointerId(&id);
        record = id;
        return filer->filerStatus();
    }
};

ACRX_DXF_DEFINE_MEMBERS(RecordUser, AcDbObject, 25, 0, AcDb::kEraseAllowed, RECORDUSER, CorvexTests)

namespace {

constexpr const char* kPartsData =
    "Root {\n Bauteile {\n  Top {\n   RundBogenGlatt {\n"
    "    D1 {\n     ID=RB-1\n     Name=@VERSION@\n     R {\n      a=10\n      b=20\n     }\n    }\n"
    "    D2 {\n     ID=RB-2\n     R {\n      c=30\n     }\n    }\n   }\n"
    "   GV rawData V1 {\n    P {\n     ID=P\n     Pairs {\n      p1=Flanschverbindung:Innengewinde\n     }\n    }\n   }\n"
    "  }\n }\n}\n";

// Each test fills one empty set from a description made by setNode. The references in it are found
// through the parts-data index, which is built from the file that writeData writes, so a changed
// file needs a reset of the index before it shows.
class PartsSetFillTest : public ProjectDataTest {
protected:
    void SetUp() override
    {
        // The classes have to be registered before objects of them are made or read from a
        // drawing.
        RundBogenGlattDict::rxInit();
        RundBogenGlattRecord::rxInit();
        RecordUser::rxInit();
        g_levels = 1;
        setenv("QEN_HERSTELLER_DIRS", "C:\\H\\", 1);
        // The index outlives a single test, so it is dropped before the files and folders of this
        // test are set up.
        qenPartsDataManager::resetIndex();
        writeData("1");
        ProjectDataTest::SetUp();
        // Needs the drawing, so it comes after the base fixture's SetUp.
        setId = addObject(new qenPartsSet());
    }
    void TearDown() override
    {
        qenPartsDataManager::resetIndex();
        ProjectDataTest::TearDown();
    }

    static void writeData(const std::string& version)
    {
        std::string text = kPartsData;
        // 9 is the length of the placeholder @VERSION@. Version "1" gives the name v1, by which a
        // test tells old dictionaries from new ones.
        text.replace(text.find("@VERSION@"), 9, "v" + version);
        qentest::writeFile("drive/H/MMD/a.partsData1", text);
    }

    static std::unique_ptr<CNode> setNode(const wchar_t* more = L"")
    {
        // The extra text goes among the set's own values, before the groups. Of the four children
        // of Boegen, one has an ID not in the data and one is not named Dictref, so two
        // dictionaries remain. Paare refers to the pair list and not to a dictionary.
        std::unique_ptr<CNode> node(TreeItems::ReadFromString(
            CString(L"Set {\n ID=S\n Name=Set S\n Descr=Beschreibung\n Hersteller=Acme\n") + more +
            L" Boegen {\n  Dictref {\n   ID=RB-1\n  }\n  Dictref {\n   ID=MISSING\n  }\n  Other {\n   ID=RB-2\n  }\n"
            L"  Dictref {\n   ID=RB-2\n  }\n }\n Paare {\n  Dictref {\n   ID=P\n  }\n }\n}\n"));
        EXPECT_TRUE(node);
        return node;
    }

    qenPartsSet* openSet(AcDb::OpenMode mode = AcDb::kForWrite)
    {
        qenPartsSet* set = nullptr;
        EXPECT_EQ(acdbOpenObject(set, setId, mode), Acad::eOk);
        // The caller has to close the set, since an open set blocks the clones, saves and reopens
        // that follow.
        return set;
    }

    static CString nameOf(AcDbObjectId dictId)
    {
        qenPartsDataDict* dict = nullptr;
        EXPECT_EQ(acdbOpenObject(dict, dictId, AcDb::kForRead), Acad::eOk);
        // EXPECT_EQ does not stop the test, so a dictionary that failed to open gives an empty
        // name here.
        const CString name = dict ? dict->getComboSelText() : CString();
        if (dict)
            dict->close();
        return name;
    }

    static std::vector<AcDbObjectId> recordsOf(AcDbObjectId dictId)
    {
        qenPartsDataDict* dict = nullptr;
        EXPECT_EQ(acdbOpenObject(dict, dictId, AcDb::kForRead), Acad::eOk);
        // A failed open gives an empty list, which the comparisons then report.
        std::vector<AcDbObjectId> ids = dict ? dict->getRecordIds() : std::vector<AcDbObjectId>{};
        if (dict)
            dict->close();
        return ids;
    }

    AcDbObjectId setId;
};

TEST_F(PartsSetFillTest, FillMakesTheGroupsAndRegistersValidPairs)
{
    qenPartsSet* set = openSet();
    auto node = setNode();
    ASSERT_TRUE(set->fillFromSetNode(node.get(), node.get()));
    EXPECT_EQ(set->getComboSelText(), L"Set S");
    EXPECT_EQ(set->getDescr(), L"Beschreibung");
    EXPECT_EQ(set->getHersteller(), L"Acme");
    std::vector<double> pns;
    // The description has no PN-Array, so the set falls back on a list of 17 values from 6 to 400.
    EXPECT_EQ(set->getPnSuggestionArray(pns), 17);
    EXPECT_EQ(pns.front(), 6.0);
    EXPECT_EQ(pns.back(), 400.0);
    ASSERT_EQ(set->groups().size(), 1u) << "references not found and valid pairs make no group";
    const partsSetGroup& group = set->groups().front();
    EXPECT_EQ(group.groupName, L"Boegen");
    ASSERT_EQ(group.dictIds.size(), 2u) << "only children named Dictref";
    EXPECT_EQ(nameOf(group.dictIds[0]), L"v1");
    // One record for each entry in the R block of D1, a and b.
    EXPECT_EQ(recordsOf(group.dictIds[0]).size(), 2u);
    // The pair comes from the data under P, which the set refers to in Paare; the fill enters it
    // with the connection types.
    EXPECT_TRUE(QenAnschlussBauteilData::fitsVerbindungstyp(
        QenAnschlussBauteilData::getVerbindungsTypFromStrKennung(L"Flanschverbindung"),
        QenAnschlussBauteilData::getVerbindungsTypFromStrKennung(L"Innengewinde")));

    auto withPns = setNode(L" PN-Array=4;6;10\n");
    ASSERT_TRUE(set->fillFromSetNode(withPns.get(), withPns.get()));
    EXPECT_EQ(set->getPnSuggestionArray(pns), 3);
    EXPECT_EQ(pns, (std::vector<double>{4, 6, 10}));
    EXPECT_EQ(set->groups().size(), 1u) << "the group list starts empty";

    std::unique_ptr<CNode> empty(TreeItems::ReadFromString(L"Set {\n ID=E\n Boegen {\n }\n}\n"));
    // A group without a single reference yields no dictionary, and a fill that ends with no group
    // at all answers false.
    EXPECT_FALSE(set->fillFromSetNode(empty.get(), empty.get()));
    set->close();
}

TEST_F(PartsSetFillTest, AReloadKeepsTheRecordsInUseAndCarriesTheLastUsedChoice)
{
    qenPartsSet* set = openSet();
    auto node = setNode();
    ASSERT_TRUE(set->fillFromSetNode(node.get(), node.get()));
    // A copy, because the reload replaces the group list.
    const std::vector<AcDbObjectId> oldDicts = set->groups().front().dictIds;
    set->setLruDictFor(L"Boegen", oldDicts[0]);
    set->close();
    const std::vector<AcDbObjectId> oldRecords = recordsOf(oldDicts[0]);
    // The second record is the one in use, so keeping merely the first would not pass.
    auto* user = new RecordUser();
    user->record = oldRecords[1];
    const AcDbObjectId userId = addObject(user);

    writeData("2");
    // Without the reset the index would still give the data of version 1.
    qenPartsDataManager::resetIndex();
    set = openSet();
    // The order counts: the old groups are set aside before the fill starts a new list, and the
    // last-used choice is restored after it, when the new dictionary with the same ID exists.
    set->abandonCurrentGroups();
    ASSERT_TRUE(set->fillFromSetNode(node.get(), node.get()));
    set->restoreLruDicts();
    const AcDbObjectId newLru = set->getLruDictFor(L"Boegen");
    EXPECT_NE(newLru, oldDicts[0]);
    EXPECT_EQ(nameOf(newLru), L"v2") << "the new dictionary with the same ID";
    ASSERT_EQ(set->abandonedGroups().size(), 1u);
    // The old RB-2 dictionary is missing here because none of its records was in use. RB-1 stays
    // for the sake of one record.
    EXPECT_EQ(set->abandonedGroups().front().dictIds, (std::vector<AcDbObjectId>{oldDicts[0]}));
    set->close();
    EXPECT_EQ(recordsOf(oldDicts[0]), (std::vector<AcDbObjectId>{oldRecords[1]})) << "just the record in use";

    // Drawing input purges: with the user, the abandoned record stays; without it, it goes.
    {
        // Goes through a saved file, as the purge runs when the drawing is read. The set is then
        // found again in the new database.
        auto read = saveAndRead("kept.dwg");
        qenPartsSet* back = nullptr;
        ASSERT_EQ(acdbOpenObject(back, sameObjectIn(read.get(), setId), AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(back->abandonedGroups().size(), 1u);
        back->close();
    }
    AcDbObject* gone = nullptr;
    ASSERT_EQ(acdbOpenObject(gone, userId, AcDb::kForWrite), Acad::eOk);
    // Nothing now points to the old record, so the next read can drop it with its dictionary and
    // group.
    ASSERT_EQ(gone->erase(), Acad::eOk);
    gone->close();
    auto read = saveAndRead("purged.dwg");
    qenPartsSet* back = nullptr;
    ASSERT_EQ(acdbOpenObject(back, sameObjectIn(read.get(), setId), AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(back->abandonedGroups().empty());
    EXPECT_EQ(back->groups().size(), 1u);
    back->close();
}

TEST_F(PartsSetFillTest, ThePurgeTouchesOnlyAbandonedDictionaries)
{
    qenPartsSet* set = openSet();
    auto node = setNode();
    ASSERT_TRUE(set->fillFromSetNode(node.get(), node.get()));
    const AcDbObjectId current = set->groups().front().dictIds[0];
    // Nothing has been abandoned and nothing refers to the records, so a purge that went by use
    // alone would empty the current dictionary.
    set->purgeAbandonedGroups();
    set->close();
    EXPECT_EQ(recordsOf(current).size(), 2u) << "records of current groups stay, used or not";
}

}  // namespace
