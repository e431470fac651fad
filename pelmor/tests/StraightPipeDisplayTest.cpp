// The straight pipe's views, recorded: single line for small sizes, the end-on symbol, bar
// marks, the socketless tube, cut-out ends, the flat body, explode solids, the insulation cache,
// its thickness grip and quadrant snap points.
#include "PipeDrawTestSupport.h"

#include "corvex/display/qenGeoCache.h"
#include "corvex/framework/CGripUtil.h"
#include "corvex/framework/eVerbindungsTyp.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbGripData.h>
#include <acad/AcGiSvgRenderer.h>

#include <cmath>

namespace {

using pelmortest::kPi;

// ArtNr:DN:D:D2:T:kg/m:fixed:bar:socket fields (A then E).
std::wstring leaf(const wchar_t* name, double dn, double d, double bar, double fixed = 0.0)
{
    // std::to_wstring writes six decimals, so DN 15 gets the article number P15.000000. D2 is 0,
    // the wall is 2 and the numeric socket fields are all 0, which describes a pipe without
    // sockets.
    return std::wstring(L"  ") + name + L"=P" + std::to_wstring(dn) + L":" + std::to_wstring(dn) + L":" +
           std::to_wstring(d) + L":0:2:1:" + std::to_wstring(fixed) + L":" + std::to_wstring(bar) +
           L":0:0:0:0:0:0:0:0:A:E\n";
}

// The largest and smallest distance of the primitive's points from the X axis, and their x range.
struct Spread {
    // The first point replaces these start values. A primitive without points keeps them, and its
    // maxX - minX is then negative and its maxR 0.
    double minR = 1e300, maxR = 0.0, minX = 1e300, maxX = -1e300;
};

Spread spreadOf(const AcGiRecordedPrimitive& p)
{
    Spread s;
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        const AcGePoint3d q = p.worldPoint(i);
        // The distance from the X axis equals the radius only for parts that run along X through
        // the origin, as the measured pipes do.
        const double r = std::hypot(q.y, q.z);
        s.minR = std::min(s.minR, r);
        s.maxR = std::max(s.maxR, r);
        s.minX = std::min(s.minX, q.x);
        s.maxX = std::max(s.maxX, q.x);
    }
    return s;
}

const wchar_t* blockNameOf(const AcGiRecordedPrimitive& p)
{
    const auto* block = dynamic_cast<const AcDbBlockTableRecord*>(p.drawable);
    // Static so that the returned pointer outlives the call. The next call overwrites it, so two
    // results cannot be compared with each other. A drawable that is null or no block record gives
    // an empty name.
    static std::wstring name;
    name.clear();
    if (block != nullptr)
        block->getName(name);
    return name.c_str();
}

}  // namespace

class StraightPipeDisplayTest : public PipeDrawTest {
protected:
    void SetUp() override
    {
        PipeDrawTest::SetUp();
        // A fatal failure in the base SetUp leaves only that function, so it has to be asked for
        // here before anything it prepared is used.
        if (HasFatalFailure())
            return;
        enterStandardSet();
        // A fixed count of 16 segments, which the insulation test has to repeat when it looks up
        // the cache.
        setConfiguration([](qenVpDispCfg& cfg) {
            cfg.setSegmentRestrictionActive(1);
            cfg.setSegmentsForRestriction(16);
        });
        recording.setDeviation(0.001);
    }

    AcDbObjectId recordOf(const std::wstring& leafText, const wchar_t* setName)
    {
        std::vector<AcDbObjectId> ids;
        enterSet(db, setName, {{L"Rohre rawData V2", pelmortest::catalogue(L"", leafText, setName)}}, &ids);
        // Null when no dictionary came out of the catalogue, otherwise the first record of the
        // only one entered.
        return ids.empty() ? AcDbObjectId::kNull : recordAt(ids[0], 0);
    }

