// The body view of duct parts, recorded: the choice between single line, catalogue block and
// faceted body, the shell of straight ducts with cut-out holes and divider plates, intermediate
// frames, strips and profile fans, the offset and reducer symbols and the end snap points.
#include "DuctBodyTestSupport.h"
#include <qentest/OcctShellSewing.h>

#include "dravik/duct/qenDuctShadowBlocks.h"

#include "corvex/project/qenPartsDataDictRecord.h"

#include "halvik/QENTARVARS.h"

#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbLine.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <set>

namespace {

// Cut-out sides are given as angles in radians, a quarter turn per side of a rectangular duct, so
// the tests below write them as multiples of this.
constexpr double kPi = std::numbers::pi;


// Keeps the index order of the recorded points, so the indices of the primitive's face list can be
// used directly on the returned vector.
std::vector<AcGePoint3d> worldPoints(const AcGiRecordedPrimitive& p)
{
    std::vector<AcGePoint3d> out;
    for (std::size_t i = 0; i < p.points.size(); ++i)
        out.push_back(p.worldPoint(i));
    return out;
}

// Face counts of a face list in order (negative: hole loops).
std::vector<int> faceCounts(const std::vector<std::int32_t>& faces)
{
    std::vector<int> counts;
    // A face list is flat: a count, then that many point indices. The step is the absolute count
    // plus one, so {4, a, b, c, d, -4, ...} is visited at 0 and 5. Without the absolute value a
    // hole loop's negative count would send the index backwards.
    for (std::size_t i = 0; i < faces.size(); i += static_cast<std::size_t>(std::abs(faces[i])) + 1)
        counts.push_back(faces[i]);
    return counts;
}

}  // namespace

TEST_F(DuctBodyTest, SmallPartsAndTheSingleLineModeDrawSingleLines)
{
    struct Case {
        const char* what;
        double width, height;
        int rule, limit;
        enBauteilDisplayMode mode;
        bool singleLine;
    };
    // The rows separate the two reasons for a single line. With the rule on, only the width is
    // compared with the limit: 100 x 300 is small at 150, while 200 x 100 is not, although its
    // height is below the limit. In the last row the rule is off and 400 is far above 60, so the
    // mode alone decides.
    const Case cases[] = {
        {"100 wide below 150, the height does not count", 100.0, 300.0, 1, 150, eBauteilVereinfacht, true},
        {"200 wide is not small", 200.0, 100.0, 1, 150, eBauteilVereinfacht, false},
        {"rule off", 100.0, 300.0, 0, 150, eBauteilVereinfacht, false},
        {"single-line mode", 400.0, 200.0, 0, 60, eBauteilEinStrich, true},
    };
    for (const Case& c : cases) {
        // All three settings are written for each row because the viewport configuration outlives
        // a draw; a value left out would carry over from the row before.
        setConfiguration([&](qenVpDispCfg& cfg) {
            cfg.set1StrichFuerKleineDimensionen(c.rule);
            cfg.setMaxMMFuerEinStrich(c.limit);
            cfg.setBauteilDisplayMode(c.mode);
        });
        const AcDbObjectId id = addToModelSpace(straightDuct(1, 1000.0, KanalflanschRechteckig, c.width, c.height).release());
        EXPECT_TRUE(drawBody(id)) << c.what;
        EXPECT_EQ(shells().empty(), c.singleLine) << c.what;
        if (c.singleLine) {
            ASSERT_EQ(lines().size(), 1u) << c.what;
            EXPECT_POINT_NEAR(lines()[0]->points[1], AcGePoint3d(1000, 0, 0), 1e-9);
        }
    }
}

