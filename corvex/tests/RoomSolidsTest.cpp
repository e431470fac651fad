// Room solids from contour areas: extruded, cut under the slabs and roofs of the referenced IFC
// drawing or at the storey's height, and the room's GUID in its room data.
#include "ContourAreaTestSupport.h"
#include "SpaceBoundaryFixture.h"

#include "corvex/annotation/qenDbContourArea.h"
#include "corvex/project/qenGeschossManager.h"
#include "corvex/project/qenGeschossRecord.h"

#include "halvik/qenEntityUtil.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbXrefGraph.h>
#include <acad/AcDbXrefLoad.h>

#include <algorithm>
#include <limits>

namespace {

class RoomSolidsTest : public SpaceBoundaryTest {
protected:
    void SetUp() override
    {
        qenDbBaseObject::rxInit();
        qenDbContourArea::rxInit();
        SpaceBoundaryTest::SetUp();
    }

    AcDbObjectId contour(int type, double x0, double y0, double width, double depth, double z,
                         const wchar_t* guid = nullptr)
    {
        auto* area = new qenDbContourArea();
        area->setType(static_cast<qenDbContourArea::EType>(type));
        AcGePoint3dArray points = contourRectangle(x0, y0, width, depth);
        for (AcGePoint3d& p : points)
            p.z = z;
        area->setContour(points);
        const AcDbObjectId id = addToModelSpace(area);
        if (guid != nullptr)
            setIfc(id, nullptr, guid);
        return id;
    }

    void labelArea(const AcDbObjectId& area, const AcDbObjectId& label)
    {
        AcDbObjectPointer<qenDbContourArea> open(area, AcDb::kForWrite);
        ASSERT_EQ(open.openStatus(), Acad::eOk);
        open->setLabelId(label);
    }

    void storey(int height)
    {
        addRow<qenGeschossRecord>(qenGeschossManager::instance(), L"00", L"EG", [&](auto& r) {
            r.setNummer(0);
            r.setHoehe(height);
        });
    }

    // The IFC drawing: its solids (made by the callback in that drawing's model space), attached
    // as a resolved external reference at the origin.
    template <class Fill>
    void architecture(Fill fill)
    {
        const std::wstring file = qentest::testPath("Architektur.dwg").wstring();
        {
            AcDbDatabase other(true, true);
            AcDbBlockTableRecord* space = GetSpaceRecord(&other, ACDB_MODEL_SPACE, AcDb::kForWrite);
            ASSERT_NE(space, nullptr);
            std::vector<std::pair<AcDbObjectId, const wchar_t*>> made;
            fill([&](AcDbEntity* entity, const wchar_t* ifcEntity) {
                AcDbObjectId id;
                EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
                entity->close();
                made.emplace_back(id, ifcEntity);
            });
            space->close();
            for (const auto& [id, name] : made)
                setIfc(id, name, name);
            ASSERT_EQ(other.saveAs(file.c_str()), Acad::eOk);
        }
        AcDbObjectId block;
        ASSERT_EQ(acdbAttachXref(db, file.c_str(), L"ARCH", block), Acad::eOk);
        addToModelSpace(new AcDbBlockReference(AcGePoint3d::kOrigin, block));
        ASSERT_EQ(acdbLoadXrefs(db), Acad::eOk);
    }

    // A gable roof along y: undersides rising from z 2300 at x = -500 and 5500 to 3800 at 2500.
    static AcDb3dSolid* gableRoof()
    {
        const AcGePoint3d c[6] = {{-500, -500, 2500}, {2500, -500, 4000}, {5500, -500, 2500},
                                  {5500, -500, 2300}, {2500, -500, 3800}, {-500, -500, 2300}};
        AcDbVoidPtrArray curves, regions;
        for (int i = 0; i < 6; ++i)
            curves.append(new AcDbLine(c[i], c[(i + 1) % 6]));
        EXPECT_EQ(AcDbRegion::createFromCurves(curves, regions), Acad::eOk);
        for (int i = 0; i < curves.length(); ++i)
            delete static_cast<AcDbEntity*>(curves[i]);
        auto* roof = new AcDb3dSolid();
        EXPECT_EQ(regions.length(), 1);
        if (regions.length() > 0)
            EXPECT_EQ(roof->extrude(static_cast<AcDbRegion*>(regions[0]), 5000), Acad::eOk);
        for (int i = 0; i < regions.length(); ++i)
            delete static_cast<AcDbEntity*>(regions[i]);
        return roof;
    }

