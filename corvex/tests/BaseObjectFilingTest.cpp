// The base entity's record: every field through a drawing file, the older record versions, the
// versions it refuses, a part record whose class is missing, DXF filing and the named values.
#include "BaseObjectTestFixture.h"

#include "corvex/framework/CorvexDbData.h"

#include <acad/AcDbMaterial.h>
#include <acad/AcDbProxyObject.h>

#include <string>

namespace {

// Files only the host entity's fields: the part of a record before the base entity's own.
class EntityBaseFields : public AcDbEntity {
public:
    EntityBaseFields() = default;
};

// A record class that a drawing is read without.
class BaseObjVanishingRecord : public qenPartsDataDictRecord {
public:
    // One test registers this class, saves a drawing that holds a record of it, and then deletes
    // the class again. No other test here uses it, because after that deletion its description is
    // gone.
    ACRX_DECLARE_MEMBERS(BaseObjVanishingRecord);
};
ACRX_DXF_DEFINE_MEMBERS(BaseObjVanishingRecord, qenPartsDataDictRecord, 25, 0, AcDb::kEraseAllowed,
                        BASEOBJVANISHINGRECORD, CorvexTests)

// A base-entity record of an older version, written by hand through a copy filer.
struct OldRecord {
    // The filer type decides the layout: a record for copying holds the dictionary and set ids
    // after the part record id, while one for a drawing file leaves them out.
    AcDbDwgMemoryFiler filer{AcDb::kCopyFiler};

    // Builds a record for versions 1 to 4 by adding the fields each version brought. The
    // named-value lists of the current version 5 are not written, so 5 is no useful argument here.
    // A version outside the known range gives a record that ends after its version number.
    explicit OldRecord(int version)
    {
        // The host entity's fields come first in the record, so a default entity files them here.
        // Without them the reader would take the version for a host field.
        EntityBaseFields base;
        EXPECT_EQ(base.dwgOutFields(&filer), Acad::eOk);
        filer.writeInt32(version);
        if (version <= 0 || version > qenDbBaseObject::kCurrentVersion)
            return;
        // Three null ids stand for the part record, its dictionary and its parts set, in that
        // order.
        for (int i = 0; i < 3; ++i)
            filer.writeHardPointerId(AcDbHardPointerId());
        // The article comes before the manufacturer. Each text differs, so two swapped fields
        // would show up in the getters.
        for (const wchar_t* text : {L"MMD", L"CAT", L"ART", L"HST", L"Kurz"})
            filer.writeString(text);
        // Only version 1 has this sixth text. The reader has to consume it although no getter
        // returns it, or the colour after it would be read from the wrong place.
        if (version == 1)
            filer.writeString(L"dropped");
        // The alternative material's colour and then its id, here a default colour and a null id.
        AcCmColor().dwgOut(&filer);
        filer.writeHardPointerId(AcDbHardPointerId());
        // Weight arrived with version 2, group kind with version 3 and drawing unit with version
        // 4. A version 3 record thus ends with 12.5 and 7 and has no unit.
        if (version >= 2)
            filer.writeDouble(12.5);
        if (version >= 3)
            filer.writeInt32(7);
        if (version >= 4)
            filer.writeDouble(4.0);
    }

    // Goes back to the first field, as writing left the filer at its end. The pointer belongs to
    // this record, which must outlive the reading.
    AcDbDwgFiler* forReading()
    {
        filer.rewind();
        return &filer;
    }
};

class BaseObjectFilingTest : public BaseObjectTest {};

}  // namespace

TEST_F(BaseObjectFilingTest, ANewEntityTakesTheDrawingUnitOfTheWorkingDatabase)
{
    // The unit has to be set before the entity is constructed, because the constructor is what
    // picks it up.
    CorvexDbData::instance(db)->setZeinh(2.5);
    BaseObjTestEntity entity;
    EXPECT_DOUBLE_EQ(entity.objZeinh(), 2.5);
    EXPECT_EQ(entity.getBauteilGruppenTyp(), -1);
    EXPECT_EQ(entity.getGewicht(), 0.0);
    EXPECT_TRUE(entity.getPartRecId().isNull());
    EXPECT_TRUE(entity.getPartsSetId().isNull());
    EXPECT_TRUE(entity.getPartDictId().isNull());
    // Version 0 means that nothing has been read yet. It is also one of the numbers that reading
    // refuses.
    EXPECT_EQ(entity.filedVersion(), 0);
}