TEST_F(DuctBodyTest, AForeignEntityIsNotDrawnAndForgetsTheCurrentPart)
{
    const AcDbObjectId duct = addToModelSpace(straightDuct(1, 1000.0).release());
    // Drawing a duct first makes the current part non-null, so the null seen after the line's draw
    // is an effect of that draw and not the starting state.
    ASSERT_TRUE(drawBody(duct));
    EXPECT_NE(qenDbDuctBodyUtils::s_duct, nullptr);
    const AcDbObjectId line = addToModelSpace(new AcDbLine(AcGePoint3d::kOrigin, AcGePoint3d(1, 0, 0)));
    AcDbObjectPointer<AcDbLine> opened(line, AcDb::kForRead);
    // The stream is built by hand because drawWith opens its object as a duct and would stop at
    // the line before reaching the representation.
    QenStreamAcad stream(&recording.viewportDraw(), opened.object());
    QenDispRepTData data;
    qenDbDuctBodyDispRep body;
    EXPECT_FALSE(body.draw(stream, data));
    EXPECT_EQ(qenDbDuctBodyUtils::s_duct, nullptr);
    AcGePoint3dArray snaps;
    AcDbIntArray geomIds;
    // A foreign entity is no error for the snap points either: the call answers eOk and leaves the
    // list empty.
    EXPECT_EQ(body.getLogicalOsnapPoints(nullptr, opened.object(), AcDb::kOsModeEnd, 0, AcGePoint3d::kOrigin,
                                         AcGePoint3d::kOrigin, AcGeMatrix3d::kIdentity, snaps, geomIds),
              Acad::eOk);
    EXPECT_TRUE(snaps.isEmpty());
}

TEST_F(DuctBodyTest, ModeOneDrawsTheCatalogueBlockAlignedToTheFirstEnd)
{
    const AcDbObjectId record = blockCatalogRecord();
    ASSERT_FALSE(HasFailure());
    auto duct = straightDuct(1, 1000.0);
    duct->setMaterialId(record);
    // Copied while the test still owns the duct; the next line hands the part over to model space.
    const qenDbDuctAnschluss first = *duct->getKanalAnschluss(0);
    const AcDbObjectId id = addToModelSpace(duct.release());
    setConfiguration([](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(eBauteilDetailliert); });
    ASSERT_TRUE(drawBody(id));
    EXPECT_TRUE(shells().empty()) << "the block replaces the body";
    int blocks = 0;
    // Only draws at depth 0 count, so entities drawn within the block do not raise the number.
    for (const AcGiRecordedPrimitive* p : recording.primitives(AcGiRecordedPrimitive::kDraw))
        blocks += p->depth == 0 ? 1 : 0;
    ASSERT_EQ(blocks, 1);
    // The fixture's lines() keeps depth 0 only and would miss the line inside the block, so the
    // recording is asked directly.
    const auto lines = recording.primitives(AcGiRecordedPrimitive::kPolyline);
    ASSERT_EQ(lines.size(), 1u);
    const AcGeMatrix3d& m = lines[0]->modelToWorld;
    // The block's Y, its Z and its origin together settle the whole placement, since the third
    // axis of a rotation follows from the other two.
    EXPECT_TRUE((m * AcGeVector3d::kYAxis).isEqualTo(first.getXVec())) << "the block's Y runs along end 0's X";
    EXPECT_TRUE((m * -AcGeVector3d::kZAxis).isEqualTo(first.getNormal())) << "its -Z along end 0's normal";
    EXPECT_POINT_NEAR(m * AcGePoint3d::kOrigin, first.getPosition(), 1e-9);

    // A record without block: the faceted body.
    AcDbObjectPointer<qenPartsDataDictRecord> opened(record, AcDb::kForWrite);
    opened->setBlockId(AcDbObjectId::kNull);
    // Closed before the draw, because a record still open for write could not be opened for read
    // while the part is drawn.
    opened.close();
    ASSERT_TRUE(drawBody(id));
    EXPECT_EQ(shells().size(), 1u);
}

