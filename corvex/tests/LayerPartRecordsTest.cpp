// The project-structure records: filing through drawings, DWG and DXF filers, version checks,
// and the common table operations of their managers.
#include "LayerPartTestSupport.h"

#include "corvex/project/qenIsoManager.h"

#include <acad/AcDbDictionary.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbProxyObject.h>

#include <functional>
#include <vector>

namespace {

using LayerPartRecordsTest = LayerPartTest;

// Holds a database object open for one block and closes it at the end, so that a later step can
// open it in another mode. A failed open is reported but leaves object null, and operator-> does
// not check, which is why the drawing test asserts object before using it.
template <class T>
struct Opened {
    explicit Opened(AcDbObjectId id, AcDb::OpenMode mode = AcDb::kForRead)
    {
        EXPECT_EQ(acdbOpenObject(object, id, mode), Acad::eOk);
    }
    ~Opened()
    {
        if (object != nullptr)
            object->close();
    }
    // A copy would close the same object a second time.
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    T* operator->() const { return object; }
    // Set to null before the constructor body runs, so the destructor can tell whether there is
    // something to close.
    T* object = nullptr;
};

// The items of a DXF filer as group codes.
std::vector<int> groupCodes(const AcDbDxfMemoryFiler& filer)
{
    std::vector<int> codes;
    // The chain belongs to the caller. The loop walks it with a second pointer so that the head is
    // still there for acutRelRb.
    resbuf* chain = filer.items();
    for (const resbuf* rb = chain; rb != nullptr; rb = rb->rbnext)
        codes.push_back(rb->restype);
    acutRelRb(chain);
    return codes;
}

}  // namespace

