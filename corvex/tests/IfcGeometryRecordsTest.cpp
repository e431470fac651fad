// Geometry records: polylines and loops, trimmed circles by parameters and points, composite
// curves and profiles, placements and their chains, transformation operators, storey levels.
#include "IfcReaderTestSupport.h"

#include "corvex/ifcimport/IfcCurveRecords.h"
#include "corvex/ifcimport/IfcImportGeometryHelper.h"
#include "corvex/ifcimport/IfcProfileRecords.h"
#include "corvex/ifcimport/IfcRepresentationRecords.h"
#include "corvex/ifcimport/IfcSolidRecords.h"
#include "corvex/ifcimport/IfcSpatialRecords.h"

#include <acad/AcGeCircArc3d.h>
#include <acad/AcGeCompositeCurve3d.h>
#include <acad/AcGePolyline3d.h>

#include <cmath>

namespace {

// Reads geometry statements into records and checks the curves, matrices and flags these build
// from the records they refer to. Each model starts with the shared points and directions here,
// and a test adds its own statements from #10 upwards. Two outcomes are kept apart throughout: a
// statement that cannot be resolved gives a null record, while one that is readable but has no
// usable shape gives a record with a null curve or one that is not valid. #99 is never defined and
// serves as a dangling reference.
const std::vector<std::wstring> kPoints = {
    L"#1=IFCCARTESIANPOINT((0.,0.,0.))", L"#2=IFCCARTESIANPOINT((1000.,0.,0.))",
    L"#3=IFCCARTESIANPOINT((1000.0004,0.,0.))", L"#4=IFCCARTESIANPOINT((1000.,500.,0.))",
    L"#5=IFCDIRECTION((0.,0.,1.))", L"#6=IFCDIRECTION((0.,1.,0.))", L"#7=IFCDIRECTION((1.,0.))",
};

// Numbers #1 to #7 are taken by the shared statements, so added ones must not use them again.
std::vector<std::wstring> with(std::vector<std::wstring> more)
{
    std::vector<std::wstring> all = kPoints;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// The tolerance is absolute and far below the 0.0004 between points #2 and #3, so those two would
// not pass as equal.
void expectPoint(const AcGePoint3d& p, double x, double y, double z)
{
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
    EXPECT_NEAR(p.z, z, 1e-9);
}

}  // namespace

TEST(IfcGeometryRecordsTest, PolylineDropsARepeatedPointAndALoopClosesItself)
{
    auto model = ifcModel(L"IFC2X3", with({L"#10=IFCPOLYLINE((#1,#2,#3,#4))", L"#11=IFCPOLYLOOP((#1,#2,#3,#4))",
                                          L"#12=IFCPOLYLOOP(())"}));
    auto* line = dynamic_cast<IfcPolyLine*>(model->getInstance(10));
    ASSERT_NE(line, nullptr);
    // Point #3 lies 0.0004 from #2 and is dropped as a repetition, which leaves #1, #2 and #4.
    ASSERT_EQ(line->points.size(), 3u);
    auto* curve = dynamic_cast<AcGePolyline3d*>(line->curve.get());
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->numFitPoints(), 3);
    EXPECT_FALSE(line->hasArcs());
    auto* loop = dynamic_cast<IfcPolyLoop*>(model->getInstance(11));
    ASSERT_NE(loop, nullptr);
    // Unlike the polyline, the loop keeps all four points, the near repetition included.
    EXPECT_EQ(loop->points.size(), 4u);
    auto* closed = dynamic_cast<AcGePolyline3d*>(loop->curve.get());
    ASSERT_NE(closed, nullptr);
    // The curve repeats the first point at its end, 4 + 1 = 5, while the list of points stays
    // open.
    ASSERT_EQ(closed->numFitPoints(), 5);
    expectPoint(closed->fitPointAt(4), 0, 0, 0);
    auto* empty = dynamic_cast<IfcPolyLoop*>(model->getInstance(12));
    ASSERT_NE(empty, nullptr);
    // An empty loop is still a record, so callers have to check the curve before using it.
    EXPECT_EQ(empty->curve, nullptr);
}

