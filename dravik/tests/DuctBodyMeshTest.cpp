// The body shell's workers and what the body view adds around it: strips, extension rings,
// profile fans, feature edges, offset and reducer symbols and the end snap points.
#include "DuctBodyTestSupport.h"

#include "dravik/duct/qenDuctShadowBlocks.h"

#include <acad/AcDbLine.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <utility>

namespace {


// The workers append to static buffers and read static settings that a body draw would normally
// prepare, so a test that calls them directly has to start from here. The face-list length is
// counted apart from the array and must go back to zero together with it.
void resetShell(int segments, int regenType)
{
    qenDbDuctBodyUtils::s_vertices.setLogicalLength(0);
    qenDbDuctBodyUtils::s_faceList.setLogicalLength(0);
    qenDbDuctBodyUtils::s_edgeVisibility.setLogicalLength(0);
    qenDbDuctBodyUtils::s_faceListLength = 0;
    qenDbDuctBodyUtils::s_segments = segments;
    qenDbDuctBodyUtils::s_regenType = regenType;
}

// Copies the flags into a standard vector, which can be compared and printed as a whole.
std::vector<std::uint8_t> visibility()
{
    const auto& v = qenDbDuctBodyUtils::s_edgeVisibility;
    return std::vector<std::uint8_t>(v.begin(), v.end());
}

}  // namespace

TEST_F(DuctBodyTest, StripEdgesAlongCurvedSurfacesAreSilhouettesOnlyInHideOrShade)
{
    // The regen type 3 is the hide or shade command. A ring of 16 stands for a curved surface,
    // whose lengthwise edges become silhouettes (2) there and invisible (0) otherwise. A ring of 4
    // has real corners, so its lengthwise edges stay visible (1).
    struct Case {
        int count, regen;
        std::uint8_t along;
    };
    for (const Case& c : {Case{16, 3, 2}, Case{16, 0, 0}, Case{16, 5, 0}, Case{4, 3, 1}}) {
        resetShell(16, c.regen);
        // Joins the ring starting at index 0 to the one starting at c.count. The last two
        // arguments return in the flags as the visibility of the edges on the first and on the
        // second ring.
        const int length = qenDbDuctBodyUtils::appendRingStrip(0, c.count, c.count, 1, 0);
        // Each quad takes five entries, its point count and four indexes, so 16 quads make 80.
        EXPECT_EQ(length, 5 * c.count);
        std::vector<std::uint8_t> expected;
        // The flags follow the edges of a quad in order: on the first ring, lengthwise, on the
        // second ring, lengthwise back.
        for (int i = 0; i < c.count; ++i)
            expected.insert(expected.end(), {1, c.along, 0, c.along});
        EXPECT_EQ(visibility(), expected) << c.count << " at regen " << c.regen;
        // For a ring of 4 the closing quad reads 4, 0, 3, 7, 4: the leading 4 is the point count
        // and the last 4 is the first point of the second ring.
        const auto& f = qenDbDuctBodyUtils::s_faceList;
        // The closing quad joins the last points back to the first.
        EXPECT_EQ(std::vector<std::int32_t>(f.end() - 5, f.end()),
                  (std::vector<std::int32_t>{4, 0, c.count - 1, 2 * c.count - 1, c.count}));
    }
}

