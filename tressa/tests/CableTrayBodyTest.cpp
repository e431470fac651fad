// The body shell of straight cable trays, recorded and sewn: walls by open side and lid, cut-out
// holes, the divider plate, ladder rails and rungs, and drawing that leaves the tray unchanged.
#include "CableTrayBodyTestSupport.h"

#include "tressa/tray/qenDbCableTrayAusschnitt.h"

#include <qentest/OcctShellSewing.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// A cut-out w x h on the wall of that angle, its centre at x along the run and y across.
qenDbCableTrayAusschnitt* addCut(qenDbCableTray& tray, double rotation, double x, double y, double w = 100.0,
                                 double h = 100.0)
{
    // The size comes first here, while addCut takes the position first so that the size can
    // default to 100 x 100.
    qenDbCableTrayAusschnitt* cut = tray.addAusschnitt(w, h, x, y, rotation, 0.0);
    EXPECT_NE(cut, nullptr);
    return cut;
}

}  // namespace

TEST_F(CableTrayBodyTest, AStraightTrayHasItsWallsByOpenSideAndLid)
{
    auto tray = straight();
    // Side k runs from corner k to corner k + 1 of the section. Side 2 is left out while there is
    // no lid, so face 2 of the shell is side 3, not side 2.
    ASSERT_EQ(tray->getIndexOpenSide(), 2);
    ASSERT_TRUE(drawBody(*tray));
    TrayShell shell = bodyShell();
    EXPECT_EQ(shell.points.size(), 8u);
    ASSERT_EQ(shell.counts(), (std::vector<int>{4, 4, 4}));
    // Points 0 to 3 are the ring at end 0 and 4 to 7 the ring at end 1; a wall takes two
    // neighbouring corners from each. Side 0 uses corners 0 and 1 with 4 and 5.
    EXPECT_EQ(shell.face(0), (std::vector<int>{1, 0, 4, 5}));
    EXPECT_EQ(shell.face(1), (std::vector<int>{2, 1, 5, 6}));
    EXPECT_EQ(shell.face(2), (std::vector<int>{0, 3, 7, 4}));
    // Corner 0 of each ring at -X, -Y of end 0's frame (X = -Y of the world, Y = +Z).
    EXPECT_TRUE(nearPoint(shell.points[0], AcGePoint3d(0, 150, -30)));
    EXPECT_TRUE(nearPoint(shell.points[4], AcGePoint3d(1000, 150, -30)));
    OcctSewnShell sewn = occtSewShell(shell.points, shell.faces);
    EXPECT_NEAR(sewn.area, 420000.0, 1e-3) << "floor 300 x 1000 and two walls 60 x 1000";
    EXPECT_NEAR(sewn.max[0] - sewn.min[0], 1000.0, 1e-6);
    EXPECT_NEAR(sewn.max[1] - sewn.min[1], 300.0, 1e-6);
    EXPECT_NEAR(sewn.max[2] - sewn.min[2], 60.0, 1e-6);
    EXPECT_EQ(sewn.freeEdges, 8) << "three at each open end and the walls' two top edges";

    // The lid closes side 2 and takes its place in the side order, pushing side 3 back to face 3.
    // It adds 300 x 1000 to the area, 420000 + 300000 = 720000.
    tray->setHasDeckel(true);
    ASSERT_TRUE(drawBody(*tray));
    shell = bodyShell();
    EXPECT_EQ(shell.counts(), (std::vector<int>{4, 4, 4, 4}));
    EXPECT_EQ(shell.face(2), (std::vector<int>{3, 2, 6, 7}));
    sewn = occtSewShell(shell.points, shell.faces);
    EXPECT_NEAR(sewn.area, 720000.0, 1e-3);
    EXPECT_EQ(sewn.multipleEdges, 0);
    for (const std::uint8_t e : shell.edges)
        EXPECT_EQ(e, 1) << "every wall edge of a straight tray shows";
}

