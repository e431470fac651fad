// Every way of laying a heating circuit holds the layout rule: rooms (rectangles, an L, a U, a
// room with a shaft, one with an island), each turned and raised, at every spacing from 100 to
// 300, with the connections on one edge, on opposite edges and at a corner, laid by the layout
// library (spiral, meander) and by the raster (double meander, the old layout's spiral). A room
// too narrow for any route fails and lays nothing.
#include "ZandorTestFixture.h"

#include "corvex/raster/rasterRouteRule.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcGeMatrix3d.h>
#include <halcore/CQeNtarVarsMgr.h>

#include <cmath>
#include <fstream>
#include <vector>

using namespace zandortest;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Corners run counter-clockwise in millimetres, and edge i goes from corner i to the next one,
// with the last edge returning to corner 0. An empty hole list means a room without a hole.
struct Room {
    const char* name;
    std::vector<std::pair<double, double>> outline;
    std::vector<std::pair<double, double>> hole;
    int oppositeEdge;       // the edge facing edge 0
    double oppositeOffset;  // along it
};

const std::vector<Room>& rooms()
{
    // Built on the first call and kept for the whole run, so references to it stay valid. In the
    // L, edge 4 runs from (2500, 5000) to (0, 5000), and offset 1250 puts the second connection at
    // its middle. The shaft covers 0.16 square metres and the island 1, which places them on
    // either side of the quarter square metre.
    static const std::vector<Room> list{
        {"rectangle", {{0, 0}, {4000, 0}, {4000, 3000}, {0, 3000}}, {}, 2, 1500},
        {"long_rectangle", {{0, 0}, {6000, 0}, {6000, 2500}, {0, 2500}}, {}, 2, 3000},
        {"l", {{0, 0}, {5000, 0}, {5000, 2500}, {2500, 2500}, {2500, 5000}, {0, 5000}}, {}, 4, 1250},
        {"u",
         {{0, 0}, {6000, 0}, {6000, 5000}, {4000, 5000}, {4000, 2000}, {2000, 2000}, {2000, 5000}, {0, 5000}},
         {},
         2,
         1000},
        // A shaft under the quarter square metre (no slit: the pipe keeps clear of it as a hole).
        {"shaft", {{0, 0}, {5000, 0}, {5000, 4000}, {0, 4000}}, {{1200, 1800}, {1600, 1800}, {1600, 2200}, {1200, 2200}}, 2, 2500},
        // An island reached through a slit.
        {"island", {{0, 0}, {5000, 0}, {5000, 4000}, {0, 4000}}, {{2000, 1500}, {3000, 1500}, {3000, 2500}, {2000, 2500}}, 2, 2500},
    };
    return list;
}

// A turn about the vertical axis and a lift along it. The negative height covers areas below the
// zero level.
struct Pose {
    double degrees;
    double height;
};
constexpr Pose kPoses[] = {{0, 0}, {30, 2750}, {90, -400}, {135, 1200}};

// The number is printed in messages and picture names. A new placement needs its own case in the
// switch and a higher factor in the final count.
enum Placement { kSameEdge, kOppositeEdges, kCorner };

// The raster flag does not choose the layouter; pattern and old-layout variable do. The flag only
// picks the tolerances of the check, so it must agree with the layouter that really runs.
struct Way {
    const char* name;
    enVerlegeMuster pattern;
    int oldLayout;
    bool raster;
};
// The spiral appears twice and differs only in the old-layout variable, which moves it from the
// library to the raster.
constexpr Way kWays[] = {{"lorvane_spiral", eSchneckenfoermig, 0, false},
                         {"lorvane_meander", eMaeanderfoermig, 0, false},
                         {"raster_double_meander", eDoppeltMaeanderfoermig, 0, true},
                         {"raster_spiral", eSchneckenfoermig, 1, true}};

AcGePoint3dArray placed(const std::vector<std::pair<double, double>>& xy, const AcGeMatrix3d& pose)
{
    AcGePoint3dArray out;
    for (const auto& [x, y] : xy)
        out.append(pose * AcGePoint3d(x, y, 0));
    return out;
}

// The area's contour, holes and pipe as a picture in the plane of the area (for a broken rule).
void writePicture(const std::string& name, const qenFlaecheMitPunkten& area, const AcGePoint3dArray& route)
{
    AcGePoint3d origin;
    AcGeVector3d u, v;
    area.getPlane().getCoordSystem(origin, u, v);
    // The plane's axes need not be unit length or perpendicular. The double cross product gives a
    // unit v at right angles to u in the same plane: u = (1,0,0) and v = (1,1,0) give v = (0,1,0).
    u.normalize();
    v = u.crossProduct(v).normal().crossProduct(u);
    std::ofstream out(qentest::artefactDir() / (name + ".svg"));
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"-8000 -8000 16000 16000\">\n";
    // Points are projected on u and v. The v value is negated because y grows downwards in SVG.
    const auto poly = [&](const AcGePoint3dArray& r, const char* style, bool closed) {
        out << "<" << (closed ? "polygon" : "polyline") << " style=\"" << style << "\" points=\"";
        for (int i = 0; i < r.length(); ++i)
            out << (r[i] - origin).dotProduct(u) << ',' << -(r[i] - origin).dotProduct(v) << ' ';
        out << "\"/>\n";
    };
    // Drawing order matters: later shapes cover earlier ones, so the holes come after the filled
    // contour and the pipe comes last.
    poly(area.getKonturPoints(), "fill:#eee;stroke:black;stroke-width:10", true);
    for (const qenFlaecheMitPunkten* hole : area.getLoecher())
        poly(hole->getKonturPoints(), "fill:white;stroke:black;stroke-width:10", true);
    poly(route, "fill:none;stroke:red;stroke-width:12", false);
    out << "</svg>\n";
}