TEST_F(DuctBodyTest, AFlexibleDuctAlwaysUsesSixteenSegments)
{
    const AcDbObjectId id = addToModelSpace(flexDuct().release());
    // The two deviations differ by a factor of 500 and would give very different counts if the
    // curve tolerance were used. Both must leave 16, and a point count divisible by 16 means the
    // shell consists of whole rings.
    for (const double deviation : {0.01, 5.0}) {
        recording.setDeviation(deviation);
        ASSERT_TRUE(drawBody(id));
        EXPECT_EQ(qenDbDuctBodyUtils::s_segments, 16) << deviation;
        ASSERT_NE(bodyShell(), nullptr);
        EXPECT_EQ(bodyShell()->points.size() % 16, 0u);
    }
}

TEST_F(DuctBodyTest, AStraightRectangularDuctIsFourQuadsAndSewsToItsWallArea)
{
    const AcDbObjectId id = addToModelSpace(straightDuct(1, 3000.0, KanalflanschRechteckig, 1000.0, 500.0).release());
    ASSERT_TRUE(drawBody(id));
    const AcGiRecordedPrimitive* shell = bodyShell();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->points.size(), 8u);
    // Points 0 to 3 are the ring at one end and 4 to 7 the ring at the other. Each quad joins one
    // edge of the first ring to the same edge of the second, such as 1-0 to 4-5, and no face
    // closes the ends. The visibility list below has one entry per face edge, 4 x 4 = 16.
    const std::vector<std::int32_t> quads = {4, 1, 0, 4, 5, 4, 2, 1, 5, 6, 4, 3, 2, 6, 7, 4, 0, 3, 7, 4};
    EXPECT_EQ(shell->faceList, quads);
    EXPECT_EQ(shell->edgeData->visibility, std::vector<std::uint8_t>(16, 1));

    const OcctSewnShell sewn = occtSewShell(worldPoints(*shell), shell->faceList);
    EXPECT_EQ(sewn.faces, 4);
    // The perimeter times the length: 2 x (1000 + 500) x 3000 = 9000000. Open ends add nothing.
    EXPECT_NEAR(sewn.area, 9000000.0, 1e-3);
    EXPECT_NEAR(sewn.min[0], 0.0, 1e-3);
    EXPECT_NEAR(sewn.max[0], 3000.0, 1e-3);
    EXPECT_NEAR(sewn.max[1] - sewn.min[1], 1000.0, 1e-3);
    EXPECT_NEAR(sewn.max[2] - sewn.min[2], 500.0, 1e-3);
    AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
    EXPECT_DOUBLE_EQ(duct->getParameterDouble(0), 3000.0) << "the length is written back";
}

