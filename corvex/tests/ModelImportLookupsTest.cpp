// Lookups, conversions and reports the trades' import functions share.
#include "ModelImportFixture.h"

#include <cfloat>

namespace {

using namespace RvtImportData;
using ModelImportLookupsTest = ModelImportTest;

// Gives a connector as the import would have parsed it, with all three sizes filled whatever the
// shape: size 300 means diameter and width 300 and height 150. The Z axis is the facing direction
// and is normalised, so callers may pass any length but zero.
RvtImportConnectorData connector(enConnectorShape shape, const AcGePoint3d& position, const AcGeVector3d& z,
                                 double size = 100.0, int id = 0)
{
    RvtImportConnectorData c;
    c.id = id;
    c.shape = shape;
    c.diameter = size;
    c.width = size;
    c.height = size / 2;
    c.position = position;
    c.zAxis = z.normal();
    c.xAxis = z.perpVector().normal();
    c.yAxis = c.zAxis.crossProduct(c.xAxis);
    return c;
}

// These lookups are static and need no drawing, so the test does without the fixture. Sets and
// pressures are kept by trade and shape together, and a miss is an answer, not an error: an empty
// name, a null id, a pressure of 0.
TEST(ModelImportLookups, PartsSetsAndPressuresAreFoundByNameAndShape)
{
    RvtPartsSetMap sets;
    partsSetInfo info;
    info.displayName = L"Stahl";
    sets[{L"H", eShapeRound}] = info;
    RvtSystemPressureMap pressures{{{L"H", eShapeRound}, 16.0}, {{L"H", eShapeOval}, 6.0}};
    EXPECT_EQ(RevitModelImport::getPartsSetName(L"H", eShapeRound, sets), L"Stahl");
    EXPECT_EQ(RevitModelImport::getPartsSetName(L"H", eShapeRectangular, sets), L"");
    EXPECT_TRUE(RevitModelImport::getPartsSetId(L"K", eShapeRound, sets).isNull());
    EXPECT_EQ(RevitModelImport::getSysPn(L"H", eShapeOval, pressures), 6.0);
    EXPECT_EQ(RevitModelImport::getSysPn(L"H", eShapeRectangular, pressures), 0.0) << "known only with another shape";
    // The trade is compared with its case: "h" does not find "H".
    EXPECT_EQ(RevitModelImport::getSysPn(L"h", eShapeRound, pressures), 0.0);

    // The trade decides first and the shape only within one trade. Equal keys must not be less
    // than each other, as std::map needs a strict order to find a key again.
    CustomPartsSetKeyCompare less;
    EXPECT_TRUE(less({L"A", eShapeRectangular}, {L"B", eShapeRound}));
    EXPECT_TRUE(less({L"A", eShapeRound}, {L"A", eShapeOval}));
    EXPECT_FALSE(less({L"A", eShapeOval}, {L"A", eShapeOval}));
}

TEST(ModelImportLookups, ConnectorsBecomeConnectionsByShape)
{
    AcArray<QenAnschluss> connections;
    EXPECT_FALSE(RevitModelImport::convertToQenAnschluss(connections, {}));
    EXPECT_EQ(connections.length(), 0);

    RvtImportConnectorData other = connector(eShapeRound, {9, 9, 9}, AcGeVector3d::kXAxis);
    // Stands for a shape the conversion has no case for. It still yields a connection, so the
    // output stays index for index with the input.
    other.shape = static_cast<enConnectorShape>(5);
    const std::vector<RvtImportConnectorData> connectors = {
        connector(eShapeRound, {1, 0, 0}, AcGeVector3d::kXAxis, 100.0),
        connector(eShapeOval, {2, 0, 0}, AcGeVector3d::kYAxis, 300.0),
        connector(eShapeRectangular, {3, 0, 0}, AcGeVector3d::kZAxis, 400.0), other};
    ASSERT_TRUE(RevitModelImport::convertToQenAnschluss(connections, connectors));
    ASSERT_EQ(connections.length(), 4);
    EXPECT_EQ(connections[0].getVerbindungsTyp(), KanalflanschRund);
    EXPECT_EQ(connections[0].getDn(), 100.0);
    EXPECT_EQ(connections[0].getBreite(), 100.0);
    EXPECT_TRUE(connections[0].getNormal().isEqualTo(AcGeVector3d::kXAxis));
    EXPECT_EQ(connections[1].getVerbindungsTyp(), KanalflanschOval);
    EXPECT_EQ(connections[1].getBreite(), 300.0);
    EXPECT_EQ(connections[1].getHoehe(), 150.0);
    EXPECT_EQ(connections[2].getVerbindungsTyp(), KanalflanschRechteckig);
    EXPECT_EQ(connections[2].getPosition(), AcGePoint3d(3, 0, 0));
    EXPECT_TRUE(connections[2].getNormal().isEqualTo(AcGeVector3d::kZAxis));
    EXPECT_EQ(connections[3].getPosition(), AcGePoint3d::kOrigin) << "another shape keeps the defaults";
    EXPECT_EQ(connections[3].getVerbindungsTyp(), QenAnschluss().getVerbindungsTyp());
}

// The result is the index of the transition's connector whose id equals the id of a fitting, or
// -1. The fittings are gone through in order and the first that matches decides: with 99, 12, 11
// the fitting 12 answers first, giving connector 1, although 11 would give connector 0.
TEST(ModelImportLookups, TransitionSideIsTheFirstConnectorNamingAFitting)
{
    RvtImportFittingData transition;
    transition.connectors = {connector(eShapeRound, {}, AcGeVector3d::kXAxis, 100, 11),
                             connector(eShapeRound, {}, AcGeVector3d::kXAxis, 100, 12)};
    RvtImportFittingData a, b, c;
    a.id = 12;
    b.id = 11;
    c.id = 99;
    EXPECT_EQ(RevitModelImport::isTransitionAtFitting(transition, {c, a, b}), 1) << "the first match in the vector";
    EXPECT_EQ(RevitModelImport::isTransitionAtFitting(transition, {b, a}), 0);
    EXPECT_EQ(RevitModelImport::isTransitionAtFitting(transition, {c}), -1);
    // Keeps only the connector with id 11. Fitting 12 then finds nothing, while in {a, b} the
    // search goes on to fitting 11 and gives 0.
    transition.connectors.resize(1);
    EXPECT_EQ(RevitModelImport::isTransitionAtFitting(transition, {a}), -1) << "a single connector compares only itself";
    EXPECT_EQ(RevitModelImport::isTransitionAtFitting(transition, {a, b}), 0);
    transition.connectors.clear();
    EXPECT_EQ(RevitModelImport::isTransitionAtFitting(transition, {a, b}), -1);
}

class ConnectedLookupsTest : public ModelImportLookupsTest {
protected:
    // A component in model space with one round end per (position, normal), of that DN.
    AcDbObjectId component(std::initializer_list<std::pair<AcGePoint3d, AcGeVector3d>> ends, double dn = 100.0)
    {
        auto* c = new qenDbNetComponent();
        // The ends are appended in the order given, so the first pair is end 0; the tests expect
        // these numbers as the mapped index.
        for (const auto& [position, normal] : ends) {
            auto* end = new QenAnschluss();
            end->setDn(dn);
            end->setPosition(position);
            end->setNormal(normal);
            c->appendNewAnschluss(end, true);
        }
        return addToModelSpace(c);
    }
};

// Each end looks for the first connector facing its way and enters it under the connector's
// position, with the part and the end number as value. With the last argument true the connector
// must also lie within 25 of the end.
TEST_F(ConnectedLookupsTest, ConnectionsAreMappedToTheFirstConnectorFacingTheirWay)
{
    const AcDbObjectId part = component({{{0, 0, 0}, -AcGeVector3d::kXAxis}, {{100, 0, 0}, AcGeVector3d::kXAxis}});
    const std::vector<RvtImportConnectorData> connectors = {
        connector(eShapeRound, {500, 0, 0}, AcGeVector3d::kXAxis),     // facing like end 1, far off
        connector(eShapeRound, {110, 10, 0}, AcGeVector3d::kXAxis),    // within 25 of end 1
        connector(eShapeRound, {3, 4, 0}, -AcGeVector3d::kXAxis),      // within 25 of end 0
        connector(eShapeRound, {0, 5, 0}, AcGeVector3d(-1, 0.05, 0)),  // same distance from the origin
    };
    RvtMappedConnectorMap checked;
    // End 1 at (100, 0, 0) passes over the connector 400 away and takes (110, 10, 0), about 14.1
    // away; end 0 takes (3, 4, 0), 5 away. The fourth connector, tilted by nearly 3 degrees, gets
    // no key.
    RevitModelImport::mapConnectors(checked, part, connectors, true);
    ASSERT_EQ(checked.size(), 2u);
    EXPECT_EQ(checked.at(AcGePoint3d(110, 10, 0)).index, 1);
    EXPECT_EQ(checked.at(AcGePoint3d(3, 4, 0)).index, 0);
    EXPECT_EQ(checked.at(AcGePoint3d(3, 4, 0)).objectId, part);

    // Without the distance check end 1 stops at (500, 0, 0). That key is already taken and keeps
    // its 7, and the end does not move on to (110, 10, 0), so the map still has two keys.
    RvtMappedConnectorMap anywhere;
    anywhere[AcGePoint3d(500, 0, 0)] = {AcDbObjectId::kNull, 7};
    RevitModelImport::mapConnectors(anywhere, part, connectors, false);
    EXPECT_EQ(anywhere.size(), 2u);
    EXPECT_EQ(anywhere.at(AcGePoint3d(500, 0, 0)).index, 7) << "an existing key stays";
    EXPECT_EQ(anywhere.at(AcGePoint3d(3, 4, 0)).index, 0);

    // Two connectors at one distance from the origin keep two keys.
    RvtMappedConnectorMap both;
    // Both points are 5 away from the origin; a map ordered by that distance alone would take them
    // for one key.
    const AcDbObjectId other = component({{{5, 0, 0}, AcGeVector3d::kYAxis}, {{0, 5, 0}, AcGeVector3d::kZAxis}});
    RevitModelImport::mapConnectors(both, other,
                                    {connector(eShapeRound, {5, 0, 0}, AcGeVector3d::kYAxis),
                                     connector(eShapeRound, {0, 5, 0}, AcGeVector3d::kZAxis)},
                                    true);
    EXPECT_EQ(both.size(), 2u);

    RvtMappedConnectorMap none;
    // An entity that is no net component and a null id add nothing.
    RevitModelImport::mapConnectors(none, lineOn(L"0"), connectors, false);
    RevitModelImport::mapConnectors(none, AcDbObjectId::kNull, connectors, false);
    EXPECT_TRUE(none.empty());
}

// makeReport builds the text from the kind and the detail from the fitting's name, sizes and
// directions, then stores the report in the working drawing. The kinds differ in which connectors
// they name and in what order, so the sizes are chosen to tell the connectors apart.
TEST_F(ConnectedLookupsTest, FittingReportsByKind)
{
    // The connectors face 120 degrees apart, which the report turns into the bend angle 180 - 120
    // = 60.
    const AcGeVector3d at120 = AcGeVector3d(std::cos(2 * M_PI / 3), std::sin(2 * M_PI / 3), 0);
    RvtImportFittingData bend;
    bend.name = L"Bogen 7";
    bend.connectors = {connector(eShapeRound, {1, 2, 3}, AcGeVector3d::kXAxis, 100),
                       connector(eShapeRound, {4, 5, 6}, at120, 100)};
    RvtImportFittingData tee;
    tee.name = L"T 1";
    tee.connectors = {connector(eShapeRound, {}, AcGeVector3d::kXAxis, 100),
                      connector(eShapeRound, {}, AcGeVector3d::kYAxis, 50),
                      connector(eShapeRound, {}, -AcGeVector3d::kXAxis, 80)};
    RvtImportFittingData transition;
    transition.name = L"U";
    transition.connectors = {connector(eShapeRectangular, {}, AcGeVector3d::kXAxis, 300),
                             connector(eShapeRound, {}, -AcGeVector3d::kXAxis, 125)};
    RvtImportFittingData cross;
    cross.name = L"D";
    cross.connectors = {connector(eShapeRound, {}, AcGeVector3d::kXAxis, 100),
                        connector(eShapeRound, {}, AcGeVector3d::kYAxis, 65),
                        connector(eShapeRound, {}, -AcGeVector3d::kXAxis, 40)};
    RvtImportFittingData wye = tee;
    wye.name = L"H";
    RvtImportFittingData single;
    single.name = L"E";
    single.connectors = {connector(eShapeRound, {7, 8, 9}, AcGeVector3d::kXAxis, 32)};

    const auto type0 = static_cast<QenReports::enReportType>(0);
    RevitModelImport::makeReport(eFittingBend, bend, L"Set A", type0, AcDbObjectId::kNull);
    RevitModelImport::makeReport(eFittingTee, tee, L"Set A", type0, AcDbObjectId::kNull);
    RevitModelImport::makeReport(eFittingTransition, transition, L"Set A", type0, AcDbObjectId::kNull);
    RevitModelImport::makeReport(eFittingCross, cross, L"Set A", type0, AcDbObjectId::kNull);
    RevitModelImport::makeReport(eFittingOffset, single, L"Set A", type0, AcDbObjectId::kNull);
    RevitModelImport::makeReport(eFittingWye, wye, L"Set A", type0, AcDbObjectId::kNull);
    // A value without a text still makes a report, with empty text and detail, placed at the first
    // connector.
    RevitModelImport::makeReport(static_cast<enFittingType>(5), single, L"Set A", type0, AcDbObjectId::kNull);
    // Fewer connectors than the kind has read as empty ones.
    RevitModelImport::makeReport(eFittingTee, single, L"Set B", type0, AcDbObjectId::kNull);

    const auto found = reports();
    // Eight calls give eight reports in the order they were made, which the indices below rely on.
    ASSERT_EQ(found.size(), 8u);
    for (const auto& r : found)
        EXPECT_EQ(r.group, L"TGA-Import");
    EXPECT_EQ(found[0].text, L"Dieser Bogen konnte im Set Set A nicht erzeugt werden.");
    EXPECT_EQ(found[0].detail, L"Bogen 7, Bogen DN 100, 60.0° konnte im Set Set A nicht gefunden werden");
    EXPECT_EQ(found[0].point, AcGePoint3d(1, 2, 3)) << "at the first connector";
    EXPECT_TRUE(found[0].ids.isEmpty());
    EXPECT_EQ(found[1].text, L"Dieser Abzweig konnte im Set Set A nicht erzeugt werden.");
    EXPECT_EQ(found[1].detail, L"T 1, Abzweig DN 100-80-50 konnte im Set Set A nicht gefunden werden")
        << "connector 0 opposite 2: run 0, 2, branch 1";
    EXPECT_EQ(found[2].detail, L"U, Übergang DN 300 auf DN 125 konnte im Set Set A nicht gefunden werden");
    EXPECT_EQ(found[3].detail, L"D, Doppelabzweig DN 100/65 konnte im Set Set A nicht gefunden werden")
        << "connector 2 parallel to 0: the size of connector 1";
    EXPECT_EQ(found[4].text, L"Diese Etage konnte im Set Set A nicht erzeugt werden.");
    EXPECT_EQ(found[4].detail, L"E, Etage DN 32 konnte im Set Set A nicht gefunden werden");
    EXPECT_EQ(found[5].detail, L"H, Hosenstück DN 100/50/50 konnte im Set Set A nicht gefunden werden");
    EXPECT_EQ(found[6].text, L"") << "kind 5 has no text";
    EXPECT_EQ(found[6].detail, L"");
    EXPECT_EQ(found[6].point, AcGePoint3d(7, 8, 9));
    EXPECT_EQ(found[7].detail, L"E, Abzweig DN 32-0-0 konnte im Set Set B nicht gefunden werden");

    // The other tee order: connector 1 opposite 2 gives 2, 1, 0.
    tee.connectors[1].zAxis = AcGeVector3d::kXAxis;
    // Connector 1 now faces X against connector 2 at -X, and 0 turns to Y as the branch. The sizes
    // 100, 50, 80 of connectors 0, 1, 2 come out as 80-50-100.
    tee.connectors[0].zAxis = AcGeVector3d::kYAxis;
    RevitModelImport::makeReport(eFittingTee, tee, L"Set C", type0, AcDbObjectId::kNull);
    EXPECT_EQ(reports().back().detail, L"T 1, Abzweig DN 80-50-100 konnte im Set Set C nicht gefunden werden");
}

// A report of type 2 with a made part names what was asked for and, after it, what was used, with
// the sizes and the angle read from the part.
TEST_F(ConnectedLookupsTest, AMadeAlternativeIsReportedAtThePartWithItsSizes)
{
    const auto type2 = static_cast<QenReports::enReportType>(2);
    // The made bend has ends 135 degrees apart, so its angle is 180 - 135 = 45; the bend asked for
    // has 90.
    const AcGeVector3d at135(std::cos(3 * M_PI / 4), std::sin(3 * M_PI / 4), 0);
    const AcDbObjectId madeBend = component({{{0, 0, 0}, AcGeVector3d::kXAxis}, {{1, 1, 0}, at135}}, 125.0);
    RvtImportFittingData bend;
    bend.name = L"B";
    bend.connectors = {connector(eShapeRound, {}, AcGeVector3d::kXAxis, 100),
                       connector(eShapeRound, {}, AcGeVector3d::kYAxis, 100)};
    RevitModelImport::makeReport(eFittingBend, bend, L"S", type2, madeBend);
    const AcDbObjectId madeTee =
        component({{{0, 0, 0}, AcGeVector3d::kXAxis}, {{1, 0, 0}, -AcGeVector3d::kXAxis}, {{0, 1, 0}, AcGeVector3d::kYAxis}});
    RvtImportFittingData tee = bend;
    // Faces against connector 0, so the run is 100-80 and connector 1 is the branch with 100. The
    // made part has DN 100 at its three ends, hence 100-100-100.
    tee.connectors.push_back(connector(eShapeRound, {}, -AcGeVector3d::kXAxis, 80));
    RevitModelImport::makeReport(eFittingTee, tee, L"S", type2, madeTee);
    // Type 2 without a part: at the first connector.
    RevitModelImport::makeReport(eFittingBend, bend, L"T", type2, AcDbObjectId::kNull);

    const auto found = reports();
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].detail, L"B, Bogen DN 100, 90.0° konnte im Set S nicht gefunden werden --- Es wurde folgende "
                               L"Alternative verwendet: DN 125, Winkel 45.0°");
    EXPECT_EQ(found[0].type, 2);
    ASSERT_EQ(found[0].ids.length(), 1);
    EXPECT_EQ(found[0].ids[0], madeBend);
    // The report points at the part by its id; DBL_MAX in all coordinates stands for no position.
    EXPECT_EQ(found[0].point, AcGePoint3d(DBL_MAX, DBL_MAX, DBL_MAX));
    EXPECT_EQ(found[1].detail, L"B, Abzweig DN 100-80-100 konnte im Set S nicht gefunden werden --- Es wurde folgende "
                               L"Alternative verwendet: DN 100-100-100");
    EXPECT_TRUE(found[2].ids.isEmpty());
    // The connectors of bend were given no position, so the first one lies at the origin.
    EXPECT_EQ(found[2].point, AcGePoint3d::kOrigin);
}

// A plain report needs an object or a point. An empty id list or a null id leaves no record at
// all.
TEST_F(ConnectedLookupsTest, PlainReportsNeedSomethingToPointAt)
{
    const auto type1 = static_cast<QenReports::enReportType>(1);
    RevitModelImport::makeReport(L"t", L"d", type1, AcDbObjectIdArray());
    RevitModelImport::makeReport(L"t", L"d", type1, AcDbObjectId::kNull);
    EXPECT_TRUE(reports().empty());
    const AcDbObjectId line = lineOn(L"0");
    RevitModelImport::makeReport(L"t", L"d", type1, line);
    RevitModelImport::makeReport(L"t", L"d", type1, AcGePoint3d(1, 2, 3));
    RevitModelImport::makeReport(L"t", L"d", type1, AcGePoint3d(1, 2, 3));  // the same report again
    const auto found = reports();
    // Three calls, two reports: the second point report equals the first and is not stored again,
    // while the report at the line differs by its target though text and type are the same.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].ids.length(), 1);
    EXPECT_EQ(found[0].type, 1);
    EXPECT_EQ(found[1].point, AcGePoint3d(1, 2, 3));
    EXPECT_TRUE(found[1].ids.isEmpty());
}

}  // namespace
