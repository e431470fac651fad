// Space synchronisation: labels made, kept and erased, touching spaces united.
#include "RoomContourFixture.h"

#include "corvex/spaceboundary/SyncSpacesHelper.h"
#include "corvex/framework/CorvexDbData.h"
#include "corvex/project/QenReportDict.h"
#include "corvex/project/QenReportRecord.h"

#include <acad/AcDbSymbolTable.h>

namespace {

// The fixture builds drawings with IFC-like spaces, runs the synchronisation on them and reads the
// outcome back from the database. SetUp first writes a label block drawing to disk and registers
// its path, since labels are made from it. Tests then add spaces through ifcSpace and call
// prepareSpacesForAnalysis. The readers labels, unionBlocks, blockEntities and reportTexts collect
// what the run left behind, opening objects only for read and closing them again, so they can be
// called between runs.
class SyncSpacesTest : public RoomContourTest {
protected:
    void SetUp() override
    {
        RoomContourTest::SetUp();
        QenReportDict::rxInit();
        QenReportRecord::rxInit();
        // The room-label block: a drawing of its attribute definitions.
        const std::wstring file = qentest::testPath("Raumstempel.dwg").wstring();
        {
            // The inner scope ends the life of this side database as soon as it has been saved. It
            // is created with the default symbol tables, so model space exists, and without a
            // document.
            AcDbDatabase block(true, true);
            AcDbBlockTableRecord* space = GetSpaceRecord(&block, ACDB_MODEL_SPACE, AcDb::kForWrite);
            for (const wchar_t* tag : {L"RNAME", L"RNR", L"TI", L"APARTNAME", L"BUILDINGPART"}) {
                auto* def = new AcDbAttributeDefinition(AcGePoint3d(0, 0, 0), L"", tag, L"?");
                space->appendAcDbEntity(def);
                // Once appended, the definition belongs to the database, so it is closed here and
                // not deleted.
                def->close();
            }
            // Model space is closed before saving, so that no object is still open for write when
            // the file is written.
            space->close();
            ASSERT_EQ(block.saveAs(file.c_str()), Acad::eOk);
        }
        ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"PV_ROOM_LABEL_BLOCK", CString(file.c_str()), eVarSaveCfg), 0);
    }

    // An IFC space as the import leaves it: "FmAttribs", "IFCPROPERTIES", "IFC_GUID".
    template <class Add>
    static AcDbObjectId ifcSpace(Add add, const wchar_t* guid, const AcGePoint3d& lo, const AcGePoint3d& hi)
    {
        // The caller's add function decides which database receives the solid, so the same builder
        // serves the current drawing and a drawing saved as a reference. It has to append and
        // close the entity and return its id, because the variables and IFC data below are
        // attached through that id.
        const AcDbObjectId id = add(boxSolid(lo, hi));
        // The IFC attributes join the "FmAttribs" tree.
        setVar(id, L"FmAttribs", CString(L"Attribs {\n IfcGuid=IfcGuid:") + guid + L"\n}\n");
        setIfc(id, L"IFCSPACE()", guid);
        // Name and number are derived from the GUID, so a test can predict the label: the GUID A
        // gives the name "Raum A" and the number "A".
        setVar(id, L"IFCPROPERTIES",
               CString(L"Props {\n QEN_ROOM_NAME=Raum ") + guid + L"\n QEN_ROOM_NUMBER=" + guid +
                   L"\n buildingPartName=Haus A\n apartmentName=W1\n}\n");
        return id;
    }
    AcDbObjectId ifcSpace(const wchar_t* guid, const AcGePoint3d& lo, const AcGePoint3d& hi)
    {
        return ifcSpace([this](AcDbEntity* e) { return addToModelSpace(e); }, guid, lo, hi);
    }

    // The room labels of model space: GUID key to label.
    std::map<CString, AcDbObjectId> labels()
    {
        // Labels with the same GUID share one entry and the last one read wins. Labels without a
        // GUID all fall under the empty key, so the size of the map is not a count of label
        // references in general.
        std::map<CString, AcDbObjectId> found;
        AcDbBlockTableRecord* space = GetSpaceRecord(db, ACDB_MODEL_SPACE, AcDb::kForRead);
        for (const AcDbObjectId& id : space->entityIds()) {
            CRoomData data;
            // Entities that cannot be read as a room label are passed over.
            if (data.ReadFromBlockRef(id))
                found[data.m_ifcGuid] = id;
        }
        space->close();
        return found;
    }

    // Finds the blocks made for united spaces by their name prefix, which must stand at the very
    // start of the name.
    std::vector<CString> unionBlocks()
    {
        std::vector<CString> names;
        AcDbBlockTable* table = nullptr;
        db->getBlockTable(table, AcDb::kForRead);
        AcDbBlockTableIterator* it = nullptr;
        table->newIterator(it);
        for (; !it->done(); it->step()) {
            AcDbBlockTableRecord* record = nullptr;
            if (it->getRecord(record, AcDb::kForRead) != Acad::eOk)
                continue;
            const ACHAR* name = nullptr;
            record->getName(name);
            if (CString(name).Find(L"SpaceUnion_") == 0 && !record->isErased())
                names.push_back(name);
            record->close();
        }
        // The iterator was allocated by newIterator and belongs to the caller.
        delete it;
        table->close();
        return names;
    }

    // Answers -1 when the block does not exist, which keeps a missing block apart from an empty
    // one with 0.
    int blockEntities(const CString& name)
    {
        AcDbBlockTable* table = nullptr;
        db->getBlockTable(table, AcDb::kForRead);
        AcDbBlockTableRecord* record = nullptr;
        int n = -1;
        if (table->getAt(name, record, AcDb::kForRead) == Acad::eOk) {
            n = 0;
            for (const AcDbObjectId& id : record->entityIds()) {
                AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
                // The comparison adds 1 for an entity that opens and 0 for one that does not, so
                // erased entities are not counted.
                n += entity.openStatus() == Acad::eOk;
            }
            record->close();
        }
        table->close();
        return n;
    }

    std::vector<CString> reportTexts()
    {
        std::vector<CString> texts;
        QenReportDict* reports = QenReportDict::getInstance(db, AcDb::kForRead);
        // No dictionary means that no report has been written, which reads as an empty list.
        if (reports == nullptr)
            return texts;
        const AcDbObjectIdArray ids = reports->reportIds();
        // The ids are copied out first, so the dictionary can be closed before the records are
        // opened.
        reports->close();
        for (const AcDbObjectId& id : ids) {
            AcDbObjectPointer<QenReportRecord> record(id, AcDb::kForRead);
            if (record.openStatus() == Acad::eOk)
                texts.push_back(record->text());
        }
        return texts;
    }
};

}  // namespace