TEST_F(DuctBodyTest, CutOutsArePunchedIntoTheirSideOnRectangularPartsOnly)
{
    auto duct = straightDuct(1, 3000.0, KanalflanschRechteckig, 1000.0, 500.0);
    // Added out of order: each goes into the quad of its side.
    for (const double side : {kPi, 0.0, 3.0 * kPi / 2.0, kPi / 2.0})
        ASSERT_NE(duct->addAusschnitt(KanalflanschRechteckig, 200.0, 100.0, 1500.0, 0.0, side, 0.0, false), nullptr);
    std::vector<double> sides;
    for (int i = 0; i < duct->getAusschnittCount(); ++i)
        sides.push_back(duct->getKanalAusschnitt(i)->getRotation());
    const AcDbObjectId id = addToModelSpace(duct.release());
    ASSERT_TRUE(drawBody(id));
    const AcGiRecordedPrimitive* shell = bodyShell();
    ASSERT_NE(shell, nullptr);
    // A negative count is a hole loop in the face before it, so the alternation shows that each
    // side owns exactly one hole, whatever the order in which the cut-outs were added.
    EXPECT_EQ(faceCounts(shell->faceList), (std::vector<int>{4, -4, 4, -4, 4, -4, 4, -4}));
    // After quad k the hole of side 3pi/2, 0, pi/2, pi: its points lie on that quad's plane.
    const auto points = worldPoints(*shell);
    std::size_t at = 0;
    for (int k = 0; k < 4; ++k) {
        // The plane comes from three corners of the quad. The position then moves on by 5, one
        // count and four indices, to reach the hole loop, and by 5 again for the next quad.
        const AcGePlane plane(points[shell->faceList[at + 1]], points[shell->faceList[at + 2]],
                              points[shell->faceList[at + 3]]);
        at += 5;
        for (int i = 1; i <= 4; ++i)
            EXPECT_NEAR(plane.signedDistanceTo(points[shell->faceList[at + i]]), 0.0, 1e-6) << "quad " << k;
        at += 5;
    }
    EXPECT_EQ(shell->edgeData->visibility.size(), 32u);
    const OcctSewnShell sewn = occtSewShell(points, shell->faceList);
    // Each hole takes 200 x 100 = 20000 from the walls, which leaves 8920000. The 32 edge entries
    // above are four per quad and four per hole.
    EXPECT_NEAR(sewn.area, 9000000.0 - 4 * 200.0 * 100.0, 1e-3);

    // With a divider plate as well, for the picture.
    QENTARVARS* vars = GetQeNtarVarsPtr();
    ASSERT_NE(vars, nullptr);
    // The variable is created only when setting it reports failure. At a limit of 1000 the 1000
    // wide duct gets its plate, so reaching the limit is enough.
    if (!vars->set(L"KANAL_TRENNBLECH_ABSTAND", 1000.0, eVarSaveDwg))
        vars->make(L"KANAL_TRENNBLECH_ABSTAND", 1000.0, eVarSaveDwg);
    ASSERT_TRUE(drawBody(id));
    EXPECT_EQ(faceCounts(bodyShell()->faceList).back(), 4) << "the plate after the holed sides";
    writeSvg("duct_body_divider_cutouts");
    // Back to 0, so that the limit of 1000 does not reach the round and oval parts drawn next.
    vars->set(L"KANAL_TRENNBLECH_ABSTAND", 0.0, eVarSaveDwg);

    for (const eVerbindungsTyp profile : {KanalflanschRund, KanalflanschOval}) {
        auto other = straightDuct(profile == KanalflanschRund ? 100 : 50, 2000.0, profile, 400.0, 200.0);
        ASSERT_NE(other->addAusschnitt(KanalflanschRund, 100.0, 100.0, 1000.0, 0.0, 0.0, 0.0, false), nullptr);
        ASSERT_TRUE(drawBody(addToModelSpace(other.release())));
        ASSERT_NE(bodyShell(), nullptr);
        for (const int count : faceCounts(bodyShell()->faceList))
            EXPECT_GT(count, 0) << "no hole in a round or oval part";
    }
}