// Fills one row of each table in the fixture's drawing, saves it and reads it into a second
// database, then compares field by field. Some fields are left unset so that their defaults go
// through the file as well.
TEST_F(LayerPartRecordsTest, EveryRecordSurvivesSavingAndReadingTheDrawing)
{
    const AcDbObjectId storey = addRow<qenGeschossRecord>(qenGeschossManager::instance(), L"01", L"EG", [](auto& r) {
        r.setBezeichnung(L"Erdgeschoss");
        r.setActiveFlag(1);
        // Set so that the check after reading can show it falling back to 0.
        r.setLockFlag(1);
        r.setNummer(1);
        r.setHoehe(-3000);
        r.setUkhbOffset(150);
        r.setOkabhTiefe(80);
        r.setDeckenstaerke(250);
        r.setFlag(0, 0);
        // Flag 1 is skipped on purpose; it must read back as its default 1 between the 0 and the 5
        // set here.
        r.setFlag(2, 5);
    });
    const AcDbObjectId plant =
        addRow<qenAnlageRecord>(qenAnlagenManager::instance(), L"A1", L"AN1", [](auto& r) { r.setBezeichnung(L"Anlage"); });
    // No name is given to this row, which isUnnamed confirms after the drawing is read.
    const AcDbObjectId trade = addRow<qenGewerkRecord>(qenGewerkeManager::instance(), L"H", L"HZG", [](auto& r) {
        r.setCmdGrpActive(L"Rohr", true);
        r.setCmdGrpActive(L"Kanal", true);
        r.setCatalogActive(L"KatA", false);
        r.setPartsSetActive(L"SatzB", false);
        r.setMediumActive(L"VL", false);
    });
    const AcDbObjectId planType = addRow<qenPlanartRecord>(qenPlanartenManager::instance(), L"M", L"MON", [](auto& r) {
        r.setFactor(2.5);
        r.setLineWeight(0, AcDb::kLnWt018);
        // Weight 1 stays unset and is expected back as by layer.
        r.setLineWeight(2, AcDb::kLnWt035);
        r.setColor(trueColor(10, 20, 30));
    });
    const AcDbObjectId component = addRow<qenKomponenteRecord>(qenKomponentenManager::instance(), L"ROHR", L"RO",
                                                               [](auto& r) {
                                                                   r.setColor(indexColor(3));
                                                                   r.setLineWeight(AcDb::kLnWt035);
                                                               });
    const AcDbObjectId medium = addRow<qenMediumRecord>(qenMedienManager::instance(), L"VL", L"VL", [](auto& r) {
        r.setText1(L"eins");
        r.setText2(L"zwei");
        r.setColor(trueColor(1, 2, 3));
        r.setLinetypeName(L"DASHED");
        r.setLineWeight(AcDb::kLnWt018);
        r.setNumber(42);
    });
    const AcDbObjectId discipline =
        addRow<qenDisciplineRecord>(qenDisciplinesManager::instance(), L"D1", L"", [](auto& r) {
            r.setGewerkDictKey(L"H");
            r.setRefDictKey(L"REF");
            r.addMedium(L"VL");
            r.addMedium(L"RL");
            // VL is added twice; the mediums form a set, so RL and VL are what remains.
            r.addMedium(L"VL");
        });
    // The manager creates this record in the drawing itself, with defaults for the long name,
    // colour and line weight that are checked after reading. The fields set below need it opened
    // for writing.
    const AcDbObjectId iso = qenIsoManager::instance()->createNewIsoDictRec(db, L"MW30");
    ASSERT_FALSE(iso.isNull());
    {
        Opened<qenIsoDictRec> r(iso, AcDb::kForWrite);
        r->setAusgabeTyp(qenIsoDictRec::eLfdm);
        // A reference to an object of this drawing; after reading it must point to the matching
        // linetype of the other database, not to this one.
        r->setLinetypeId(db->celtype());
        r->setLambda(0.035);
        r->setWeight(1.5);
    }
    for (const AcDbObjectId id : {storey, plant, trade, planType, component, medium, discipline})
        ASSERT_FALSE(id.isNull());

    // Object ids belong to one database, so each id below is translated with sameObjectIn. The
    // database read must outlive the Opened guards, since they close objects in it.
    const std::unique_ptr<AcDbDatabase> read = saveAndRead();
    AcDbDatabase* other = read.get();
    {
        Opened<qenGeschossRecord> r(sameObjectIn(other, storey));
        ASSERT_NE(r.object, nullptr);
        EXPECT_EQ(r->getDictkuerzel(), L"01");
        EXPECT_EQ(r->getLayerkuerzel(), L"EG");
        EXPECT_EQ(r->getBezeichnung(), L"Erdgeschoss");
        EXPECT_EQ(r->getActiveFlag(), 1);
        EXPECT_EQ(r->getLockFlag(), 0) << "the lock flag is never filed";
        // The version taken from the stream, here the base record's current version 2; a record
        // read from an older stream reports the older number.
        EXPECT_EQ(r->fileVersion(), 2);
        EXPECT_EQ(r->getNummer(), 1);
        EXPECT_EQ(r->getHoehe(), -3000);
        EXPECT_EQ(r->getUkhbOffset(), 150);
        EXPECT_EQ(r->getOkabhTiefe(), 80);
        EXPECT_EQ(r->getDeckenstaerke(), 250);
        EXPECT_EQ(r->getFlag(0), 0);
        EXPECT_EQ(r->getFlag(1), 1);
        EXPECT_EQ(r->getFlag(2), 5);
    }
    {
        Opened<qenAnlageRecord> r(sameObjectIn(other, plant));
        ASSERT_NE(r.object, nullptr);
        EXPECT_EQ(r->getBezeichnung(), L"Anlage");
        EXPECT_EQ(r->getLayerkuerzel(), L"AN1");
    }
    {
        Opened<qenGewerkRecord> r(sameObjectIn(other, trade));
        ASSERT_NE(r.object, nullptr);
        EXPECT_EQ(r->getActiveCmdGrps(), (qenGewerkRecord::StringList{L"Rohr", L"Kanal"}));
        EXPECT_EQ(r->getDeActivatedCatalogs(), (qenGewerkRecord::StringList{L"KatA"}));
        EXPECT_EQ(r->getDeActivatedPartsSets(), (qenGewerkRecord::StringList{L"SatzB"}));
        EXPECT_EQ(r->getDeActivatedMedia(), (qenGewerkRecord::StringList{L"VL"}));
        EXPECT_TRUE(r->isUnnamed());
    }
    {
        Opened<qenPlanartRecord> r(sameObjectIn(other, planType));
        ASSERT_NE(r.object, nullptr);
        EXPECT_DOUBLE_EQ(r->factor(), 2.5);
        EXPECT_EQ(r->lineWeight(0), AcDb::kLnWt018);
        EXPECT_EQ(r->lineWeight(1), AcDb::kLnWtByLayer);
        EXPECT_EQ(r->lineWeight(2), AcDb::kLnWt035);
        EXPECT_EQ(r->color(), trueColor(10, 20, 30));
    }
    {
        Opened<qenKomponenteRecord> r(sameObjectIn(other, component));
        ASSERT_NE(r.object, nullptr);
        // The drawing keeps the index, whereas the text line of a component turns it into red,
        // green and blue.
        EXPECT_EQ(r->color(), indexColor(3));
        EXPECT_EQ(r->lineWeight(), AcDb::kLnWt035);
    }
    {
        Opened<qenMediumRecord> r(sameObjectIn(other, medium));
        ASSERT_NE(r.object, nullptr);
        EXPECT_EQ(r->text1(), L"eins");
        EXPECT_EQ(r->text2(), L"zwei");
        EXPECT_EQ(r->color(), trueColor(1, 2, 3));
        EXPECT_EQ(r->linetypeName(), L"DASHED");
        EXPECT_EQ(r->lineWeight(), AcDb::kLnWt018);
        EXPECT_EQ(r->number(), 42);
    }
    {
        Opened<qenDisciplineRecord> r(sameObjectIn(other, discipline));
        ASSERT_NE(r.object, nullptr);
        EXPECT_EQ(r->getGewerkDictKey(), L"H");
        EXPECT_EQ(r->getRefDictKey(), L"REF");
        EXPECT_EQ(r->getMediums(), (qenDisciplineRecord::MediumSet{L"RL", L"VL"}));
    }
    {
        Opened<qenIsoDictRec> r(sameObjectIn(other, iso));
        ASSERT_NE(r.object, nullptr);
        EXPECT_EQ(r->version(), 1);
        EXPECT_EQ(r->kurzBezeichnung(), L"MW30");
        EXPECT_EQ(r->langBezeichnung(), L"Neue Dämmung");
        EXPECT_EQ(r->ausgabeTyp(), qenIsoDictRec::eLfdm);
        EXPECT_EQ(r->color(), indexColor(2));
        EXPECT_EQ(r->lineWeight(), AcDb::kLnWt018);
        EXPECT_EQ(r->linetypeId(), sameObjectIn(other, db->celtype()));
        // No material was set, and the null reference must come back null.
        EXPECT_TRUE(r->materialId().isNull());
        EXPECT_DOUBLE_EQ(r->lambda(), 0.035);
        EXPECT_DOUBLE_EQ(r->weight(), 1.5);
    }
    EXPECT_EQ(qenIsoManager::instance()->findIsoDictRec(L"MW30", other), sameObjectIn(other, iso));
}

