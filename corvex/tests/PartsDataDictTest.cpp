// Parts-data dictionaries and records: lookups by level values, appending records, the DWG
// records with their version rules, and the DXF rule of the parts-data classes.
#include "ProjectDataFixture.h"

#include <cfloat>
#include <cstdint>

namespace {

using PartsDataDictTest = ProjectDataTest;

// A lookup gives the first record, in order of appending, whose levels all fit the query. DBL_MAX
// in the query leaves that level open.
TEST_F(PartsDataDictTest, GetAtMatchesWithinTheToleranceAndDblMaxMatchesAnything)
{
    auto* dict = new TestPartsDataDict();
    const AcDbObjectId dictId = addObject(dict);
    ASSERT_EQ(acdbOpenObject(dict, dictId, AcDb::kForWrite), Acad::eOk);
    EXPECT_TRUE(dict->getAt(DBL_MAX).isNull()) << "no records";
    const AcDbObjectId a = appendRecord(dict, 100.0, 10.0);
    const AcDbObjectId b = appendRecord(dict, 100.0005, 20.0);
    const AcDbObjectId c = appendRecord(dict, 200.0, 10.0);
    EXPECT_EQ(dict->getCount(), 3);
    EXPECT_EQ(dict->getLeveldataCount(), 2);

    // The first levels of a and b differ by only 0.0005, so the second level has to separate them:
    // 100.0 / 20.0 fits a on the first level, fails on its 10.0 and goes on to b. A difference of
    // 0.0009 still matches, while 10.002 against 10.0 does not. With both levels open the earliest
    // record, a, wins.
    const struct {
        double l1, l2;
        AcDbObjectId expected;
    } cases[] = {
        {100.0, 10.0, a},      {100.0009, 10.0, a}, {100.0, 20.0, b},   {100.0015, 20.0, b},
        {DBL_MAX, 20.0, b},    {200.0, DBL_MAX, c}, {DBL_MAX, DBL_MAX, a}, {200.0, 10.002, AcDbObjectId::kNull},
        {300.0, DBL_MAX, AcDbObjectId::kNull},
    };
    for (const auto& t : cases)
        EXPECT_EQ(dict->getAt(t.l1, t.l2), t.expected) << t.l1 << " / " << t.l2;
    EXPECT_EQ(dict->getAt(200.0), c);
    EXPECT_EQ(dict->getAt(DBL_MAX, 10.0, DBL_MAX), a) << "unset levels are DBL_MAX";
    // DBL_MAX is a wildcard in the query only. Record b fits 100.0 / 20.0, but its third level is
    // unset and so does not match the 5.0 asked for.
    EXPECT_EQ(dict->getAt(100.0, 20.0, 5.0, DBL_MAX), AcDbObjectId::kNull);

    // A record that does not open is passed over.
    AcDbObject* erased = nullptr;
    // Opening an erased object by id fails unless erased objects are asked for, so from here on a
    // can no longer be read during a lookup.
    ASSERT_EQ(acdbOpenObject(erased, a, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(erased->erase(), Acad::eOk);
    erased->close();
    // The same open query gave a while that record existed; now the next one in order answers.
    EXPECT_EQ(dict->getAt(DBL_MAX), b);
    dict->close();
}

TEST_F(PartsDataDictTest, AppendRecOfADictionaryOutsideADatabaseAnswersTheNullId)
{
    TestPartsDataDict loose;
    TestPartsDataRecord record;
    // A refused append leaves both sides untouched: the count stays 0 and the record gets neither
    // owner nor id. It remains the caller's object, here one on the stack.
    EXPECT_TRUE(loose.appendRec(&record).isNull());
    EXPECT_EQ(loose.getCount(), 0);
    EXPECT_TRUE(record.ownerId().isNull());
    EXPECT_TRUE(record.objectId().isNull());

    auto* dict = new TestPartsDataDict();
    const AcDbObjectId dictId = addObject(dict);
    ASSERT_EQ(acdbOpenObject(dict, dictId, AcDb::kForWrite), Acad::eOk);
    // The counterpart inside a database: the appended record gets an id and has the dictionary as
    // its owner.
    const AcDbObjectId recordId = appendRecord(dict, 1.0, 2.0);
    dict->close();
    AcDbObject* added = nullptr;
    ASSERT_EQ(acdbOpenObject(added, recordId, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(added->ownerId(), dictId);
    added->close();
}

TEST_F(PartsDataDictTest, DictionaryAndRecordsSurviveSavingAndReading)
{
    auto* dict = new TestPartsDataDict();
    const AcDbObjectId dictId = addObject(dict);
    ASSERT_EQ(acdbOpenObject(dict, dictId, AcDb::kForWrite), Acad::eOk);
    dict->setIdentity(L"RB-90", L"RundBogenGlatt");
    // The second text carries a tag in front of the name; getHerstellerName later answers Acme
    // without the "@Hersteller@" part.
    dict->setTexts(L"Bogen 90", L"@Hersteller@Acme", L"ART-1", L"<ARTNR> lang");
    dict->setPressures(2.5, 16.0, 7);
    // Deliberately differs from the format the class supplies. Otherwise the check after reading
    // could not tell a stored format from the class's own.
    dict->setL1Format(L"changed %g");
    auto* record = new TestPartsDataRecord();
    record->setLevelValue(1, 100.0);
    record->setLevelValue(2, 45.0);
    record->setRecordText(L"A-100");
    record->setRecordValue(3.25);
    record->setBlockFilePath(L"C:\\Data\\3D\\b.dwg");
    // Descriptions 0 and 3 are set with a gap between them, so the read-back shows that each text
    // keeps its index and that the gap stays empty.
    record->setAnsDesc(0, L"Muffe");
    record->setAnsDesc(3, L"Spitzende");
    const AcDbObjectId withDesc = dict->appendRec(record);
    // After appendRec the record belongs to the database but is still open for writing, so it has
    // to be closed before the drawing is saved.
    record->close();
    // Descriptions 2 and 3 are kept when 0 and 1 are empty; a ':' in a text stays in it.
    record = new TestPartsDataRecord();
    record->setRecordText(L"B:200");
    record->setAnsDesc(2, L"kept: too");
    const AcDbObjectId textOnly = dict->appendRec(record);
    record->close();
    record = new TestPartsDataRecord();
    // The colon case once more, this time with no description at all: the text must come back
    // whole as C:300, and 300 must not turn up as description 0.
    record->setRecordText(L"C:300");
    const AcDbObjectId cutText = dict->appendRec(record);
    record->close();
    dict->close();

    auto read = saveAndRead();
    // Object ids are valid only within their own database, so each id is translated into the one
    // just read. The variable dict now points to the object there, and that database has to
    // outlive every object opened from it.
    ASSERT_EQ(acdbOpenObject(dict, sameObjectIn(read.get(), dictId), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(dict->fileVersion(), 3);
    EXPECT_EQ(dict->getStrId(), L"RB-90");
    EXPECT_EQ(dict->subTypeString(), L"RundBogenGlatt");
    EXPECT_EQ(dict->getComboSelText(), L"Bogen 90");
    EXPECT_EQ(dict->getHerstellerName(), L"Acme");
    EXPECT_EQ(dict->getStrGroup1(), L"ART-1");
    EXPECT_EQ(dict->getLtextFormat(), L"<ARTNR> lang");
    EXPECT_EQ(dict->minPressure(), 2.5);
    EXPECT_EQ(dict->maxPressure(), 16.0);
    EXPECT_EQ(dict->getDataCategory(), 7);
    EXPECT_EQ(dict->getLeveldataCount(), 2);
    EXPECT_EQ(dict->getL1Format(), L"DN %.20g") << "level formats come from the class";
    ASSERT_EQ(dict->getCount(), 3);
    // Finding the record by 100 / 45 also proves that its level values were stored, since the
    // lookup compares them.
    const AcDbObjectId readWithDesc = dict->getAt(100.0, 45.0);
    EXPECT_EQ(readWithDesc, sameObjectIn(read.get(), withDesc));
    dict->close();

    qenPartsDataDictRecord* back = nullptr;
    ASSERT_EQ(acdbOpenObject(back, readWithDesc, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(back->fileVersion(), 1);
    EXPECT_EQ(back->getRecordText(), L"A-100");
    EXPECT_EQ(back->getRecordValue(), 3.25);
    EXPECT_EQ(back->getBlockFilePath(), L"C:\\Data\\3D\\b.dwg");
    EXPECT_EQ(back->getAnsDesc(0), L"Muffe");
    EXPECT_EQ(back->getAnsDesc(1), L"");
    EXPECT_EQ(back->getAnsDesc(3), L"Spitzende");
    EXPECT_EQ(back->ownerId(), sameObjectIn(read.get(), dictId));
    back->close();

    ASSERT_EQ(acdbOpenObject(back, sameObjectIn(read.get(), textOnly), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(back->getRecordText(), L"B:200");
    EXPECT_EQ(back->getAnsDesc(0), L"");
    EXPECT_EQ(back->getAnsDesc(2), L"kept: too");
    back->close();
    ASSERT_EQ(acdbOpenObject(back, sameObjectIn(read.get(), cutText), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(back->getRecordText(), L"C:300");
    EXPECT_EQ(back->getAnsDesc(0), L"");
    // Levels that were never set come back as DBL_MAX and not as 0, so such a record cannot be
    // mistaken for one with level 0.
    EXPECT_EQ(back->getLevelValue(1), DBL_MAX);
    back->close();
}

// Versions start at 1 and end at 3 for the dictionary and at 1 for the record. Anything outside
// gives eMakeMeProxy, on which the host keeps the object as a proxy instead of misreading its
// data. Each record here holds nothing but the version, so the decision must fall before another
// field is read.
TEST_F(PartsDataDictTest, VersionsOutsideTheKnownRangeGive301)
{
    for (std::int32_t version : {0, -1, 4}) {
        HandMadeRecord record;
        record.filer.writeInt32(version);
        TestPartsDataDict dict;
        EXPECT_EQ(dict.dwgInFields(record.forReading()), Acad::eMakeMeProxy) << version;
    }
    for (std::int32_t version : {0, 2}) {
        HandMadeRecord record;
        record.filer.writeInt32(version);
        TestPartsDataRecord rec;
        EXPECT_EQ(rec.dwgInFields(record.forReading()), Acad::eMakeMeProxy) << version;
    }
}

TEST_F(PartsDataDictTest, AVersion1DictionaryWithoutSeparatorKeepsItsSubTypeWhole)
{
    // The fields are written by hand in exactly the order in which version 1 is read; one field
    // missing or out of place would shift all that follow. The second double returns as the
    // maximum pressure 10, the integer after it as the level count 1.
    HandMadeRecord record;
    AcDbDwgFiler& f = record.filer;
    f.writeInt32(1);
    f.writeString(std::wstring(L"KanalBogenStandard"));
    f.writeInt32(0);                 // records
    f.writeDouble(0.0);
    f.writeDouble(10.0);
    f.writeInt32(1);
    // These four strings must be consumed to reach the fields behind them, but their content is
    // not used: getL1Format still answers the class's own format.
    for (int i = 0; i < 4; ++i)
        f.writeString(std::wstring(L"stored format"));
    for (int i = 0; i < 11; ++i)
        f.writeString(std::wstring(i == 0 ? L"K-1" : L""));
    f.writeString(std::wstring());
    AcCmColor color;
    ASSERT_EQ(color.dwgOut(&f), Acad::eOk);
    f.writeHardPointerId(AcDbObjectId::kNull);
    TestPartsDataDict dict;
    ASSERT_EQ(dict.dwgInFields(record.forReading()), Acad::eOk);
    // The object keeps the version it was read with and is not raised to 3. The data category has
    // no field in this layout and reads as 0.
    EXPECT_EQ(dict.fileVersion(), 1);
    EXPECT_EQ(dict.subTypeString(), L"KanalBogenStandard");
    EXPECT_EQ(dict.getDataCategory(), 0);
    EXPECT_EQ(dict.getStrId(), L"K-1");
    EXPECT_EQ(dict.maxPressure(), 10.0);
    EXPECT_EQ(dict.getLeveldataCount(), 1);
    EXPECT_EQ(dict.getL1Format(), L"DN %.20g");
    EXPECT_EQ(dict.getStrGroup1(), L"");
}

// The DXF rule of the parts-data classes and the parts set: nothing for DXF files, marker and
// version for other filers (no version for a bag filer).
template <class T>
void checkDxfRule(const wchar_t* className, int version)
{
    T object;
    // With a file filer, writing must fail without leaving a single item behind, and reading must
    // fail with a message set on the filer.
    AcDbDxfMemoryFiler file(AcDb::kFileFiler);
    EXPECT_EQ(object.dxfOutFields(&file), Acad::eNotImplementedYet);
    EXPECT_EQ(file.itemCount(), 0);
    EXPECT_EQ(object.dxfInFields(&file), Acad::eBadDxfSequence);
    EXPECT_STREQ(file.errorMessage(), L"dxfNotSupported");

    AcDbDxfMemoryFiler bag(AcDb::kBagFiler);
    ASSERT_EQ(object.dxfOutFields(&bag), Acad::eOk);
    bag.rewind();
    resbuf item{};
    bool marker = false, versioned = false;
    while (bag.readItem(&item) == Acad::eOk) {
        // The type is tested first because resval is a union: rstring is a valid pointer only in
        // an item that holds a string.
        marker |= item.restype == AcDb::kDxfSubclass && std::wstring(item.resval.rstring) == className;
        versioned |= item.restype == AcDb::kDxfInt32;
    }
    EXPECT_TRUE(marker) << className;
    EXPECT_FALSE(versioned) << className;

    AcDbDxfMemoryFiler copy(AcDb::kCopyFiler);
    ASSERT_EQ(object.dxfOutFields(&copy), Acad::eOk);
    // The chain is a separate copy that the caller has to release. Raising the version in it
    // leaves the filer's own items alone, so the first read below still sees the right version and
    // succeeds.
    resbuf* chain = copy.items();
    for (resbuf* rb = chain; rb != nullptr; rb = rb->rbnext)
        if (rb->restype == AcDb::kDxfInt32) {
            EXPECT_EQ(rb->resval.rlong, version) << className;
            rb->resval.rlong = version + 1;
        }
    copy.rewind();
    T fromCopy;
    EXPECT_EQ(fromCopy.dxfInFields(&copy), Acad::eOk) << className;
    // Now the filer gets the raised version, for the dictionary 4 instead of 3, and reading must
    // refuse it. The filer takes its own copy, which is why the chain can be released before that
    // read. Had no version item been written, nothing would have been raised and the refusal would
    // not occur.
    copy.setItems(chain);
    acutRelRb(chain);
    T newer;
    EXPECT_EQ(newer.dxfInFields(&copy), Acad::eMakeMeProxy) << className;
    // An empty filer has no class marker, and reading reports a bad sequence instead of accepting
    // an object with default values.
    AcDbDxfMemoryFiler empty(AcDb::kCopyFiler);
    T unmarked;
    EXPECT_EQ(unmarked.dxfInFields(&empty), Acad::eBadDxfSequence) << className;
}

TEST_F(PartsDataDictTest, DxfCarriesOnlyMarkerAndVersion)
{
    // The numbers are the current versions of the classes, so raising one in the code means
    // changing it here and in the save test as well.
    checkDxfRule<TestPartsDataDict>(L"qenPartsDataDict", 3);
    checkDxfRule<TestPartsDataRecord>(L"qenPartsDataDictRecord", 1);
    checkDxfRule<qenPartsSet>(L"qenPartsSet", 3);
}

TEST_F(PartsDataDictTest, BaseClassesAreAbstractAndTheSetIsCreatable)
{
    EXPECT_EQ(qenPartsDataDict::desc()->myParent(), AcDbObject::desc());
    EXPECT_EQ(qenPartsDataDictRecord::desc()->myParent(), AcDbObject::desc());
    // An abstract class has no instance to offer, so create() on its descriptor answers null,
    // whereas the set's descriptor makes a real object below.
    EXPECT_EQ(qenPartsDataDict::desc()->create(), nullptr);
    EXPECT_EQ(qenPartsDataDict::desc()->proxyFlags(), 0);
    AcRxClass* set = qenPartsSet::desc();
    ASSERT_NE(set, nullptr);
    EXPECT_STREQ(set->dxfName(), L"qenPartsSet");
    EXPECT_EQ(set->proxyFlags(), AcDb::kEraseAllowed);
    // The created object is in no database, so the test owns it and the unique_ptr deletes it.
    std::unique_ptr<AcRxObject> made(set->create());
    EXPECT_NE(qenPartsSet::cast(made.get()), nullptr);
    TestPartsDataDict base;
    // A dictionary may answer null here, so code that asks for a new record has to check the
    // result before using it.
    EXPECT_EQ(base.createRecord(), nullptr);
    EXPECT_EQ(base.getSetGroupName(), L"");
    TestPartsDataRecord record;
    EXPECT_EQ(record.getStlText(), L"");
    EXPECT_EQ(record.getNumericValue(), 0.0);
}

}  // namespace
