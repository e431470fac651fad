// The three areas in a drawing: saved and read back with every field, and a module block loaded
// from a drawing file through the data node.
#include "ZandorTestFixture.h"

#include <acad/AcDbPolyline.h>
#include <halcore/CLeaf.h>
#include <halcore/CNode.h>

using namespace zandortest;

// Checks that heating areas keep their own data through a drawing file and that a pipe area can
// take its module block from another drawing. The first test turns each area into a text record,
// saves and reads the database, and compares the records in model-space order. The second feeds
// data nodes to an area that stays open throughout and follows its block id through loading, a
// missing file, a change and an explode.
class AreaDrawingTest : public ZandorTest {
protected:
    std::unique_ptr<AcDbDatabase> saveAndRead(const char* name)
    {
        const std::wstring path = qentest::testPath(name).wstring();
        EXPECT_EQ(db->saveAs(path.c_str()), Acad::eOk);
        // Built without a default drawing, as readDwgFile requires, and without a document. The
        // caller owns the result.
        auto read = std::make_unique<AcDbDatabase>(false, true);
        EXPECT_EQ(read->readDwgFile(path.c_str()), Acad::eOk);
        return read;
    }

    // The records of the model space's areas after the base area's part (the entity base keeps a
    // cache of display layers that drawing files do not carry), in order.
    static std::vector<std::string> records(AcDbDatabase& database)
    {
        std::vector<std::string> out;
        AcDbBlockTableRecordPointer space(database.currentSpaceId(), AcDb::kForRead);
        for (const AcDbObjectId& id : space->entityIds()) {
            AcDbObjectPointer<qenDbBaseArea> area(id, AcDb::kForRead);
            // Entities of other types fail to open as an area and are passed over.
            if (area.openStatus() != Acad::eOk)
                continue;
            // The base part is written alone first; its length tells where the derived part starts
            // in the whole record, and only that part is compared. The contour belongs to what is
            // cut off, so its point count is appended.
            AcDbDwgMemoryFiler base(AcDb::kCopyFiler);
            area->qenDbBaseArea::dwgOutFields(&base);
            AcDbDwgMemoryFiler whole(AcDb::kCopyFiler);
            area->dwgOutFields(&whole);
            out.push_back(std::string(CStringA(area->isA()->name()).GetString()) + " " +
                          qentest::dwgItemsFrom(whole, base.data().size()) + " | " +
                          std::to_string(area->getFlMp().getKonturPoints().length()));
        }
        return out;
    }
};

TEST_F(AreaDrawingTest, EveryAreaSurvivesSaveAndRead)
{
    auto* iso = new qenDbIsoArea();
    iso->setKontur(rectangle(0, 0, 2000, 1000));
    iso->setLoch(L"Schacht", rectangle(100, 100, 300, 300));
    iso->setElementLaenge(1000.0);
    iso->setElementBreite(500.0);
    iso->setSystemKey(L"FH:Iso");
    qenTrennFuge joint;
    joint.setStMp(qenStreckeMitPunkten(points({{0, 500, 0}, {2000, 500, 0}})));
    joint.setTyp(L"Dehnfuge");
    iso->addTrennFuge(joint);
    // The boards are laid out before saving, so that the computed layout is part of the comparison
    // too.
    iso->recalculateDaemmung();
    addToModelSpace(iso);

    auto* pipe = new qenDbPipeArea();
    pipe->setKontur(rectangle(0, 0, 4000, 3000));
    pipe->setRohrPunkte(0, points({{100, 100, 0}, {3900, 100, 0}, {3900, 2900, 0}, {100, 2900, 0}, {100, 200, 0}}));
    pipe->setAnschPaar2(true);
    // All four connections are placed, because the second pair was switched on just above.
    for (int k = 0; k < 4; ++k)
        pipe->setDefaultAnschlussPosOnKontur(k);
    pipe->setSystemKey(L"FH:Noppensystem:0:1");
    addToModelSpace(pipe);

    auto* panel = new qenDbVerlegePlatteArea();
    panel->setKontur(rectangle(0, 0, 1000, 1000));
    panel->setSystemKey(L"FH:Platte");
    panel->setPlattenLaenge(1400.0);
    addToModelSpace(panel);

    // Taken before saving, so the comparison is against the areas as they were built. Three
    // records also prove that no area was skipped.
    const std::vector<std::string> before = records(*db);
    ASSERT_EQ(before.size(), 3u);
    const auto read = saveAndRead("areas.dwg");
    EXPECT_EQ(records(*read), before);
}