// A class's DWG record with a version it does not know: the part before the class's own fields
// as the parent writes it, then the version.
struct VersionCase {
    const char* name;
    std::function<AcDbObject*()> make;
    // Writes what stands in the stream ahead of the class's own version number.
    std::function<Acad::ErrorStatus(const AcDbObject*, AcDbDwgFiler*)> writeParent;
    // The highest version the class accepts; one above it must be refused.
    int currentVersion;
};

// The qualified call avoids virtual dispatch, so just the parent's part is written; a plain call
// would file the whole record. The object must really derive from Parent, as static_cast does not
// check.
template <class Parent>
Acad::ErrorStatus writeAs(const AcDbObject* object, AcDbDwgFiler* filer)
{
    return static_cast<const Parent*>(object)->Parent::dwgOutFields(filer);
}

TEST_F(LayerPartRecordsTest, ARecordVersionOutsideOneToTheCurrentOneAnswers301)
{
    // The derived kinds are preceded by a base part in its current version, so a refusal there
    // concerns the class's own number. The base record and the insulation record follow the host's
    // part directly.
    const VersionCase cases[] = {
        {"base", [] { return new qenLayerPartsBaseRecord(); }, writeAs<AcDbObject>, 2},
        {"storey", [] { return new qenGeschossRecord(); }, writeAs<qenLayerPartsBaseRecord>, 1},
        {"plant", [] { return new qenAnlageRecord(); }, writeAs<qenLayerPartsBaseRecord>, 1},
        {"trade", [] { return new qenGewerkRecord(); }, writeAs<qenLayerPartsBaseRecord>, 1},
        {"plan type", [] { return new qenPlanartRecord(); }, writeAs<qenLayerPartsBaseRecord>, 2},
        {"component", [] { return new qenKomponenteRecord(); }, writeAs<qenLayerPartsBaseRecord>, 1},
        {"medium", [] { return new qenMediumRecord(); }, writeAs<qenLayerPartsBaseRecord>, 1},
        {"discipline", [] { return new qenDisciplineRecord(); }, writeAs<qenLayerPartsBaseRecord>, 1},
        {"insulation", [] { return new qenIsoDictRec(); }, writeAs<AcDbObject>, 1},
    };
    for (const VersionCase& c : cases) {
        const std::unique_ptr<AcDbObject> object(c.make());
        // Tries both sides of the accepted range: for the storey, with current version 1, these
        // are 0, -1 and 2.
        for (const int version : {0, -1, c.currentVersion + 1}) {
            AcDbDwgMemoryFiler filer;
            ASSERT_EQ(c.writeParent(object.get(), &filer), Acad::eOk) << c.name;
            // The stream ends with this number, so the answer has to come from the version and not
            // from a field after it.
            filer.writeInt32(version);
            filer.rewind();
            EXPECT_EQ(object->dwgInFields(&filer), Acad::eMakeMeProxy) << c.name << " version " << version;
        }
        // The current version reads back what the class wrote.
        AcDbDwgMemoryFiler filer;
        ASSERT_EQ(object->dwgOutFields(&filer), Acad::eOk) << c.name;
        filer.rewind();
        EXPECT_EQ(object->dwgInFields(&filer), Acad::eOk) << c.name;
        // Reading must use up exactly what was written; a rest would mean that writer and reader
        // disagree about a field.
        EXPECT_TRUE(filer.atEnd()) << c.name;
    }
}

