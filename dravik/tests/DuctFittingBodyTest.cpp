// The bodies of fittings, recorded: bends swept about their centre (two centres for a rectangular
// bend of two widths), elbows with their mitre ring, tees and double branches with quarter sweeps
// or saddle rings, Y-branches and stub inlets; each shell sewn with OpenCASCADE, and SVGs of a
// bend, a tee and a Y-branch with their insulation shells under build/test-artefacts.
#include "DuctBodyTestSupport.h"
#include <qentest/OcctShellSewing.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

const AcGePoint3d kS(100.0, 50.0, 10.0);
const AcGeVector3d kD(1.0, 0.0, 0.0);
const AcGeVector3d kU(0.0, 1.0, 0.0);

// Applies the recorded transformation to the points. The order stays the same, so indices of the
// face list remain valid for the result.
std::vector<AcGePoint3d> worldPoints(const AcGiRecordedPrimitive& p)
{
    std::vector<AcGePoint3d> out;
    for (std::size_t i = 0; i < p.points.size(); ++i)
        out.push_back(p.worldPoint(i));
    return out;
}

// Start of each face in the face list.
std::vector<std::size_t> faceStarts(const std::vector<std::int32_t>& faces)
{
    std::vector<std::size_t> starts;
    // A face is a count followed by that many indices, and a negative count marks a hole, hence
    // the abs. For a quad and a triangle the starts are 0 and 5.
    for (std::size_t i = 0; i < faces.size(); i += static_cast<std::size_t>(std::abs(faces[i])) + 1)
        starts.push_back(i);
    return starts;
}

// Distance of a point from the line through p along d.
double fromLine(const AcGePoint3d& q, const AcGePoint3d& p, const AcGeVector3d& d)
{
    // Takes away the part of v along the line and measures the rest. For the X axis, (500, 0, 200)
    // gives 200, whatever its x.
    const AcGeVector3d v = q - p;
    const AcGeVector3d n = d.normal();
    return (v - n * v.dotProduct(n)).length();
}

// The mean of count points from first on. For a closed ring of evenly spaced points this is the
// ring's centre; count must not be 0.
AcGePoint3d centroid(const std::vector<AcGePoint3d>& points, std::size_t first, std::size_t count)
{
    AcGeVector3d sum;
    for (std::size_t i = first; i < first + count; ++i)
        sum += points[i].asVector();
    return AcGePoint3d::kOrigin + sum / static_cast<double>(count);
}

}  // namespace

// Builds fittings, puts them into model space and draws them into a recording. Drawing also fills
// static arrays in qenDbDuctBodyUtils, which several tests and drawInsulation read afterwards, so
// these belong to the part drawn last.
class DuctFittingBodyTest : public DuctBodyTest {
protected:
    void SetUp() override
    {
        DuctBodyTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so this one has to
        // stop by itself.
        if (HasFatalFailure())
            return;
        // The index arithmetic in the tests rests on 16: round rings have 16 points, and a quarter
        // turn takes 4 steps.
        setSegmentsPerCircle(16);
    }

    // A rectangular bend or elbow made without record.
    AcDbObjectId rectBend(int typ, double angle, double inletWidth, double outletWidth)
    {
        // Parameter 1 is the common height, 2 and 4 are the widths at inlet and outlet, 11 is the
        // inner radius and 15 the angle in degrees.
        auto duct = bareDuct(typ, 2);
        for (auto [p, v] : {std::pair{1, 200.0}, std::pair{2, inletWidth}, std::pair{4, outletWidth},
                            std::pair{11, 100.0}, std::pair{15, angle}})
            duct->setParameterDouble(p, v);
        AcDbObjectId none;
        // The null id stands for the absent record; a return of 1 means that the data was
        // accepted.
        EXPECT_EQ(duct->setDataWithAxisPointRichtungsaenderung(none, kS, kD, kU), 1);
        // release() hands the part over to the database, so it is reached through its id from here
        // on.
        return addToModelSpace(duct.release());
    }

    // A rectangular tee 400 x 200 with a 400 wide branch, radii 100, made without record.
    AcDbObjectId rectTee(double length = 1000.0)
    {
        auto duct = bareDuct(17, 3);
        // Parameter 0 is the length, which the short tee test varies against 8, 10 and 12.
        // Parameters 11 and 12 are the two corner radii.
        for (auto [p, v] : {std::pair{0, length}, std::pair{1, 200.0}, std::pair{2, 400.0}, std::pair{4, 400.0},
                            std::pair{8, 300.0}, std::pair{9, 150.0}, std::pair{10, 350.0}, std::pair{11, 100.0},
                            std::pair{12, 100.0}})
            duct->setParameterDouble(p, v);
        AcDbObjectId none;
        EXPECT_EQ(duct->setDataWithStartPoint(none, kS, kD, kU), 1);
        return addToModelSpace(duct.release());
    }