TEST_F(DuctBodyTest, DividerPlatesFollowTheSpacingLimit)
{
    QENTARVARS* vars = GetQeNtarVarsPtr();
    ASSERT_NE(vars, nullptr);
    struct Case {
        const char* what;
        double width, height, limit;
        bool variable;
        double p11, p12, span;
        bool vertical;
        double plate;
    };
    // Parameter 11 is half the width when the width reaches the limit, parameter 12 half the
    // height when the height does. The span is the dimension the plate crosses, and the plate is
    // 10 shorter: 400 gives 390. At 1000 x 500 with limit 500 both parameters are set, yet only
    // the vertical plate is drawn.
    const Case cases[] = {
        {"no variable: the default 2000", 1200.0, 400.0, 0.0, false, 0.0, 0.0, 0.0, true, 0.0},
        {"no variable: 2400 wide meets the default", 2400.0, 400.0, 0.0, false, 1200.0, 0.0, 400.0, true, 390.0},
        {"1200 x 400 at 1000", 1200.0, 400.0, 1000.0, true, 600.0, 0.0, 400.0, true, 390.0},
        {"both limits met: the vertical plate spans the height", 1000.0, 500.0, 500.0, true, 500.0, 250.0, 500.0,
         true, 490.0},
        {"tall duct: a horizontal plate", 400.0, 1200.0, 1000.0, true, 0.0, 600.0, 400.0, false, 390.0},
    };
    for (const Case& c : cases) {
        // The variable is touched only by rows that ask for it, so the first two rows, which rely
        // on the default of 2000, have to stay ahead of the others.
        if (c.variable) {
            if (!vars->set(L"KANAL_TRENNBLECH_ABSTAND", c.limit, eVarSaveDwg))
                vars->make(L"KANAL_TRENNBLECH_ABSTAND", c.limit, eVarSaveDwg);
        }
        const AcDbObjectId id = addToModelSpace(straightDuct(1, 2000.0, KanalflanschRechteckig, c.width, c.height).release());
        ASSERT_TRUE(drawBody(id));
        AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
        EXPECT_DOUBLE_EQ(duct->getParameterDouble(11), c.p11) << c.what;
        EXPECT_DOUBLE_EQ(duct->getParameterDouble(12), c.p12) << c.what;
        EXPECT_DOUBLE_EQ(duct->getTrennblechSpan(), c.span) << c.what;
        const AcGiRecordedPrimitive* shell = bodyShell();
        ASSERT_NE(shell, nullptr);
        const bool hasPlate = c.p11 > 0.0 || c.p12 > 0.0;
        // The plate adds its four corners behind the eight of the box. Points 8 and 9 span it at
        // one end and 9 to 10 runs along the duct, which is why the last face is 8, 9, 10, 11.
        EXPECT_EQ(shell->points.size(), hasPlate ? 12u : 8u) << c.what;
        if (hasPlate) {
            const auto p = worldPoints(*shell);
            const AcGeVector3d across = p[9] - p[8];
            EXPECT_NEAR(across.length(), c.plate, 1e-9) << c.what;
            EXPECT_EQ(across.isParallelTo(AcGeVector3d::kZAxis), c.vertical) << c.what;
            EXPECT_NEAR((p[10] - p[9]).length(), 2000.0, 1e-9) << "the plate runs the full length";
            EXPECT_EQ(std::vector<std::int32_t>(shell->faceList.end() - 5, shell->faceList.end()),
                      (std::vector<std::int32_t>{4, 8, 9, 10, 11}));
        }
        duct.close();
        if (c.variable)
            vars->set(L"KANAL_TRENNBLECH_ABSTAND", 0.0, eVarSaveDwg);
    }
}

TEST_F(DuctBodyTest, DividerCornersOfAThousandByFiveHundredDuct)
{
    auto duct = straightDuct(1, 3000.0, KanalflanschRechteckig, 1000.0, 500.0);
    // No draw has run here, so the current part is set by hand. It is a plain pointer to the local
    // duct, and TearDown clears it once the duct is gone.
    qenDbDuctBodyUtils::s_duct = duct.get();
    AcGePoint3dArray corners;
    ASSERT_EQ(qenDbDuctBodyUtils::calcTrennblechCorners(*duct->getKanalAnschluss(0), *duct->getKanalAnschluss(1),
                                                        corners, true, 500.0),
              4);
    // With a span of 500 the plate is 490 high, from -245 to 245 about the axis. The corners run
    // round the plate: up at end 0, then down at end 1.
    EXPECT_POINT_NEAR(corners[0], AcGePoint3d(0, 0, -245), 1e-9);
    EXPECT_POINT_NEAR(corners[1], AcGePoint3d(0, 0, 245), 1e-9);
    EXPECT_POINT_NEAR(corners[2], AcGePoint3d(3000, 0, 245), 1e-9);
    EXPECT_POINT_NEAR(corners[3], AcGePoint3d(3000, 0, -245), 1e-9);
}