TEST(IfcGeometryRecordsTest, TrimmedCircleGivesTheArcBetweenItsTrims)
{
    // The circle has its centre at (1000, 0) and radius 100. Points #23 and #24 lie on it at 0 and
    // 90 degrees, so trimming by points and by parameters describes the same arc.
    const std::vector<std::wstring> circle = {
        L"#20=IFCAXIS2PLACEMENT2D(#2,$)", L"#21=IFCCIRCLE(#20,100.)",
        L"#22=IFCTRIMMEDCURVE(#21,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(90.)),.T.,.PARAMETER.)",
        L"#23=IFCCARTESIANPOINT((1100.,0.))", L"#24=IFCCARTESIANPOINT((1000.,100.))",
        L"#25=IFCTRIMMEDCURVE(#21,(#23),(#24),.T.,.CARTESIAN.)",
        L"#26=IFCTRIMMEDCURVE(#21,(#23,IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(90.),#24),.F.,.UNSPECIFIED.)",
        L"#27=IFCTRIMMEDCURVE(#21,(),(IFCPARAMETERVALUE(90.)),.T.,.PARAMETER.)"};
    auto model = ifcModel(L"IFC2X3", with(circle));
    auto* byParameter = dynamic_cast<IfcTrimmedCurve*>(model->getInstance(22));
    ASSERT_NE(byParameter, nullptr);
    auto* arc = dynamic_cast<AcGeCircArc3d*>(byParameter->curve.get());
    ASSERT_NE(arc, nullptr);
    // The model has no project and so no angle unit; the parameter 90 is then read as degrees.
    EXPECT_NEAR(arc->endAng() - arc->startAng(), M_PI / 2, 1e-9);
    expectPoint(arc->startPoint(), 1100, 0, 0);
    expectPoint(arc->endPoint(), 1000, 100, 0);
    EXPECT_TRUE(byParameter->hasArcs());

    auto* byPoints = dynamic_cast<IfcTrimmedCurve*>(model->getInstance(25));
    ASSERT_NE(byPoints, nullptr);
    auto* arc2 = dynamic_cast<AcGeCircArc3d*>(byPoints->curve.get());
    ASSERT_NE(arc2, nullptr);
    EXPECT_NEAR(arc2->radius(), 100.0, 1e-9);
    // The middle of the arc tells the quarter from the remaining three quarters, which has the
    // same ends: at 45 degrees it is about (1070.7, 70.7), on the other arc it would be (929.3,
    // -70.7).
    expectPoint(arc2->evalPoint((arc2->startAng() + arc2->endAng()) / 2), 1000 + 100 * M_SQRT1_2, 100 * M_SQRT1_2, 0);

    // Sense reversed: the first pair comes from Trim2; points and parameters both kept.
    auto* reversed = dynamic_cast<IfcTrimmedCurve*>(model->getInstance(26));
    ASSERT_NE(reversed, nullptr);
    // Trim1 holds 0 and Trim2 holds 90, so the swap puts 90 first. Point and number stand in a
    // different order in the two trims, hence they are told apart by kind.
    EXPECT_DOUBLE_EQ(reversed->trimParameter1, 90.0);
    EXPECT_DOUBLE_EQ(reversed->trimParameter2, 0.0);
    expectPoint(reversed->trimPoint1, 1000, 100, 0);
    expectPoint(reversed->trimPoint2, 1100, 0, 0);
    // The trims can be read from the record even though no curve was built.
    EXPECT_EQ(reversed->curve, nullptr);
    // An empty trim rejects the whole statement, not just its curve.
    EXPECT_EQ(model->getInstance(27), nullptr);
}