TEST_F(DuctBodyTest, FindSectionRingAnswersTheExtensionRingAndTheShellStaysInRange)
{
    // A reducer with extensions at both ends: ring 0, its extension, ring 1, its extension.
    auto reducer = straightDuct(9, 1000.0);
    // Only the second end is widened, which makes the part a reducer; parameter 17 then adds an
    // extension of 100 at both ends.
    reducer->getKanalAnschluss(1)->setBreite(300.0);
    reducer->setParameterDouble(17, 100.0);
    const AcDbObjectId id = addToModelSpace(reducer.release());
    ASSERT_TRUE(drawBody(id));
    AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
    // findSectionRing works on the shared part pointer, so the opened duct is set there before the
    // first query.
    qenDbDuctBodyUtils::s_duct = duct.object();
    int at = -1, count = -1;
    ASSERT_TRUE(qenDbDuctBodyUtils::findSectionRing(duct->getKanalAnschluss(0), at, count));
    // With four points a ring, the rings start at 0, 4, 8 and 12. The answer is the extension
    // ring, 4 for the first end and 12 for the second, and not the end ring itself.
    EXPECT_EQ(at, 4);
    EXPECT_EQ(count, 4);
    ASSERT_TRUE(qenDbDuctBodyUtils::findSectionRing(duct->getKanalAnschluss(1), at, count));
    EXPECT_EQ(at, 12);
    // This connection belongs to no part. The odd value -7 could not be mistaken for a ring start,
    // so finding it unchanged shows that a failed search leaves its output alone.
    qenDbDuctAnschluss stranger;
    at = -7;
    EXPECT_FALSE(qenDbDuctBodyUtils::findSectionRing(&stranger, at, count));
    EXPECT_EQ(at, -7) << "outputs untouched";

    const AcGiRecordedPrimitive* shell = bodyShell();
    ASSERT_NE(shell, nullptr);
    ASSERT_EQ(shell->points.size(), 16u);
    // The extension ring sits 100 inside its end.
    EXPECT_NEAR(shell->worldPoint(4).x, 100.0, 1e-9);
    EXPECT_NEAR(shell->worldPoint(12).x, 900.0, 1e-9);
    const auto& faces = shell->faceList;
    // The face list holds a point count before the indexes of each face, so the step is that count
    // plus one. The absolute value is needed because a shell marks a hole by a negative count.
    for (std::size_t i = 0; i < faces.size(); i += static_cast<std::size_t>(std::abs(faces[i])) + 1)
        for (int k = 1; k <= std::abs(faces[i]); ++k)
            EXPECT_LT(faces[i + k], 16) << "no index past the vertices";
    writeSvg("duct_body_reducer");

    // Rectangular ends of another connection type: the extension rings still follow the profile,
    // so that the rings found are the rings appended.
    auto other = straightDuct(9, 1000.0, SteckverbindungRechteckInnen);
    other->getKanalAnschluss(1)->setBreite(300.0);
    other->setParameterDouble(17, 100.0);
    ASSERT_TRUE(drawBody(addToModelSpace(other.release())));
    // The new draw has replaced the recording, so the shell is fetched again and the earlier
    // pointer is not used any more.
    ASSERT_NE(bodyShell(), nullptr);
    EXPECT_EQ(bodyShell()->points.size(), 16u);
    const auto& otherFaces = bodyShell()->faceList;
    for (std::size_t i = 0; i < otherFaces.size(); i += static_cast<std::size_t>(std::abs(otherFaces[i])) + 1)
        for (int k = 1; k <= std::abs(otherFaces[i]); ++k)
            EXPECT_LT(otherFaces[i + k], 16);
}