TEST_F(DuctBodyTest, IntermediateFramesRepeatTheChosenEnd)
{
    struct Case {
        const char* what;
        double section, frame0, frame1;
        std::vector<double> at;  // x of the repeated frames in drawing order
        double ringWidth;        // width of the repeated frame ring: which end it is
    };
    // The ring width tells which end was repeated: 400 plus twice the frame, so 460 for a frame of
    // 30 and 440 for 20. With unequal frames the smaller wins, but a frame of 0 does not count as
    // one. A section of 2997 leaves 3 of the 3000: end 0 alone then gives no ring, equal frames
    // give one at x = 2997.
    const Case cases[] = {
        {"equal frames: end 1", 1000.0, 30.0, 30.0, {1000.0, 2000.0}, 460.0},
        {"end 0 alone framed", 1000.0, 30.0, 0.0, {1000.0, 2000.0}, 460.0},
        {"end 1 alone framed", 1000.0, 0.0, 30.0, {1000.0, 2000.0}, 460.0},
        {"the smaller frame", 1000.0, 20.0, 30.0, {1000.0, 2000.0}, 440.0},
        {"2997, end 0 alone: 3 left, none", 2997.0, 30.0, 0.0, {}, 0.0},
        {"2997, equal: end 1 once at 3", 2997.0, 30.0, 30.0, {2997.0}, 460.0},
    };
    for (const Case& c : cases) {
        auto duct = straightDuct(1, 3000.0);
        duct->setParameterDouble(16, c.section);
        FrameAccess::setFrame(*duct->getKanalAnschluss(0), c.frame0);
        FrameAccess::setFrame(*duct->getKanalAnschluss(1), c.frame1);
        const AcDbObjectId id = addToModelSpace(duct.release());
        ASSERT_TRUE(drawBody(id));
        std::vector<double> at;
        double width = 0.0;
        const auto all = shells();
        // Shell 0 is the body, so the search starts at 1. Rings at x = 0 and x = 3000 belong to
        // the ends themselves and are skipped; what remains are the repeated frames in drawing
        // order.
        for (std::size_t i = 1; i < all.size(); ++i) {
            const AcGePoint3d p = all[i]->worldPoint(0);
            if (std::fabs(p.x) < 1e-6 || std::fabs(p.x - 3000.0) < 1e-6)
                continue;
            at.push_back(p.x);
            width = all[i]->worldPoint(0).distanceTo(all[i]->worldPoint(1));
        }
        ASSERT_EQ(at.size(), c.at.size()) << c.what;
        for (std::size_t i = 0; i < at.size(); ++i)
            EXPECT_NEAR(at[i], c.at[i], 1e-6) << c.what;
        // Without a repeated ring no width was measured, so there is nothing to compare.
        if (!at.empty()) {
            EXPECT_NEAR(width, c.ringWidth, 1e-6) << c.what << ": the ring of the end repeated";
        }
    }
}

TEST_F(DuctBodyTest, TransitionOffsetsAreWrittenBackRoundedHalfUp)
{
    // Offsets of 12.4 across connection 0's X axis (world -Y) and 12.5 across its Y axis (world Z).
    auto reducer = straightDuct(10, 1000.0);
    // The two values lie on either side of the rounding limit: 12.4 gives 12 and 12.5 gives 13,
    // where rounding halves to even would give 12 for both.
    reducer->getKanalAnschluss(1)->setPosition(AcGePoint3d(1000.0, -12.4, -12.5));
    const AcDbObjectId id = addToModelSpace(reducer.release());
    ASSERT_TRUE(drawBody(id));
    AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
    EXPECT_DOUBLE_EQ(duct->getParameterDouble(5), 12.0);
    EXPECT_DOUBLE_EQ(duct->getParameterDouble(6), 13.0);
    // The length is measured square to the end plane. The straight distance between the two
    // positions would be about 1000.155, well outside the tolerance.
    EXPECT_NEAR(duct->getParameterDouble(0), 1000.0, 1e-9) << "to connection 1's plane";
}