TEST_F(LayerPartRecordsTest, OlderVersionsReadWhatTheyFiled)
{
    // A version 1 plan type has no colour and keeps by block.
    qenPlanartRecord planType;
    // This colour is not filed below, as just the base part of planType is written. The record
    // read must therefore show its own default.
    planType.setColor(indexColor(5));
    AcDbDwgMemoryFiler filer;
    ASSERT_EQ(planType.qenLayerPartsBaseRecord::dwgOutFields(&filer), Acad::eOk);
    // The plan type's own version, followed by the fields version 1 has: the factor and three
    // weights.
    filer.writeInt32(1);
    filer.writeDouble(0.5);
    // Weights are filed as hundredths of a millimetre, so 35 comes back as kLnWt035.
    for (const int weight : {18, 25, 35})
        filer.writeInt32(weight);
    filer.rewind();
    qenPlanartRecord read;
    ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
    EXPECT_TRUE(filer.atEnd());
    EXPECT_TRUE(read.color().isByBlock());
    EXPECT_DOUBLE_EQ(read.factor(), 0.5);
    EXPECT_EQ(read.lineWeight(2), AcDb::kLnWt035);

    // A version 1 base record takes its layer key from its entry name, "$OHNE$" excepted.
    for (const auto& [key, layerKey] : {std::pair{L"HZG", L"HZG"}, std::pair{L"$OHNE$", L""}}) {
        // The row has to stand in a dictionary, because its layer key is to be taken from its
        // entry name. The old layer key "stale" would show up if the read left it alone.
        const AcDbObjectId id = addRow(qenMedienManager::instance(), key, L"stale");
        Opened<qenMediumRecord> medium(id, AcDb::kForWrite);
        AcDbDwgMemoryFiler stream(AcDb::kCopyFiler, db);
        // The host's part (naming the owner), the base record of version 1, a medium record.
        ASSERT_EQ(medium->AcDbObject::dwgOutFields(&stream), Acad::eOk);
        // Version 1 of the base record holds the active flag and the name but no layer key, so the
        // medium's part starts right after "Alt".
        stream.writeInt32(1);
        stream.writeBool(true);
        stream.writeString(L"Alt");
        // The medium's version, then its fields in filing order: a hard pointer, two texts,
        // colour, linetype name, line weight and number. The weight -1 stands for by layer.
        stream.writeInt32(1);
        stream.writeHardPointerId(AcDbHardPointerId());
        stream.writeString(L"");
        stream.writeString(L"");
        ASSERT_EQ(indexColor(4).dwgOut(&stream), Acad::eOk);
        stream.writeString(L"Continuous");
        stream.writeInt32(-1);
        stream.writeInt32(0);
        stream.rewind();
        ASSERT_EQ(medium->dwgInFields(&stream), Acad::eOk) << CString(key).GetString();
        EXPECT_EQ(medium->fileVersion(), 1);
        EXPECT_EQ(medium->getLayerkuerzel(), layerKey);
        EXPECT_EQ(medium->getBezeichnung(), L"Alt");
        EXPECT_EQ(medium->color(), indexColor(4));
    }
}