TEST_F(DuctBodyTest, ARectangleJoinsARoundRingByFansAndCornerTriangles)
{
    // Both argument orders are tried, and the ring passed first also comes first in the numbering:
    // the rectangle takes 0 to 3 and the circle 4 to 19, or the circle 0 to 15 and the rectangle
    // 16 to 19. No vertices are needed, since only indexes are built.
    for (const bool swapped : {false, true}) {
        resetShell(16, 0);
        const int rect = swapped ? 16 : 0;
        const int round = swapped ? 0 : 4;
        if (swapped)
            qenDbDuctBodyUtils::joinProfileRings(round, 16, rect, 4);
        else
            qenDbDuctBodyUtils::joinProfileRings(rect, 4, round, 16);
        const auto& f = qenDbDuctBodyUtils::s_faceList;
        int triangles = 0, corners = 0;
        // A triangle takes four entries in the face list but three flags, so the two lists advance
        // at different rates. At i = 8 it is triangle 2, whose flags are 6 to 8.
        for (int i = 0; i < f.length(); i += 4) {
            ASSERT_EQ(f[i], 3);
            ++triangles;
            const auto vis = visibility();
            // The first and third edges of a corner triangle run between the round point and the
            // two corners. Both are visible creases, and that tells these triangles from the fans.
            if (vis[static_cast<std::size_t>(3 * (i / 4))] == 1 && vis[static_cast<std::size_t>(3 * (i / 4) + 2)] == 1) {
                ++corners;
                // A corner triangle: a round point and two neighbouring corners.
                EXPECT_GE(f[i + 1], round);
                EXPECT_LT(f[i + 2], rect + 4);
                EXPECT_GE(f[i + 2], rect);
            }
        }
        EXPECT_EQ(triangles, 20) << "16 fan and 4 corner triangles";
        EXPECT_EQ(corners, 4);
    }
}

TEST_F(DuctBodyTest, ATransitionToRoundIsOneFannedShell)
{
    auto transition = straightDuct(11, 600.0);
    // The end becomes round through its connection type; diameter and width are both set to 300 so
    // that the two agree.
    qenDbDuctAnschluss& end = *transition->getKanalAnschluss(1);
    end.setVerbindungsTyp(KanalflanschRund);
    end.setDn(300.0);
    end.setBreite(300.0);
    const AcDbObjectId id = addToModelSpace(transition.release());
    ASSERT_TRUE(drawBody(id));
    const AcGiRecordedPrimitive* shell = bodyShell();
    ASSERT_NE(shell, nullptr);
    // The segment count is read after the draw, which has set it, so the expected numbers follow
    // the setting in force.
    const int n = qenDbDuctBodyUtils::s_segments;
    EXPECT_EQ(static_cast<int>(shell->points.size()), 4 + n);
    // There is one fan triangle for each round segment and one corner triangle for each rectangle
    // corner, as in the join tested above. With 16 segments that would be 20 faces on 20 points.
    EXPECT_EQ(shell->faceCount(), static_cast<std::size_t>(n + 4));
    EXPECT_TRUE(outlineLines(id).empty()) << "a rectangle-to-round transition has no outline lines";
    writeSvg("duct_body_transition");
}