    std::vector<const AcGiRecordedPrimitive*> faces() const
    {
        // Meshes come first and shells after them, so the list follows the order of drawing only
        // within one kind.
        std::vector<const AcGiRecordedPrimitive*> out = top(AcGiRecordedPrimitive::kMesh);
        for (const AcGiRecordedPrimitive* p : top(AcGiRecordedPrimitive::kShell))
            out.push_back(p);
        return out;
    }

    // The recording as an SVG under build/test-artefacts.
    void saveSvg(const std::string& name)
    {
        AcGiSvgOptions options;
        // This direction is for the picture alone; the view the part was recorded with is not
        // changed by it.
        options.viewDirection = AcGeVector3d(-1.0, -1.5, 1.0).normal();
        options.background = "#ffffff";
        const std::wstring path = (qentest::artefactDir() / name).wstring();
        EXPECT_EQ(AcGiSvgRenderer(options).writeFile(recording, path.c_str()), Acad::eOk);
    }
};

TEST_F(StraightPipeDisplayTest, SmallSizesAndTheSingleLineModeDrawOneLineAndNoAxis)
{
    // With bars of 6000 a pipe of 2000 gets no bar mark, so the faces counted below come from the
    // pipe itself.
    const AcDbObjectId small = pipe(2000.0, recordOf(leaf(L"S", 15.0, 21.3, 6000.0), L"SMALL"));
    struct Case {
        const char* what;
        int rule, limit;
        enBauteilDisplayMode mode;
        bool singleLine;
    };
    // The limit itself is not small: 15 against 20 gives a single line, 15 against 15 does not. In
    // the last row the size rule is off, so the single line comes from the mode alone.
    const Case cases[] = {
        {"DN 15 under 20", 1, 20, eBauteilDetailliert, true},
        {"DN 15 under 15 is not small", 1, 15, eBauteilDetailliert, false},
        {"rule off", 0, 20, eBauteilDetailliert, false},
        {"single-line mode", 0, 0, eBauteilEinStrich, true},
    };
    for (const Case& c : cases) {
        setConfiguration([&](qenVpDispCfg& cfg) {
            cfg.set1StrichFuerKleineDimensionen(c.rule);
            cfg.setMaxMMFuerEinStrich(c.limit);
            cfg.setBauteilDisplayMode(c.mode);
        });
        qenDbRohrBodyDispRep body;
        ASSERT_TRUE(drawWith(body, small)) << c.what;
        EXPECT_EQ(faces().empty(), c.singleLine) << c.what;
        const auto lines = top(AcGiRecordedPrimitive::kPolyline);
        if (c.singleLine) {
            ASSERT_EQ(lines.size(), 1u) << c.what;
            // The second point is the end of the pipe, so the one line covers the full length.
            EXPECT_TRUE(lines[0]->worldPoint(1).isEqualTo(AcGePoint3d(2000, 0, 0))) << c.what;
        }
        qenDbRohrAxisDispRep axis;
        ASSERT_TRUE(drawWith(axis, small));
        // The axis is left out in just those rows where the body is a single line, and drawing it
        // still reports success.
        EXPECT_EQ(top(AcGiRecordedPrimitive::kPolyline).empty(), c.singleLine) << c.what;
    }
}