TEST(IfcGeometryRecordsTest, TrimParametersAreRadiansWhenThePlaneAngleUnitIsTheRadian)
{
    // Both rounds describe a quarter circle, once as 1.5707963267949 and once as 90, so the end
    // angle must come out the same.
    for (const bool radian : {true, false}) {
        auto model = ifcModel(L"IFC2X3", with({
            L"#30=IFCPROJECT('p',$,$,$,$,$,$,$,#31)", L"#31=IFCUNITASSIGNMENT((#32))",
            radian ? L"#32=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.)"
                   : L"#32=IFCCONVERSIONBASEDUNIT(#33,.PLANEANGLEUNIT.,'DEGREE',#34)",
            L"#33=IFCDIMENSIONALEXPONENTS(0,0,0,0,0,0,0)", L"#34=IFCMEASUREWITHUNIT(IFCPLANEANGLEMEASURE(0.0174533),#35)",
            L"#35=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.)", L"#20=IFCAXIS2PLACEMENT2D(#1,$)",
            L"#21=IFCCIRCLE(#20,10.)",
            radian ? L"#22=IFCTRIMMEDCURVE(#21,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(1.5707963267949)),.T.,.PARAMETER.)"
                   : L"#22=IFCTRIMMEDCURVE(#21,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(90.)),.T.,.PARAMETER.)"}));
        auto* trimmed = dynamic_cast<IfcTrimmedCurve*>(model->getInstance(22));
        ASSERT_NE(trimmed, nullptr);
        auto* arc = dynamic_cast<AcGeCircArc3d*>(trimmed->curve.get());
        ASSERT_NE(arc, nullptr);
        // The measure 0.0174533 in #34 is rounded: times 90 it misses a quarter turn by about
        // 7e-7, more than the tolerance. The degree case therefore needs the exact conversion and
        // not that number.
        EXPECT_NEAR(arc->endAng(), M_PI / 2, 1e-9) << radian;
    }
}

TEST(IfcGeometryRecordsTest, CompositeCurvesAndProfiles)
{
    // The flag for arcs has to travel up from the trimmed circle #43 through the composite curve
    // #46 and the profile #47 to the composite profile #49.
    auto model = ifcModel(L"IFC2X3", with({
        L"#40=IFCPOLYLINE((#1,#2))", L"#41=IFCAXIS2PLACEMENT2D(#2,$)", L"#42=IFCCIRCLE(#41,500.)",
        L"#43=IFCTRIMMEDCURVE(#42,(IFCPARAMETERVALUE(270.)),(IFCPARAMETERVALUE(360.)),.T.,.PARAMETER.)",
        L"#44=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#40)", L"#45=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#43)",
        L"#46=IFCCOMPOSITECURVE((#44,#45),.F.)", L"#47=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,'P',#46)",
        L"#48=IFCRECTANGLEPROFILEDEF(.AREA.,'R',#41,100.,200.)",
        L"#49=IFCCOMPOSITEPROFILEDEF(.AREA.,'C',(#47,#48),'L')", L"#50=IFCCOMPOSITEPROFILEDEF(.AREA.,'C',(#47,#99),'L')",
        L"#51=IFCCIRCLEPROFILEDEF(.AREA.,$,#41,0.)"}));
    auto* composite = dynamic_cast<IfcCompositeCurve*>(model->getInstance(46));
    ASSERT_NE(composite, nullptr);
    EXPECT_TRUE(composite->hasArcs());
    auto* curve = dynamic_cast<AcGeCompositeCurve3d*>(composite->curve.get());
    ASSERT_NE(curve, nullptr);
    // The line ends at (1000, 0) and the arc starts at (1000, -500), so the segments are collected
    // without their ends having to meet.
    EXPECT_EQ(curve->numCurves(), 2);
    auto* profile = dynamic_cast<IfcArbitraryClosedProfileDef*>(model->getInstance(47));
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(profile->isValid());
    EXPECT_TRUE(profile->hasArcs());
    auto* both = dynamic_cast<IfcCompositeProfileDef*>(model->getInstance(49));
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->Profiles.size(), 2u);
    // One profile with arcs is enough; the rectangle #48 next to it has none.
    EXPECT_TRUE(both->hasArcs());
    EXPECT_EQ(model->getInstance(50), nullptr);  // one resolvable profile
    auto* zero = dynamic_cast<IfcCircleProfileDef*>(model->getInstance(51));
    ASSERT_NE(zero, nullptr);
    // A radius of 0 still gives a record. isValid has to be asked before the profile is used,
    // since a check for null does not catch this case.
    EXPECT_FALSE(zero->isValid());
}

