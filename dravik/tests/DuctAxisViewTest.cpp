// The axis view of duct parts, recorded: round parts only, the shift toward the viewer, the
// unshifted explode form, bend arcs by their step count (also when no body view counted the
// segments for the part in this draw), branches, and the colour from the plan type or the
// drawing configuration.
#include "DuctViewTestSupport.h"

#include "corvex/project/qenBaseLayerPartManager.h"
#include "corvex/project/qenLayerKey.h"
#include "corvex/project/qenPlanartRecord.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbSymbolTable.h>

#include <cmath>

namespace {

// Start point, direction and up vector for the parts that setDataWithStartPoint builds. Direction
// and up are unit vectors at right angles to one another.
const AcGePoint3d kS(100.0, 50.0, 10.0);
const AcGeVector3d kD(1.0, 0.0, 0.0);
const AcGeVector3d kU(0.0, 1.0, 0.0);
// The ends and extension points of a straight duct of 1000 with extensions of 100.
const AcGePoint3d kThrough[4] = {AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0), AcGePoint3d(900, 0, 0),
                                 AcGePoint3d(1000, 0, 0)};

}  // namespace

class DuctAxisViewTest : public DuctViewTest {
protected:
    // A new view object serves every call, so nothing kept inside the view can pass from one draw
    // to the next. The static counters of qenDbDuctBodyUtils do outlive it, and the bend test
    // below relies on that.
    bool drawAxis(const AcDbObjectId& id)
    {
        qenDbDuctAxisDispRep axis;
        return drawWith(axis, id);
    }

    // Polylines of more than two points (arcs and bends) of the last draw.
    std::vector<const AcGiRecordedPrimitive*> arcs() const
    {
        // A straight piece is recorded as a polyline of exactly two points, so the point count
        // alone separates arcs from lines.
        std::vector<const AcGiRecordedPrimitive*> out;
        for (const AcGiRecordedPrimitive* p : polylines())
            if (p->points.size() > 2)
                out.push_back(p);
        return out;
    }
};