TEST_F(DuctBodyTest, FeatureEdgesFollowTheLayoutOfEachType)
{
    // Each vertex carries its own index as X, so a recorded line tells by its coordinates which
    // two vertices it joins.
    AcGePoint3dArray vertices;
    for (int i = 0; i < 120; ++i)
        vertices.append(AcGePoint3d(i, 0, 0));
    struct Case {
        int typ, segments, vertexCount;
        std::size_t lines;
        std::pair<int, int> sample;
    };
    // The layout depends on the type, the segments and the vertex count. Type 5 goes from 12 to 20
    // lines when the vertices grow from 16 to 24. Type 11 gains 16 lines for 16 more segments, and
    // its sample moves from 39-24 to 71-40, the last and first of 16 and of 32 indexes.
    const Case cases[] = {
        {1, 16, 8, 4, {3, 7}},        {5, 16, 16, 12, {7, 15}},     {5, 16, 24, 20, {20, 12}},
        {9, 16, 16, 20, {15, 12}},    {11, 16, 120, 32, {39, 24}},    {11, 32, 120, 48, {71, 40}},
        {15, 16, 16, 16, {5, 6}},     {17, 16, 120, 30, {20, 29}},   {17, 32, 120, 46, {20, 37}},
        {19, 16, 120, 27, {24, 25}},  {20, 16, 120, 48, {6, 60}},    {20, 32, 120, 80, {6, 92}},
        {4, 16, 120, 0, {0, 0}},
    };
    qenDbDuctBodyDispRep body;
    for (const Case& c : cases) {
        auto duct = straightDuct(c.typ, 1000.0);
        // Type 11 is tested with a round second end, so its connection type has to be changed
        // before the edges are drawn.
        if (c.typ == 11)
            duct->getKanalAnschluss(1)->setVerbindungsTyp(KanalflanschRund);
        // drawBodyEdges is called without a full body draw, so the shared part and segment count
        // that it relies on are set by hand.
        qenDbDuctBodyUtils::s_duct = duct.get();
        qenDbDuctBodyUtils::s_segments = c.segments;
        AcGePoint3dArray some = vertices;
        // The copy is cut to the length for this row, while the full array stays intact for the
        // next.
        some.setLogicalLength(c.vertexCount);
        recording.clear();
        QenStreamAcad stream(&recording.viewportDraw(), duct.get());
        QenDispRepTData data;
        EXPECT_TRUE(body.drawBodyEdges(stream, data, some));
        const auto drawn = lines();
        EXPECT_EQ(drawn.size(), c.lines) << "type " << c.typ << " at " << c.segments;
        std::set<std::pair<int, int>> pairs;
        for (const AcGiRecordedPrimitive* p : drawn)
            pairs.emplace(static_cast<int>(p->points[0].x), static_cast<int>(p->points[1].x));
        // Type 4 has no feature edges and hence no sample pair; the call still answers true.
        if (c.lines > 0) {
            EXPECT_TRUE(pairs.count(c.sample)) << "type " << c.typ << " at " << c.segments << ": " << c.sample.first
                                               << "-" << c.sample.second;
        }
        // The part is destroyed at the end of this pass, so the shared pointer must be cleared
        // before it would point to freed memory.
        qenDbDuctBodyUtils::s_duct = nullptr;
    }
}

// Fixture that writes its own symbol drawings, so that the nested blocks have known names and a
// known content: one line from -1 to 1 on the X axis, whose recorded transform shows how the
// symbol was placed.
class DuctSymbolTest : public DuctBodyTest {
protected:
    void SetUp() override
    {
        DuctBodyTest::SetUp();
        folder = qentest::testPath("blocks");
        std::filesystem::create_directories(folder);
        qenDuctShadowBlocks::setSymbolFolder(CString((folder.wstring() + L"/").c_str()));
        for (const wchar_t* name : {L"q3dEtage", L"q3dUebergang"}) {
            AcDbDatabase symbol(true, true);
            AcDbBlockTableRecordPointer space(modelSpaceOf(&symbol), AcDb::kForWrite);
            // Once appended, the line belongs to the drawing and is only closed here, not deleted.
            // Line and model space are both closed before the file is saved.
            auto* line = new AcDbLine(AcGePoint3d(-1.0, 0.0, 0.0), AcGePoint3d(1.0, 0.0, 0.0));
            ASSERT_EQ(space->appendAcDbEntity(line), Acad::eOk);
            line->close();
            space.close();
            ASSERT_EQ(symbol.saveAs((folder.wstring() + L"/" + name + L".dwg").c_str()), Acad::eOk);
        }
    }

    void TearDown() override
    {
        // The symbol folder is a static setting that would outlast this test, so it is taken back
        // before the base class tears down.
        qenDuctShadowBlocks::setSymbolFolder(CString());
        DuctBodyTest::TearDown();
    }

