// Parts sets and the parts-sets root of a drawing: finding sets by name, adding dictionaries to
// groups, and the set's DWG record.
#include "ProjectDataFixture.h"

#include "corvex/project/qenPartsSetsManager.h"

#include <cstdint>

namespace {

using PartsSetTest = ProjectDataTest;

// A new set entered in PARTS_SETS_DICT under name; answers its id.
AcDbObjectId enterSet(AcDbDatabase* db, const wchar_t* name)
{
    // Opened for write because setAt below changes the dictionary.
    AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(db, AcDb::kForWrite);
    EXPECT_NE(root, nullptr);
    // EXPECT_NE only records the failure, and a fatal assertion cannot be used in a function that
    // returns a value, so this check keeps the null pointer from being used.
    if (root == nullptr)
        return AcDbObjectId::kNull;
    auto* set = new qenPartsSet();
    AcDbObjectId id;
    EXPECT_EQ(root->setAt(name, set, id), Acad::eOk);
    // setAt hands the set to the database but leaves it open, so the set and the root are both
    // closed here. Otherwise a test could not open the set again for write.
    set->close();
    root->close();
    return id;
}

// A new dictionary of the family with that ID and sub-type, added to the open set.
AcDbObjectId addDict(qenPartsSet* set, const wchar_t* group, const wchar_t* strId, const wchar_t* subType)
{
    // The identity is set before appendDict, so the dictionary already has its ID and sub-type
    // when it enters the group. The set must be open for write.
    auto* dict = new TestPartsDataDict();
    dict->setIdentity(strId, subType);
    const AcDbObjectId id = set->appendDict(dict, group);
    EXPECT_FALSE(id.isNull());
    dict->close();
    return id;
}

TEST_F(PartsSetTest, GetPartsSetsRootCreatesTheDictionaryOnce)
{
    EXPECT_TRUE(namedEntry(L"PARTS_SETS_DICT").isNull());
    // Asking for read access is enough to create a missing dictionary, and the result is still
    // open for read only.
    AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(nullptr, AcDb::kForRead);
    ASSERT_NE(root, nullptr) << "null database: the working database";
    const AcDbObjectId rootId = root->objectId();
    EXPECT_TRUE(root->isReadEnabled());
    EXPECT_FALSE(root->isWriteEnabled());
    root->close();
    EXPECT_EQ(namedEntry(L"PARTS_SETS_DICT"), rootId);

    root = qenPartsSetsManager::getPartsSetsRoot(db, AcDb::kForWrite);
    ASSERT_NE(root, nullptr);
    // The same id on the second call shows that the existing dictionary is opened and not
    // replaced.
    EXPECT_EQ(root->objectId(), rootId);
    EXPECT_TRUE(root->isWriteEnabled());
    root->close();
}

TEST_F(PartsSetTest, FindPartsSetAndPartsSetName)
{
    // One overload answers an id and the other an open object. For an unknown name they give a
    // null id and a null pointer.
    EXPECT_TRUE(qenPartsSetsManager::findPartsSet(L"LUEFTUNGROHR_X", db).isNull());
    EXPECT_EQ(qenPartsSetsManager::findPartsSet(L"LUEFTUNGROHR_X", db, AcDb::kForRead), nullptr);
    const AcDbObjectId setId = enterSet(db, L"LUEFTUNGROHR_S1");
    EXPECT_EQ(qenPartsSetsManager::findPartsSet(L"LUEFTUNGROHR_S1", db), setId);
    EXPECT_TRUE(qenPartsSetsManager::findPartsSet(L"LUEFTUNGROHR_S2", db).isNull());
    // The caller has to close the set that this overload opens.
    qenPartsSet* set = qenPartsSetsManager::findPartsSet(L"LUEFTUNGROHR_S1", db, AcDb::kForWrite);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->isWriteEnabled());
    set->close();