TEST(IfcGeometryRecordsTest, PlacementAxesAndChains)
{
    auto model = ifcModel(L"IFC2X3", with({
        L"#60=IFCAXIS2PLACEMENT3D(#2,#5,#6)", L"#61=IFCAXIS2PLACEMENT3D(#1,$,$)", L"#62=IFCAXIS2PLACEMENT3D(#99,$,$)",
        L"#63=IFCAXIS2PLACEMENT3D(#4,$,$)",
        // A chain of three: the outermost turned by 90 degrees, then two shifts.
        L"#70=IFCLOCALPLACEMENT($,#60)", L"#71=IFCLOCALPLACEMENT(#70,#63)", L"#72=IFCLOCALPLACEMENT(#71,#63)",
        L"#73=IFCAXIS2PLACEMENT2D(#1,#7)", L"#74=IFCLOCALPLACEMENT(#70,#73)", L"#75=IFCLOCALPLACEMENT(#74,#63)",
        L"#80=IFCBUILDINGSTOREY('s',$,'OG',$,$,#72,$,$,.ELEMENT.,$)",
        L"#81=IFCBUILDINGSTOREY('t',$,'DG',$,$,$,$,$,.ELEMENT.,$)",
        L"#82=IFCCARTESIANPOINT((1.,2.,3.,4.))", L"#83=IFCCARTESIANPOINT((1.))",
        L"#84=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#2,2.,$)"}));
    auto* turned = dynamic_cast<IfcAxis2Placement3D*>(model->getInstance(60));
    ASSERT_NE(turned, nullptr);
    AcGePoint3d o;
    AcGeVector3d x, y, z;
    turned->matrix.getCoordSystem(o, x, y, z);
    // The reference direction #6 becomes the X axis. Y follows as Z cross X, (0, 0, 1) x (0, 1, 0)
    // = (-1, 0, 0).
    EXPECT_TRUE(x.isEqualTo(AcGeVector3d(0, 1, 0)));
    EXPECT_TRUE(y.isEqualTo(AcGeVector3d(-1, 0, 0)));
    auto* plain = dynamic_cast<IfcAxis2Placement3D*>(model->getInstance(61));
    ASSERT_NE(plain, nullptr);
    // Omitted axes fall back to the world axes, and with the location at the origin nothing is
    // left to move.
    EXPECT_TRUE(plain->matrix.isEqualTo(AcGeMatrix3d::kIdentity));
    // The axes may be missing, but a location that does not resolve rejects the placement.
    EXPECT_EQ(model->getInstance(62), nullptr);

    auto* chain = dynamic_cast<IfcLocalPlacement*>(model->getInstance(72));
    ASSERT_NE(chain, nullptr);
    // The outermost placement stands on the left, so a point is moved by the innermost first.
    // Another order would shift along axes that are not yet turned.
    const AcGeMatrix3d expected = turned->matrix * dynamic_cast<IfcAxis2Placement3D&>(*model->getInstance(63)).matrix *
                                  dynamic_cast<IfcAxis2Placement3D&>(*model->getInstance(63)).matrix;
    EXPECT_TRUE(chain->matrix.isEqualTo(expected));
    // The two shifts add up to (2000, 1000, 0). The quarter turn makes that (-1000, 2000, 0), and
    // the outer origin (1000, 0, 0) brings it to (0, 2000, 0).
    expectPoint(AcGePoint3d(AcGePoint3d::kOrigin).transformBy(chain->matrix), 0, 2000, 0);
    // A 2D placement in the chain makes the identity.
    EXPECT_TRUE(dynamic_cast<IfcLocalPlacement&>(*model->getInstance(75)).matrix.isEqualTo(AcGeMatrix3d::kIdentity));

    auto* storey = dynamic_cast<IfcBuildingStorey*>(model->getInstance(80));
    ASSERT_NE(storey, nullptr);
    // The storey gives no elevation of its own, so the Z shift of its placement chain is taken.
    EXPECT_DOUBLE_EQ(storey->Elevation, chain->matrix(2, 3));
    // With neither elevation nor placement the level is unknown. DBL_MAX marks this, because 0 is
    // a real level; code that calculates with the elevation has to test for it first.
    EXPECT_EQ(dynamic_cast<IfcBuildingStorey&>(*model->getInstance(81)).Elevation, DBL_MAX);

    // Four coordinates keep X and Y and set Z to 0, as in the tuple reader; a single one, as in
    // #83, gives no point.
    expectPoint(dynamic_cast<IfcCartesianPoint&>(*model->getInstance(82)).point, 1, 2, 0);
    EXPECT_EQ(model->getInstance(83), nullptr);
    auto* op = dynamic_cast<IfcCartesianTransformationOperator3D*>(model->getInstance(84));
    ASSERT_NE(op, nullptr);
    // The scale acts before the shift: 1 * 2 + 1000 = 1002. The other way round X would be 2002.
    expectPoint(AcGePoint3d(1, 1, 1).transformBy(op->matrix), 1002, 2, 2);
}