TEST_F(AreaDrawingTest, ModuleLeafLoadsTheBlockOfAnExistingDrawing)
{
    const std::wstring modulePath = qentest::testPath("modul.dwg").wstring();
    {
        // The module database lives only in this block and is gone before the area loads the saved
        // file.
        AcDbDatabase module(true, false);
        AcDbBlockTableRecordPointer space(module.currentSpaceId(), AcDb::kForWrite);
        auto* line = new AcDbPolyline();
        line->addVertexAt(0, AcGePoint2d(0, 0));
        line->addVertexAt(1, AcGePoint2d(600, 0));
        space->appendAcDbEntity(line);
        line->close();
        space->close();
        ASSERT_EQ(module.saveAs(modulePath.c_str()), Acad::eOk);
    }
    auto* area = new qenDbPipeArea();
    area->setKontur(rectangle(0, 0, 1200, 600));
    const AcDbObjectId id = addToModelSpace(area, true);
    CNode node(L"Daten");
    // The first number is the module length. The 0 and the 1 after the sizes appear as the two
    // answers below: geometry not editable, pipe layout editable.
    node.AddLeaf(new CLeaf(L"Modul", CString(L"1200:600:0:1:") + CString(modulePath.c_str())));
    area->setDataNode(&node);
    EXPECT_EQ(area->laengeModul(), 1200.0);
    EXPECT_FALSE(area->istGeometrieEditierbar());
    EXPECT_TRUE(area->istRohrverlegungEditierbar());
    const AcDbObjectId block = area->getModulDisplayBtrId();
    ASSERT_FALSE(block.isNull());

    // A missing file leaves the block as it is; in the changes it clears it.
    CNode missing(L"Daten");
    missing.AddLeaf(new CLeaf(L"Modul", L"1200:600:1:1:/no/such/file.dwg"));
    area->setDataNode(&missing);
    // The file cannot be loaded, but a plain data node keeps the block already set. The same path
    // in a change node clears it and reports a layout change.
    EXPECT_EQ(area->getModulDisplayBtrId(), block);
    CNode changes(L"Changes");
    changes.AddLeaf(new CLeaf(L"module", L"1200:600:1:1:/no/such/file.dwg"));
    bool layoutChanged = false;
    area->setChangesFromDataNode(&changes, layoutChanged);
    EXPECT_TRUE(layoutChanged);
    EXPECT_TRUE(area->getModulDisplayBtrId().isNull());

    // The explode of an area with a module block is a copy without it.
    CNode again(L"Daten");
    again.AddLeaf(new CLeaf(L"Modul", CString(L"1200:600:0:1:") + CString(modulePath.c_str())));
    area->setDataNode(&again);
    ASSERT_FALSE(area->getModulDisplayBtrId().isNull());
    AcDbVoidPtrArray parts;
    // The exploded copy belongs to no database, so the test deletes it; the area itself stays open
    // until its close at the end.
    ASSERT_EQ(area->explode(parts), Acad::eOk);
    ASSERT_EQ(parts.length(), 1);
    auto* copy = static_cast<AcDbEntity*>(parts[0]);
    ASSERT_TRUE(copy->isKindOf(qenDbPipeArea::desc()));
    EXPECT_TRUE(static_cast<qenDbPipeArea*>(copy)->getModulDisplayBtrId().isNull());
    delete copy;
    area->close();
    (void)id;
}