    EXPECT_STREQ(qenPartsSetsManager::partsSetName(setId), L"LUEFTUNGROHR_S1");
    // Two different answers: a null id gives a null pointer, while an object that is no set gives
    // an empty string. A caller must test for null before reading the text.
    EXPECT_EQ(qenPartsSetsManager::partsSetName(AcDbObjectId::kNull), nullptr);
    EXPECT_STREQ(qenPartsSetsManager::partsSetName(addLine()), L"") << "no set entry";
}

TEST_F(PartsSetTest, AppendDictGroupsDictionariesAndFindsLikeOnes)
{
    const AcDbObjectId setId = enterSet(db, L"Piping_A");
    qenPartsSet* set = nullptr;
    ASSERT_EQ(acdbOpenObject(set, setId, AcDb::kForWrite), Acad::eOk);
    const AcDbObjectId pipe = addDict(set, L"Rohre", L"R-1", L"RohrGlatt");
    const AcDbObjectId bend = addDict(set, L"Boegen", L"B-1", L"RundBogenGlatt");
    const AcDbObjectId pipe2 = addDict(set, L"Rohre", L"R-2", L"RohrGlatt");
    // Three dictionaries make two groups, since the third call finds Rohre again. Groups keep the
    // order in which they were first used.
    ASSERT_EQ(set->groups().size(), 2u);
    EXPECT_EQ(set->groups()[0].groupName, L"Rohre");
    EXPECT_EQ(set->groups()[0].dictIds, (std::vector<AcDbObjectId>{pipe, pipe2}));
    EXPECT_EQ(set->groups()[1].dictIds, (std::vector<AcDbObjectId>{bend}));
    EXPECT_EQ(set->getDataDictId(L"B-1"), bend);

    AcDbObject* dict = nullptr;
    ASSERT_EQ(acdbOpenObject(dict, pipe2, AcDb::kForRead), Acad::eOk);
    // The set itself owns its dictionaries; the groups only list their ids.
    EXPECT_EQ(dict->ownerId(), setId);
    dict->close();

    // Another drawing's dictionary of the same ID and sub-type is like ours; another sub-type not.
    AcDbDatabase other;
    auto* same = new TestPartsDataDict();
    same->setIdentity(L"R-2", L"RohrGlatt");
    const AcDbObjectId sameId = addObject(same, &other);
    auto* differs = new TestPartsDataDict();
    differs->setIdentity(L"R-2", L"RohrMuffe");
    const AcDbObjectId differsId = addObject(differs, &other);
    // Ids of two drawings never match, so the comparison rests on the stored texts. R-2 with
    // RohrGlatt leads to pipe2 and passes over pipe, which differs only in its ID.
    EXPECT_EQ(set->containsADictLikeThis(sameId), pipe2);
    EXPECT_TRUE(set->containsADictLikeThis(differsId).isNull());
    EXPECT_TRUE(set->containsADictLikeThis(AcDbObjectId::kNull).isNull());

    // A dictionary that cannot be added is not listed.
    TestPartsDataDict* resident = nullptr;
    // This dictionary already lives in the other database, which is why it cannot be appended to
    // the set.
    ASSERT_EQ(acdbOpenObject(resident, sameId, AcDb::kForWrite), Acad::eOk);
    EXPECT_TRUE(set->appendDict(resident, L"Flansche").isNull());
    resident->close();
    // The group is entered even though the append failed, so code that walks the groups must
    // expect an empty dictIds.
    ASSERT_EQ(set->groups().size(), 3u);
    EXPECT_TRUE(set->groups()[2].dictIds.empty());

    set->setLruDictFor(L"Rohre", bend);
    EXPECT_TRUE(set->getLruDictFor(L"Rohre").isNull()) << "a dictionary of another group";
    set->setLruDictFor(L"Rohre", pipe2);
    EXPECT_EQ(set->getLruDictFor(L"Rohre"), pipe2);
    set->close();
}