TEST_F(CableTrayBodyTest, ACutOutIsAHoleOfItsWall)
{
    struct Case {
        const char* what;
        double rotation;
        int holeAfterFace;  // -1: no hole
    };
    // holeAfterFace counts drawn faces, not sides: the -X wall is side 3 but face 2, since the
    // open side 2 has no face.
    const Case cases[] = {
        {"floor (3 pi / 2): after side 0", 3.0 * kPi / 2.0, 0},
        {"+X wall (0): after side 1", 0.0, 1},
        {"-X wall (pi): after side 3", kPi, 2},
        {"a rotation off the walls", 0.3, -1},
        {"the open side has no wall", kPi / 2.0, -1},
    };
    for (const Case& c : cases) {
        auto tray = straight();
        // The cut is centred across its wall: 30 on the 60 high walls, 150 on the 300 wide floor.
        // The exact comparison works because the cases use the same constants.
        addCut(*tray, c.rotation, 500.0, c.rotation == 0.0 || c.rotation == kPi ? 30.0 : 150.0, 100.0, 40.0);
        ASSERT_TRUE(drawBody(*tray)) << c.what;
        const TrayShell shell = bodyShell();
        std::vector<int> expected{4, 4, 4};
        // A hole follows the wall it belongs to and has a negative count: for the +X wall the list
        // becomes 4, 4, -4, 4.
        if (c.holeAfterFace >= 0)
            expected.insert(expected.begin() + c.holeAfterFace + 1, -4);
        EXPECT_EQ(shell.counts(), expected) << c.what;
        if (c.holeAfterFace < 0)
            continue;
        const OcctSewnShell sewn = occtSewShell(shell.points, shell.faces);
        EXPECT_NEAR(sewn.area, 420000.0 - 100.0 * 40.0, 1e-3) << c.what;
        // The 8 free edges of the uncut trough plus the hole's 4.
        EXPECT_EQ(sewn.freeEdges, 12) << c.what << ": the hole's four edges too";
        const std::vector<std::uint8_t> holeEdges = shell.faceEdges(c.holeAfterFace + 1);
        EXPECT_EQ(holeEdges, (std::vector<std::uint8_t>{1, 1, 1, 1})) << c.what;
    }
}

TEST_F(CableTrayBodyTest, TheDividerStandsAtItsPositionOrInTheMiddle)
{
    struct Case {
        double position, height;
        double expectedPosition, expectedHeight;
    };
    // Position 0 or not inside the width: the middle and the tray's height.
    const Case cases[] = {{0.0, 30.0, 150.0, 60.0}, {300.0, 30.0, 150.0, 60.0}, {400.0, 30.0, 150.0, 60.0},
                          {100.0, 30.0, 100.0, 30.0}};
    for (const Case& c : cases) {
        // straight() updates the geometry after setting the parameters, which is where an unusable
        // position is replaced. 300 equals the width and so already counts as outside.
        auto tray = straight(1000.0, {{18, c.position}, {20, c.height}});
        EXPECT_EQ(tray->getParameterDouble(18), c.expectedPosition) << c.position;
        EXPECT_EQ(tray->getParameterDouble(20), c.expectedHeight) << c.position;
        ASSERT_TRUE(drawBody(*tray));
        const TrayShell shell = bodyShell();
        ASSERT_EQ(shell.counts().size(), 4u) << c.position;
        // The plate follows the three walls, so it is face 3.
        const std::vector<int> plate = shell.face(3);
        ASSERT_EQ(plate.size(), 4u);
        double zMin = 1e9, zMax = -1e9, xMax = -1e9;
        for (const int i : plate) {
            const AcGePoint3d& p = shell.points[static_cast<std::size_t>(i)];
            // Measured from the -X edge of end 0 (world +Y 150).
            EXPECT_NEAR(p.y, 150.0 - c.expectedPosition, 1e-9) << c.position;
            zMin = std::min(zMin, p.z);
            zMax = std::max(zMax, p.z);
            xMax = std::max(xMax, p.x);
        }
        // Holds for the case with height 30 too: the plate's extent comes from the tray's 60 less
        // 10, not from parameter 20.
        EXPECT_NEAR(zMax - zMin, 50.0, 1e-9) << "10 lower than the tray";
        EXPECT_NEAR(zMax + zMin, 0.0, 1e-9) << "centred on the section";
        EXPECT_NEAR(xMax, 1000.0, 1e-9) << "along the whole run";
    }
    // The position is valid here, so the height of 0 alone suppresses the plate.
    auto none = straight(1000.0, {{18, 100.0}, {20, 0.0}});
    ASSERT_TRUE(drawBody(*none));
    EXPECT_EQ(bodyShell().counts().size(), 3u) << "no divider without a height";
}