TEST_F(LayerPartRecordsTest, DxfFilesGetNothingWhileOtherFilersGetMarkersVersionsAndFields)
{
    qenMediumRecord medium;
    medium.setBezeichnung(L"Vorlauf");
    medium.setActiveFlag(1);
    medium.setText1(L"t1");
    medium.setColor(indexColor(3));
    medium.setLinetypeName(L"DASHED");
    medium.setLineWeight(AcDb::kLnWt035);
    medium.setNumber(7);

    // A file filer is refused both ways: writing leaves it empty, and reading also sets the error
    // on the filer itself, not just in the return value.
    AcDbDxfMemoryFiler file(AcDb::kFileFiler);
    EXPECT_EQ(medium.dxfOutFields(&file), Acad::eNotImplementedYet);
    EXPECT_EQ(file.itemCount(), 0);
    qenMediumRecord fromFile;
    EXPECT_EQ(fromFile.dxfInFields(&file), Acad::eBadDxfSequence);
    EXPECT_EQ(file.filerStatus(), Acad::eBadDxfSequence);
    EXPECT_STREQ(file.errorMessage(), L"dxfNotSupported");

    // The bag filer: markers and fields, no version groups.
    AcDbDxfMemoryFiler bag(AcDb::kBagFiler);
    ASSERT_EQ(medium.dxfOutFields(&bag), Acad::eOk);
    // Group 100 opens each class. The base part follows with 280 and 2, the active flag and the
    // name; the medium has 340 for its pointer, 2 and 3 for the texts, 62 for the colour, 4 for
    // the linetype, and 70 twice for weight and number.
    EXPECT_EQ(groupCodes(bag), (std::vector<int>{100, 280, 2, 100, 340, 2, 3, 62, 4, 70, 70}));

    // Another filer adds group 90 per class and reads every field back.
    AcDbDxfMemoryFiler copy(AcDb::kCopyFiler);
    ASSERT_EQ(medium.dxfOutFields(&copy), Acad::eOk);
    EXPECT_EQ(groupCodes(copy), (std::vector<int>{100, 90, 280, 2, 100, 90, 340, 2, 3, 62, 4, 70, 70}));
    copy.rewind();
    qenMediumRecord read;
    ASSERT_EQ(read.dxfInFields(&copy), Acad::eOk);
    EXPECT_EQ(read.getBezeichnung(), L"Vorlauf");
    EXPECT_EQ(read.getActiveFlag(), 1);
    EXPECT_EQ(read.text1(), L"t1");
    EXPECT_EQ(read.color(), indexColor(3));
    EXPECT_EQ(read.linetypeName(), L"DASHED");
    EXPECT_EQ(read.lineWeight(), AcDb::kLnWt035);
    EXPECT_EQ(read.number(), 7);

    // A storey and a plan type the same way.
    qenGeschossRecord storey;
    storey.setNummer(3);
    storey.setHoehe(2800);
    storey.setFlag(1, 0);
    qenPlanartRecord planType;
    planType.setFactor(0.25);
    planType.setColor(trueColor(9, 8, 7));
    // The list type is spelled out because the two addresses have different types and no common
    // one would be deduced.
    for (AcDbObject* object : std::initializer_list<AcDbObject*>{&storey, &planType}) {
        AcDbDxfMemoryFiler filer(AcDb::kCopyFiler);
        ASSERT_EQ(object->dxfOutFields(&filer), Acad::eOk);
        filer.rewind();
        const std::unique_ptr<AcDbObject> again(static_cast<AcDbObject*>(object->isA()->create()));
        ASSERT_EQ(again->dxfInFields(&filer), Acad::eOk) << CString(object->isA()->name()).GetString();
        // Shows that the reader took in all groups written; the storey's values are compared in
        // the block below.
        EXPECT_TRUE(filer.atEOF());
    }
    {
        AcDbDxfMemoryFiler filer(AcDb::kCopyFiler);
        ASSERT_EQ(storey.dxfOutFields(&filer), Acad::eOk);
        filer.rewind();
        qenGeschossRecord again;
        ASSERT_EQ(again.dxfInFields(&filer), Acad::eOk);
        EXPECT_EQ(again.getNummer(), 3);
        EXPECT_EQ(again.getHoehe(), 2800);
        EXPECT_EQ(again.getFlag(1), 0);
    }
}