TEST_F(StraightPipeDisplayTest, SeenEndOnTheFacingEndShowsItsSymbolHiddenWhenJoined)
{
    const AcDbObjectId id = pipe(1000.0);
    const AcDbObjectId other = pipe(500.0);
    struct Case {
        const char* what;
        AcGeVector3d view;
        bool joinEnd;
        const wchar_t* block;  // null: no symbol
    };
    // The unit view vectors have X components of 0.981 for y = 0.2 and 0.944 for y = 0.35, which
    // is 0.019 and 0.056 short of 1 and so on either side of 0.04. In the last row the end is
    // joined but the start faces the viewer, so the free symbol is expected.
    const Case cases[] = {
        {"along +X: the free end", AcGeVector3d(1, 0, 0), false, L"q3dshadowPipe"},
        {"within 0.04", AcGeVector3d(1, 0.2, 0).normal(), false, L"q3dshadowPipe"},
        {"beyond 0.04", AcGeVector3d(1, 0.35, 0).normal(), false, nullptr},
        {"the end joined", AcGeVector3d(1, 0, 0), true, L"q3dshadowPipeHidden"},
        {"along -X the free start", AcGeVector3d(-1, 0, 0), true, L"q3dshadowPipe"},
    };
    for (const Case& c : cases) {
        {
            AcDbObjectPointer<qenDbRohr> part(id, AcDb::kForWrite);
            // Written in each row, also back to no connection, so that no row inherits the joint
            // of the one before. The inner block closes the pipe before it is drawn.
            part->endAnschluss().setConnection(c.joinEnd ? other : AcDbObjectId::kNull, c.joinEnd ? 0 : -1);
        }
        recording.view().setViewDirection(c.view);
        qenDbRohrBodyDispRep body;
        ASSERT_TRUE(drawWith(body, id)) << c.what;
        const auto draws = top(AcGiRecordedPrimitive::kDraw);
        if (c.block == nullptr) {
            EXPECT_TRUE(draws.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(draws.size(), 1u) << c.what;
        EXPECT_STREQ(blockNameOf(*draws[0]), c.block) << c.what;
        // Scaled to the inner diameter, 10 units in front of the facing end.
        const AcGeMatrix3d& m = draws[0]->modelToWorld;
        // A diameter of 114.3 less a wall of 3.6 on both sides is 107.1, the length to which the
        // unit X vector is stretched.
        EXPECT_NEAR((m * AcGeVector3d::kXAxis).length(), (57.15 - 3.6) * 2.0, 1e-9) << c.what;
        // The view direction points from the drawing towards the viewer, so +X shows the end at
        // 1000 and -X the start at 0.
        const double facingX = c.view.x > 0 ? 1000.0 : 0.0;
        EXPECT_NEAR((m * AcGePoint3d::kOrigin - AcGePoint3d(facingX, 0, 0)).length(), 10.0, 1e-9) << c.what;
    }
}

TEST_F(StraightPipeDisplayTest, BarMarksRingThePipeEveryBarButNotTooOften)
{
    struct Case {
        double length, bar;
        int rings;
        double firstAt;
    };
    // Marks fall on multiples of the bar inside the pipe: 12000 with 6000 gives one at 6000 and
    // none at the end, with 4000 it gives 4000 and 8000. At 6000.5 the mark would sit 0.5 before
    // the end and is dropped. Bars of 100 would need 59 marks on 6000, and then none is drawn.
    const Case cases[] = {{12000.0, 6000.0, 1, 6000.0}, {6000.5, 6000.0, 0, 0.0}, {6000.0, 100.0, 0, 0.0},
                          {12000.0, 4000.0, 2, 4000.0}};
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives each row a set of its own, so a row cannot pick up the bar length of
        // an earlier one.
        const AcDbObjectId record = recordOf(leaf(L"B", 100.0, 114.3, c.bar), (L"BARS" + std::to_wstring(n++)).c_str());
        const AcDbObjectId id = pipe(c.length, record);
        qenDbRohrBodyDispRep body;
        ASSERT_TRUE(drawWith(body, id));
        std::vector<double> at;
        for (const AcGiRecordedPrimitive* p : faces()) {
            const Spread s = spreadOf(*p);
            // The tube itself reaches 57.15, so anything more than 5 percent beyond that is a
            // mark.
            if (s.maxR > 1.05 * 57.15)
                at.push_back(s.minX);
        }
        // Stops here on a wrong count, because at[0] below needs at least one ring.
        ASSERT_EQ(static_cast<int>(at.size()), c.rings) << c.length << " / " << c.bar;
        if (c.rings > 0) {
            EXPECT_NEAR(at[0], c.firstAt, 1e-9);
            // The last face is expected to be a ring. Its inner edge at 0.9 * 57.15 = 51.435 lies
            // below the pipe's surface, so the ring cuts into the tube and leaves no gap around
            // it.
            EXPECT_NEAR(spreadOf(*faces().back()).minR, 0.9 * 57.15, 1e-6);
        }
    }
}

TEST_F(StraightPipeDisplayTest, WithoutSocketsOneTubeRunsFromStartToEndClosedByWallRings)
{
    const AcDbObjectId id = pipe(1000.0);
    qenDbRohrBodyDispRep body;
    ASSERT_TRUE(drawWith(body, id));
    int tubes = 0, rings = 0;
    for (const AcGiRecordedPrimitive* p : faces()) {
        const Spread s = spreadOf(*p);
        // The tube spans 1000 along X and a closing ring is flat, so a span of more than 1 tells
        // them apart.
        if (s.maxX - s.minX > 1.0) {
            ++tubes;
            EXPECT_NEAR(s.minX, 0.0, 1e-9);
            EXPECT_NEAR(s.maxX, 1000.0, 1e-9);
            EXPECT_NEAR(s.maxR, 114.3 / 2, 1e-6);
        } else {
            ++rings;
            EXPECT_NEAR(s.minR, (114.3 - 3.6) / 2, 1e-6);
        }
    }
    EXPECT_EQ(tubes, 1);
    EXPECT_EQ(rings, 2);
    saveSvg("straight-pipe-body.svg");
}

TEST_F(StraightPipeDisplayTest, AStartWeldedIntoACutOutIsTrimmedAtTheMainPipeInDetailedMode)
{
    const AcDbObjectId main = pipe(2000.0);
    auto* branch = new qenDbRohr();
    // The branch starts on the surface of the main pipe, at z = 57.15, and not on its axis.
    ASSERT_EQ(branch->setGeometry(AcGePoint3d(1000, 0, 114.3 / 2), AcGePoint3d(1000, 0, 800), AcGeVector3d::kXAxis), 1);
    const AcDbObjectId branchId = append(branch);
    branch->setDimensions(pipeRecordId);
    // 0 and 1 are the two ends of the main pipe; index 2 refers to a cut-out in its wall.
    branch->startAnschluss().setConnection(main, 2);
    branch->close();
    // Looks across the vertical branch. Along Z the branch would be seen end on.
    recording.view().setViewDirection(AcGeVector3d(0, -1, 0));
    for (const enBauteilDisplayMode mode : {eBauteilDetailliert, eBauteilVereinfacht}) {
        setConfiguration([&](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(mode); });
        qenDbRohrBodyDispRep body;
        ASSERT_TRUE(drawWith(body, branchId));
        double lowest = 1e300;
        for (const AcGiRecordedPrimitive* p : faces())
            for (std::size_t i = 0; i < p->points.size(); ++i)
                lowest = std::min(lowest, p->worldPoint(i).z);
        if (mode == eBauteilDetailliert) {
            // Both pipes have the same radius, so at its outermost sides the branch meets the main
            // pipe at the height of its axis. The lowest point must be well under 57.15 but not
            // below 0.
            EXPECT_LT(lowest, 114.3 / 2 - 20.0) << "the sides reach down the main pipe's wall";
            EXPECT_GT(lowest, -1e-6);
            saveSvg("straight-pipe-cut-out.svg");
        } else {
            EXPECT_NEAR(lowest, 114.3 / 2, 1e-9) << "drawn to its full start point";
        }
    }
}

TEST_F(StraightPipeDisplayTest, TheFlatBodyOfAStartWeldedIntoAPipeDrawsNothing)
{
    const AcDbObjectId id = pipe(12000.0);
    recording.view().setViewDirection(AcGeVector3d(0, 0, 1));
    qenDbRohrFlatBodyDispRep flat;
    ASSERT_TRUE(drawWith(flat, id));
    EXPECT_EQ(top(AcGiRecordedPrimitive::kPolygon).size(), 2u) << "two bars of 6000";
    {
        AcDbObjectPointer<qenDbRohr> part(id, AcDb::kForWrite);
        // The connection type alone suppresses the flat body; no partner is connected. The pipe is
        // closed again before the next draw.
        part->startAnschluss().setVerbindungsTyp(RohrEinschweissung);
    }
    ASSERT_TRUE(drawWith(flat, id));
    EXPECT_TRUE(top(AcGiRecordedPrimitive::kPolygon).empty());
    recording.view().setViewDirection(AcGeVector3d(1, 0, 0));
    ASSERT_TRUE(drawWith(flat, id));
    // The same pipe that has just drawn no polygon still gives its circle, so the connection type
    // matters for the side view only.
    ASSERT_EQ(top(AcGiRecordedPrimitive::kCircle).size(), 1u) << "seen along the axis: the circle";
}

TEST_F(StraightPipeDisplayTest, ExplodeGivesTheSocketlessPipeAsOneCylinder)
{
    const AcDbObjectId id = pipe(1000.0);
    // While exploding, the body is handed over as a solid through a draw call, and no faces are
    // recorded.
    recording.setRegenType(kAcGiForExplode);
    qenDbRohrBodyDispRep body;
    ASSERT_TRUE(drawWith(body, id));
    const auto draws = top(AcGiRecordedPrimitive::kDraw);
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_TRUE(draws[0]->solid);
    double volume = 0.0, a[3], b[3], c[3], g[3];
    AcGePoint3d centroid;
    AcGeVector3d axes[3];
    AcDbExtents box;
    ASSERT_EQ(draws[0]->solid->getMassProp(volume, centroid, a, b, c, axes, g, box), Acad::eOk);
    // The full outer cylinder of radius 57.15; the bore is not taken out of it. The limit of 0.1
    // percent allows a difference of about 10261.
    const double expected = kPi * 57.15 * 57.15 * 1000.0;
    EXPECT_NEAR(volume, expected, expected * 1e-3);
    EXPECT_TRUE(faces().empty());
}

TEST_F(StraightPipeDisplayTest, ExplodeGivesACutOutEndAsTheCylinderLessThePartnersCylinder)
{
    const AcDbObjectId main = pipe(2000.0);
    // The branch's radius is 30.15 and the main pipe's 57.15. Because a is smaller than R, both
    // roots in the sum below stay real over the whole range.
    const double a = 60.3 / 2, R = 114.3 / 2;
    auto* branch = new qenDbRohr();
    ASSERT_EQ(branch->setGeometry(AcGePoint3d(1000, 0, R), AcGePoint3d(1000, 0, 800), AcGeVector3d::kXAxis), 1);
    const AcDbObjectId branchId = append(branch);
    branch->setDimensions(recordOf(leaf(L"D50", 50.0, 60.3, 6000.0), L"BRANCH"));
    branch->startAnschluss().setConnection(main, 2);
    branch->close();
    recording.setRegenType(kAcGiForExplode);
    qenDbRohrBodyDispRep body;
    ASSERT_TRUE(drawWith(body, branchId));
    const auto draws = top(AcGiRecordedPrimitive::kDraw);
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_TRUE(draws[0]->solid);
    double volume = 0.0, m[3], p[3], q[3], g[3];
    AcGePoint3d centroid;
    AcGeVector3d axes[3];
    AcDbExtents box;
    ASSERT_EQ(draws[0]->solid->getMassProp(volume, centroid, m, p, q, axes, g, box), Acad::eOk);
    // From the main pipe's axis to the end, less the part inside the main pipe above its axis:
    // the integral of 2 sqrt(a^2 - y^2) sqrt(R^2 - y^2) over |y| < a.
    const int steps = 200000;
    double common = 0.0;
    for (int i = 0; i < steps; ++i) {
        // The middle of strip i, each strip being 60.3 / 200000 = 0.0003015 wide. Sampling in the
        // middle keeps y inside the open range from -a to a.
        const double y = -a + (i + 0.5) * 2.0 * a / steps;
        // One strip is the branch's chord times the height of the main pipe above its axis times
        // the strip width.
        common += 2.0 * std::sqrt(a * a - y * y) * std::sqrt(R * R - y * y) * 2.0 * a / steps;
    }
    // The 800 counts from the axis of the main pipe and not from the branch's start at 57.15. That
    // is why the share inside the main pipe has to be taken off again.
    const double expected = kPi * a * a * 800.0 - common;
    EXPECT_NEAR(volume, expected, expected * 1e-3);
}

TEST_F(StraightPipeDisplayTest, TheInsulationReplaysItsCacheUntilTheThicknessChanges)
{
    const AcDbObjectId id = pipe(1000.0);
    qenDbRohrInsulationDispRep insulation;
    ASSERT_TRUE(drawWith(insulation, id));
    EXPECT_TRUE(faces().empty()) << "not insulated";
    insulate(id, 30.0);
    // Reads the recording anew at each call, so it gives the largest radius of whatever was drawn
    // last.
    auto outer = [&] {
        double r = 0.0;
        for (const AcGiRecordedPrimitive* p : recording.primitives(AcGiRecordedPrimitive::kMesh))
            r = std::max(r, spreadOf(*p).maxR);
        return r;
    };
    ASSERT_TRUE(drawWith(insulation, id));
    EXPECT_NEAR(outer(), 57.15 + 30.0, 1e-6);
    {
        AcDbObjectPointer<qenDbRohr> part(id, AcDb::kForRead);
        // The lookup repeats what the draw used: the representation, the mode, the 16 segments set
        // by the fixture and the view direction.
        qenGeoCache* cache = part->getGeoCacheFor(qenDbRohrInsulationDispRep::desc(), eBauteilDetailliert, 16,
                                                  recording.view().viewDirection(), 0);
        ASSERT_NE(cache, nullptr);
        EXPECT_TRUE(cache->m_bFilled);
    }
    // The replay has to produce the same number of primitives as the first drawing, and the radius
    // check after it shows that they are of the same size.
    const std::size_t drawn = recording.primitives().size();
    ASSERT_TRUE(drawWith(insulation, id));
    EXPECT_EQ(recording.primitives().size(), drawn) << "the replay draws what was recorded";
    EXPECT_NEAR(outer(), 57.15 + 30.0, 1e-6);
    {
        AcDbObjectPointer<qenDbRohr> part(id, AcDb::kForWrite);
        // The next draw must reach 57.15 + 40 = 97.15; a replay of the old cache would still
        // measure 87.15.
        part->changeIsostaerke(40.0);
    }
    ASSERT_TRUE(drawWith(insulation, id));
    EXPECT_NEAR(outer(), 57.15 + 40.0, 1e-6);
    {
        // A thickness set without recomputing must not replay the old tube either.
        AcDbObjectPointer<qenDbRohr> part(id, AcDb::kForWrite);
        part->setIsostaerke(50.0);
    }
    ASSERT_TRUE(drawWith(insulation, id));
    EXPECT_NEAR(outer(), 57.15 + 50.0, 1e-6);
    saveSvg("straight-pipe-insulation.svg");
}

TEST_F(StraightPipeDisplayTest, TheThicknessGripMovesInTenMillimetreStepsScaledByTheDrawingUnit)
{
    // Millimetres and metres: grip, drag and dimension scale by objZeinh.
    for (const double unit : {1.0, 0.001}) {
        auto* created = new qenDbRohr();
        // The unit is set before geometry and dimensions. Lengths are then given in drawing units,
        // 1000 or 1, while thicknesses stay in millimetres in both passes.
        created->setObjZeinh(unit);
        ASSERT_EQ(created->setGeometry(AcGePoint3d::kOrigin, AcGePoint3d(1000.0 * unit, 0, 0), AcGeVector3d::kZAxis), 1);
        const AcDbObjectId id = append(created);
        created->setDimensions(pipeRecordId);
        created->close();
        insulate(id, 30.0);
        // Stays open for write to the end of the pass, since dragging the grip changes the
        // thickness. The part is therefore handed over as an object from here on and not by id.
        AcDbObjectPointer<qenDbRohr> part(id, AcDb::kForWrite);
        qenDbRohrInsulationDispRep insulation;
        AcDbGripDataPtrArray grips;
        ASSERT_EQ(insulation.getGripPoints(part.object(), grips, 1.0, 5, AcGeVector3d::kZAxis, 0), Acad::eOk);
        ASSERT_EQ(grips.length(), 1);
        const AcGeVector3d n(0, -1, 0);
        // n is square to both the pipe's X axis and the Z view. With the unit 0.001 the grip lies
        // 87.15 * 0.001 = 0.08715 from the axis.
        EXPECT_TRUE(grips[0]->gripPoint().isEqualTo(part->midpoint() + n * (57.15 + 30.0) * unit)) << unit;
        // The dimension runs over the insulation: 30 mm.
        auto* util = static_cast<CGripUtil*>(grips[0]->appData());
        struct Case {
            double radial;
            double thickness;
        };
        // radial counts from the pipe's axis and not from the grip: 110.15 - 57.15 = 53 becomes
        // 50, and 71.15 - 57.15 = 14 becomes 10. 40 lies inside the pipe and gives 0 instead of a
        // negative thickness.
        for (const Case& c : {Case{57.15 + 30.0 + 23.0, 50.0}, Case{40.0, 0.0}, Case{57.15 + 14.0, 10.0}}) {
            AcDbVoidPtrArray appData;
            appData.append(util);
            const AcGeVector3d offset = n * c.radial * unit;
            ASSERT_EQ(insulation.moveGripPointsAt(part.object(), appData, offset, 0), Acad::eOk);
            EXPECT_NEAR(part->isostaerke(), c.thickness, 1e-9) << c.radial << " at " << unit;
        }
        AcDbVoidPtrArray none;
        // Without the data taken from the grip the move is declined with eNotHandled.
        EXPECT_EQ(insulation.moveGripPointsAt(part.object(), none, AcGeVector3d::kXAxis, 0), Acad::eNotHandled);

        AcGePoint3dArray snaps;
        AcDbIntArray geomIds;
        // The last drag left a thickness of 10, so it is put back to the 30 that the snap points
        // are measured against.
        part->changeIsostaerke(30.0);
        ASSERT_EQ(insulation.getLogicalOsnapPoints(nullptr, part.object(), AcDb::kOsModeQuad, 0, AcGePoint3d::kOrigin,
                                                   AcGePoint3d::kOrigin, AcGeMatrix3d::kIdentity, snaps, geomIds),
                  Acad::eOk);
        ASSERT_EQ(snaps.length(), 12);
        for (const AcGePoint3d& p : snaps)
            EXPECT_NEAR(std::hypot(p.y, p.z), (57.15 + 30.0) * unit, 1e-9);
        // Emptied first, or the twelve quadrant points would still be counted in the check that
        // the end mode adds none.
        snaps.setLogicalLength(0);
        insulation.getLogicalOsnapPoints(nullptr, part.object(), AcDb::kOsModeEnd, 0, AcGePoint3d::kOrigin,
                                         AcGePoint3d::kOrigin, AcGeMatrix3d::kIdentity, snaps, geomIds);
        EXPECT_EQ(snaps.length(), 0);
        // The grips belong to the caller. They are deleted last because util was taken from the
        // first of them and is used by the drags above.
        for (AcDbGripData* grip : grips)
            delete grip;
    }
}