TEST_F(SyncSpacesTest, LabelsAreMadeFromThePropertiesAndKeptOnReimportWithOneReport)
{
    ifcSpace(L"A", {0, 0, 0}, {4000, 2000, 3000});
    ifcSpace(L"B", {10000, 0, 0}, {12000, 2000, 3000});
    SyncSpacesHelper().prepareSpacesForAnalysis();
    std::map<CString, AcDbObjectId> made = labels();
    ASSERT_EQ(made.size(), 2u);
    CRoomData a;
    ASSERT_TRUE(a.ReadFromBlockRef(made.at(L"A")));
    EXPECT_EQ(a.m_roomName, L"Raum A");
    EXPECT_EQ(a.m_roomNumber, L"A");
    EXPECT_EQ(a.m_buildingPart, L"Haus A");
    EXPECT_EQ(a.m_apartmentName, L"W1");
    {
        // At the centroid of the space's floor.
        AcDbObjectPointer<AcDbBlockReference> ref(made.at(L"A"), AcDb::kForRead);
        EXPECT_TRUE(ref->position().isEqualTo(AcGePoint3d(2000, 1000, 0)));
    }
    EXPECT_TRUE(reportTexts().empty());

    // The same model again: every label kept, one report.
    SyncSpacesHelper().prepareSpacesForAnalysis();
    // The maps are compared with their object ids. Erasing the labels and making equal ones would
    // fail here, since new references would have new ids.
    EXPECT_EQ(labels(), made);
    EXPECT_EQ(reportTexts(), (std::vector<CString>{L"Die vorhandenen Raumstempeldaten wurden beibehalten."}));
}