// Builds a component's groups by hand so that single parts can be changed or left out, which the
// class's own output would not allow.
TEST_F(LayerPartRecordsTest, DxfInputRefusesAMissingMarkerAndAnUnknownVersion)
{
    struct Case {
        const char* what;
        // The first pair is for the base and the second for the component. The second number of a
        // pair is the version written; an empty vector writes no version group at all.
        std::vector<std::pair<int, int>> version;  // the base's and the component's group 90
        bool withComponentMarker;
        Acad::ErrorStatus expected;
    };
    // The current versions are 2 for the base and 1 for the component. Input without any version
    // group is accepted too, which is the form a bag filer produces.
    const Case cases[] = {
        {"current versions", {{90, 2}, {90, 1}}, true, Acad::eOk},
        {"no version groups", {}, true, Acad::eOk},
        {"component version above", {{90, 2}, {90, 2}}, true, Acad::eMakeMeProxy},
        {"base version above", {{90, 3}, {90, 1}}, true, Acad::eMakeMeProxy},
        {"no component marker", {{90, 2}, {90, 1}}, false, Acad::eBadDxfSequence},
    };
    for (const Case& c : cases) {
        AcDbDxfMemoryFiler filer(AcDb::kCopyFiler);
        filer.writeString(AcDb::kDxfSubclass, L"qenLayerPartsBaseRecord");
        if (!c.version.empty())
            filer.writeInt32(AcDb::kDxfInt32, c.version[0].second);
        filer.writeBool(AcDb::kDxfInt8, false);
        filer.writeString(AcDb::kDxfSymbolTableName, L"Rohr");
        // Without this marker the reader meets the component's group 90 where it expects group
        // 100, and answers with a bad sequence.
        if (c.withComponentMarker)
            filer.writeString(AcDb::kDxfSubclass, L"qenKomponenteRecord");
        if (c.version.size() > 1)
            filer.writeInt32(AcDb::kDxfInt32, c.version[1].second);
        ASSERT_EQ(indexColor(6).dxfOut(&filer), Acad::eOk);
        // The weight in hundredths of a millimetre, checked below as kLnWt025.
        filer.writeInt16(AcDb::kDxfInt16, 25);
        filer.rewind();
        qenKomponenteRecord component;
        EXPECT_EQ(component.dxfInFields(&filer), c.expected) << c.what;
        // The fields are compared for accepted input only; after a refusal the record may be
        // filled in part.
        if (c.expected == Acad::eOk) {
            EXPECT_EQ(component.getBezeichnung(), L"Rohr") << c.what;
            EXPECT_EQ(component.color(), indexColor(6)) << c.what;
            EXPECT_EQ(component.lineWeight(), AcDb::kLnWt025) << c.what;
        }
    }
}