    struct Span {
        double low = std::numeric_limits<double>::max();
        double high = -std::numeric_limits<double>::max();
    };
    // The z range of the rooms object's vertices; the highest z of those at x.
    static Span zRange(const RBX::RombexWrapper& o, double atX = std::numeric_limits<double>::quiet_NaN())
    {
        Span span;
        for (int f = 0; f < faces(o); ++f)
            for (int v : list(RBX::lib::rombex_getFaceVerticesIndices(o.get(), f))) {
                const double x = RBX::lib::rombex_getVertexCoordinateX(o.get(), v);
                const double z = RBX::lib::rombex_getVertexCoordinateZ(o.get(), v);
                if (atX == atX && std::fabs(x - atX) > 1e-6)
                    continue;
                span.low = std::min(span.low, z);
                span.high = std::max(span.high, z);
            }
        return span;
    }

    static EntIdInfoCollector::entIdInfo entry(const AcDbObjectId& id) { return {id, 1, AcGeMatrix3d::kIdentity}; }
};

}  // namespace

TEST_F(RoomSolidsTest, ARoomOutsideEveryIfcDrawingGivesNoBoundaries)
{
    storey(3000);
    const AcDbObjectId alone = contour(1, 0, 0, 3000, 3000, 0, L"Raum_1");
    {
        BoundaryExporterImpl exporter(1.0);
        EXPECT_TRUE(exporter.roomContourToBoundaries(entry(alone)).empty()) << "no IFC drawing at all";
    }
    architecture([](auto add) { add(boxSolid({0, 0, 2800}, {5000, 5000, 3000}), L"IFCSLAB()"); });
    const AcDbObjectId far = contour(1, 90000, 0, 3000, 3000, 0, L"Raum_2");
    BoundaryExporterImpl exporter(1.0);
    EXPECT_TRUE(exporter.roomContourToBoundaries(entry(far)).empty());
    EXPECT_EQ(faces(exporter.rooms()), 0);
}

TEST_F(RoomSolidsTest, UnderAFlatSlabTheRoomIsCutAtItsUnderside)
{
    storey(3000);
    architecture([](auto add) {
        add(boxSolid({0, 0, 2800}, {5000, 5000, 3000}), L"IFCSLAB()");
        add(boxSolid({0, -240, 0}, {5000, 0, 2800}), L"IFCWALL()");  // not a slab
    });
    const AcDbObjectId room = contour(1, 1000, 1000, 3000, 2000, 0, L"Raum_1");
    BoundaryExporterImpl exporter(1.0);
    const std::vector<int> boundaries = exporter.roomContourToBoundaries(entry(room));
    EXPECT_EQ(boundaries.size(), 6u);
    const Span z = zRange(exporter.rooms());
    EXPECT_NEAR(z.low, 0.0, 1e-6);
    EXPECT_NEAR(z.high, 2800.0, 1e-6);
}

TEST_F(RoomSolidsTest, UnderAPitchedRoofEachDownwardFaceCutsTheRoom)
{
    storey(3000);
    architecture([](auto add) { add(gableRoof(), L"IFCROOF()"); });
    const AcDbObjectId room = contour(1, 1000, 0, 3000, 4000, 0, L"Raum_1");
    BoundaryExporterImpl exporter(1.0);
    const std::vector<int> boundaries = exporter.roomContourToBoundaries(entry(room));
    // Four walls, the floor and the two slopes.
    EXPECT_EQ(boundaries.size(), 7u);
    EXPECT_NEAR(zRange(exporter.rooms()).high, 3800.0, 1e-6);
    EXPECT_NEAR(zRange(exporter.rooms(), 1000.0).high, 3050.0, 1e-6);
    EXPECT_NEAR(zRange(exporter.rooms(), 4000.0).high, 3050.0, 1e-6);
}

TEST_F(RoomSolidsTest, WithoutASlabTheStoreyHeightCutsAboveTheBottomAndWithoutAStoreyNothingIsMade)
{
    architecture([](auto add) { add(boxSolid({0, -240, 0}, {5000, 0, 2800}), L"IFCWALL()"); });
    const AcDbObjectId room = contour(1, 1000, -100, 3000, 2000, 200, L"Raum_1");
    {
        BoundaryExporterImpl exporter(1.0);
        EXPECT_TRUE(exporter.roomContourToBoundaries(entry(room)).empty()) << "no storey";
    }
    storey(3000);
    BoundaryExporterImpl exporter(1.0);
    EXPECT_EQ(exporter.roomContourToBoundaries(entry(room)).size(), 6u);
    const Span z = zRange(exporter.rooms());
    EXPECT_NEAR(z.low, 200.0, 1e-6);
    EXPECT_NEAR(z.high, 3200.0, 1e-6);
}

