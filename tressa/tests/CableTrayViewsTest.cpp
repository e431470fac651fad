// The cable-tray views, recorded: the single line, the reference edges, the body view's choice of
// form, its section joints and catalogue block, snap points, traits and edge lines.
#include "CableTrayBodyTestSupport.h"

#include "tressa/tray/qenDbCableTrayAusschnitt.h"

#include "corvex/display/qenDbDispCfg.h"
#include "corvex/project/qenFrameworkManager.h"
#include "corvex/project/qenLayerParts.h"
#include "corvex/project/qenMediumRecord.h"
#include "corvex/project/qenPartsDataDictRecord.h"

#include "halvik/QENTARVARS.h"

#include <acad/AcDbLine.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <acad/AcGePlane.h>

#include <cmath>
#include <numbers>

namespace {

// Draws cable trays through their body and reference-edge representations into a recording and
// checks the recorded lines, polylines, shells and traits. A test sets the viewport and drawing
// configuration first, builds a tray, draws it and then reads the primitives, so settings have to
// be in place before the draw. Results belong to the latest draw made through the helpers. The
// body code also keeps static state, the current tray and a segment count, and two tests check
// that it neither goes stale nor leaks into a later draw.
constexpr double kPi = std::numbers::pi;

}  // namespace

// The trays built here belong to the test and are outside the drawing until a test adds them. Edge
// colours, in contrast, are written to the drawing's configuration and stay in force for the rest
// of the test.
class CableTrayViewsTest : public CableTrayBodyTest {
protected:
    std::unique_ptr<qenDbCableTray> bend(double width1 = 300.0)
    {
        auto tray = created(eBogen, 2, {{11, 100.0}, {15, 90.0}, {5, 50.0}, {6, 50.0}});
        // Parameter 4 is overwritten after creation, which makes the two ends unequal when the
        // value is not 300. The single line depends on that difference.
        tray->setParameterDouble(4, width1);
        return tray;
    }

    // The only fitting here with three ends, needed where the result depends on the number of
    // ends.
    std::unique_ptr<qenDbCableTray> tee()
    {
        return created(eTStueck, 3, {{0, 600.0}, {9, 50.0}, {10, 100.0}, {11, 50.0}, {12, 50.0}});
    }

    // The tray in model space, drawn open for read by the representation.
    bool drawOpened(QenDbDispRep& rep, const AcDbObjectId& id)
    {
        AcDbObjectPointer<qenDbCableTray> opened(id, AcDb::kForRead);
        EXPECT_EQ(opened.openStatus(), Acad::eOk);
        // The expectation above does not stop the function, so the status is tested again before
        // the object is used. The tray is closed again when the function returns.
        return opened.openStatus() == Acad::eOk && drawWith(rep, *opened.object());
    }

    // Takes only top-level polylines with more than two points, so plain two-point lines do not
    // count. Points of several such polylines would run together in one list, which the callers'
    // exact size checks would reveal.
    std::vector<AcGePoint3d> singlePolyline() const
    {
        std::vector<AcGePoint3d> out;
        for (const AcGiRecordedPrimitive* p : polylines())
            if (p->depth == 0 && p->points.size() > 2)
                for (std::size_t i = 0; i < p->points.size(); ++i)
                    out.push_back(p->worldPoint(i));
        return out;
    }

    void setEdgeColour(bool byLayer)
    {
        qenDbDispCfg* cfg = qenDispCfgManager::getDbDispCfg(db, AcDb::kForWrite);
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_NE(cfg, nullptr);
        if (byLayer)
            cfg->bodyColor.setByLayer();
        else
            cfg->bodyColor.setColorIndex(1);
        // The configuration was opened for write and has to be closed before a draw can read it.
        cfg->close();
    }
};