TEST_F(SyncSpacesTest, OrphanLabelsGoUnlessTheyNameAContourAreaOrWerePlacedByHand)
{
    ifcSpace(L"A", {0, 0, 0}, {4000, 2000, 3000});
    // Its GUID belongs to no space in the drawing, and nothing else refers to this label, so it is
    // the one that has to go.
    const AcDbObjectId gone = label(L"Alt", L"Weg");
    const AcDbObjectId area = contour(1, 0, 5000, 2000, 2000, 0);
    // This label carries the handle of an existing contour area in place of an IFC GUID, which is
    // enough to keep it.
    const AcDbObjectId byHandle = label(L"Flur", handleOf(area));
    const AcDbObjectId other = contour(1, 3000, 5000, 2000, 2000, 0);
    const AcDbObjectId ofArea = label(L"Bad", L"3Kb8Xz9Wn0aBcDeFgHiJkL");  // a GUID the analysis wrote
    // The GUID of this label matches no space either. Only the link from the area to the label
    // keeps it.
    labelArea(other, ofArea);
    // An empty GUID is how a label placed by hand looks to the synchronisation.
    const AcDbObjectId byHand = label(L"Lager", L"");
    SyncSpacesHelper().prepareSpacesForAnalysis();
    // An erased object does not open in the normal way, so a failed open is taken as erased.
    auto erased = [](const AcDbObjectId& id) {
        AcDbObjectPointer<AcDbEntity> open(id, AcDb::kForRead);
        return open.openStatus() != Acad::eOk;
    };
    EXPECT_TRUE(erased(gone));
    EXPECT_FALSE(erased(byHandle));
    EXPECT_FALSE(erased(ofArea));
    EXPECT_FALSE(erased(byHand));
    EXPECT_EQ(labels().count(L"A"), 1u);
}

TEST_F(SyncSpacesTest, SpacesSharingAPlaneOverOneSquareMetreInDrawingUnitsAreUnited)
{
    struct Case {
        double unit;
        double side;
        bool united;
    };
    // The shared face is 1000 * unit by side. At unit 1, 1000 by 1000 is exactly one square metre
    // and unites, while 1000 by 990 stays below. At unit 0.001 the same limit is 1 by 1, and 0.99
    // misses it. The limit itself therefore counts as enough.
    for (const Case c : {Case{1.0, 1000.0, true}, Case{1.0, 990.0, false}, Case{0.001, 1.0, true},
                         Case{0.001, 0.99, false}}) {
        // The fixture is restarted for each case so that spaces, labels and blocks of the previous
        // one do not count. The calls stay paired, because the framework has already run SetUp
        // once and runs TearDown after the last case.
        TearDown();
        SetUp();
        CorvexDbData::instance(db)->setZeinh(c.unit);
        const double h = 3000.0 * c.unit;
        ifcSpace(L"Unten", {0, 0, 0}, {1000.0 * c.unit, c.side, h});
        // The upper space starts at height h, where the lower one ends, so the two share that
        // horizontal plane.
        ifcSpace(L"Oben", {0, 0, h}, {1000.0 * c.unit, c.side, 2 * h});
        SyncSpacesHelper().prepareSpacesForAnalysis();
        const std::map<CString, AcDbObjectId> found = labels();
        if (!c.united) {
            EXPECT_TRUE(unionBlocks().empty()) << c.unit << " " << c.side;
            EXPECT_EQ(found.size(), 2u);
            continue;
        }
        EXPECT_EQ(unionBlocks(), (std::vector<CString>{L"SpaceUnion_Unten"})) << c.unit;
        // The united spaces have one label between them, and its key is the name of the union
        // block instead of a space's GUID.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found.begin()->first, L"SpaceUnion_Unten");
        EXPECT_EQ(blockEntities(L"SpaceUnion_Unten"), 2);
        // Again: the block is made anew, not added twice.
        SyncSpacesHelper().prepareSpacesForAnalysis();
        EXPECT_EQ(unionBlocks(), (std::vector<CString>{L"SpaceUnion_Unten"}));
        EXPECT_EQ(blockEntities(L"SpaceUnion_Unten"), 2);
    }
}