TEST_F(CableTrayBodyTest, ALadderInTheDetailedModeHasRailsAndRungsInPlaceOfItsFloor)
{
    auto tray = straight(1000.0, {{21, 200.0}, {22, 20.0}});
    tray->setBauteilStyle(eKabelleiter);
    // SetUp selects the simplified mode, in which a ladder is drawn as a closed trough.
    setViewport([](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(eBauteilDetailliert); });
    ASSERT_TRUE(drawBody(*tray));
    TrayShell shell = bodyShell();
    // Two walls, two rail strips, five rungs.
    ASSERT_EQ(shell.counts(), (std::vector<int>(9, 4)));
    EXPECT_EQ(shell.face(0), (std::vector<int>{2, 1, 5, 6})) << "no floor (side 0)";
    std::vector<double> rungStarts;
    // Faces 0 and 1 are the walls and 2 and 3 the rails, so the rungs start at face 4.
    for (int k = 4; k < 9; ++k) {
        double x = 1e9, xMax = -1e9;
        for (const int i : shell.face(k)) {
            x = std::min(x, shell.points[static_cast<std::size_t>(i)].x);
            xMax = std::max(xMax, shell.points[static_cast<std::size_t>(i)].x);
            EXPECT_NEAR(shell.points[static_cast<std::size_t>(i)].z, -30.0, 1e-9) << "in the floor plane";
        }
        EXPECT_NEAR(xMax - x, 20.0, 1e-9);
        rungStarts.push_back(x);
    }
    // Each start lies spacing plus width further on, 200 + 20 = 220. The last rung covers 980 to
    // 1000 and just fits; another would start at 1200, past the end of the run.
    const std::vector<double> expected{100.0, 320.0, 540.0, 760.0, 980.0};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(rungStarts[i], expected[i], 1e-9);
    // Written before the next drawBody, which clears the recording.
    writeSvg("ladder");

    // The other modes draw it closed, as a trough.
    setViewport([](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(eBauteilVereinfacht); });
    ASSERT_TRUE(drawBody(*tray));
    EXPECT_EQ(bodyShell().counts(), (std::vector<int>{4, 4, 4}));

    // Spacing plus width not above 0: rails, no rungs.
    setViewport([](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(eBauteilDetailliert); });
    // -20 + 20 gives a step of 0, which would never advance along the run. The two walls and two
    // rails remain.
    tray->setParameterDouble(21, -20.0);
    ASSERT_TRUE(drawBody(*tray));
    EXPECT_EQ(bodyShell().counts(), (std::vector<int>{4, 4, 4, 4}));
}

TEST_F(CableTrayBodyTest, DrawingLeavesATrayOpenForReadUnchanged)
{
    // A stale divider position (0) and length, not updated: the body takes the defaults itself.
    auto tray = straight(5000.0, {{16, 2000.0}});
    // Set after straight() has updated the geometry, so these values stay stale until the draw
    // meets them.
    tray->setParameterDouble(18, 0.0);
    tray->setParameterDouble(20, 30.0);
    tray->setParameterDouble(0, 1234.0);
    tray->getKanalAnschluss(0)->setHasDeckel(true);
    tray->setGraphicsDirty(true, false);
    const AcDbObjectId id = addToModelSpace(tray.release());
    AcDbObjectPointer<qenDbCableTray> opened(id, AcDb::kForRead);
    ASSERT_EQ(opened.openStatus(), Acad::eOk);
    // Taken after the cap was set and before the draw, so a change to the end's flags during
    // drawing would show.
    const std::int16_t flags = opened->getKanalAnschluss(0)->getFlagWord();
    ASSERT_TRUE(drawBody(*opened.object()));
    EXPECT_EQ(opened->getParameterDouble(18), 0.0);
    EXPECT_EQ(opened->getParameterDouble(20), 30.0);
    EXPECT_EQ(opened->getParameterDouble(0), 1234.0);
    EXPECT_EQ(opened->getKanalAnschluss(0)->getFlagWord(), flags) << "the cap stays through the joints";
    // The draw must neither clear the dirty mark set above nor mark the part as modified, as it is
    // open for read only.
    EXPECT_TRUE(opened->isGraphicsDirty());
    EXPECT_FALSE(opened->isModified());
    const TrayShell shell = bodyShell();
    ASSERT_EQ(shell.counts().size(), 4u) << "the divider, in the middle";
    // The middle of the 300 width is 150 - 150 = 0 in world Y. The body used the default position
    // although parameter 18 still reads 0.
    EXPECT_NEAR(shell.points[static_cast<std::size_t>(shell.face(3)[0])].y, 0.0, 1e-9);
}