TEST_F(PartsSetTest, SetSurvivesSavingAndReading)
{
    const AcDbObjectId setId = enterSet(db, L"ELEKTROKANAL_K");
    qenPartsSet* set = nullptr;
    ASSERT_EQ(acdbOpenObject(set, setId, AcDb::kForWrite), Acad::eOk);
    const AcDbObjectId tray = addDict(set, L"KabelKanal", L"K-1", L"KanalGerade");
    addDict(set, L"KabelKanal", L"K-2", L"KanalGerade");
    set->setLruDictFor(L"KabelKanal", tray);
    set->setComboSelText(L"Kanäle");
    // The leading part between the two @ signs does not come back: after reading, getDescr answers
    // Beschreibung.
    set->setDescr(L"@Set@Beschreibung");
    set->setCatalogId(L"CAT-7");
    set->close();

    auto read = saveAndRead();
    // Ids belong to one database, so those of the original drawing are translated before they are
    // compared with the read one.
    EXPECT_EQ(qenPartsSetsManager::findPartsSet(L"ELEKTROKANAL_K", read.get()), sameObjectIn(read.get(), setId));
    ASSERT_EQ(acdbOpenObject(set, sameObjectIn(read.get(), setId), AcDb::kForRead), Acad::eOk);
    // Saving writes version 3, and the read set reports the version it came from.
    EXPECT_EQ(set->fileVersion(), 3);
    EXPECT_EQ(set->getComboSelText(), L"Kanäle");
    EXPECT_EQ(set->getDescr(), L"Beschreibung");
    EXPECT_EQ(set->getCatalogId(), L"CAT-7");
    ASSERT_EQ(set->groups().size(), 1u);
    EXPECT_EQ(set->groups()[0].dictIds.size(), 2u);
    // The last-used entry is a reference to another object and has to point at the dictionary of
    // the new drawing.
    EXPECT_EQ(set->getLruDictFor(L"KabelKanal"), sameObjectIn(read.get(), tray));
    EXPECT_EQ(set->getDataDictId(L"K-2"), set->groups()[0].dictIds[1]);
    set->close();
}

TEST_F(PartsSetTest, OlderRecordsAreReadAndUnknownVersionsGive301)
{
    // The record holds nothing after the version number, so the refusal must be decided on that
    // number before any other field is read.
    for (std::int32_t version : {0, 4}) {
        HandMadeRecord record;
        record.filer.writeInt32(version);
        qenPartsSet set;
        EXPECT_EQ(set.dwgInFields(record.forReading()), Acad::eMakeMeProxy) << version;
    }

    // Version 2: abandoned groups, manufacturer and pressures, no catalogue id.
    HandMadeRecord record;
    // Fields in the record carry no names, so they must be written in exactly the order and types
    // the reader expects. One left out would shift all that follow.
    AcDbDwgFiler& f = record.filer;
    f.writeInt32(2);
    f.writeString(std::wstring(L"Set"));
    f.writeString(std::wstring(L"Descr"));
    // The count 1 announces a single group, which begins with its name.
    f.writeInt32(1);
    f.writeString(std::wstring(L"Rohre"));
    f.writeSoftPointerId(AcDbObjectId::kNull);
    f.writeInt32(0);
    f.writeInt32(0);
    f.writeString(std::wstring(L"@Hersteller@Acme"));
    // The count precedes its values and must equal the number of doubles written by the loop.
    f.writeInt32(3);
    for (double pn : {4.0, 6.0, 10.0})
        f.writeDouble(pn);
    qenPartsSet set;
    ASSERT_EQ(set.dwgInFields(record.forReading()), Acad::eOk);
    // The set keeps the version it was read with and is not raised to 3.
    EXPECT_EQ(set.fileVersion(), 2);
    // The part between the @ signs is removed here as well.
    EXPECT_EQ(set.getHersteller(), L"Acme");
    std::vector<double> pns;
    EXPECT_EQ(set.getPnSuggestionArray(pns), 3);
    EXPECT_EQ(pns, (std::vector<double>{4.0, 6.0, 10.0}));
    // The record has no such field, so the id stays empty and reading still succeeds.
    EXPECT_EQ(set.getCatalogId(), L"");
    ASSERT_EQ(set.groups().size(), 1u);
    EXPECT_EQ(set.groups()[0].groupName, L"Rohre");
}

}  // namespace