TEST_F(CableTrayViewsTest, TheSingleLineOfABendFollowsItsOwnSegmentCount)
{
    setViewport([](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(eBauteilEinStrich); });
    struct Case {
        int segments;
        double width1;
        std::size_t points;
    };
    // 8 per circle: 2 steps, the two lines through the corner; 16: legs and 3 arc points;
    // unequal widths: through the corner.
    const Case cases[] = {{8, 300.0, 3}, {16, 300.0, 7}, {16, 200.0, 3}};
    for (const Case& c : cases) {
        // Steps over the 90 degree bend: 16 per circle gives 4 steps and so 3 inner arc points.
        // With the two ends and the two points where the legs meet the arc that makes 7. With 8
        // per circle there are only 2 steps.
        setSegmentsPerCircle(c.segments);
        auto tray = bend(c.width1);
        // The reference points are read while the test still owns the tray, because the next step
        // releases it to the drawing.
        const AcGePoint3d corner = tray->midpoint();
        const AcGePoint3d p0 = tray->startpoint(), p1 = tray->endpoint();
        const AcGePoint3d centre = tray->konstruktionspunkt(0);
        const AcDbObjectId id = addToModelSpace(tray.release());
        // Another count left behind by an earlier draw is not taken.
        qenDbCableTrayBodyUtils::s_segments = 256;
        qenDbCableTrayBodyDispRep body;
        ASSERT_TRUE(drawOpened(body, id));
        EXPECT_EQ(shellCount(), 0) << "no body in the single-line mode";
        const std::vector<AcGePoint3d> points = singlePolyline();
        // Stops the test on a wrong count, since the first, last and inner points are indexed
        // below.
        ASSERT_EQ(points.size(), c.points) << c.segments;
        EXPECT_TRUE(nearPoint(points.front(), p0));
        EXPECT_TRUE(nearPoint(points.back(), p1));
        if (c.points == 3) {
            EXPECT_TRUE(nearPoint(points[1], corner)) << c.segments;
        } else {
            // The first and last points are left out because the legs take them off the arc: with
            // legs of 50 they lie about 254.95 from the centre, not 250. The leg ends at the arc
            // are included.
            for (std::size_t i = 1; i + 1 < points.size(); ++i)
                EXPECT_NEAR(points[i].distanceTo(centre), 250.0, 1e-6)
                    << "on the axis arc, radius 100 + 300 / 2";
        }
    }
}