    // The nested block draws of the last draw: name and the transform its line was drawn under.
    std::vector<std::pair<std::wstring, AcGeMatrix3d>> symbols() const
    {
        std::vector<std::pair<std::wstring, AcGeMatrix3d>> out;
        const auto& all = recording.primitives();
        for (std::size_t i = 0; i < all.size(); ++i) {
            // Only draws at depth 0 are nested draws made by the part itself; whatever a block
            // draws inside lies deeper.
            if (all[i].kind != AcGiRecordedPrimitive::kDraw || all[i].depth != 0)
                continue;
            auto* block = dynamic_cast<AcDbBlockTableRecord*>(const_cast<AcGiDrawable*>(all[i].drawable));
            const wchar_t* name = nullptr;
            if (block != nullptr)
                block->getName(name);
            AcGeMatrix3d m;
            // The deeper primitives that follow directly belong to this block, and the next one at
            // depth 0 ends the search. A block without a polyline keeps the identity matrix.
            for (std::size_t k = i + 1; k < all.size() && all[k].depth > 0; ++k)
                if (all[k].kind == AcGiRecordedPrimitive::kPolyline)
                    m = all[k].modelToWorld;
            // Building a string from a null pointer is undefined, so a draw that is not a block is
            // listed under an empty name.
            out.emplace_back(name != nullptr ? name : L"", m);
        }
        return out;
    }

    std::filesystem::path folder;
};

TEST_F(DuctSymbolTest, OffsetsAndReducersShowTheirSymbolFromTheSide)
{
    // An offset of 200 across connection 0's X axis.
    auto offset = straightDuct(15, 1000.0);
    // Moving the far end by 200 in Y makes the offset, and the geometry has to be updated before
    // the part is drawn.
    offset->getKanalAnschluss(1)->setPosition(AcGePoint3d(1000.0, 200.0, 0.0));
    offset->updateGeometry();
    const AcDbObjectId offsetId = addToModelSpace(offset.release());

    // Seen along X there is no symbol; the same part seen from -Y then shows one, so the view
    // direction alone decides.
    recording.view().setViewDirection(AcGeVector3d::kXAxis);
    ASSERT_TRUE(drawBody(offsetId));
    EXPECT_TRUE(symbols().empty()) << "seen along its axis";

    recording.view().setViewDirection(-AcGeVector3d::kYAxis);
    ASSERT_TRUE(drawBody(offsetId));
    auto drawn = symbols();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].first, L"q3dEtage");
    const AcGeMatrix3d& m = drawn[0].second;
    // With a smaller height of 200 and f = 1 the scale is 200 / 2 = 100 in X and Y. The symbol's Z
    // axis keeps its length of 1.
    EXPECT_NEAR((m * AcGeVector3d::kXAxis).length(), 100.0, 1e-9) << "f s / 2 with s the smaller height";
    EXPECT_NEAR((m * AcGeVector3d::kYAxis).length(), 100.0, 1e-9);
    EXPECT_NEAR((m * AcGeVector3d::kZAxis).length(), 1.0, 1e-9);

    // A reducer from 300 to 400 wide: the transition symbol, X scale negative (f = -1).
    auto reducer = straightDuct(10, 1000.0, KanalflanschRechteckig, 300.0, 200.0);
    reducer->getKanalAnschluss(1)->setBreite(400.0);
    // The parameters repeat the sizes of the connections, height and width of the first end and
    // then of the second, so that both sources describe the same reducer.
    const std::pair<int, double> sizes[] = {{1, 200.0}, {2, 300.0}, {3, 200.0}, {4, 400.0}};
    for (const auto& [index, value] : sizes)
        reducer->setParameterDouble(index, value);
    const AcDbObjectId reducerId = addToModelSpace(reducer.release());
    ASSERT_TRUE(drawBody(reducerId));
    drawn = symbols();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].first, L"q3dUebergang");
    const AcGeMatrix3d& r = drawn[0].second;
    // The triple product of the transformed axes is positive for a rotation or a positive scale. A
    // negative factor on X alone turns its sign, so a value below zero shows a mirrored symbol
    // wherever it is placed.
    const double handedness =
        (r * AcGeVector3d::kXAxis).crossProduct(r * AcGeVector3d::kYAxis).dotProduct(r * AcGeVector3d::kZAxis);
    EXPECT_LT(handedness, 0.0) << "the smaller inlet mirrors the symbol";
}