TEST_F(LayerPartRecordsTest, AppendRecNormalisesBackslashesAndReplacesOnlyWhenAsked)
{
    qenAnlagenManager* plants = qenAnlagenManager::instance();
    EXPECT_EQ(plants->getCount(db), 0);
    // A null database gives no dictionary.
    EXPECT_EQ(plants->getDict(nullptr, AcDb::kForRead), nullptr);

    // The backslash in the key is stored as @, so the row is entered as A@B. appendRec converts
    // its key, but the lookups below do not: they find A@B and not the form passed in.
    const AcDbObjectId first = addRow<qenAnlageRecord>(plants, L"A\\B", L"L1", [](auto& r) { r.setBezeichnung(L"one"); });
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(plants->getDictkuerzel(first), L"A@B");
    EXPECT_EQ(plants->getAtDictkuerzel(L"A@B", db), first);
    EXPECT_TRUE(plants->getAtDictkuerzel(L"A\\B", db).isNull());
    EXPECT_TRUE(plants->getAtDictkuerzel(L"unknown", db).isNull());

    // Not replaced: the row stays.
    auto* kept = static_cast<qenAnlageRecord*>(plants->newRecord());
    kept->setBezeichnung(L"two");
    // The id of the existing row is returned even though nothing was replaced, so the name has to
    // be read to tell the two cases apart.
    EXPECT_EQ(plants->appendRec(L"A\\B", kept, db, false), first);
    EXPECT_EQ(plants->getBezeichnung(first), L"one");

    // Replaced: the filed data is copied, the lock flag is not.
    {
        // The guard's block closes the row again before appendRec has to change it.
        Opened<qenAnlageRecord> row(first, AcDb::kForWrite);
        row->setLockFlag(1);
    }
    auto* replacing = static_cast<qenAnlageRecord*>(plants->newRecord());
    replacing->setBezeichnung(L"three");
    replacing->setLayerkuerzel(L"L3");
    replacing->setActiveFlag(1);
    // The same id comes back and the count stays 1: the row is overwritten in place, so ids held
    // elsewhere remain valid. The lock set above does not prevent this, and it survives because it
    // is not among the filed data.
    EXPECT_EQ(plants->appendRec(L"A\\B", replacing, db, true), first);
    EXPECT_EQ(plants->getCount(db), 1);
    EXPECT_EQ(plants->getBezeichnung(first), L"three");
    EXPECT_EQ(plants->getLayerkuerzel(first), L"L3");
    EXPECT_EQ(plants->getAtLayerkuerzel(L"L3", db), first);
    EXPECT_EQ(plants->getAtBezeichnung(L"three", db), first);
    // The search by name distinguishes upper and lower case.
    EXPECT_TRUE(plants->getAtBezeichnung(L"THREE", db).isNull());
    {
        Opened<qenAnlageRecord> row(first);
        EXPECT_EQ(row->getActiveFlag(), 1);
        EXPECT_EQ(row->getLockFlag(), 1);
    }

    // A locked row is not removed; an unlocked one is.
    EXPECT_FALSE(plants->removeRec(L"A@B", db));
    EXPECT_EQ(plants->getCount(db), 1);
    {
        Opened<qenAnlageRecord> row(first, AcDb::kForWrite);
        row->setLockFlag(0);
    }
    EXPECT_FALSE(plants->removeRec(L"missing", db));
    // Removal needs the stored form of the key, with @.
    EXPECT_TRUE(plants->removeRec(L"A@B", db));
    EXPECT_EQ(plants->getCount(db), 0);
}

TEST_F(LayerPartRecordsTest, TheActiveSelectionIsTheFirstActiveRowElseTheFirstRow)
{
    qenKomponentenManager* components = qenKomponentenManager::instance();
    // An empty table answers with a null id and an empty key.
    EXPECT_TRUE(components->getActSelection(db).isNull());
    EXPECT_TRUE(components->getActLayerkuerzel(db).IsEmpty());

    // Added as B, A, C, so that dictionary order and order of creation give different first rows.
    const AcDbObjectId b = addRow(components, L"B", L"KB");
    const AcDbObjectId a = addRow(components, L"A", L"KA");
    const AcDbObjectId c = addRow(components, L"C", L"KC");
    EXPECT_EQ(components->getActSelection(db), a) << "the first row in dictionary order";
    // The fallback to the first row is remembered too, although no row is marked active yet.
    EXPECT_EQ(components->cachedActSelection(), a);

    EXPECT_TRUE(components->setActSelection(c, db));
    EXPECT_EQ(components->getActSelection(db), c);
    EXPECT_EQ(components->getActDictkuerzel(db), L"C");
    EXPECT_EQ(components->getActLayerkuerzel(db), L"KC");
    EXPECT_EQ(components->getActBezeichnung(db), qenLayerPartsBaseRecord::defaultBezeichnung());
    EXPECT_TRUE(components->setActSelection(b, db));
    {
        // The flag has to be read directly: B comes before C, so getActSelection would answer B
        // even if C had stayed active.
        Opened<qenKomponenteRecord> row(c);
        EXPECT_EQ(row->getActiveFlag(), 0) << "only one row stays active";
    }
    // A null id and an object from outside the table, here layer zero, are both refused, and the
    // selection stays on B.
    EXPECT_FALSE(components->setActSelection(AcDbObjectId::kNull, db));
    EXPECT_FALSE(components->setActSelection(db->layerZero(), db));
    EXPECT_EQ(components->getActSelection(db), b);
    // The ids come in dictionary order A, B, C, not in the order the rows were added.
    const AcDbObjectIdArray ids = components->getRecordIds(db);
    ASSERT_EQ(ids.length(), 3);
    EXPECT_EQ(ids[0], a);
    EXPECT_EQ(ids[1], b);
    EXPECT_EQ(ids[2], c);
}