TEST_F(SyncSpacesTest, SideBySideRoomsAndAGroupOfOneStayApart)
{
    ifcSpace(L"Links", {0, 0, 0}, {2000, 2000, 3000});
    // The common wall at x = 2000 measures 2000 by 3000, more than the face that unites stacked
    // spaces at unit 1. Its size is not what keeps the rooms apart: the face is vertical, whereas
    // stacked spaces meet in a horizontal one.
    ifcSpace(L"Rechts", {2000, 0, 0}, {4000, 2000, 3000});
    ifcSpace(L"Allein", {9000, 0, 0}, {11000, 2000, 3000});
    SyncSpacesHelper().prepareSpacesForAnalysis();
    EXPECT_TRUE(unionBlocks().empty());
    EXPECT_EQ(labels().size(), 3u);
    // An entity touches itself, so a group of touching spaces can consist of a single member. That
    // alone must not lead to a union block.
    EXPECT_TRUE(SyncSpacesHelper::touches(labels().at(L"Links"), labels().at(L"Links"), 1.0));
}

TEST_F(SyncSpacesTest, ASpaceInAReferenceIsLabelledInItsRoomAndUnitedWithTheReferencesTransform)
{
    // At unit 2, one square metre is 2000 by 2000 drawing units, which is exactly the face that
    // the two stacked spaces below share.
    CorvexDbData::instance(db)->setZeinh(2.0);
    const std::wstring file = qentest::testPath("Raeume.dwg").wstring();
    {
        AcDbDatabase other(true, true);
        AcDbBlockTableRecord* space = GetSpaceRecord(&other, ACDB_MODEL_SPACE, AcDb::kForWrite);
        // Model space of the side database stays open for write while the spaces are added, so
        // this function appends to it directly and closes only the entity.
        auto add = [&](AcDbEntity* e) {
            AcDbObjectId id;
            space->appendAcDbEntity(id, e);
            e->close();
            return id;
        };
        ifcSpace(add, L"Unten", {0, 0, 0}, {2000, 2000, 3000});
        ifcSpace(add, L"Oben", {0, 0, 3000}, {2000, 2000, 6000});
        // Stands clear of the other two, so it keeps a label of its own whose position can be
        // checked.
        ifcSpace(add, L"Seite", {5000, 0, 0}, {6000, 1000, 3000});
        space->close();
        ASSERT_EQ(other.saveAs(file.c_str()), Acad::eOk);
    }
    AcDbObjectId block;
    // Attaching only creates the block definition for the external drawing. The spaces get a place
    // in this drawing through the block reference added next.
    ASSERT_EQ(acdbAttachXref(db, file.c_str(), L"RAEUME", block), Acad::eOk);
    auto* ref = new AcDbBlockReference(AcGePoint3d(10000, 0, 0), block);
    addToModelSpace(ref);
    ASSERT_EQ(acdbLoadXrefs(db), Acad::eOk);
    SyncSpacesHelper().prepareSpacesForAnalysis();
    const std::map<CString, AcDbObjectId> found = labels();
    ASSERT_EQ(found.count(L"Seite"), 1u);
    {
        // The space's own floor centre (5500, 500, 0) where the reference shows it; the drawing
        // unit scales the label, not its place.
        AcDbObjectPointer<AcDbBlockReference> label(found.at(L"Seite"), AcDb::kForRead);
        EXPECT_TRUE(label->position().isEqualTo(AcGePoint3d(15500, 500, 0)))
            << label->position().x << " " << label->position().y << " " << label->position().z;
    }
    ASSERT_EQ(unionBlocks(), (std::vector<CString>{L"SpaceUnion_Unten"}));
    AcDbBlockTableRecord* space = GetSpaceRecord(db, ACDB_MODEL_SPACE, AcDb::kForRead);
    int references = 0;
    for (const AcDbObjectId& id : space->entityIds()) {
        AcDbObjectPointer<AcDbBlockReference> r(id, AcDb::kForRead);
        // Lines, solids and other entities do not open as block references and are skipped. Room
        // labels do open, so the block name has to tell them from the union.
        if (r.openStatus() != Acad::eOk)
            continue;
        AcDbObjectPointer<AcDbBlockTableRecord> def(r->blockTableRecord(), AcDb::kForRead);
        const ACHAR* name = nullptr;
        def->getName(name);
        if (CString(name) != L"SpaceUnion_Unten")
            continue;
        ++references;
        // The union must be inserted with the same transform as the external reference: moved by
        // 10000 in X and, despite the drawing unit of 2, not scaled.
        EXPECT_TRUE(r->blockTransform().isEqualTo(AcGeMatrix3d::translation(AcGeVector3d(10000, 0, 0))));
        EXPECT_EQ(r->colorIndex(), 1);
    }
    space->close();
    EXPECT_EQ(references, 1);
}