TEST_F(DuctBodyTest, EndSnapsOfferTheWallFrameInsulationAndLiningCorners)
{
    struct Case {
        double outer, lining;
        std::vector<double> stages;
    };
    // The stages are distances from the wall: frame 30 and insulation 50 outward, lining 20 inward
    // and so negative. Without insulation its stage drops out and the lining moves up one place.
    for (const Case& c : {Case{50.0, 20.0, {30.0, 50.0, -20.0}}, Case{0.0, 20.0, {30.0, -20.0}}}) {
        auto duct = straightDuct(1, 1000.0);
        FrameAccess::setFrame(*duct->getKanalAnschluss(0), 30.0);
        duct->setParameterDouble(20, c.outer);
        duct->setParameterDouble(21, c.lining);
        qenDbDuctBodyDispRep body;
        AcGePoint3dArray snaps;
        AcDbIntArray ids;
        ASSERT_EQ(body.getLogicalOsnapPoints(nullptr, duct.get(), AcDb::kOsModeEnd, 0, AcGePoint3d::kOrigin,
                                             AcGePoint3d::kOrigin, AcGeMatrix3d::kIdentity, snaps, ids),
                  Acad::eOk);
        // An end gives four wall corners, four for each stage and then its centre. With three
        // stages that is 17 points for end 0 and 13 for end 1, 30 in all; without insulation it is
        // 13 + 9 = 22.
        const int perEnd0 = 4 * (1 + static_cast<int>(c.stages.size())) + 1;
        const int perEnd1 = 4 * (1 + static_cast<int>(c.stages.size()) - 1) + 1;  // end 1 has no frame
        ASSERT_EQ(snaps.length(), perEnd0 + perEnd1);
        const AcGePoint3d centre = duct->getKanalAnschluss(0)->getPosition();
        const double wall = snaps[0].distanceTo(centre);
        for (std::size_t s = 0; s < c.stages.size(); ++s)
            for (int k = 0; k < 4; ++k) {
                // The groups keep the corner order of the wall, so corner k of stage s belongs to
                // wall corner k; stage 0 takes indexes 4 to 7.
                const AcGePoint3d& corner = snaps[4 * (static_cast<int>(s) + 1) + k];
                const AcGePoint3d& base = snaps[k];
                // A corner moves by the stage in both directions of the section, so it travels
                // along the diagonal: a frame of 30 gives about 42.4.
                EXPECT_NEAR(corner.distanceTo(base), std::sqrt(2.0) * std::fabs(c.stages[s]), 1e-9);
                EXPECT_EQ(corner.distanceTo(centre) > wall, c.stages[s] > 0.0);
            }
        EXPECT_POINT_NEAR(snaps[perEnd0 - 1], centre, 1e-12);
        EXPECT_POINT_NEAR(snaps[snaps.length() - 1], duct->getKanalAnschluss(1)->getPosition(), 1e-12);
    }
}

TEST_F(DuctBodyTest, InsertionAndNearestSnaps)
{
    auto duct = straightDuct(1, 1000.0);
    qenDbDuctBodyDispRep body;
    AcGePoint3dArray snaps;
    AcDbIntArray ids;
    body.getLogicalOsnapPoints(nullptr, duct.get(), AcDb::kOsModeIns, 0, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin,
                               AcGeMatrix3d::kIdentity, snaps, ids);
    EXPECT_TRUE(snaps.isEmpty()) << "two connections: no insertion point";
    body.getLogicalOsnapPoints(nullptr, duct.get(), AcDb::kOsModeNear, 0, AcGePoint3d(300, 50, 80),
                               AcGePoint3d::kOrigin, AcGeMatrix3d::kIdentity, snaps, ids);
    // Both calls use the same array, so the count of one relies on the insertion mode having added
    // nothing. The pick point (300, 50, 80) is dropped square onto the axis, which gives (300, 0,
    // 0).
    ASSERT_EQ(snaps.length(), 1);
    EXPECT_POINT_NEAR(snaps[0], AcGePoint3d(300, 0, 0), 1e-9);
}