double edgeLength(const Room& room, int edge)
{
    const auto& a = room.outline[static_cast<std::size_t>(edge)];
    // The modulo lets the last edge end at corner 0: edge 3 of the rectangle runs from (0, 3000)
    // to (0, 0) and is 3000 long.
    const auto& b = room.outline[(static_cast<std::size_t>(edge) + 1) % room.outline.size()];
    return std::hypot(b.first - a.first, b.second - a.second);
}

}  // namespace

class PipeLayoutRuleTest : public ZandorTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ZandorTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // checked here before the variables are used.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(GetQeNtarVarsPtr()->initDwg());
    }

    void TearDown() override
    {
        // The last way leaves the old-layout variable at 1; resetting keeps it from reaching later
        // tests.
        CQeNtarVarsMgr::GetInstance()->resetVars();
        ZandorTest::TearDown();
    }
};

TEST_P(PipeLayoutRuleTest, EveryLaidRouteHoldsTheRule)
{
    const Room& room = rooms()[static_cast<std::size_t>(GetParam())];
    int laid = 0;
    for (const Way& way : kWays) {
        // Set for each way, since the value of the way before would otherwise still apply.
        ASSERT_TRUE(GetQeNtarVarsPtr()->set(L"FLHK_OLD_LAYOUT", way.oldLayout, eVarSaveDwg));
        for (const Pose& pose : kPoses) {
            // The right factor acts first: the room turns about the origin and is then moved. At
            // 90 degrees the corner (4000, 0) goes to (0, 4000) and ends at (1000, 2000, -400).
            const AcGeMatrix3d m = AcGeMatrix3d::translation(AcGeVector3d(1000, -2000, pose.height)) *
                                   AcGeMatrix3d::rotation(pose.degrees * kPi / 180.0, AcGeVector3d::kZAxis,
                                                          AcGePoint3d::kOrigin);
            // Being a vector, it takes only the turn and not the shift, and so stays parallel to
            // edge 0.
            AcGeVector3d x = AcGeVector3d::kXAxis;
            x.transformBy(m);
            for (const double s : {100.0, 150.0, 200.0, 250.0, 300.0}) {
                for (const Placement placement : {kSameEdge, kOppositeEdges, kCorner}) {
                    // A new area for each combination, so no pipe or connection is left from the
                    // one before.
                    auto owned = std::make_unique<qenDbPipeArea>();
                    qenDbPipeArea& area = *owned;
                    ASSERT_TRUE(area.setKontur(placed(room.outline, m)));
                    if (!room.hole.empty()) {
                        ASSERT_TRUE(area.addLoch(placed(room.hole, m)));
                    }
                    area.setVerlegeMuster(way.pattern);
                    area.setVerlegeAbstand(s);
                    // Index of the last edge, the one that ends at corner 0.
                    const int last = static_cast<int>(room.outline.size()) - 1;
                    switch (placement) {
                    case kSameEdge:
                        area.setAnschlussDesc(0, 0, 1, 1000.0);
                        // The two connections lie exactly one spacing apart on edge 0.
                        area.setAnschlussDesc(1, 0, 1, 1000.0 + s);
                        break;
                    case kOppositeEdges:
                        area.setAnschlussDesc(0, 0, 1, 1000.0);
                        area.setAnschlussDesc(1, room.oppositeEdge, (room.oppositeEdge + 1) % (last + 1),
                                              room.oppositeOffset);
                        break;
                    case kCorner:
                        area.setAnschlussDesc(0, 0, 1, 300.0);
                        // Offsets count from the start of an edge, so the length less 300 lies 300
                        // before corner 0. In the rectangle that is 3000 - 300 = 2700, the point
                        // (0, 300), matching the first connection at (300, 0).
                        area.setAnschlussDesc(1, last, 0, edgeLength(room, last) - 300.0);
                        break;
                    }
                    const std::string what = std::string(room.name) + " " + way.name + " at " +
                                             std::to_string(static_cast<int>(pose.degrees)) + " degrees, spacing " +
                                             std::to_string(static_cast<int>(s)) + ", placement " +
                                             std::to_string(static_cast<int>(placement));
                    // Base point and direction get the same pose as the contour, so the layout
                    // starts from corner 0 along edge 0 in each pose.
                    ASSERT_TRUE(area.recalcVerlegung(m * AcGePoint3d::kOrigin, x, true)) << what;
                    const AcGePoint3dArray route = area.getRohrPunkte(0);
                    // With one pair of connections the whole pipe belongs in list 0.
                    EXPECT_TRUE(area.getRohrPunkte(1).isEmpty()) << what;
                    rasterRouteRule rule;
                    rule.spacing = s;
                    // The layout library keeps half the spacing (cut to whole millimetres), the
                    // raster its blocking distance of 0.9 node spacings.
                    rule.wallOffset = way.raster ? 0.45 * s : s / 2.0;
                    rule.slack = way.raster ? 1e-6 : 1.0;
                    // An empty text means that the rule holds; otherwise it says what is broken.
                    const std::string broken = rule.check(area.getFlMp(), route, area.getEinAusTrittsPunkt(0),
                                                          area.getEinAusTrittsPunkt(1));
                    // The picture has to be written before the assertion, which ends the test. Its
                    // name carries the whole combination, so pictures do not overwrite each other.
                    if (!broken.empty())
                        writePicture(std::string("rule_") + room.name + "_" + way.name + "_" +
                                         std::to_string(static_cast<int>(pose.degrees)) + "_" +
                                         std::to_string(static_cast<int>(s)) + "_" +
                                         std::to_string(static_cast<int>(placement)),
                                     area.getFlMp(), route);
                    ASSERT_EQ(broken, "") << what;
                    ++laid;
                }
            }
        }
    }
    // Ways, poses, spacings and placements: 240 routes for each room. Extending one of these lists
    // means changing its factor here.
    EXPECT_EQ(laid, 4 * 4 * 5 * 3);
}

