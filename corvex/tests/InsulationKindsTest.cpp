// The insulation kinds of a drawing: their dictionary, creating and finding kinds, and the
// kind record's own rules.
#include "LayerPartTestSupport.h"

#include "corvex/project/qenIsoManager.h"

#include <acad/AcDbDictionary.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbFaultInjection.h>

#include <memory>

namespace {

class InsulationKindsTest : public LayerPartTest {
protected:
    void TearDown() override
    {
        // Injected failures are global state. They are cleared before the base class tears down,
        // so that neither its clean-up nor a later test runs into one.
        AcDbFaultInjection::reset();
        LayerPartTest::TearDown();
    }

    // Looks directly in the named objects dictionary, since getDict would create the entry that is
    // being asked about.
    bool hasIsoDict(AcDbDatabase* of)
    {
        AcDbDictionary* nod = nullptr;
        if (of->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
            return false;
        const bool has = nod->has(L"QEN_ISO_DICT");
        nod->close();
        return has;
    }

    qenIsoManager* manager = qenIsoManager::instance();
};

}  // namespace

TEST_F(InsulationKindsTest, TheDictionaryIsCreatedWhenMissing)
{
    EXPECT_FALSE(hasIsoDict(db));
    AcDbDictionary* dict = manager->getDict(nullptr, AcDb::kForRead);  // the working database
    ASSERT_NE(dict, nullptr);
    // The id is taken while the dictionary is still open; the pointer must not be used after
    // close, but the id stays valid for the comparison.
    const AcDbObjectId id = dict->objectId();
    dict->close();
    EXPECT_TRUE(hasIsoDict(db));
    dict = manager->getDict(db, AcDb::kForWrite);
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(dict->objectId(), id) << "found again, not made twice";
    dict->close();

    // Adding it is tried again while the host answers that a handle is in use.
    AcDbDatabase other(true, true);
    AcDbFaultInjection::failSetAt(Acad::eHandleInUse, 2);
    dict = manager->getDict(&other, AcDb::kForRead);
    ASSERT_NE(dict, nullptr);
    dict->close();
    // Any retry is tied to the kind of error: eInvalidKey ends in a null pointer and leaves no
    // entry behind.
    AcDbDatabase refused(true, true);
    AcDbFaultInjection::failSetAt(Acad::eInvalidKey, 1);
    EXPECT_EQ(manager->getDict(&refused, AcDb::kForRead), nullptr);
    EXPECT_FALSE(hasIsoDict(&refused));
}

TEST_F(InsulationKindsTest, KindsAreCreatedOnceAndFoundByTheirKey)
{
    // Searching does not create a kind; an unknown key gives the null id.
    EXPECT_TRUE(manager->findIsoDictRec(L"MW30", db).isNull());
    const AcDbObjectId id = manager->createNewIsoDictRec(db, L"MW30");
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(manager->findIsoDictRec(L"MW30", db), id);
    EXPECT_EQ(manager->getIsoStrId(id, db), L"MW30");
    // An id that belongs to some other object, here a layer, gives an empty key instead of an
    // error.
    EXPECT_TRUE(manager->getIsoStrId(db->layerZero(), db).IsEmpty());

    {
        qenIsoDictRec* record = nullptr;
        ASSERT_EQ(acdbOpenObject(record, id, AcDb::kForWrite), Acad::eOk);
        EXPECT_EQ(record->kurzBezeichnung(), L"MW30");
        EXPECT_EQ(record->ausgabeTyp(), qenIsoDictRec::eM2) << "an empty output type";
        record->setAusgabeTyp(qenIsoDictRec::eLfdm);
        EXPECT_EQ(record->ausgabeTyp(), qenIsoDictRec::eLfdm);
        record->setAusgabeTyp(7);
        EXPECT_EQ(record->ausgabeTyp(), qenIsoDictRec::eLfdm) << "another value leaves the text";
        // This text serves as a mark: finding it again below shows that the second creation did
        // not replace the record.
        record->setLangBezeichnung(L"Mineralwolle");
        record->close();
    }

    // An existing key: the null id, the kind unchanged.
    EXPECT_TRUE(manager->createNewIsoDictRec(db, L"MW30").isNull());
    qenIsoDictRec* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(record->langBezeichnung(), L"Mineralwolle");
    record->close();

    // The iterator is handed over to the caller, who has to delete it.
    const std::unique_ptr<AcDbDictionaryIterator> it(manager->newIterator(0, db));
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->objectId(), id);
}

TEST_F(InsulationKindsTest, DxfCarriesOnlyTheMarkerAndTheVersion)
{
    qenIsoDictRec record;
    record.setKurzBezeichnung(L"X");
    // A bag filer receives one item and a copy filer two, so the output depends on the type of
    // filer.
    AcDbDxfMemoryFiler bag(AcDb::kBagFiler);
    ASSERT_EQ(record.dxfOutFields(&bag), Acad::eOk);
    EXPECT_EQ(bag.itemCount(), 1);
    AcDbDxfMemoryFiler copy(AcDb::kCopyFiler);
    ASSERT_EQ(record.dxfOutFields(&copy), Acad::eOk);
    EXPECT_EQ(copy.itemCount(), 2);
    // The filer stands behind the last item after writing and has to be rewound before reading.
    copy.rewind();
    qenIsoDictRec read;
    EXPECT_EQ(read.dxfInFields(&copy), Acad::eOk);
    EXPECT_EQ(read.version(), 1);

    AcDbDxfMemoryFiler file(AcDb::kFileFiler);
    // A file filer is refused before the first item is written, so no half record is left in it.
    // Reading from one is refused as well and leaves a message in the filer.
    EXPECT_EQ(record.dxfOutFields(&file), Acad::eNotImplementedYet);
    EXPECT_EQ(file.itemCount(), 0);
    EXPECT_EQ(read.dxfInFields(&file), Acad::eBadDxfSequence);
    EXPECT_STREQ(file.errorMessage(), L"dxfNotSupported");
}