TEST_F(RoomSolidsTest, WithTheStoreyHeightFlagTheCutLiesAtBasePlusHeightPlusOffsetInEngineUnits)
{
    storey(3000);
    architecture([](auto add) { add(boxSolid({0, 0, 3500}, {5000, 5000, 3700}), L"IFCSLAB()"); });
    // The room's bottom (100) does not count: base 0 + 3000 - 200.
    const AcDbObjectId room = contour(1, 1000, 1000, 2000, 2000, 100, L"Raum_1");
    const AcDbObjectId label = this->label(L"Bad", L"alt");
    CRoomData data;
    ASSERT_TRUE(data.ReadFromBlockRef(label));
    data.m_storeyHeight = true;
    data.m_heightOffset = -200;
    ASSERT_TRUE(data.WriteToBlockRef(label));
    labelArea(room, label);
    for (double divisor : {1.0, 10.0}) {
        BoundaryExporterImpl exporter(divisor);
        EXPECT_EQ(exporter.roomContourToBoundaries(entry(room)).size(), 6u);
        const Span z = zRange(exporter.rooms());
        EXPECT_NEAR(z.low, 100.0 / divisor, 1e-6) << divisor;
        EXPECT_NEAR(z.high, 2800.0 / divisor, 1e-6) << divisor;
    }
}

TEST_F(RoomSolidsTest, OnlyRoomContoursAndShaftsTakeTheGuid)
{
    struct Case {
        int type;
        bool written;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, false}}) {
        const AcDbObjectId area = contour(c.type, 0, 0, 1000, 1000, 0, L"Ifc_GUID");
        const AcDbObjectId label = this->label(L"Raum", L"");
        labelArea(area, label);
        BoundaryExporterImpl exporter(1.0);
        CRoomData data;
        EXPECT_EQ(exporter.writeRoomGuid(area, data), c.written) << c.type;
        CRoomData stored;
        ASSERT_TRUE(stored.ReadFromBlockRef(label));
        EXPECT_EQ(stored.m_ifcGuid, c.written ? L"Ifc_GUID" : L"") << c.type;
    }
    // Without a label the area's own room data takes it.
    const AcDbObjectId own = contour(1, 0, 0, 1000, 1000, 0, L"Eigene");
    BoundaryExporterImpl exporter(1.0);
    CRoomData data;
    EXPECT_TRUE(exporter.writeRoomGuid(own, data));
    CRoomData stored;
    ASSERT_TRUE(stored.ReadFromObject(own));
    EXPECT_EQ(stored.m_ifcGuid, L"Eigene");
}

TEST_F(RoomSolidsTest, AContourRoomIsARoomSpaceAndItsGuidIsWrittenOnlyWhenCommitted)
{
    storey(3000);
    architecture([](auto add) {
        add(boxSolid({0, 0, 2800}, {5000, 5000, 3000}), L"IFCSLAB()");
        add(boxSolid({0, -240, 0}, {5000, 0, 2800}), L"IFCWALL()");
    });
    const AcDbObjectId room = contour(1, 1000, 1000, 3000, 2000, 0, L"Raum_K");
    const AcDbObjectId label = this->label(L"Küche", L"");
    labelArea(room, label);
    contour(0, -1000, -1000, 9000, 9000, 0);  // a storey outline is no room
    BoundaryExporterImpl exporter(1.0);
    EXPECT_TRUE(exporter.exportAllObjects());
    ASSERT_EQ(spaces(exporter.rooms()), 1);
    EXPECT_EQ(guidOf(exporter.rooms(), 0), "Raum_K");
    EXPECT_EQ(exporter.roomIndices().at(L"Raum_K"), 0);
    CRoomData stored;
    ASSERT_TRUE(stored.ReadFromBlockRef(label));
    EXPECT_EQ(stored.m_ifcGuid, L"");
    exporter.commitRoomGuids();
    ASSERT_TRUE(stored.ReadFromBlockRef(label));
    EXPECT_EQ(stored.m_ifcGuid, L"Raum_K");
}