// The end of the range is exclusive, so each room gives one test.
INSTANTIATE_TEST_SUITE_P(Rooms, PipeLayoutRuleTest, ::testing::Range(0, static_cast<int>(rooms().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Room names become part of the test name, where GoogleTest allows
                             // only letters, digits and underscores.
                             return std::string(rooms()[static_cast<std::size_t>(info.param)].name);
                         });

TEST_F(ZandorTest, ARoomTooNarrowForAnyRouteFailsAndLaysNothing)
{
    ASSERT_TRUE(GetQeNtarVarsPtr()->initDwg());
    for (const Way& way : kWays) {
        ASSERT_TRUE(GetQeNtarVarsPtr()->set(L"FLHK_OLD_LAYOUT", way.oldLayout, eVarSaveDwg));
        // Half of the 300 spacing kept at both walls leaves only 50 of the 350 depth and 100 of
        // the 400.
        for (const AcGePoint3dArray& contour : {rectangle(0, 0, 3000, 350), rectangle(0, 0, 500, 400)}) {
            auto owned = std::make_unique<qenDbPipeArea>();
            qenDbPipeArea& area = *owned;
            ASSERT_TRUE(area.setKontur(contour));
            area.setVerlegeMuster(way.pattern);
            area.setVerlegeAbstand(300.0);
            area.setAnschlussDesc(0, 0, 1, 100.0);
            area.setAnschlussDesc(1, 0, 1, 250.0);
            // A failed layout must report false and also leave both lists empty, so no partial
            // route remains.
            EXPECT_FALSE(area.recalcVerlegung(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, true)) << way.name;
            EXPECT_TRUE(area.getRohrPunkte(0).isEmpty()) << way.name;
            EXPECT_TRUE(area.getRohrPunkte(1).isEmpty()) << way.name;
        }
    }
    // These tests use the base fixture directly, without the tear-down above that resets the
    // variables.
    CQeNtarVarsMgr::GetInstance()->resetVars();
}

// The heating-circuit area of the demo drawing (60 x 40 at a spacing of 5, the meander from the
// default connections): its pipe holds the rule.
TEST_F(ZandorTest, TheDemoDrawingsAreaHoldsTheRule)
{
    ASSERT_TRUE(GetQeNtarVarsPtr()->initDwg());
    auto area = std::make_unique<qenDbPipeArea>();
    ASSERT_TRUE(area->setKontur(points({{60, -40, 0}, {120, -40, 0}, {120, 0, 0}, {60, 0, 0}})));
    area->setVerlegeMuster(eMaeanderfoermig);
    area->setVerlegeAbstand(5.0);
    area->setRohrHoehe(0.0);
    area->setEstrichHoehe(0.0);
    // Connections 0 and 1 take their default places on the contour, which must already be set.
    area->setDefaultAnschlussPosOnKontur(0);
    area->setDefaultAnschlussPosOnKontur(1);
    ASSERT_TRUE(area->recalcVerlegung(AcGePoint3d(60, -40, 0), AcGeVector3d::kXAxis, true));
    rasterRouteRule rule;
    rule.spacing = 5.0;
    // Half the spacing, with the same slack as for the library's routes above.
    rule.wallOffset = 2.5;
    rule.slack = 1.0;
    const AcGePoint3dArray route = area->getRohrPunkte(0);
    const std::string broken =
        rule.check(area->getFlMp(), route, area->getEinAusTrittsPunkt(0), area->getEinAusTrittsPunkt(1));
    if (!broken.empty())
        writePicture("rule_demo_area", area->getFlMp(), route);
    EXPECT_EQ(broken, "");
    CQeNtarVarsMgr::GetInstance()->resetVars();
}