TEST_F(DuctAxisViewTest, RectangularOvalAndOneEndedPartsHaveNoAxis)
{
    // This part is round, so its single connection is what rules the axis out. The other two parts
    // have both ends but a rectangular or an oval profile.
    auto capped = bareDuct(115, 1, KanalflanschRund, 200.0);
    capped->getKanalAnschluss(0)->setCoords(-AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    for (auto* duct : {straightDuct(1, 1000.0).release(), straightDuct(50, 1000.0, KanalflanschOval).release(),
                       capped.release()}) {
        const AcDbObjectId id = addToModelSpace(duct);
        // Having no axis counts as a successful draw: the result is true and the recording holds
        // no polyline.
        EXPECT_TRUE(drawAxis(id));
        EXPECT_TRUE(polylines().empty());
    }
}

TEST_F(DuctAxisViewTest, TheAxisLiesTowardTheViewerByTheOuterRadiusAndRunsThroughTheEndsWhenExploding)
{
    // A diameter of 200 with 50 of insulation gives an outer radius of 100 + 50 = 150. Parameter
    // 17 sets the extensions of 100 that place the inner points of kThrough at 100 and 900.
    auto duct = straightDuct(100, 1000.0, KanalflanschRund, 200.0, 200.0);
    duct->setIsoDicke(50.0);
    duct->setParameterDouble(17, 100.0);
    const AcDbObjectId id = addToModelSpace(duct.release());
    struct Case {
        const char* what;
        AcGeVector3d view;
        double offset;
    };
    // The sine of the angle between this view and the duct axis is 0.05 / sqrt(1.0025), about 0.05
    // and so below the limit of 0.1. The expected shift is then the bare radius of 150; square to
    // the axis it is 1.1 times that, 165.
    const AcGeVector3d along = AcGeVector3d(1.0, -0.05, 0.0).normal();
    for (const Case& c : {Case{"square to the axis", AcGeVector3d(0, -1, 0), 165.0},
                          Case{"within sin 0.1 of the axis", along, 150.0}}) {
        recording.view().setViewDirection(c.view);
        ASSERT_TRUE(drawAxis(id));
        const auto drawn = lines();
        ASSERT_EQ(drawn.size(), 3u) << c.what;
        // The view direction points from the target to the viewer, so a positive multiple brings
        // the axis in front of the body. For the square view the shift is (0, -165, 0); for the
        // slanted one it is about (149.8, -7.5, 0).
        const AcGeVector3d shift = c.view.normal() * c.offset;
        for (int i = 0; i < 3; ++i) {
            EXPECT_POINT_NEAR(drawn[i]->points[0], kThrough[i] + shift, 1e-9);
            EXPECT_POINT_NEAR(drawn[i]->points[1], kThrough[i + 1] + shift, 1e-9);
        }
    }
    // The view is the one that gave a shift of 165 above, so the regen type alone accounts for the
    // unshifted points that follow.
    recording.view().setViewDirection(AcGeVector3d(0, -1, 0));
    recording.setRegenType(kAcGiForExplode);
    ASSERT_TRUE(drawAxis(id));
    const auto exploded = lines();
    ASSERT_EQ(exploded.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_POINT_NEAR(exploded[i]->points[0], kThrough[i], 1e-9);
        EXPECT_POINT_NEAR(exploded[i]->points[1], kThrough[i + 1], 1e-9);
    }
}

TEST_F(DuctAxisViewTest, ABendArcTakesItsStepsFromItsOwnCountOrTheSegmentsCountedForItNow)
{
    setSegmentsPerCircle(32);
    // An own count of 0 leaves the choice to the segment setting. setBefore prepares the shared
    // count: -1 leaves it as it is, 0 clears it, and a positive value has a body drawn at that
    // many segments first.
    struct Case {
        const char* what;
        int own;
        int setBefore;
        std::size_t points;
    };
    // A quarter circle at 32 segments takes 32 * 90 / 360 = 8 steps, hence 9 points. In the last
    // row the old count of 64 would give 16 steps and 17 points, so 9 shows that the count was
    // taken anew.
    const Case cases[] = {
        {"90 degrees at 32 segments: 8 steps", 0, -1, 9},
        {"its own 3 steps", 3, -1, 4},
        {"no view counted the segments yet", 0, 0, 9},
        {"a count left from an earlier draw at 64", 0, 64, 9},
    };
    for (const Case& c : cases) {
        const AcDbObjectId id = roundBend(90.0, c.own);
        if (c.setBefore == 0) {
            qenDbDuctBodyUtils::s_segments = 0;
        } else if (c.setBefore > 0) {
            // The body draw leaves 64 in s_segments, which the assertion confirms before the
            // setting returns to 32. Without that check the row could pass with no old count in
            // place.
            setSegmentsPerCircle(c.setBefore);
            ASSERT_TRUE(drawBody(id));
            ASSERT_EQ(qenDbDuctBodyUtils::s_segments, c.setBefore);
            setSegmentsPerCircle(32);
        }
        ASSERT_TRUE(drawAxis(id)) << c.what;
        const auto bent = arcs();
        ASSERT_EQ(bent.size(), 1u) << c.what;
        EXPECT_EQ(bent[0]->points.size(), c.points) << c.what;
    }
    // Exploding: one polyline through the ends, the legs and the steps between.
    recording.setRegenType(kAcGiForExplode);
    const AcDbObjectId id = roundBend(90.0, 0);
    ASSERT_TRUE(drawAxis(id));
    ASSERT_EQ(polylines().size(), 1u);
    AcDbObjectPointer<qenDbDuct> bend(id, AcDb::kForRead);
    const auto& points = polylines()[0]->points;
    // The 8 steps give 9 points on the arc, counting both leg ends; the two connection positions
    // make it 11.
    ASSERT_EQ(points.size(), 11u) << "p0, the leg end, 7 steps, the leg end, p1";
    EXPECT_POINT_NEAR(points.front(), bend->getKanalAnschluss(0)->getPosition(), 1e-9);
    EXPECT_POINT_NEAR(points.back(), bend->getKanalAnschluss(1)->getPosition(), 1e-9);
    // The first and last points are left out because they lie at the outer ends of the legs, off
    // the arc. The 9 points between must keep the bend radius of 200.
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        EXPECT_NEAR(points[i].distanceTo(bend->arcCenter()), 200.0, 1e-6) << i;
}

TEST_F(DuctAxisViewTest, AYBranchDrawsThreeLinesFromItsBranchPointATeeItsRunAndOneBranch)
{
    AcDbObjectId yRecord = catalogRecord(L"RundHosenstueckV2", L"  R=Y1::200:0:160:0:160:0:0.6:0:1:1:1:500:200:30\n");
    auto y = bareDuct(111, 3, KanalflanschRund, 200.0);
    ASSERT_EQ(y->setDataWithStartPoint(yRecord, kS, kD, kU), 1);
    // The trunk's straight length puts the branch point 100 in.
    y->setParameterDouble(17, 100.0);
    // Parameter 17 is set after the record has filled the part, so the geometry has to be worked
    // out again before the branch point is read.
    y->updateGeometry();
    const AcDbObjectId yId = addToModelSpace(y.release());
    // The explode form carries no shift toward the viewer, so drawn points can be compared
    // directly with the part's own positions. The setting stays in force for the tee below.
    recording.setRegenType(kAcGiForExplode);
    ASSERT_TRUE(drawAxis(yId));
    {
        // The inner scope closes the Y-branch after reading and frees the names for the tee.
        AcDbObjectPointer<qenDbDuct> part(yId, AcDb::kForRead);
        const auto drawn = lines();
        ASSERT_EQ(drawn.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_POINT_NEAR(drawn[i]->points[0], part->insertionPoint(), 1e-9);
            EXPECT_POINT_NEAR(drawn[i]->points[1], part->getKanalAnschluss(i)->getPosition(), 1e-9);
        }
    }
    AcDbObjectId teeRecord =
        catalogRecord(L"RundAbzweigStandardV2", L"  R=R1::200:0:200:0:160:0:0.6:0:1:1:1:0:600:250:180:90\n");
    auto tee = bareDuct(109, 3, KanalflanschRund, 200.0);
    ASSERT_EQ(tee->setDataWithStartPoint(teeRecord, kS, kD, kU), 1);
    const AcDbObjectId teeId = addToModelSpace(tee.release());
    ASSERT_TRUE(drawAxis(teeId));
    AcDbObjectPointer<qenDbDuct> part(teeId, AcDb::kForRead);
    const auto drawn = lines();
    // The run is one line from connection 0 to connection 1, not split at the insertion point;
    // only the branch to connection 2 starts there. The Y-branch above has all three of its lines
    // start at that point.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_POINT_NEAR(drawn[0]->points[0], part->getKanalAnschluss(0)->getPosition(), 1e-9);
    EXPECT_POINT_NEAR(drawn[0]->points[1], part->getKanalAnschluss(1)->getPosition(), 1e-9);
    EXPECT_POINT_NEAR(drawn[1]->points[0], part->insertionPoint(), 1e-9);
    EXPECT_POINT_NEAR(drawn[1]->points[1], part->getKanalAnschluss(2)->getPosition(), 1e-9);
}

TEST_F(DuctAxisViewTest, ThePlanTypeColourServesUnlessItIsByLayerTheLinetypeIsTheConfigurations)
{
    // A layer "LU" naming the plan type "LU" by the layer key.
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"CRVX_LAYERMASKE", CString(L"<<PP>>"), eVarSaveDwg), 0);
    qenBaseLayerPartManager* planTypes = FrameworkHelpers::GetLayerPartMgr(FrameworkHelpers::ePlanart);
    ASSERT_NE(planTypes, nullptr);
    qenLayerPartsBaseRecord* row = planTypes->newRecord();
    row->setLayerkuerzel(L"LU");
    // The row is stored under a name other than "LU", so the layer can find its plan type only
    // through the key set on the row.
    const AcDbObjectId planType = planTypes->appendRec(L"LUEFTUNG", row, db, false);
    ASSERT_FALSE(planType.isNull());
    {
        // The layer has to exist before the duct is put on it by name. Record and table are closed
        // at once, since an object left open for writing cannot be opened again by the code that
        // follows.
        AcDbLayerTable* table = nullptr;
        ASSERT_EQ(db->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(L"LU");
        AcDbObjectId layerId;
        ASSERT_EQ(table->add(layerId, layer), Acad::eOk);
        layer->close();
        table->close();
    }
    AcCmColor axisColour;
    axisColour.setColorIndex(3);
    setDrawingConfiguration([&](qenDbDispCfg& cfg) {
        cfg.axisColor = axisColour;
        cfg.axisLinetype = db->continuousLinetype();
        cfg.axisLineWeight = 25;
    });
    setConfiguration([](qenVpDispCfg& cfg) { cfg.setUseSectionColorOnBody(1); });
    auto duct = straightDuct(100, 1000.0, KanalflanschRund, 200.0, 200.0);
    ASSERT_EQ(duct->setLayer(L"LU"), Acad::eOk);
    const AcDbObjectId id = addToModelSpace(duct.release());

    AcCmColor red;
    red.setRGB(255, 0, 0);
    AcCmColor byLayer;
    byLayer.setByLayer();
    // The plan type has a weight of 0.50 in both rows. By layer, colour and weight both fall back
    // to the configuration (index 3, 0.25); with red, both come from the plan type. The weight
    // therefore follows the source of the colour.
    struct Case {
        const char* what;
        AcCmColor planColour;
        AcCmEntityColor expected;
        AcDb::LineWeight weight;
    };
    for (const Case& c : {Case{"by layer", byLayer, axisColour.entityColor(), AcDb::kLnWt025},
                          Case{"red", red, red.entityColor(), AcDb::kLnWt050}}) {
        {
            // The record closes with this scope, before the draw has to read it.
            AcDbObjectPointer<qenPlanartRecord> record(planType, AcDb::kForWrite);
            ASSERT_EQ(record.openStatus(), Acad::eOk);
            record->setColor(c.planColour);
            record->setLineWeight(0, AcDb::kLnWt050);
        }
        ASSERT_TRUE(drawAxis(id));
        ASSERT_FALSE(lines().empty());
        // The linetype is the configuration's in both rows, even where the plan type supplies
        // colour and weight. The check above for an empty list matters, because this loop would
        // pass without a single line.
        for (const AcGiRecordedPrimitive* line : lines()) {
            EXPECT_EQ(line->traits.color.color(), c.expected.color()) << c.what;
            EXPECT_EQ(line->traits.lineWeight, c.weight) << c.what;
            EXPECT_EQ(line->traits.lineTypeId, db->continuousLinetype()) << c.what;
        }
    }
}