    // A round tee along X (run diameters d0, d1) with a branch of db at x = 500 towards +Y.
    AcDbObjectId roundTee(double d0, double d1, double db, double run26 = 0.0, int typ = 109)
    {
        // Both run ends start with diameter d0; the outlet and the branch get their own sizes
        // below.
        auto tee = bareDuct(typ, 3, KanalflanschRund, d0);
        place(tee->getKanalAnschluss(0), AcGePoint3d(0, 0, 0), -AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
        // The outlet's X axis is opposite to the inlet's while Y is shared, so each end's left
        // lies on the other side of the run.
        place(tee->getKanalAnschluss(1), AcGePoint3d(1000, 0, 0), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
        tee->setAnschlussDurchmesser(d1, d1, 1);
        qenDbDuctAnschluss* branch = tee->getKanalAnschluss(2);
        branch->setBreite(db);
        branch->setDn(db);
        place(branch, AcGePoint3d(500, 500, 0), -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
        // Parameter 26 is the straight length of the run before its reduction; it stays 0 where
        // both run diameters are equal.
        tee->setParameterDouble(26, run26);
        // Comes after the ends and parameters are set, since the derived geometry is computed from
        // them.
        tee->updateGeometry();
        return addToModelSpace(tee.release());
    }

    // A failed draw is reported here without stopping the test, so callers check the pointer
    // before using it.
    const AcGiRecordedPrimitive* drawnShell(const AcDbObjectId& id)
    {
        EXPECT_TRUE(drawBody(id));
        return bodyShell();
    }

    // The insulation shell of the last body (t outward) added to the recording.
    void drawInsulation(const AcDbObjectId& id, double t)
    {
        // Has to follow the drawing of the same part, because the insulation is built from the
        // vertices and faces that the draw left in the static arrays.
        AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
        qenDbDuctBodyDispRep body;
        // The builder works on the static duct pointer, which is set to the duct opened here.
        qenDbDuctBodyUtils::s_duct = duct.object();
        QenStreamAcad stream(&recording.viewportDraw(), duct.object());
        QenDispRepTData data;
        ASSERT_TRUE(body.buildIsoShellPoints(stream, data, t));
        stream.pushTrueColor(AcCmEntityColor(200, 180, 40));
        // The insulation is drawn with the body's own face list, so its vertices must correspond
        // to the body's one to one.
        stream.shell(static_cast<std::uint32_t>(qenDbDuctBodyUtils::s_isoVertices.length()),
                     qenDbDuctBodyUtils::s_isoVertices.asArrayPtr(),
                     static_cast<std::uint32_t>(qenDbDuctBodyUtils::s_faceList.length()),
                     qenDbDuctBodyUtils::s_faceList.asArrayPtr());
    }
};

// The step count follows from angle and segments: 90 / 360 * 16 = 4 steps and 3 rings between the
// ends, while 10 / 360 * 16 = 0.44 rounds to 0. An own step count replaces this and makes the
// seams visible.
TEST_F(DuctFittingBodyTest, RoundBendSweepsItsRingInStepsWithSeamsByItsOwnCount)
{
    struct Case {
        double angle;
        int own;
        int rings;
        std::uint8_t seam;
    };
    // 90 degrees at 16: 4 steps, 3 rings, seams invisible; 6 own steps: 5 rings, seams visible;
    // 10 degrees: the count rounds to 0 and A is joined straight to B.
    for (const Case c : {Case{90.0, 0, 3, 0}, Case{90.0, 6, 5, 1}, Case{10.0, 0, 0, 0}}) {
        const AcDbObjectId id = roundBend(c.angle, c.own);
        const AcGiRecordedPrimitive* shell = drawnShell(id);
        ASSERT_NE(shell, nullptr);
        ASSERT_EQ(qenDbDuctBodyUtils::s_segments, 16);
        // The two ends have two rings each because of their extensions, so the intermediate rings
        // begin at point 64.
        const std::size_t rings = 4 + static_cast<std::size_t>(c.rings);
        ASSERT_EQ(shell->points.size(), rings * 16) << c.angle << " " << c.own;
        // Two extension strips, then the bend's strips.
        const std::size_t strips = static_cast<std::size_t>(c.rings) + 1;
        // A strip is 16 quads of 5 entries, the count and four indices. Three rings give 4 bend
        // strips, and with the two extensions 6 * 16 * 5 = 480 entries.
        ASSERT_EQ(shell->faceList.size(), (2 + strips) * 16 * 5);
        const std::vector<std::uint8_t>& vis = shell->edgeData->visibility;
        // The first 32 quads are the extensions. In a quad, edges 0 and 2 run along the rings and
        // are the seams; 1 and 3 run lengthwise.
        for (std::size_t q = 32; q < 32 + strips * 16; ++q) {
            EXPECT_EQ(vis[q * 4], c.seam) << q;
            EXPECT_EQ(vis[q * 4 + 2], c.seam) << q;
            EXPECT_EQ(vis[q * 4 + 1], 0) << "long edges of a curved surface";
        }
        AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
        const auto points = worldPoints(*shell);
        // Every intermediate ring: its centre on the axis radius about the bend centre, its points
        // at the tube radius from it.
        for (int r = 0; r < c.rings; ++r) {
            const std::size_t first = 64 + static_cast<std::size_t>(r) * 16;
            // The mean of the ring's points serves as its centre, which should lie on the axis
            // radius of 200, while the tube radius is 100.
            const AcGePoint3d centre = centroid(points, first, 16);
            EXPECT_NEAR(centre.distanceTo(duct->arcCenter()), 200.0, 2.0) << r;
            for (std::size_t k = first; k < first + 16; ++k)
                EXPECT_NEAR(points[k].distanceTo(centre), 100.0, 1e-6);
        }
        // The sewn body is open only at its two end rings.
        const OcctSewnShell sewn = occtSewShell(points, shell->faceList);
        // 32 is 16 edges at both ends; a gap between strips would add free edges. A multiple edge
        // would mean that more than two faces share it.
        EXPECT_EQ(sewn.freeEdges, 32) << c.angle;
        EXPECT_EQ(sewn.multipleEdges, 0);
        if (c.angle == 90.0 && c.own == 0) {
            // About the tube's surface: pi d over both legs and the quarter arc, faceted.
            const double expected = kPi * 200.0 * (100.0 + 100.0 + 200.0 * kPi / 2.0);
            // A polygon of 16 sides is shorter than its circle, 624.3 against 628.3, so the
            // faceted area comes out about one percent small.
            EXPECT_NEAR(sewn.area / expected, 0.99, 0.02);
            drawInsulation(id, 50.0);
            writeSvg("duct_body_round_bend");
        }
    }
}

// The inlet has radius 100 and the outlet 80. The swept rings keep the inlet's size, so the whole
// change of diameter falls into the last strip.
TEST_F(DuctFittingBodyTest, ARoundBendWhoseEndsDifferSweepsTheInletAndJoinsTheOutletLast)
{
    const AcDbObjectId id = roundBend();
    {
        // The inner scope closes the bend again before it is drawn, since drawing opens it for
        // read.
        AcDbObjectPointer<qenDbDuct> bend(id, AcDb::kForWrite);
        ASSERT_EQ(bend->setAnschlussDurchmesser(160.0, 160.0, 1), Acad::eOk);
    }
    const AcGiRecordedPrimitive* shell = drawnShell(id);
    ASSERT_NE(shell, nullptr);
    // Four rings of the ends and three swept ones, as in a bend with equal ends.
    ASSERT_EQ(shell->points.size(), 7u * 16);
    const auto points = worldPoints(*shell);
    for (int r = 0; r < 3; ++r)
        for (std::size_t k = 64 + r * 16; k < static_cast<std::size_t>(80 + r * 16); ++k)
            EXPECT_NEAR(points[k].distanceTo(centroid(points, 64 + r * 16, 16)), 100.0, 1e-6) << "the inlet's size";
    // The last strip runs from the last ring to the outlet's innermost ring (48).
    const std::size_t last = shell->faceList.size() - 5;
    EXPECT_GE(shell->faceList[last + 3], 48);
    EXPECT_LT(shell->faceList[last + 3], 64);
    EXPECT_EQ(occtSewShell(points, shell->faceList).multipleEdges, 0);
}

// With widths of 600 and 400, inner and outer side cannot turn about one centre. The inner corners
// keep radius 100 about the first centre, the outer ones a constant radius about the second.
TEST_F(DuctFittingBodyTest, RectangularTransitionBendTurnsItsSidesAboutTwoCentres)
{
    const AcDbObjectId id = rectBend(6, 90.0, 600.0, 400.0);
    const AcGiRecordedPrimitive* shell = drawnShell(id);
    ASSERT_NE(shell, nullptr);
    AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
    const AcGePoint3d first = duct->arcCenter(), second = duct->arcCenter2();
    EXPECT_GT(first.distanceTo(second), 1.0) << "both centres are stored";
    const auto points = worldPoints(*shell);
    int i0 = 0, n0 = 0, i1 = 0, n1 = 0;
    // Set by hand for findSectionRing, which returns the index of an end's first corner and the
    // number of its points.
    qenDbDuctBodyUtils::s_duct = duct.object();
    ASSERT_TRUE(qenDbDuctBodyUtils::findSectionRing(duct->getKanalAnschluss(0), i0, n0));
    ASSERT_TRUE(qenDbDuctBodyUtils::findSectionRing(duct->getKanalAnschluss(1), i1, n1));
    // Points behind the outlet's four corners are the intermediate rings, 4 points each; 4 steps
    // for 90 degrees leave 3 of them.
    const std::size_t rings = (points.size() - static_cast<std::size_t>(i1 + 4)) / 4;
    ASSERT_EQ(rings, 3u) << "90 degrees at 16 segments";
    const AcGeVector3d axis = duct->normal();
    // Measured at the inlet and used as reference for the rings, so the test asks for a constant
    // outer radius and not for a particular value.
    const double outer = fromLine(points[static_cast<std::size_t>(i0 + 1)], second, axis);
    // Corners 0 and 3 of the inlet and of every ring on the inner radius about the first centre,
    // corners 1 and 2 on one radius about the second.
    std::vector<std::size_t> starts{static_cast<std::size_t>(i0)};
    for (std::size_t r = 0; r < rings; ++r)
        starts.push_back(static_cast<std::size_t>(i1 + 4) + 4 * r);
    for (const std::size_t s : starts) {
        EXPECT_NEAR(fromLine(points[s], first, axis), 100.0, 1e-6) << s;
        EXPECT_NEAR(fromLine(points[s + 3], first, axis), 100.0, 1e-6) << s;
        EXPECT_NEAR(fromLine(points[s + 1], second, axis), outer, 1e-6) << s;
        EXPECT_NEAR(fromLine(points[s + 2], second, axis), outer, 1e-6) << s;
    }
    EXPECT_EQ(occtSewShell(points, shell->faceList).multipleEdges, 0);
}

// An elbow has no sweep: its two straight halves meet in one ring. Every point of that ring must
// lie on the matching edge line of both ends.
TEST_F(DuctFittingBodyTest, ARectangularElbowHasOneMitreRingAndTwoOfItsEdgesAsLines)
{
    const AcDbObjectId id = rectBend(7, 90.0, 400.0, 400.0);
    const AcGiRecordedPrimitive* shell = drawnShell(id);
    ASSERT_NE(shell, nullptr);
    AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
    qenDbDuctBodyUtils::s_duct = duct.object();
    int i0 = 0, n0 = 0, i1 = 0, n1 = 0;
    ASSERT_TRUE(qenDbDuctBodyUtils::findSectionRing(duct->getKanalAnschluss(0), i0, n0));
    ASSERT_TRUE(qenDbDuctBodyUtils::findSectionRing(duct->getKanalAnschluss(1), i1, n1));
    const auto points = worldPoints(*shell);
    // Four corners of the outlet and four of the mitre ring follow from index i1 on.
    ASSERT_EQ(points.size(), static_cast<std::size_t>(i1 + 8)) << "one mitre ring of 4 points";
    const std::size_t m = points.size() - 4;
    const AcGeVector3d nA = duct->getKanalAnschluss(0)->getNormal().normal();
    const AcGeVector3d nB = duct->getKanalAnschluss(1)->getNormal().normal();
    for (std::size_t k = 0; k < 4; ++k) {
        // Distance 0 from the inlet's edge here and from the outlet's edge below makes the point
        // the intersection of the two.
        EXPECT_NEAR(fromLine(points[m + k], points[static_cast<std::size_t>(i0) + k], nA), 0.0, 1e-6) << k;
        EXPECT_NEAR(fromLine(points[m + k], points[static_cast<std::size_t>(i1) + k], nB), 0.0, 1e-6) << k;
    }
    int edgeLines = 0;
    // Searches the recorded lines for the mitre edges 0 to 3 and 1 to 2, in this direction. The
    // other two sides of the ring are not counted.
    for (const AcGiRecordedPrimitive* line : lines()) {
        const AcGePoint3d a = line->worldPoint(0), b = line->worldPoint(1);
        if ((a.isEqualTo(points[m]) && b.isEqualTo(points[m + 3])) ||
            (a.isEqualTo(points[m + 1]) && b.isEqualTo(points[m + 2])))
            ++edgeLines;
    }
    EXPECT_EQ(edgeLines, 2);
    const OcctSewnShell sewn = occtSewShell(points, shell->faceList);
    EXPECT_EQ(sewn.multipleEdges, 0);
    // Four edges at either end; an opening along the mitre would raise the number.
    EXPECT_EQ(sewn.freeEdges, 8) << "open only at its two ends";
    drawInsulation(id, 30.0);
    writeSvg("duct_body_elbow");
}

// At angle 0 the edge lines of both ends are parallel and have no intersection, so appendMitreRing
// falls back to the midpoint between matching corners.
TEST_F(DuctFittingBodyTest, ParallelMitreLinesMeetAtTheMiddleOfTheirRingPoints)
{
    auto duct = straightDuct(7, 1000.0);
    duct->setParameterDouble(15, 0.0);
    qenDbDuctBodyUtils::s_duct = duct.get();
    // No drawing runs in this test, so the static state that appendMitreRing relies on is prepared
    // by hand.
    qenDbDuctBodyUtils::s_zeinh = 1.0;
    // Empties the array, which may still hold vertices of an earlier draw; the ring positions
    // below count from 0.
    qenDbDuctBodyUtils::s_vertices.setLogicalLength(0);
    for (int i = 0; i < 2; ++i) {
        AcGePoint3dArray ring;
        duct->getKanalAnschluss(i)->getBodyRingPoints(duct.get(), 16, ring, 0.0, 0.0);
        qenDbDuctBodyUtils::s_vertices.append(ring);
    }
    qenDbDuctBodyUtils::s_faceList.setLogicalLength(0);
    qenDbDuctBodyUtils::s_edgeVisibility.setLogicalLength(0);
    qenDbDuctBodyUtils::appendMitreRing(*duct->getKanalAnschluss(0), *duct->getKanalAnschluss(1), 4);
    const AcGePoint3dArray& v = qenDbDuctBodyUtils::s_vertices;
    // Two end rings of 4 points and the new ring, which begins at index 8.
    ASSERT_EQ(v.length(), 12);
    for (int k = 0; k < 4; ++k)
        EXPECT_POINT_NEAR(v[8 + k], v[k] + (v[4 + k] - v[k]) * 0.5, 1e-9);
    // The duct is local to this test, so the static pointer must not outlive it.
    qenDbDuctBodyUtils::s_duct = nullptr;
}

// The two corners between run and branch are rounded with radius 100, each by four pairs of
// points. Quads join the pairs, and the back and two side faces close the body.
TEST_F(DuctFittingBodyTest, RectangularTeeSweepsAQuarterInFourStepsWithSideFaces)
{
    const AcDbObjectId id = rectTee();
    const AcGiRecordedPrimitive* shell = drawnShell(id);
    ASSERT_NE(shell, nullptr);
    AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
    const auto points = worldPoints(*shell);
    // Three rings of 4 (no extensions), then two sweeps of 4 pairs.
    ASSERT_EQ(points.size(), 12u + 2 * 4 * 2);
    // The part's normal is the axis of both sweeps: points 12 to 19 turn about corner centre 1,
    // points 20 to 27 about centre 2.
    const AcGeVector3d axis = duct->normal();
    for (std::size_t p = 12; p < 20; ++p)
        EXPECT_NEAR(fromLine(points[p], duct->eckCenter(1), axis), 100.0, 1e-6) << p;
    for (std::size_t p = 20; p < 28; ++p)
        EXPECT_NEAR(fromLine(points[p], duct->eckCenter(2), axis), 100.0, 1e-6) << p;
    const std::vector<std::size_t> starts = faceStarts(shell->faceList);
    // 5 quads per sweep with edges 1, 0, 1, 0, the back face, two side faces.
    ASSERT_EQ(starts.size(), 13u);
    // The sweep quads come first, so f * 4 finds their edges in the visibility list. This would
    // not hold behind a face with another number of corners.
    for (std::size_t f = 0; f < 10; ++f) {
        EXPECT_EQ(shell->faceList[starts[f]], 4);
        for (std::size_t e = 0; e < 4; ++e)
            EXPECT_EQ(shell->edgeData->visibility[f * 4 + e], e % 2 == 0 ? 1 : 0) << f;
    }
    const OcctSewnShell sewn = occtSewShell(points, shell->faceList);
    EXPECT_EQ(sewn.multipleEdges, 0);
    // Four edges at each of the three ends stay open.
    EXPECT_EQ(sewn.freeEdges, 12) << "open only at its three ends";
    drawInsulation(id, 30.0);
    writeSvg("duct_body_rect_tee", AcGeVector3d(-1.0, -1.0, 1.5));
}

// At 750 the three lengths use up the part and the outlet's corners would add nothing to the side
// outline; at 1000 a stretch of 250 remains up to them.
TEST_F(DuctFittingBodyTest, AShortTeeLeavesTheOutletsOuterCornersOutOfItsSideFaces)
{
    // P8 + P10 + R12 + E17 = 300 + 350 + 100: a part of 1000 keeps B0 and B3, one of 750 not.
    for (const double length : {1000.0, 750.0}) {
        const AcDbObjectId id = rectTee(length);
        const AcGiRecordedPrimitive* shell = drawnShell(id);
        ASSERT_NE(shell, nullptr);
        const std::vector<std::size_t> starts = faceStarts(shell->faceList);
        ASSERT_EQ(starts.size(), 13u);
        bool b0 = false, b3 = false;
        // Faces 11 and 12 are the side faces. k starts at 1 because the first entry is the count;
        // vertices 4 and 7 are corners 0 and 3 of the outlet, whose ring begins at 4.
        for (std::size_t f = 11; f < 13; ++f)
            for (int k = 1; k <= shell->faceList[starts[f]]; ++k) {
                b0 = b0 || shell->faceList[starts[f] + k] == 4;
                b3 = b3 || shell->faceList[starts[f] + k] == 7;
            }
        EXPECT_EQ(b0, length > 750.0) << length;
        EXPECT_EQ(b3, length > 750.0) << length;
    }
}

// Branch ring points are moved along the branch axis onto the run of radius 200: at z = 120 the
// saddle lies at y = 160. The branch of 500 reaches z = 250, where the run has no surface to meet.
TEST_F(DuctFittingBodyTest, RoundTeeSaddleLiesOnTheRunOrInItsAxisPlaneWhereTheBranchIsWider)
{
    struct Case {
        double branch;
        bool allOnSurface;
    };
    for (const Case c : {Case{400.0, true}, Case{500.0, false}}) {
        const AcDbObjectId id = roundTee(400.0, 400.0, c.branch);
        const AcGiRecordedPrimitive* shell = drawnShell(id);
        ASSERT_NE(shell, nullptr);
        const auto points = worldPoints(*shell);
        ASSERT_EQ(points.size(), 4u * 16) << "three rings and the saddle";
        int beyond = 0;
        // Points 48 to 63 are the saddle, and the branch ring lies 16 places before them.
        for (std::size_t k = 48; k < 64; ++k) {
            const bool onSurface =
                std::fabs(fromLine(points[k], AcGePoint3d::kOrigin, AcGeVector3d::kXAxis) - 200.0) < 1e-6;
            // D = 0 beyond the run's radius: the point stays in the run's axis plane.
            const bool inAxisPlane = std::fabs(points[k].y) < 1e-6 && std::fabs(points[k].z) > 200.0;
            EXPECT_TRUE(onSurface || inAxisPlane) << k;
            beyond += onSurface ? 0 : 1;
            // Straight below its branch ring point: no twist between the rings.
            const AcGePoint3d& ringPoint = points[k - 16];
            EXPECT_NEAR(points[k].x, ringPoint.x, 1e-6) << k;
            EXPECT_NEAR(points[k].z, ringPoint.z, 1e-6) << k;
        }
        // The branch of 400 must have no point beyond the run, and the branch of 500 at least one.
        EXPECT_EQ(beyond == 0, c.allOnSurface) << c.branch;
        EXPECT_EQ(occtSewShell(points, shell->faceList).multipleEdges, 0);
        if (c.allOnSurface) {
            drawInsulation(id, 50.0);
            writeSvg("duct_body_round_tee", AcGeVector3d(-1.0, -1.0, 1.5));
        }
    }
}

// The run goes 250 straight at diameter 400 and then narrows to 300 at the outlet, so an
// additional ring stands between the two.
TEST_F(DuctFittingBodyTest, UnequalRoundRunIsAStraightLengthThenACone)
{
    const AcDbObjectId id = roundTee(400.0, 300.0, 200.0, 250.0);
    const AcGiRecordedPrimitive* shell = drawnShell(id);
    ASSERT_NE(shell, nullptr);
    const auto points = worldPoints(*shell);
    // The reduction ring takes points 48 to 63, and the saddle follows at 64.
    ASSERT_EQ(points.size(), 5u * 16) << "three rings, the run's reduction ring and the saddle";
    // The reduction ring: A's ring 250 into the part.
    for (std::size_t k = 0; k < 16; ++k)
        EXPECT_POINT_NEAR(points[48 + k], points[k] + AcGeVector3d(250.0, 0.0, 0.0), 1e-9);
    // Strips A to the reduction ring and on to B, both ring edges visible.
    EXPECT_EQ(shell->faceList[1], 1);
    // The third index of a quad lies on the ring that its strip leads to: 48 for the first strip,
    // and 16, the outlet's ring, for the second.
    EXPECT_EQ(shell->faceList[3], 48);
    EXPECT_EQ(shell->faceList[16 * 5 + 3], 16);
    EXPECT_EQ(shell->edgeData->visibility[0], 1);
}

// Two branches of diameter 200 leave the run on opposite sides. Each has its own saddle, whose
// points keep the order of its branch ring.
TEST_F(DuctFittingBodyTest, RoundDoubleBranchCutsBothBranchesToTheRun)
{
    auto duct = bareDuct(112, 4, KanalflanschRund, 400.0);
    place(duct->getKanalAnschluss(0), AcGePoint3d(0, 0, 0), -AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    place(duct->getKanalAnschluss(1), AcGePoint3d(1000, 0, 0), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    for (int k = 2; k < 4; ++k) {
        qenDbDuctAnschluss* branch = duct->getKanalAnschluss(k);
        branch->setBreite(200.0);
        branch->setDn(200.0);
        // Mirrors the position and the X axis together, so both branches face away from the run.
        const double side = k == 2 ? 1.0 : -1.0;
        place(branch, AcGePoint3d(500, 500 * side, 0), -AcGeVector3d::kXAxis * side, AcGeVector3d::kZAxis);
    }
    duct->updateGeometry();
    const AcDbObjectId id = addToModelSpace(duct.release());
    const AcGiRecordedPrimitive* shell = drawnShell(id);
    ASSERT_NE(shell, nullptr);
    const auto points = worldPoints(*shell);
    // Four end rings, then the two saddles at 64 and 80; their branch rings lie 32 places before
    // them.
    ASSERT_EQ(points.size(), 6u * 16);
    for (std::size_t s = 0; s < 2; ++s) {
        const std::size_t saddle = 64 + 16 * s, ring = 32 + 16 * s;
        for (std::size_t k = 0; k < 16; ++k) {
            EXPECT_NEAR(fromLine(points[saddle + k], AcGePoint3d::kOrigin, AcGeVector3d::kXAxis), 200.0, 1e-6);
            // Equal x and z at the same index mean that the strip from ring to saddle runs
            // straight, without a twist.
            EXPECT_NEAR(points[saddle + k].x, points[ring + k].x, 1e-6) << "D's saddle starts on its own side";
            EXPECT_NEAR(points[saddle + k].z, points[ring + k].z, 1e-6);
        }
    }
    EXPECT_EQ(occtSewShell(points, shell->faceList).multipleEdges, 0);
    drawInsulation(id, 30.0);
    writeSvg("duct_body_double_branch", AcGeVector3d(-1.0, -1.0, 1.5));
}

TEST_F(DuctFittingBodyTest, YBranchesRidgeAndStrips)
{
    // Rectangular: trunk A at x = 0, legs B and C side by side at x = 600.
    auto y = bareDuct(19, 3, KanalflanschRechteckig, 800.0, 200.0);
    place(y->getKanalAnschluss(0), AcGePoint3d(0, 0, 0), -AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    // The legs are 400 wide and centred at y = -200 and 200, so side by side they cover the
    // trunk's 800.
    for (int k = 1; k < 3; ++k) {
        qenDbDuctAnschluss* leg = y->getKanalAnschluss(k);
        leg->setBreite(400.0);
        place(leg, AcGePoint3d(600, k == 1 ? -200.0 : 200.0, 0), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    }
    y->updateGeometry();
    const AcDbObjectId id = addToModelSpace(y.release());
    const AcGiRecordedPrimitive* shell = drawnShell(id);
    ASSERT_NE(shell, nullptr);
    const auto points = worldPoints(*shell);
    // Three rings of 4 corners and the two points of the ridge between the legs.
    ASSERT_EQ(points.size(), 14u);
    EXPECT_POINT_NEAR(points[12], points[5], 1e-9) << "P9 0: the ridge on corner 1 of B";
    // The second ridge point is the first one moved by the trunk's edge from corner 1 to corner 2.
    EXPECT_POINT_NEAR(points[13], points[5] + (points[2] - points[1]), 1e-9);
    EXPECT_EQ(occtSewShell(points, shell->faceList).multipleEdges, 0);
    drawInsulation(id, 30.0);
    writeSvg("duct_body_y_branch", AcGeVector3d(-1.0, -1.0, 1.5));

    // Round: two strips, leg C to the trunk and leg B to the trunk.
    auto round = bareDuct(111, 3, KanalflanschRund, 400.0);
    place(round->getKanalAnschluss(0), AcGePoint3d(0, 0, 0), -AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    for (int k = 1; k < 3; ++k) {
        qenDbDuctAnschluss* leg = round->getKanalAnschluss(k);
        leg->setBreite(200.0);
        leg->setDn(200.0);
        place(leg, AcGePoint3d(600, k == 1 ? -200.0 : 200.0, 0), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    }
    round->updateGeometry();
    const AcGiRecordedPrimitive* strips = drawnShell(addToModelSpace(round.release()));
    ASSERT_NE(strips, nullptr);
    // Two strips of 16 quads with 5 entries, 160 in all.
    ASSERT_EQ(strips->faceList.size(), 2u * 16 * 5);
    EXPECT_EQ(strips->faceList[3], 0) << "C's strip runs to the trunk";
    // The second strip starts at entry 80, and its second index is 16, the first point of leg B.
    EXPECT_EQ(strips->faceList[16 * 5 + 2], 16) << "then B's";
}

// The sign of parameter 11 chooses the shape: -50 gives a chamfer with one pair of points, 50 a
// quarter round. At 16 segments the round has 4 pairs, at 4 segments a single one.
TEST_F(DuctFittingBodyTest, StubInletIsAChamferOrAQuarterRound)
{
    struct Case {
        double inlet;
        int segments;
        std::size_t added;
    };
    for (const Case c : {Case{-50.0, 16, 2}, Case{50.0, 16, 8}, Case{50.0, 4, 2}}) {
        setSegmentsPerCircle(c.segments);
        auto stub = straightDuct(4, 300.0);
        stub->setParameterDouble(11, c.inlet);
        // A copy of the end is taken, because the stub is given to the database in the next step.
        const qenDbDuctAnschluss a = *stub->getKanalAnschluss(0);
        const AcDbObjectId id = addToModelSpace(stub.release());
        const AcGiRecordedPrimitive* shell = drawnShell(id);
        ASSERT_NE(shell, nullptr);
        ASSERT_EQ(qenDbDuctBodyUtils::s_segments, c.segments);
        const auto points = worldPoints(*shell);
        // Eight points belong to the two rectangular ends; the inlet's pairs are appended behind
        // them.
        ASSERT_EQ(points.size(), 8u + c.added) << c.inlet << " at " << c.segments;
        const AcGeVector3d in = -a.getNormal().normal(), x = a.getXVec().normal();
        AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
        // The arc centres lie 50 into the duct from corners 1 and 2, so these corners themselves
        // are 50 away from them and start the curve.
        EXPECT_POINT_NEAR(duct->arcCenter(), points[1] + in * 50.0, 1e-9);
        EXPECT_POINT_NEAR(duct->arcCenter2(), points[2] + in * 50.0, 1e-9);
        // The inlet ends 50 in and 50 across, at the last pair.
        EXPECT_POINT_NEAR(points[points.size() - 2], points[1] + in * 50.0 - x * 50.0, 1e-9);
        EXPECT_POINT_NEAR(points[points.size() - 1], points[2] + in * 50.0 - x * 50.0, 1e-9);
        if (c.added == 8) {
            // Points are stored in pairs, one for each of the two corners; steps of 2 pick those
            // that turn about the first centre.
            for (std::size_t k = 8; k < points.size(); k += 2)
                EXPECT_NEAR(points[k].distanceTo(duct->arcCenter()), 50.0, 1e-9) << "a quarter round";
        }
        const OcctSewnShell sewn = occtSewShell(points, shell->faceList);
        EXPECT_EQ(sewn.multipleEdges, 0);
        if (c.added == 8) {
            drawInsulation(id, 30.0);
            writeSvg("duct_body_stub_inlet");
        }
    }
}