TEST_F(BaseObjectFilingTest, OlderRecordVersionsReadWhatTheyHold)
{
    // The drawing's unit, 3.0, differs from the 4.0 in the version 4 record, so the test can tell
    // a unit that was read from one taken from the drawing.
    CorvexDbData::instance(db)->setZeinh(3.0);
    struct Case {
        int version;
        double weight;
        int groupKind;
        double zeinh;
    };
    // Expected values per version. Version 1 has no weight, so it stays 0.0. Versions 1 and 2 have
    // no group kind and end up with 2, not with the -1 of a new entity. Versions 1 to 3 keep the
    // drawing's unit of 3.0.
    for (const Case& c : {Case{1, 0.0, 2, 3.0}, Case{2, 12.5, 2, 3.0}, Case{3, 12.5, 7, 3.0}, Case{4, 12.5, 7, 4.0}}) {
        SCOPED_TRACE(c.version);
        OldRecord record(c.version);
        BaseObjTestEntity entity;
        AcDbDwgFiler* filer = record.forReading();
        ASSERT_EQ(entity.dwgInFields(filer), Acad::eOk);
        // Reaching the end proves that the reader consumed the whole record, including the dropped
        // text of version 1, and asked for nothing its version lacks.
        EXPECT_TRUE(record.filer.atEnd());
        EXPECT_EQ(entity.filedVersion(), c.version);
        EXPECT_EQ(entity.getMMDKuerzel(), L"MMD");
        EXPECT_EQ(entity.getCatalogKuerzel(), L"CAT");
        EXPECT_EQ(entity.getArtikelNummer(), L"ART");
        EXPECT_EQ(entity.getHerstellerName(), L"HST");
        EXPECT_EQ(entity.getKurztext(), L"Kurz");
        EXPECT_EQ(entity.getGewicht(), c.weight);
        EXPECT_EQ(entity.getBauteilGruppenTyp(), c.groupKind);
        EXPECT_DOUBLE_EQ(entity.objZeinh(), c.zeinh);
    }
}

TEST_F(BaseObjectFilingTest, UnknownRecordVersionsMakeTheEntityAProxy)
{
    // Zero, a negative number, and 6, the first number after the current version 5. Raising
    // kCurrentVersion makes 6 a known version, so this list has to move with it.
    for (int version : {0, -3, 6}) {
        SCOPED_TRACE(version);
        OldRecord record(version);
        BaseObjTestEntity entity;
        EXPECT_EQ(entity.dwgInFields(record.forReading()), Acad::eMakeMeProxy);
        // The refused number is still remembered, so a caller can see which version caused the
        // proxy.
        EXPECT_EQ(entity.filedVersion(), version);
    }
}