TEST_F(CableTrayViewsTest, TheSingleLineOfStraightTraysCutOutsAndTees)
{
    setViewport([](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(eBauteilEinStrich); });
    auto tray = straight();
    tray->addAusschnitt(100.0, 100.0, 400.0, 150.0, 3.0 * kPi / 2.0, 0.0);
    // The expected marker position is asked from the tray instead of being worked out again here.
    const AcGePoint3d cut = tray->getKanalAusschnitt(0)->getPosition();
    ASSERT_TRUE(drawBody(*tray));
    ASSERT_EQ(lines().size(), 2u) << "the axis (P17 0: no extension lines) and the cut-out's marker";
    EXPECT_TRUE(nearPoint(lines()[0]->worldPoint(0), AcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(nearPoint(lines()[0]->worldPoint(1), AcGePoint3d(1000, 0, 0)));
    EXPECT_TRUE(nearPoint(lines()[1]->worldPoint(0), cut));
    // The marker ends at the foot of the perpendicular: same x as the cut-out, with y and z on the
    // axis.
    EXPECT_TRUE(nearPoint(lines()[1]->worldPoint(1), AcGePoint3d(cut.x, 0, 0))) << "square to the axis";

    auto branch = tee();
    ASSERT_TRUE(drawBody(*branch));
    // Again two lines and not four, as the lines of the straight tray are gone from the recording.
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_TRUE(nearPoint(lines()[1]->worldPoint(0), branch->getMittelpunkt()));
    // The second line is the branch, from the middle point to the third end.
    EXPECT_TRUE(nearPoint(lines()[1]->worldPoint(1), branch->getKanalAnschluss(2)->getPosition()));
}

TEST_F(CableTrayViewsTest, TheSingleLineModeAndSmallTraysHaveNoBodyAndNoReferenceEdges)
{
    struct Case {
        const char* what;
        enBauteilDisplayMode mode;
        int rule, limit;
        bool singleLine;
    };
    // The limit is compared strictly: a width of 300 is drawn as a line below 400, but not at a
    // limit of 300. With the rule at 0 the limit has no effect.
    const Case cases[] = {
        {"single-line mode", eBauteilEinStrich, 0, 0, true},
        {"300 wide below the limit 400", eBauteilVereinfacht, 1, 400, true},
        {"300 wide not below 300", eBauteilVereinfacht, 1, 300, false},
        {"rule off", eBauteilVereinfacht, 0, 400, false},
    };
    for (const Case& c : cases) {
        // All three settings are written for each case, so no case depends on what the one before
        // it left.
        setViewport([&](qenVpDispCfg& cfg) {
            cfg.setBauteilDisplayMode(c.mode);
            cfg.set1StrichFuerKleineDimensionen(c.rule);
            cfg.setMaxMMFuerEinStrich(c.limit);
        });
        auto tray = straight();
        ASSERT_TRUE(drawBody(*tray)) << c.what;
        // Comparing two booleans checks both directions: no shell in the single-line cases, and at
        // least one in the others.
        EXPECT_EQ(shellCount() == 0, c.singleLine) << c.what;
        qenDbCableTrayBezugDispRep edges;
        ASSERT_TRUE(drawWith(edges, *tray)) << c.what;
        // The reference edges follow the same decision as the body, although another
        // representation draws them.
        EXPECT_EQ(lines().empty(), c.singleLine) << c.what;
    }
}

TEST_F(CableTrayViewsTest, ReferenceEdgesOfAStraightTray)
{
    auto tray = straight();
    qenDbCableTrayBezugDispRep edges;
    // Kind 0 (top left): the edge along the run and two bands of 100, along X and -Y of end 0.
    tray->setBauteilBezug(static_cast<enBezugType>(0));
    ASSERT_TRUE(drawWith(edges, *tray));
    // The long edge comes first and the outer lines of the two bands come last, at 5 and 6; the
    // four lines between them are only counted.
    ASSERT_EQ(lines().size(), 7u);
    const AcGePoint3d p = lines()[0]->worldPoint(0);
    const AcGePoint3d q = lines()[0]->worldPoint(1);
    EXPECT_NEAR(q.x - p.x, 1000.0, 1e-9);
    // The band directions are taken from end 0 itself, so the check does not assume how the end's
    // axes lie.
    const AcGeVector3d x = tray->getKanalAnschluss(0)->getXVec();
    const AcGeVector3d y = tray->getKanalAnschluss(0)->getYVec();
    EXPECT_TRUE(nearPoint(lines()[5]->worldPoint(0), p + x * 100.0));
    EXPECT_TRUE(nearPoint(lines()[5]->worldPoint(1), q + x * 100.0));
    EXPECT_TRUE(nearPoint(lines()[6]->worldPoint(0), p - y * 100.0));
    EXPECT_TRUE(nearPoint(lines()[6]->worldPoint(1), q - y * 100.0));
    const qenDbDispCfg* cfg = qenDispCfgManager::getDbDispCfg(db, AcDb::kForRead);
    ASSERT_NE(cfg, nullptr);
    // Colour and weight are copied out while the configuration is open, because it is closed
    // before they are compared.
    const AcCmEntityColor colour = cfg->bezugColor.entityColor();
    const int weight = cfg->bezugLineWeight;
    // The pointer is const after opening for read, but closing is not a const operation, hence the
    // cast.
    const_cast<qenDbDispCfg*>(cfg)->close();
    EXPECT_EQ(edges.getColor().color(), colour.color());
    EXPECT_EQ(lines()[0]->traits.lineWeight, static_cast<AcDb::LineWeight>(weight));

    // An invalid kind (9) is the centre: zero ticks, only the axis line, as kind 4.
    for (const int kind : {4, 9}) {
        tray->setBauteilBezug(static_cast<enBezugType>(kind));
        ASSERT_TRUE(drawWith(edges, *tray));
        // Without bands only the axis remains, 1 line instead of 7.
        ASSERT_EQ(lines().size(), 1u) << kind;
        EXPECT_TRUE(nearPoint(lines()[0]->worldPoint(0), AcGePoint3d(0, 0, 0))) << kind;
        EXPECT_TRUE(nearPoint(lines()[0]->worldPoint(1), AcGePoint3d(1000, 0, 0))) << kind;
    }
}

TEST_F(CableTrayViewsTest, AnOffsetsReferenceEdgeMissingAPlaneRunsStraight)
{
    const AcGePoint3d p(0, 0, 0), q(1000, 200, 0);
    const AcGeVector3d n0 = -AcGeVector3d::kXAxis, n1 = AcGeVector3d::kXAxis;
    // Four points are the most the tests expect back: P, a bend at each plane, and Q.
    AcGePoint3d points[4];
    const AcGePlane plane0(AcGePoint3d(100, 0, 0), AcGeVector3d::kXAxis);
    const AcGePlane plane1(AcGePoint3d(900, 0, 0), AcGeVector3d::kXAxis);
    // The line leaves P along x until it meets the plane at x = 100, and runs back from Q to the
    // plane at x = 900. The sideways step of 200 therefore falls between the second and third
    // points.
    ASSERT_EQ(qenDbCableTrayBezugDispRep::offsetEdge(p, q, n0, n1, plane0, plane1, points), 4);
    EXPECT_TRUE(nearPoint(points[1], AcGePoint3d(100, 0, 0)));
    EXPECT_TRUE(nearPoint(points[2], AcGePoint3d(900, 200, 0)));
    // A plane along the run: no intersection, the edge P-Q.
    const AcGePlane along(AcGePoint3d(0, 50, 0), AcGeVector3d::kYAxis);
    // The line through Q runs along x at y = 200 and the plane is y = 50, so they never meet. One
    // missing intersection is enough to drop both bends, even though the first plane could still
    // be met.
    ASSERT_EQ(qenDbCableTrayBezugDispRep::offsetEdge(p, q, n0, n1, plane0, along, points), 2);
    EXPECT_TRUE(nearPoint(points[0], p));
    EXPECT_TRUE(nearPoint(points[1], q));
}

TEST_F(CableTrayViewsTest, SectionJointsOfALongTrayLeaveItsEndCap)
{
    // Sections of 2000 on a length of 5000 give joints at 2000 and 4000; the next one, at 6000,
    // lies beyond the tray.
    auto tray = straight(5000.0, {{16, 2000.0}});
    tray->getKanalAnschluss(0)->setHasDeckel(true);
    ASSERT_TRUE(drawBody(*tray));
    std::vector<double> joints;
    for (const AcGiRecordedPrimitive* p : polylines())
        if (p->depth == 0 && p->points.size() == 4)
            joints.push_back(p->worldPoint(0).x);
    EXPECT_EQ(joints, (std::vector<double>{2000.0, 4000.0}));
    // The body and the cap, 20 inside end 0.
    ASSERT_EQ(shellCount(), 2);
    const auto shells = recording.primitives(AcGiRecordedPrimitive::kShell);
    EXPECT_NEAR(shells[1]->worldPoint(0).x, 20.0, 1e-9);
    // Drawing the cap must leave the end's own setting as it was.
    EXPECT_TRUE(tray->getKanalAnschluss(0)->hasDeckel());

    // Neither a section length of 0 nor one equal to the tray's length produces a joint, so none
    // is drawn at the very end.
    for (const double section : {0.0, 5000.0}) {
        tray->setParameterDouble(16, section);
        ASSERT_TRUE(drawBody(*tray));
        int four = 0;
        for (const AcGiRecordedPrimitive* p : polylines())
            four += p->points.size() == 4 ? 1 : 0;
        EXPECT_EQ(four, 0) << section;
    }
    writeSvg("joints");
}

TEST_F(CableTrayViewsTest, TheDetailedModeDrawsOnlyTheCatalogueBlockAlignedToEndZero)
{
    AcDbObjectId blockId;
    {
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        auto* block = new AcDbBlockTableRecord();
        block->setName(L"KK300x60");
        // Once added, the record belongs to the table but stays open. The table can be closed at
        // once, while the block is closed only after its line has been appended.
        ASSERT_EQ(table->add(blockId, block), Acad::eOk);
        table->close();
        // A single line as content lets the test find the block's output and read its placement
        // from that one primitive.
        auto* line = new AcDbLine(AcGePoint3d::kOrigin, AcGePoint3d(0, 1, 0));
        block->appendAcDbEntity(line);
        line->close();
        block->close();
    }
    // The section length of 300 and the cut-out would add joints and an opening to a generated
    // body, so their absence below shows that only the block was drawn.
    auto tray = straight(1000.0, {{16, 300.0}});
    tray->addAusschnitt(100.0, 100.0, 400.0, 150.0, 3.0 * kPi / 2.0, 0.0);
    {
        // The inner scope closes the record again before the draw needs it.
        AcDbObjectPointer<qenPartsDataDictRecord> record(tray->getPartRecId(), AcDb::kForWrite);
        ASSERT_EQ(record.openStatus(), Acad::eOk);
        record->setBlockId(blockId);
    }
    const qenDbCableTrayAnschluss& first = *tray->getKanalAnschluss(0);
    setViewport([](qenVpDispCfg& cfg) {
        cfg.setBauteilDisplayMode(eBauteilDetailliert);
        cfg.setShowEdgesMode(1);
    });
    ASSERT_TRUE(drawBody(*tray));
    EXPECT_EQ(shellCount(), 0) << "the block replaces the body";
    int blocks = 0;
    // Only top-level draws count as block insertions; anything nested inside the block has a
    // greater depth.
    for (const AcGiRecordedPrimitive* p : recording.primitives(AcGiRecordedPrimitive::kDraw))
        blocks += p->depth == 0 ? 1 : 0;
    ASSERT_EQ(blocks, 1);
    const auto all = polylines();
    ASSERT_EQ(all.size(), 1u) << "no ends, joints or edges";
    const AcGeMatrix3d& m = all[0]->modelToWorld;
    // The block's y axis lands on the x vector of end 0, its negative z axis on the end's normal
    // and its origin on the end's position.
    EXPECT_TRUE((m * AcGeVector3d::kYAxis).isEqualTo(first.getXVec()));
    EXPECT_TRUE((m * -AcGeVector3d::kZAxis).isEqualTo(first.getNormal()));
    EXPECT_TRUE(nearPoint(m * AcGePoint3d::kOrigin, first.getPosition()));

    // Without the block the generated body is drawn.
    {
        AcDbObjectPointer<qenPartsDataDictRecord> record(tray->getPartRecId(), AcDb::kForWrite);
        record->setBlockId(AcDbObjectId::kNull);
    }
    ASSERT_TRUE(drawBody(*tray));
    // The display mode is still the detailed one, so this is the fallback for a record whose block
    // id is null.
    EXPECT_GE(shellCount(), 1);
}

TEST_F(CableTrayViewsTest, SnapPointsByMode)
{
    auto tray = straight();
    auto branch = tee();
    qenDbCableTrayBodyDispRep body;
    // The pick point is fixed at (500, 100, 0), beside the axis. The lambda also checks for each
    // query that the call succeeds and returns no geometry ids.
    const auto snaps = [&](const qenDbCableTray& part, AcDb::OsnapMode mode) {
        AcGePoint3dArray points;
        AcDbIntArray ids;
        EXPECT_EQ(body.getLogicalOsnapPoints(nullptr, &part, mode, 0, AcGePoint3d(500, 100, 0), AcGePoint3d::kOrigin,
                                             AcGeMatrix3d::kIdentity, points, ids),
                  Acad::eOk);
        EXPECT_TRUE(ids.isEmpty());
        return points;
    };
    // Four corners at each of two ends give 8.
    EXPECT_EQ(snaps(*tray, AcDb::kOsModeEnd).length(), 8) << "the corners of both ends";
    EXPECT_EQ(snaps(*tray, AcDb::kOsModeMid).length(), 8);
    EXPECT_EQ(snaps(*tray, AcDb::kOsModeCen).length(), 2);
    EXPECT_EQ(snaps(*tray, AcDb::kOsModeQuad).length(), 0) << "rectangular ends";
    EXPECT_EQ(snaps(*tray, AcDb::kOsModeIns).length(), 0) << "two ends";
    const AcGePoint3dArray near = snaps(*tray, AcDb::kOsModeNear);
    ASSERT_EQ(near.length(), 1);
    // The pick point is projected onto the axis, which turns y = 100 into 0.
    EXPECT_TRUE(nearPoint(near[0], AcGePoint3d(500, 0, 0)));
    const AcGePoint3dArray inserted = snaps(*branch, AcDb::kOsModeIns);
    // An insertion point exists for the tee, at its middle point, whereas the straight tray
    // returned none.
    ASSERT_EQ(inserted.length(), 1);
    EXPECT_TRUE(nearPoint(inserted[0], branch->getMittelpunkt()));
    EXPECT_EQ(snaps(*branch, AcDb::kOsModeNear).length(), 0) << "three ends";
    AcDbLine line(AcGePoint3d::kOrigin, AcGePoint3d(1, 0, 0));
    EXPECT_EQ(snaps(*tray, AcDb::kOsModeEnd).length(), 8);
    AcGePoint3dArray none;
    AcDbIntArray ids;
    // An entity of another class is no error here: the call reports success and leaves the list
    // empty.
    EXPECT_EQ(body.getLogicalOsnapPoints(nullptr, &line, AcDb::kOsModeEnd, 0, AcGePoint3d::kOrigin,
                                         AcGePoint3d::kOrigin, AcGeMatrix3d::kIdentity, none, ids),
              Acad::eOk);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(CableTrayViewsTest, AForeignEntityIsNotDrawnAndForgetsTheCurrentTray)
{
    auto tray = straight();
    ASSERT_TRUE(drawBody(*tray));
    // The body code remembers the tray of the last draw in a static pointer that does not own it.
    EXPECT_EQ(qenDbCableTrayBodyUtils::s_tray, tray.get());
    AcDbLine line(AcGePoint3d::kOrigin, AcGePoint3d(1, 0, 0));
    // The stream is built by hand because the drawing helpers take trays, not other entities.
    QenStreamAcad stream(&recording.viewportDraw(), &line);
    QenDispRepTData data;
    qenDbCableTrayBodyDispRep body;
    EXPECT_FALSE(body.draw(stream, data));
    // A refused draw also clears the pointer, so later calls cannot work on the earlier tray.
    EXPECT_EQ(qenDbCableTrayBodyUtils::s_tray, nullptr);
    qenDbCableTrayBezugDispRep edges;
    EXPECT_FALSE(edges.draw(stream, data));
    // Drawn again so that the pointer is set once more. Otherwise the check after the tray's
    // destruction would pass without proving anything.
    ASSERT_TRUE(drawBody(*tray));
    tray.reset();
    EXPECT_EQ(qenDbCableTrayBodyUtils::s_tray, nullptr) << "a tray that goes away is forgotten";
}

TEST_F(CableTrayViewsTest, BodyTraitsInObjectColours)
{
    auto tray = straight();
    tray->setColorIndex(30);
    tray->setLineWeight(AcDb::kLnWt035);
    for (const AcGiRegenType regen : {kAcGiStandardDisplay, kAcGiHideOrShadeCommand}) {
        // The regeneration type is set on the recording and again on the stream, so that both
        // agree during the draw.
        recording.setRegenType(regen);
        // This loop draws without the helpers, so the shells of the previous pass are removed
        // here; index 0 would otherwise still be the old one.
        recording.clear();
        QenStreamAcad stream(&recording.viewportDraw(), tray.get());
        stream.m_regenType = regen;
        QenDispRepTData data;
        qenDbCableTrayBodyDispRep body;
        ASSERT_TRUE(body.draw(stream, data));
        const auto shells = recording.primitives(AcGiRecordedPrimitive::kShell);
        // Stops before the first shell is indexed.
        ASSERT_FALSE(shells.empty());
        const AcGiRecordedTraits& traits = shells[0]->traits;
        EXPECT_EQ(traits.colorIndex(), 30) << regen;
        EXPECT_EQ(traits.lineWeight, AcDb::kLnWt035) << regen;
        EXPECT_EQ(traits.lineTypeId, tray->linetypeId()) << regen;
        if (regen == kAcGiHideOrShadeCommand) {
            EXPECT_TRUE(traits.materialId.isNull()) << "no material for hiding or shading";
        } else {
            EXPECT_EQ(traits.materialId, db->globalMaterial());
        }
    }
}

TEST_F(CableTrayViewsTest, EdgeLinesAndTheirColours)
{
    // A layer whose name carries the medium "VL" (colour 3) by the layer key.
    ASSERT_GT(GetQeNtarVarsPtr()->makeSetBool(L"LAYERVERWALTUNG", true, eVarSaveDwg), 0);
    // The layer name used below fits this mask by field width: L_ for two letters, RL__ for four
    // and VL for the last two, with single underscores between them.
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"CRVX_LAYERMASKE", L"<<GG>>_<<KKKK>>_<<MM>>", eVarSaveDwg), 0);
    qenBaseLayerPartManager* media = qenMedienManager::instance();
    qenLayerPartsBaseRecord* medium = media->newRecord();
    medium->setLayerkuerzel(L"VL");
    AcCmColor green;
    green.setColorIndex(3);
    // The colour is set through the derived record type, while the manager hands out and takes
    // back the base type.
    static_cast<qenMediumRecord*>(medium)->setColor(green);
    ASSERT_FALSE(media->appendRec(L"VL", medium, db, false).isNull());
    {
        AcDbLayerTable* table = nullptr;
        ASSERT_EQ(db->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
        auto* layer = new AcDbLayerTableRecord;
        layer->setName(L"L__RL___VL");
        EXPECT_EQ(table->add(layer), Acad::eOk);
        layer->close();
        table->close();
    }
    auto tray = straight();
    // The layer has to exist in the table by now, or assigning it by name would fail.
    ASSERT_EQ(tray->setLayer(L"L__RL___VL"), Acad::eOk);
    // Colour 256 means by layer, so the tray has no colour of its own that could hide the source
    // of the edge colour.
    tray->setColorIndex(256);
    // The body's own edge lines: those along the run.
    const auto runEdges = [&] {
        std::vector<int> colours;
        for (const AcGiRecordedPrimitive* line : lines())
            if (std::fabs(line->worldPoint(1).x - line->worldPoint(0).x) > 999.0)
                colours.push_back(line->traits.colorIndex());
        return colours;
    };
    setEdgeColour(false);
    setViewport([](qenVpDispCfg& cfg) { cfg.setShowEdgesMode(1); });
    ASSERT_TRUE(drawBody(*tray));
    EXPECT_EQ(runEdges(), (std::vector<int>{1, 1, 1, 1})) << "four edges in the drawing's edge colour";
    setEdgeColour(true);
    ASSERT_TRUE(drawBody(*tray));
    // The medium's colour 3 plays no part in this mode, even though the layer name carries it.
    EXPECT_EQ(runEdges(), (std::vector<int>{7, 7, 7, 7})) << "by layer in object colours: white";
    setViewport([](qenVpDispCfg& cfg) { cfg.setOberflaecheDisplayMode(eOberflaecheMaterial); });
    ASSERT_TRUE(drawBody(*tray));
    // Only the surface mode has changed since the last draw, so the change from 7 to 3 comes from
    // that mode alone.
    EXPECT_EQ(runEdges(), (std::vector<int>{3, 3, 3, 3})) << "by layer in material colours: the medium's";
    setViewport([](qenVpDispCfg& cfg) { cfg.setShowEdgesMode(0); });
    ASSERT_TRUE(drawBody(*tray));
    EXPECT_TRUE(runEdges().empty());
}

TEST_F(CableTrayViewsTest, EdgeLinesOfFittingsStayWithinTheirShell)
{
    setSegmentsPerCircle(8);
    setViewport([](qenVpDispCfg& cfg) { cfg.setShowEdgesMode(1); });
    recording.view().setViewDirection(AcGeVector3d::kZAxis);  // no silhouettes
    struct Case {
        const char* what;
        // The owning pointer makes a case movable but not copyable, which is why the cases are
        // moved into a vector one by one instead of being listed in an initializer.
        std::unique_ptr<qenDbCableTray> tray;
        std::size_t edges;
    };
    // Bend with legs: 4 x (2 legs + 4 segments); a bend without angle but with legs draws as a
    // straight tray from end to end.
    auto flat = created(eBogen, 2, {{11, 100.0}, {15, 0.0}, {5, 100.0}, {6, 100.0}});
    std::vector<Case> cases;
    cases.push_back({"bend", created(eBogen, 2, {{11, 100.0}, {15, 90.0}, {5, 50.0}, {6, 50.0}}), 24});
    cases.push_back({"bend without angle", std::move(flat), 4});
    for (Case& c : cases) {
        // The ends are noted before the draw, to be compared with the length of the shell
        // afterwards.
        const AcGePoint3d p0 = c.tray->startpoint(), p1 = c.tray->endpoint();
        ASSERT_TRUE(drawBody(*c.tray)) << c.what;
        const TrayShell shell = bodyShell();
        std::size_t along = 0;
        for (const AcGiRecordedPrimitive* line : lines()) {
            // Lines of the end outlines lie in the end planes.
            const bool inEnd = std::fabs(c.tray->getKanalAnschluss(0)->getPlane().signedDistanceTo(line->worldPoint(0))) <
                                   1e-6 &&
                               std::fabs(c.tray->getKanalAnschluss(0)->getPlane().signedDistanceTo(line->worldPoint(1))) <
                                   1e-6;
            // Both points have to lie in the plane. An edge that merely starts at an end touches
            // the plane with one point and is still counted as running along the tray.
            const bool inEnd1 =
                std::fabs(c.tray->getKanalAnschluss(1)->getPlane().signedDistanceTo(line->worldPoint(0))) < 1e-6 &&
                std::fabs(c.tray->getKanalAnschluss(1)->getPlane().signedDistanceTo(line->worldPoint(1))) < 1e-6;
            // Counts the lines that lie in neither end plane, which leaves the edges between the
            // two ends.
            along += inEnd || inEnd1 ? 0 : 1;
        }
        EXPECT_EQ(along, c.edges) << c.what;
        if (c.edges == 4) {
            // Eight points are four corners at each end, so the shell has no intermediate
            // sections.
            EXPECT_EQ(shell.points.size(), 8u) << c.what;
            // Points 0 and 4 are the same corner at opposite ends, so their distance has to equal
            // that between the tray's start and end.
            EXPECT_NEAR(shell.points[4].distanceTo(shell.points[0]), p0.distanceTo(p1), 1e-6) << c.what;
        }
    }
}