TEST(IfcGeometryRecordsTest, FaceSetsAndIndexedCurves)
{
    auto model = ifcModel(L"IFC4", with({
        L"#90=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1.,0.,0.),(1.,1.,0.)))",
        L"#91=IFCINDEXEDPOLYGONALFACE((1,2,3))", L"#92=IFCPOLYGONALFACESET(#90,.T.,(#91),$)",
        L"#93=IFCCARTESIANPOINTLIST2D(((0.,0.),(10.,0.),(10.,10.)))",
        L"#94=IFCINDEXEDPOLYCURVE(#93,(IFCLINEINDEX((1,2)),IFCARCINDEX((2,3,1))),.F.)",
        L"#95=IFCINDEXEDPOLYGONALFACEWITHVOIDS((1,2,3),((4,5,6),(7,8,9)))"}));
    auto* set = dynamic_cast<IfcPolygonalFaceSet*>(model->getInstance(92));
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->Coordinates, nullptr);
    EXPECT_EQ(set->Coordinates->points.size(), 3u);
    EXPECT_EQ(set->Closed, L".T.");
    ASSERT_EQ(set->Faces.size(), 1u);
    // The indices stay as in the file, where counting starts at 1, so 1 has to be subtracted
    // before they are used on the points.
    EXPECT_EQ(set->Faces[0]->CoordIndex, (std::vector<int>{1, 2, 3}));
    auto* poly = dynamic_cast<IfcIndexedPolyCurve*>(model->getInstance(94));
    ASSERT_NE(poly, nullptr);
    auto* curve = dynamic_cast<AcGePolyline3d*>(poly->curve.get());
    ASSERT_NE(curve, nullptr);
    // The line index and the arc index together give one polyline with three fit points and no
    // separate arc curve.
    EXPECT_EQ(curve->numFitPoints(), 3);
    auto* voids = dynamic_cast<IfcIndexedPolygonalFaceWithVoids*>(model->getInstance(95));
    ASSERT_NE(voids, nullptr);
    // Each inner loop stays a list of its own. The indices up to 9 are stored without a point list
    // to check them against.
    EXPECT_EQ(voids->InnerCoordIndices.size(), 2u);
}

TEST(IfcGeometryRecordsTest, TwoDimensionalPlacementTakenIntoThreeDimensions)
{
    AcGeMatrix2d m2;
    // A quarter turn around (5, 6): X points along (0, 1) and Y along (-1, 0), which keeps the
    // system right-handed.
    m2.setCoordSystem(AcGePoint2d(5, 6), AcGeVector2d(0, 1), AcGeVector2d(-1, 0));
    const AcGeMatrix3d m = IfcImportGeometryHelper::matrixFrom2dPlacement(m2);
    AcGePoint3d o;
    AcGeVector3d x, y, z;
    m.getCoordSystem(o, x, y, z);
    expectPoint(o, 5, 6, 0);
    // The added axis has to be +Z; a flipped one would mirror whatever is placed with the matrix.
    EXPECT_TRUE(z.isEqualTo(AcGeVector3d(0, 0, 1)));
    EXPECT_TRUE(x.isEqualTo(AcGeVector3d(0, 1, 0)));
}