TEST_F(BaseObjectFilingTest, EveryFieldSurvivesSavingAndReadingTheDrawing)
{
    const BaseObjCatalogue catalogue = addCatalogue(L"HST_SET1");
    // A plain line serves as the alternative material. Only the reference has to survive the
    // saving, and the id need not open as a material for that.
    const AcDbObjectId material = addLine();
    auto* entity = new BaseObjTestEntity();
    // Only the record id is set. The dictionary and set ids checked after reading are never given
    // to the entity: it finds them from the record.
    entity->setPartRecId(catalogue.record);
    entity->setMMDKuerzel(L"MMD-1");
    entity->setCatalogKuerzel(L"CAT-1");
    entity->setHerstellerName(L"Hersteller AG");
    entity->setArtikelNummer(L"4711");
    entity->setKurztext(L"Ventil DN 100");
    entity->setGewicht(3.25);
    entity->setBauteilGruppenTyp(4);
    entity->setAltMatId(material);
    entity->setObjZeinh(10.0);
    EXPECT_TRUE(entity->setNamedData(L"Farbe", CString(L"rot")));
    EXPECT_TRUE(entity->setNamedData(L"Laenge", 1.5));
    EXPECT_TRUE(entity->setNamedData(L"Anzahl", 3));
    const AcDbObjectId id = addEntity(entity);

    // The read database is held here until the end of the test, so the entity opened from it must
    // be closed before that.
    std::unique_ptr<AcDbDatabase> read = saveAndRead();
    BaseObjTestEntity* back = nullptr;
    ASSERT_EQ(acdbOpenObject(back, sameObjectIn(read.get(), id), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(back->filedVersion(), qenDbBaseObject::kCurrentVersion);
    // Object ids belong to one database. Each id of the first drawing is therefore translated to
    // its counterpart in the read one before it is compared.
    EXPECT_EQ(back->getPartRecId(), sameObjectIn(read.get(), catalogue.record));
    // A file record does not hold this id or the set id, so both are worked out again from the
    // part record after reading.
    EXPECT_EQ(back->getPartDictId(), sameObjectIn(read.get(), catalogue.dict));
    EXPECT_EQ(back->getPartsSetId(), sameObjectIn(read.get(), catalogue.set));
    EXPECT_EQ(back->getMMDKuerzel(), L"MMD-1");
    EXPECT_EQ(back->getCatalogKuerzel(), L"CAT-1");
    EXPECT_EQ(back->getHerstellerName(), L"Hersteller AG");
    EXPECT_EQ(back->getArtikelNummer(), L"4711");
    EXPECT_EQ(back->getKurztext(), L"Ventil DN 100");
    EXPECT_EQ(back->getGewicht(), 3.25);
    EXPECT_EQ(back->getBauteilGruppenTyp(), 4);
    EXPECT_EQ(back->getAltMatId(), sameObjectIn(read.get(), material));
    EXPECT_EQ(back->getAltMatColor(), AcCmColor());
    EXPECT_EQ(back->objZeinh(), 10.0);
    CString text;
    double number = 0.0;
    int count = 0;
    EXPECT_TRUE(back->getNamedData(L"Farbe", text));
    EXPECT_EQ(text, L"rot");
    EXPECT_TRUE(back->getNamedData(L"Laenge", number));
    EXPECT_EQ(number, 1.5);
    EXPECT_TRUE(back->getNamedData(L"Anzahl", count));
    EXPECT_EQ(count, 3);
    back->close();
}

TEST_F(BaseObjectFilingTest, APartRecordOfAMissingClassKeepsTheEntityAProxy)
{
    // The class must be registered and the hierarchy built before a record of it is created and
    // saved.
    BaseObjVanishingRecord::rxInit();
    acrxBuildClassHierarchy();
    const BaseObjCatalogue catalogue = addCatalogue(L"HST_SET1", new BaseObjVanishingRecord());
    auto* entity = new BaseObjTestEntity();
    entity->setPartRecId(catalogue.record);
    const AcDbObjectId id = addEntity(entity);
    const std::wstring path = qentest::testPath("missing.dwg").wstring();
    ASSERT_EQ(db->saveAs(path.c_str()), Acad::eOk);
    // The handle is stored in the drawing and stays the same when it is read again, whereas the
    // object id is useless once the document is closed.
    const AcDbHandle handle = id.handle();

    // Without objects of the class its class can go.
    ASSERT_EQ(acDocManager->closeDocument(doc), Acad::eOk);
    // Deleting comes after closing the document, which destroys the live record, and before
    // reading, so that the reader finds no class for the record.
    ASSERT_EQ(deleteAcRxClass(BaseObjVanishingRecord::desc()), Acad::eOk);
    // The arguments ask for a database without default contents and without a document, which is
    // what readDwgFile needs to fill it.
    auto read = std::make_unique<AcDbDatabase>(false, true);
    ASSERT_EQ(read->readDwgFile(path.c_str()), Acad::eOk);
    AcDbObjectId readId;
    ASSERT_EQ(read->getAcDbObjectId(readId, false, handle), Acad::eOk);
    AcDbObject* object = nullptr;
    // Opened as a plain AcDbObject, because a proxy could not be opened as BaseObjTestEntity.
    ASSERT_EQ(acdbOpenAcDbObject(object, readId, AcDb::kForRead), Acad::eOk);
    // The entity's own class is still registered. It is a proxy only because the record it refers
    // to could not be loaded as a part record.
    EXPECT_NE(AcDbProxyEntity::cast(object), nullptr);
    EXPECT_EQ(BaseObjTestEntity::cast(object), nullptr);
    object->close();
}

TEST_F(BaseObjectFilingTest, DxfFilesAreRefusedAndOtherFilersCarryTheVersion)
{
    BaseObjTestEntity entity;
    AcDbDxfMemoryFiler file(AcDb::kFileFiler);
    // Writing is refused before anything is filed, not even the host entity's fields, as the item
    // count of 0 shows.
    EXPECT_EQ(entity.dxfOutFields(&file), Acad::eNotImplementedYet);
    EXPECT_EQ(file.itemCount(), 0);
    EXPECT_EQ(entity.dxfInFields(&file), Acad::eBadDxfSequence);
    EXPECT_STREQ(file.errorMessage(), L"dxfNotSupported");

    // The refusal depends on the filer type alone: the same entity goes through a DXF filer made
    // for copying.
    AcDbDxfMemoryFiler copy(AcDb::kCopyFiler);
    ASSERT_EQ(entity.dxfOutFields(&copy), Acad::eOk);
    copy.rewind();
    BaseObjTestEntity back;
    EXPECT_EQ(back.dxfInFields(&copy), Acad::eOk);
    EXPECT_EQ(back.filedVersion(), qenDbBaseObject::kCurrentVersion);
}

TEST_F(BaseObjectFilingTest, ANewerDxfVersionAndAMissingMarkerAreRefused)
{
    EntityBaseFields base;
    AcDbDxfMemoryFiler newer(AcDb::kCopyFiler);
    ASSERT_EQ(base.dxfOutFields(&newer), Acad::eOk);
    // A hand-made record with the right subclass marker, then version 5 + 1 = 6. The marker must
    // match for the reader to get as far as the version.
    newer.writeString(AcDb::kDxfSubclass, L"qenDbBaseObject");
    newer.writeInt32(AcDb::kDxfInt32, qenDbBaseObject::kCurrentVersion + 1);
    newer.rewind();
    BaseObjTestEntity entity;
    EXPECT_EQ(entity.dxfInFields(&newer), Acad::eMakeMeProxy);

    // Only the host fields are filed, so the reader finds no subclass marker. That is a sequence
    // error and not a reason for a proxy.
    AcDbDxfMemoryFiler unmarked(AcDb::kCopyFiler);
    ASSERT_EQ(base.dxfOutFields(&unmarked), Acad::eOk);
    unmarked.rewind();
    EXPECT_EQ(entity.dxfInFields(&unmarked), Acad::eBadDxfSequence);
}

TEST_F(BaseObjectFilingTest, NamedValuesAreKeyedExactlyPerType)
{
    BaseObjTestEntity entity;
    EXPECT_TRUE(entity.setNamedData(L"Key", 1));
    // The same key and type replace the value, so 2 remains. KEY in capitals is another key, and
    // the double under Key sits in a list of its own.
    EXPECT_TRUE(entity.setNamedData(L"Key", 2));
    EXPECT_TRUE(entity.setNamedData(L"KEY", 3));
    EXPECT_TRUE(entity.setNamedData(L"Key", 0.5));
    int value = 0;
    ASSERT_TRUE(entity.getNamedData(L"Key", value));
    EXPECT_EQ(value, 2);
    ASSERT_TRUE(entity.getNamedData(L"KEY", value));
    EXPECT_EQ(value, 3);
    // Lower case was never stored, and a lookup does not fall back on another spelling.
    EXPECT_FALSE(entity.getNamedData(L"key", value));
    double number = 0.0;
    ASSERT_TRUE(entity.getNamedData(L"Key", number));
    EXPECT_EQ(number, 0.5);
    CString text;
    EXPECT_FALSE(entity.getNamedData(L"Key", text));

    // Two ints and one double go through a copy.
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    ASSERT_EQ(entity.dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    BaseObjTestEntity copy;
    ASSERT_EQ(copy.dwgInFields(&filer), Acad::eOk);
    ASSERT_TRUE(copy.getNamedData(L"KEY", value));
    EXPECT_EQ(value, 3);
}

TEST_F(BaseObjectFilingTest, AFullListRefusesNewKeysInsteadOfWrappingItsCount)
{
    BaseObjTestEntity entity;
    // The keys run from 0 to 65534, which makes 65535 entries. That is the largest count the
    // 16-bit field in the record can hold; one more would wrap to 0 and the reader would lose its
    // place.
    for (std::size_t i = 0; i < qenDbBaseObject::kMaxNamedValues; ++i)
        ASSERT_TRUE(entity.setNamedData(CString(std::to_wstring(i)), static_cast<int>(i)));
    EXPECT_FALSE(entity.setNamedData(L"one too many", 1));
    EXPECT_TRUE(entity.setNamedData(L"7", 70));  // an existing key still changes
    // A text list of its own is not affected.
    EXPECT_TRUE(entity.setNamedData(L"one too many", CString(L"fits")));

    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    ASSERT_EQ(entity.dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    BaseObjTestEntity copy;
    ASSERT_EQ(copy.dwgInFields(&filer), Acad::eOk);
    int value = 0;
    // The last key accepted must come back from a full list, with the changed value of key 7
    // beside it.
    ASSERT_TRUE(copy.getNamedData(L"65534", value));
    EXPECT_EQ(value, 65534);
    ASSERT_TRUE(copy.getNamedData(L"7", value));
    EXPECT_EQ(value, 70);
    EXPECT_FALSE(copy.getNamedData(L"one too many", value));
}

TEST_F(BaseObjectFilingTest, TheMaterialByLayerClearsTheAlternativeMaterial)
{
    // Makes a material and returns its id. The two made below differ only in their names.
    auto material = [this](const wchar_t* name) {
        auto* m = new AcDbMaterial();
        EXPECT_EQ(m->setName(name), Acad::eOk);
        return addObject(m);
    };
    const AcDbObjectId steel = material(L"Steel");
    const AcDbObjectId byLayer = material(L"ByLayer");
    const AcDbObjectId line = addLine();
    BaseObjTestEntity entity;
    EXPECT_EQ(entity.setMaterial(steel), Acad::eOk);
    EXPECT_EQ(entity.getAltMatId(), steel);
    EXPECT_EQ(entity.setMaterial(byLayer), Acad::eOk);
    // ByLayer leaves a null id rather than the id of the ByLayer material.
    EXPECT_TRUE(entity.getAltMatId().isNull());
    // An id that does not open as a material is kept as given.
    EXPECT_EQ(entity.setMaterial_bool(line, false), Acad::eOk);
    EXPECT_EQ(entity.getAltMatId(), line);
    EXPECT_TRUE(entity.materialId().isNull()) << "the host material stays";
}

// Pins down the layout by writing an entity and reading the record back field by field. Each field
// has its own value, so an exchange of two neighbours of the same type is noticed as well. A
// change of layout needs a new version and a change here.
TEST_F(BaseObjectFilingTest, TheRecordKeepsItsFieldOrderPerFilerType)
{
    const BaseObjCatalogue catalogue = addCatalogue(L"HST_SET1");
    const AcDbObjectId material = addLine();
    auto* made = new BaseObjTestEntity();
    made->setPartRecId(catalogue.record);
    made->setMMDKuerzel(L"MMD");
    made->setCatalogKuerzel(L"CAT");
    made->setArtikelNummer(L"ART");
    made->setHerstellerName(L"HST");
    made->setKurztext(L"Kurz");
    made->setAltMatId(material);
    made->setGewicht(2.5);
    made->setBauteilGruppenTyp(4);
    made->setObjZeinh(10.0);
    made->setNamedData(L"T", CString(L"t"));
    made->setNamedData(L"D", 0.5);
    made->setNamedData(L"I", 7);
    const AcDbObjectId id = addEntity(made);
    BaseObjTestEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
    // Asking for a display layer puts its id in the entity's cache, which gives the copy record
    // one entry to carry at its end.
    const AcDbObjectId displayLayer = entity->getDispLayerFor(L"B_Daemmung");
    ASSERT_FALSE(displayLayer.isNull());
    ASSERT_EQ(entity->getPartsSetId(), catalogue.set);  // fills the dictionary and set ids

    for (const AcDb::FilerType type : {AcDb::kCopyFiler, AcDb::kFileFiler}) {
        SCOPED_TRACE(type);
        const bool file = type == AcDb::kFileFiler;
        AcDbDwgMemoryFiler filer(type, db);
        ASSERT_EQ(entity->dwgOutFields(&filer), Acad::eOk);
        filer.rewind();
        // The filer is typed: a field out of place fails its read.
        EntityBaseFields base;
        ASSERT_EQ(base.dwgInFields(&filer), Acad::eOk);
        std::int32_t int32 = 0;
        std::uint16_t count = 0;
        double number = 0.0;
        std::wstring text;
        AcDbHardPointerId ref;
        ASSERT_EQ(filer.readInt32(&int32), Acad::eOk);
        // Written as a number on purpose of the check: a raised version fails here until the
        // expected fields have been gone through.
        EXPECT_EQ(int32, 5);
        ASSERT_EQ(filer.readHardPointerId(&ref), Acad::eOk);
        EXPECT_EQ(AcDbObjectId(ref), catalogue.record);
        // A copy carries all three ids, a file only the part record's.
        if (!file) {
            ASSERT_EQ(filer.readHardPointerId(&ref), Acad::eOk);
            EXPECT_EQ(AcDbObjectId(ref), catalogue.dict);
            ASSERT_EQ(filer.readHardPointerId(&ref), Acad::eOk);
            EXPECT_EQ(AcDbObjectId(ref), catalogue.set);
        }
        for (const wchar_t* expected : {L"MMD", L"CAT", L"ART", L"HST", L"Kurz"}) {
            ASSERT_EQ(filer.readString(text), Acad::eOk);
            EXPECT_EQ(text, expected);
        }
        AcCmColor color;
        ASSERT_EQ(color.dwgIn(&filer), Acad::eOk);
        ASSERT_EQ(filer.readHardPointerId(&ref), Acad::eOk);
        EXPECT_EQ(AcDbObjectId(ref), material);
        ASSERT_EQ(filer.readDouble(&number), Acad::eOk);
        EXPECT_EQ(number, 2.5);
        ASSERT_EQ(filer.readInt32(&int32), Acad::eOk);
        EXPECT_EQ(int32, 4);
        ASSERT_EQ(filer.readDouble(&number), Acad::eOk);
        EXPECT_EQ(number, 10.0);
        // Three lists follow, for texts, doubles and ints in that order. Each has a 16-bit count
        // and then pairs of key and value, so the text list here reads 1, T, t.
        ASSERT_EQ(filer.readUInt16(&count), Acad::eOk);
        EXPECT_EQ(count, 1);
        ASSERT_EQ(filer.readString(text), Acad::eOk);
        EXPECT_EQ(text, L"T");
        ASSERT_EQ(filer.readString(text), Acad::eOk);
        EXPECT_EQ(text, L"t");
        ASSERT_EQ(filer.readUInt16(&count), Acad::eOk);
        EXPECT_EQ(count, 1);
        ASSERT_EQ(filer.readString(text), Acad::eOk);
        EXPECT_EQ(text, L"D");
        ASSERT_EQ(filer.readDouble(&number), Acad::eOk);
        EXPECT_EQ(number, 0.5);
        ASSERT_EQ(filer.readUInt16(&count), Acad::eOk);
        EXPECT_EQ(count, 1);
        ASSERT_EQ(filer.readString(text), Acad::eOk);
        EXPECT_EQ(text, L"I");
        ASSERT_EQ(filer.readInt32(&int32), Acad::eOk);
        EXPECT_EQ(int32, 7);
        if (!file) {
            // The cached display layers travel with a copy.
            ASSERT_EQ(filer.readInt32(&int32), Acad::eOk);
            EXPECT_EQ(int32, 1);
            ASSERT_EQ(filer.readHardPointerId(&ref), Acad::eOk);
            EXPECT_EQ(AcDbObjectId(ref), displayLayer);
        }
        // Nothing may follow: a file record ends with the int list, a copy with the display
        // layers.
        EXPECT_TRUE(filer.atEnd());
    }
    entity->close();
}
