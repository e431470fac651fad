// DWG and DXF records of the three display-configuration classes: field order, round trips
// through a drawing file, older records and refused versions.
#include "DisplayConfigFixture.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>

#include <cstdint>

namespace {

using DisplayConfigFilingTest = DisplayConfigTest;

// A memory filer for one record. A hand-made record starts with the host object's fields, which
// a class's dwgInFields reads first.
struct RecordFiler {
    // A copy filer in memory: the record is written and read in place, without a drawing file.
    AcDbDwgMemoryFiler filer{AcDb::kCopyFiler};
    void writeBaseFields()
    {
        // An object that files only the host's part, so a hand-made record begins just as a real
        // one does.
        HostObjectFields base;
        EXPECT_EQ(base.dwgOutFields(&filer), Acad::eOk);
    }
    // Back to the start and past the host object's fields, to read a class's own fields.
    void skipBaseFields()
    {
        // Reading the host's fields is what moves the position forward, so their number and size
        // need not be known here.
        filer.rewind();
        HostObjectFields base;
        EXPECT_EQ(base.dwgInFields(&filer), Acad::eOk);
    }
};

std::int32_t readInt(AcDbDwgFiler& f)
{
    // A value that no record here contains. If the read fails, the caller's comparison fails too
    // and does not pass by chance on a zero.
    std::int32_t v = -12345;
    EXPECT_EQ(f.readInt32(&v), Acad::eOk);
    return v;
}

std::wstring readText(AcDbDwgFiler& f)
{
    std::wstring s;
    EXPECT_EQ(f.readString(s), Acad::eOk);
    return s;
}

TEST_F(DisplayConfigFilingTest, ViewportRecordKeepsItsFieldOrder)
{
    qenVpDispCfg cfg;
    cfg.setBauteilDisplayMode(eBauteilEinStrich);
    // Any nonzero mode will do: the record stores only a bool, so the 5 is read back below as
    // true.
    cfg.setShowEdgesMode(5);
    cfg.setOberflaecheDisplayMode(eOberflaecheMaterial);
    cfg.setSegmentRestrictionActive(0);
    cfg.setSegmentsForRestriction(48);
    // Entered in an order that is not alphabetical, to show that switches are written in the order
    // they were set.
    cfg.setDispRepTypeActive(L"A_Koerper", 0);
    cfg.setDispRepTypeActive(L"A_Achse", 1);
    // Also entered against the alphabet, but the components are written sorted: "AA*" comes before
    // "ZZ*" below.
    cfg.appendVisLockedLayerComponent(L"ZZ*", false);
    cfg.appendVisLockedLayerComponent(L"AA*", false);
    cfg.set1StrichFuerKleineDimensionen(1);
    cfg.setMaxMMFuerEinStrich(80);
    cfg.setUseSectionColorOnAxis(0);

    RecordFiler w;
    ASSERT_EQ(cfg.dwgOutFields(&w.filer), Acad::eOk);
    w.skipBaseFields();
    AcDbDwgFiler& f = w.filer;
    EXPECT_EQ(readInt(f), 1);  // version
    // The value of eBauteilEinStrich, set above.
    EXPECT_EQ(readInt(f), 2);  // component display mode
    bool edges = false;
    EXPECT_EQ(f.readBool(&edges), Acad::eOk);
    EXPECT_TRUE(edges);
    EXPECT_EQ(readInt(f), 1);   // surface mode
    EXPECT_EQ(readInt(f), 0);   // restriction
    EXPECT_EQ(readInt(f), 48);  // segments
    EXPECT_EQ(readInt(f), 2);   // switches
    EXPECT_EQ(readText(f), L"A_Koerper");
    EXPECT_EQ(readInt(f), 0);
    EXPECT_EQ(readText(f), L"A_Achse");
    EXPECT_EQ(readInt(f), 1);
    // The extension data travels as one more text in the component list and is counted with it:
    // "AA*", "ZZ*" and the EXTDATA text make 3.
    EXPECT_EQ(readInt(f), 3);  // two components plus the extension data
    EXPECT_EQ(readText(f), L"AA*");
    EXPECT_EQ(readText(f), L"ZZ*");
    // After the marker come the two one-line flags, both 1, then the 80 set above, then the two
    // section colour flags, both 0. One value in each pair of flags was not set here and comes
    // from the constructor.
    EXPECT_EQ(readText(f), L"EXTDATA_V1:1:1:80:0:0");
    // Nothing may follow the components, or the reader and the writer would disagree about the
    // record's length.
    EXPECT_TRUE(w.filer.atEnd());
}

TEST_F(DisplayConfigFilingTest, ViewportRecordOfAnOlderWriterKeepsTheConstructorValues)
{
    RecordFiler w;
    w.writeBaseFields();
    // The fields follow the order checked in the test above: version, component mode, edges,
    // surface, restriction, segments, then the counted switches and the counted components.
    w.filer.writeInt32(1);
    w.filer.writeInt32(0);
    w.filer.writeBool(false);
    w.filer.writeInt32(0);
    w.filer.writeInt32(1);
    w.filer.writeInt32(20);
    w.filer.writeInt32(1);
    w.filer.writeString(std::wstring(L"A_Koerper"));
    w.filer.writeInt32(0);
    w.filer.writeInt32(1);  // one component, no extension data
    w.filer.writeString(std::wstring(L"OLD*"));

    // A plain rewind and not skipBaseFields: dwgInFields reads the host's fields itself and has to
    // find them at the start.
    w.filer.rewind();
    qenVpDispCfg cfg;
    ASSERT_EQ(cfg.dwgInFields(&w.filer), Acad::eOk);
    EXPECT_EQ(cfg.version(), 1);
    EXPECT_EQ(cfg.bauteilDisplayMode(), eBauteilVereinfacht);
    EXPECT_EQ(cfg.getRestrictedSegments(), 20);
    EXPECT_EQ(cfg.isDispRepTypeActive(L"A_Koerper"), 0);
    // From here on the values have no place in the older record. Without an EXTDATA text, reading
    // must leave them as the constructor set them: 1, 0, 60, 1, 0.
    EXPECT_EQ(cfg.is1StrichAuchFuerEinbauteile(), 1);
    EXPECT_EQ(cfg.is1StrichFuerKleineDimensionen(), 0);
    EXPECT_EQ(cfg.getMaxMMFuerEinStrich(), 60);
    EXPECT_EQ(cfg.useSectionColorOnAxis(), 1);
    EXPECT_EQ(cfg.useSectionColorOnBody(), 0);
}

TEST_F(DisplayConfigFilingTest, UnreadableVersionsAreRefused)
{
    // Versions start at 1, so 0 is as unreadable as the one after the current. The record ends
    // behind the version, so the refusal has to come from that number alone.
    for (int version : {0, 2}) {
        RecordFiler w;
    w.writeBaseFields();
        w.filer.writeInt32(version);
        w.filer.rewind();
        qenVpDispCfg cfg;
        // With this status the host keeps the object as a proxy, so a record of a newer writer is
        // carried along and not misread.
        EXPECT_EQ(cfg.dwgInFields(&w.filer), Acad::eMakeMeProxy) << version;
    }
    // The drawing configuration is at version 2, so the first version too high is 3. Version 1 is
    // still read, as a later test shows.
    for (int version : {0, 3}) {
        RecordFiler w;
    w.writeBaseFields();
        w.filer.writeInt32(version);
        w.filer.rewind();
        qenDbDispCfg cfg;
        EXPECT_EQ(cfg.dwgInFields(&w.filer), Acad::eMakeMeProxy) << version;
    }
    for (int version : {0, 2}) {
        RecordFiler w;
    w.writeBaseFields();
        w.filer.writeInt32(version);
        w.filer.rewind();
        qenDispCfgManager manager;
        EXPECT_EQ(manager.dwgInFields(&w.filer), Acad::eMakeMeProxy) << version;
    }
}

TEST_F(DisplayConfigFilingTest, EveryConfigurationSurvivesSavingAndReading)
{
    // One layer for each pattern locked below, so the number of locked layers can be checked after
    // reading.
    addLayer(L"HZG_VL");
    addLayer(L"SAN_KW");
    // Patterns as wide as the layer names they are to match.
    const AcDbObjectId vpId = qenDispCfgManager::getVpDispCfg(db, viewport);
    // A null viewport id asks for the default configuration, which is an object of its own beside
    // the viewport's.
    const AcDbObjectId defaultId = qenDispCfgManager::getVpDispCfg(db, AcDbObjectId::kNull);
    const AcDbObjectId dbCfgId = qenDispCfgManager::getDbDispCfg(db);
    const AcDbObjectId managerId = qenDispCfgManager::reactorInstanceId(db);
    ASSERT_FALSE(vpId.isNull() || defaultId.isNull() || dbCfgId.isNull() || managerId.isNull());

    qenVpDispCfg* vp = nullptr;
    ASSERT_EQ(qenVpDispCfg::open(vp, vpId, AcDb::kForWrite), Acad::eOk);
    vp->setBauteilDisplayMode(eBauteilEinStrich);
    vp->setShowEdgesMode(1);
    vp->setOberflaecheDisplayMode(eOberflaecheMaterial);
    vp->setSegmentRestrictionActive(0);
    vp->setSegmentsForRestriction(64);
    vp->setDispRepTypeActive(L"A_Koerper", 0);
    vp->setDispRepTypeActive(L"B_Daemmung", 1);
    EXPECT_TRUE(vp->appendVisLockedLayerComponent(L"HZG_??", true));
    EXPECT_TRUE(vp->appendVisLockedLayerComponent(L"SAN_K?", true));
    // These five values are the opposite of, or different from, the constructor's 1, 0, 60, 1, 0.
    // If the extension data were lost in the file, each of the checks below would fail.
    vp->set1StrichAuchFuerEinbauteile(0);
    vp->set1StrichFuerKleineDimensionen(1);
    vp->setMaxMMFuerEinStrich(45);
    vp->setUseSectionColorOnAxis(0);
    vp->setUseSectionColorOnBody(1);
    // The object was open for write and has to be closed before the drawing is saved.
    vp->close();

    qenDbDispCfg* dbCfg = nullptr;
    ASSERT_EQ(acdbOpenObject(dbCfg, dbCfgId, AcDb::kForWrite), Acad::eOk);
    dbCfg->axisColor.setRGB(10, 20, 30);
    dbCfg->bezugLineWeight = 70;
    dbCfg->arrowSize = 12;
    dbCfg->bodyColor.setColorIndex(5);
    dbCfg->bodyLineWeight = 35;
    dbCfg->close();

    // A second database read from the file. Ids of the first one mean nothing in it, so
    // sameObjectIn finds the counterpart, and the unique_ptr must outlive every object opened from
    // it.
    std::unique_ptr<AcDbDatabase> read = saveAndRead();
    AcDbDatabase* r = read.get();
    ASSERT_EQ(qenVpDispCfg::open(vp, sameObjectIn(r, vpId), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(vp->version(), 1);
    EXPECT_EQ(vp->bauteilDisplayMode(), eBauteilEinStrich);
    EXPECT_EQ(vp->showEdgesMode(), 1);
    EXPECT_EQ(vp->oberflaecheDisplayMode(), eOberflaecheMaterial);
    EXPECT_EQ(vp->isSegmentRestrictionActive(), 0);
    EXPECT_EQ(vp->getRestrictedSegments(), 64);
    EXPECT_EQ(vp->isDispRepTypeActive(L"A_Koerper"), 0);
    EXPECT_EQ(vp->isDispRepTypeActive(L"B_Daemmung"), 1);
    EXPECT_EQ(vp->is1StrichAuchFuerEinbauteile(), 0);
    EXPECT_EQ(vp->is1StrichFuerKleineDimensionen(), 1);
    EXPECT_EQ(vp->getMaxMMFuerEinStrich(), 45);
    EXPECT_EQ(vp->useSectionColorOnAxis(), 0);
    EXPECT_EQ(vp->useSectionColorOnBody(), 1);
    EXPECT_TRUE(vp->isComponentVisLocked(L"HZG_??"));
    EXPECT_TRUE(vp->isComponentVisLocked(L"SAN_K?"));
    // Both patterns were resolved again to layers of the read drawing.
    EXPECT_EQ(vp->visLockedLayerIds().size(), 2u);
    vp->close();

    ASSERT_EQ(acdbOpenObject(dbCfg, sameObjectIn(r, dbCfgId), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(dbCfg->version(), 2);
    EXPECT_EQ(dbCfg->axisColor.red(), 10);
    EXPECT_EQ(dbCfg->axisColor.blue(), 30);
    // Not set in this test: creation gave it the first drawing's "Continuous", and after reading
    // it must point to the read drawing's own.
    EXPECT_EQ(dbCfg->axisLinetype, r->continuousLinetype());
    // Fields that were not changed are checked too: this 2 and the arrow's 9 are the values given
    // at creation.
    EXPECT_EQ(dbCfg->bezugColor.colorIndex(), 2);
    EXPECT_EQ(dbCfg->bezugLineWeight, 70);
    EXPECT_EQ(dbCfg->arrowSize, 12);
    EXPECT_EQ(dbCfg->arrowColor.colorIndex(), 9);
    EXPECT_EQ(dbCfg->bodyColor.colorIndex(), 5);
    EXPECT_EQ(dbCfg->bodyLineWeight, 35);
    dbCfg->close();

    qenDispCfgManager* manager = nullptr;
    ASSERT_EQ(qenDispCfgManager::open(manager, sameObjectIn(r, managerId), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(manager->version(), 1);
    manager->close();
    ASSERT_EQ(qenVpDispCfg::open(vp, sameObjectIn(r, defaultId), AcDb::kForRead), Acad::eOk);
    // The default mark is part of what must survive, or the default could not be told from a
    // viewport's configuration.
    EXPECT_TRUE(vp->isDefaultConfiguration());
    vp->close();
}

TEST_F(DisplayConfigFilingTest, NewDrawingConfigurationGetsTheDefaults)
{
    qenDbDispCfg constructed;
    EXPECT_EQ(constructed.bodyColor.colorIndex(), 7);
    EXPECT_EQ(constructed.arrowColor.colorIndex(), 9);
    // Built outside any drawing, so there is no linetype to refer to yet.
    EXPECT_TRUE(constructed.axisLinetype.isNull());
    EXPECT_EQ(constructed.axisLineWeight, 25);
    // The constructor gives 50, while the configuration created in a drawing further down has 25.
    // The two sets of defaults differ here, so neither can stand in for the other.
    EXPECT_EQ(constructed.bezugLineWeight, 50);
    EXPECT_EQ(constructed.bodyLineWeight, 25);
    EXPECT_EQ(constructed.arrowSize, 30);
    EXPECT_EQ(constructed.BirthVersion(), 2);

    // Nothing is made while the named objects dictionary cannot be opened for write.
    AcDbDictionary* nod = nullptr;
    // Holding the dictionary open for read blocks the open for write that creation needs.
    ASSERT_EQ(db->getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(qenDispCfgManager::getDbDispCfg(db).isNull());
    // The dictionary has to be closed again, or the request below would fail in the same way.
    nod->close();
    EXPECT_TRUE(namedEntry(L"QEN_DB_DISP_CFG").isNull());

    // With a null database the call lands in this document's drawing, as the entry found by
    // namedEntry shows.
    qenDbDispCfg* cfg = qenDispCfgManager::getDbDispCfg(nullptr, AcDb::kForRead);
    ASSERT_NE(cfg, nullptr);
    EXPECT_EQ(cfg->objectId(), namedEntry(L"QEN_DB_DISP_CFG"));
    EXPECT_EQ(cfg->axisColor.colorIndex(), 1);
    EXPECT_EQ(cfg->bezugColor.colorIndex(), 2);
    EXPECT_EQ(cfg->bodyColor.colorIndex(), 7);
    EXPECT_EQ(cfg->arrowColor.colorIndex(), 9);
    EXPECT_EQ(cfg->axisLinetype, db->continuousLinetype());
    EXPECT_EQ(cfg->bezugLinetype, db->continuousLinetype());
    EXPECT_EQ(cfg->axisLineWeight, 25);
    EXPECT_EQ(cfg->bezugLineWeight, 25);
    EXPECT_EQ(cfg->bodyLineWeight, 25);
    EXPECT_EQ(cfg->arrowSize, 30);
    // A second request finds it; opening it while it is open for read fails for write.
    EXPECT_EQ(qenDispCfgManager::getDbDispCfg(db), cfg->objectId());
    // No pointer comes back, so there is nothing to close for this request. Only the first one,
    // still open for read, needs its close().
    EXPECT_EQ(qenDispCfgManager::getDbDispCfg(db, AcDb::kForWrite), nullptr);
    cfg->close();
}

TEST_F(DisplayConfigFilingTest, ANewDrawingConfigurationCopiesTheGlobalDrawing)
{
    qenDbDispCfg* global = qenDispCfgManager::getDbDispCfg(db, AcDb::kForWrite);
    ASSERT_NE(global, nullptr);
    // 3, 44 and 18 differ from the defaults 1, 30 and 25, so finding them in the other drawing
    // proves the copy.
    global->axisColor.setColorIndex(3);
    global->arrowSize = 44;
    global->bodyLineWeight = 18;
    global->close();
    // From here on a newly created configuration takes its values from this drawing. The source
    // object was closed first so that it can be opened for reading.
    qenDispCfgManager::setGlobalDb(db);
    EXPECT_EQ(qenDispCfgManager::getGlobalDb(), db);

    AcDbDatabase other(true, true);  // a drawing of its own, with its own "Continuous"
    qenDbDispCfg* cfg = qenDispCfgManager::getDbDispCfg(&other, AcDb::kForRead);
    ASSERT_NE(cfg, nullptr);
    EXPECT_EQ(cfg->axisColor.colorIndex(), 3);
    EXPECT_EQ(cfg->arrowSize, 44);
    EXPECT_EQ(cfg->bodyLineWeight, 18);
    // Linetype references stay inside their drawing.
    EXPECT_EQ(cfg->axisLinetype, other.continuousLinetype());
    cfg->close();
}

TEST_F(DisplayConfigFilingTest, DrawingRecordOfVersionOneKeepsTheLaterFields)
{
    RecordFiler w;
    // A version 1 record ends after the second line weight. Arrow and body fields came with
    // version 2.
    w.writeBaseFields();
    w.filer.writeInt32(1);
    AcCmColor axis;
    axis.setColorIndex(4);
    axis.dwgOut(&w.filer);
    // A null reference is enough, since the object read here belongs to no drawing.
    w.filer.writeHardPointerId(AcDbHardPointerId());
    w.filer.writeInt32(13);
    AcCmColor bezug;
    bezug.setColorIndex(6);
    bezug.dwgOut(&w.filer);
    w.filer.writeHardPointerId(AcDbHardPointerId());
    w.filer.writeInt32(40);

    w.filer.rewind();
    qenDbDispCfg cfg;
    ASSERT_EQ(cfg.dwgInFields(&w.filer), Acad::eOk);
    EXPECT_EQ(cfg.version(), 1);
    EXPECT_EQ(cfg.axisColor.colorIndex(), 4);
    EXPECT_EQ(cfg.axisLineWeight, 13);
    EXPECT_EQ(cfg.bezugColor.colorIndex(), 6);
    EXPECT_EQ(cfg.bezugLineWeight, 40);
    // The four fields missing from version 1 keep the constructor's values and are not set to
    // zero.
    EXPECT_EQ(cfg.arrowColor.colorIndex(), 9);
    EXPECT_EQ(cfg.arrowSize, 30);
    EXPECT_EQ(cfg.bodyColor.colorIndex(), 7);
    EXPECT_EQ(cfg.bodyLineWeight, 25);
}

TEST_F(DisplayConfigFilingTest, LinetypesOfAnotherDrawingAreWrittenAsNull)
{
    AcDbDatabase other(true, true);
    qenDbDispCfg* cfg = qenDispCfgManager::getDbDispCfg(db, AcDb::kForWrite);
    ASSERT_NE(cfg, nullptr);
    // One foreign and one own linetype: the second shows that only the foreign reference is
    // dropped, not every linetype.
    cfg->axisLinetype = other.continuousLinetype();
    cfg->bezugLinetype = db->continuousLinetype();
    const AcDbObjectId cfgId = cfg->objectId();
    cfg->close();

    std::unique_ptr<AcDbDatabase> read = saveAndRead();
    ASSERT_EQ(acdbOpenObject(cfg, sameObjectIn(read.get(), cfgId), AcDb::kForRead), Acad::eOk);
    // An id of another database has no meaning in the saved file, so it is written as null.
    EXPECT_TRUE(cfg->axisLinetype.isNull());
    EXPECT_EQ(cfg->bezugLinetype, read->continuousLinetype());
    cfg->close();
}

// DXF: refused for DXF files, subclass marker and version for other filers.
template <class T>
void checkDxf(const wchar_t* className, int version)
{
    // Names the class in every failure message, since the same checks run for three classes.
    SCOPED_TRACE(testing::Message() << "class " << CString(className).GetString());
    T object;
    AcDbDxfMemoryFiler file(AcDb::kFileFiler);
    // Refused before anything is written: the item count below stays 0, so no half record gets
    // into a DXF file.
    EXPECT_EQ(object.dxfOutFields(&file), Acad::eNotImplementedYet);
    EXPECT_EQ(file.itemCount(), 0);
    EXPECT_EQ(object.dxfInFields(&file), Acad::eBadDxfSequence);
    // The refusal is also left on the filer with a text, so that the caller reading the file sees
    // it too.
    EXPECT_EQ(file.filerStatus(), Acad::eBadDxfSequence);
    EXPECT_STREQ(file.errorMessage(), L"dxfNotSupported");

    // The bag filer gets the marker without the version; reading it assumes the current one.
    AcDbDxfMemoryFiler bag(AcDb::kBagFiler);
    ASSERT_EQ(object.dxfOutFields(&bag), Acad::eOk);
    bag.rewind();
    resbuf item{};
    bool sawMarker = false, sawVersion = false;
    while (bag.readItem(&item) == Acad::eOk) {
        // The class is recognised by its subclass marker, which must match the class name exactly.
        if (item.restype == AcDb::kDxfSubclass && std::wstring(item.resval.rstring) == className)
            sawMarker = true;
        if (item.restype == AcDb::kDxfInt32)
            sawVersion = true;
    }
    EXPECT_TRUE(sawMarker);
    // The bag holds no version, so the version found after reading it back is the one the
    // constructor or the reader assumes.
    EXPECT_FALSE(sawVersion);
    bag.rewind();
    T fromBag;
    EXPECT_EQ(fromBag.dxfInFields(&bag), Acad::eOk);
    EXPECT_EQ(fromBag.version(), version);

    AcDbDxfMemoryFiler copy(AcDb::kCopyFiler);
    // A copy filer gets the version as well, which makes it the filer to use for testing a version
    // that is too high.
    ASSERT_EQ(object.dxfOutFields(&copy), Acad::eOk);
    copy.rewind();
    T fromCopy;
    EXPECT_EQ(fromCopy.dxfInFields(&copy), Acad::eOk);
    EXPECT_EQ(fromCopy.version(), version);

    // A higher version is refused; a record without the marker too.
    resbuf* chain = copy.items();
    // Raises each 32-bit integer item to one above the current version, for example from 2 to 3
    // for the drawing configuration.
    for (resbuf* rb = chain; rb != nullptr; rb = rb->rbnext) {
        if (rb->restype == AcDb::kDxfInt32)
            rb->resval.rlong = version + 1;
    }
    copy.setItems(chain);
    T newer;
    EXPECT_EQ(newer.dxfInFields(&copy), Acad::eMakeMeProxy);
    // The chain belongs to the caller and is released only after the filer has been read.
    acutRelRb(chain);

    AcDbDxfMemoryFiler empty(AcDb::kCopyFiler);
    T unmarked;
    // A missing marker is a broken sequence and not a newer version, so the answer is not
    // eMakeMeProxy.
    EXPECT_EQ(unmarked.dxfInFields(&empty), Acad::eBadDxfSequence);
}

TEST_F(DisplayConfigFilingTest, ClassesAreRegisteredAsCreatableObjectsWithTheirDxfNames)
{
    const struct {
        AcRxClass* cls;
        const wchar_t* dxfName;
    } classes[] = {{qenVpDispCfg::desc(), L"QENVPDISPCFG"},
                   {qenDbDispCfg::desc(), L"QENDBDISPCFG"},
                   {qenDispCfgManager::desc(), L"QENDISPCFGMANAGER"}};
    for (const auto& c : classes) {
        ASSERT_NE(c.cls, nullptr);
        EXPECT_STREQ(c.cls->dxfName(), c.dxfName);
        // The direct parent is AcDbObject: the configurations are plain objects kept in
        // dictionaries, not entities.
        EXPECT_EQ(c.cls->myParent(), AcDbObject::desc());
        // Without the application, the user may erase such a proxy but do nothing else to it.
        EXPECT_EQ(c.cls->proxyFlags(), AcDb::kEraseAllowed);
        // Starting from -1 makes sure that the 0 expected below was really written by the call.
        int dwgVersion = 0, maintenance = -1;
        c.cls->getClassVersion(dwgVersion, maintenance);
        EXPECT_EQ(dwgVersion, 25);
        EXPECT_EQ(maintenance, 0);
        // create() gives an object that is in no database, so the test owns it and deletes it
        // directly.
        AcRxObject* made = c.cls->create();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->isA(), c.cls);
        delete made;
    }
}

TEST_F(DisplayConfigFilingTest, DxfFilingFollowsTheRepresentationRule)
{
    // The second argument is the current version of each class: 2 for the drawing configuration, 1
    // for the other two. It has to be raised here together with the class's own version.
    checkDxf<qenVpDispCfg>(L"qenVpDispCfg", 1);
    checkDxf<qenDbDispCfg>(L"qenDbDispCfg", 2);
    checkDxf<qenDispCfgManager>(L"qenDispCfgManager", 1);
}

}  // namespace
