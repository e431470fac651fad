// The engine's solid builders against OpenCASCADE's own cylinder and cone, at a slant, and the
// inputs they refuse (the solid kept as it was).
#include "pelmor/connect/PipeSolidBuilders.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbExtents.h>

#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GProp_GProps.hxx>
#include <gp_Ax2.hxx>

#include <gtest/gtest.h>

#include <cmath>

namespace {

double volumeOf(const AcDb3dSolid& solid, AcDbExtents* box = nullptr)
{
    double volume = 0, mom[3], prod[3], prin[3], radii[3];
    AcGeVector3d axes[3];
    AcGePoint3d c;
    AcDbExtents extents;
    EXPECT_EQ(solid.getMassProp(volume, c, mom, prod, prin, axes, radii, extents), Acad::eOk);
    if (box != nullptr)
        *box = extents;
    return volume;
}

double occtVolume(const TopoDS_Shape& shape)
{
    // Mass is the volume here, because VolumeProperties integrates with a density of 1.
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

}  // namespace

TEST(PipeSolidBuilders, CylindersAndFrustumsHaveOpenCascadesVolumes)
{
    const AcGePoint3d p1(10, 20, 30);
    // (1, 2, 2) has length 3, so the axis is (1/3, 2/3, 2/3) and p2 lies at (25, 50, 60).
    const AcGeVector3d axis = AcGeVector3d(1, 2, 2).normal();
    const AcGePoint3d p2 = p1 + axis * 45.0;
    AcDb3dSolid solid;
    ASSERT_TRUE(createCylinderSolid(solid, p1, p2, 12.5));
    const gp_Ax2 frame(gp_Pnt(p1.x, p1.y, p1.z), gp_Dir(axis.x, axis.y, axis.z));
    EXPECT_NEAR(volumeOf(solid), occtVolume(BRepPrimAPI_MakeCylinder(frame, 12.5, 45.0).Shape()), 1e-6);
    ASSERT_TRUE(createFrustumSolid(solid, p1, p2, axis, 20.0, 8.0));
    AcDbExtents box;
    EXPECT_NEAR(volumeOf(solid, &box), occtVolume(BRepPrimAPI_MakeCone(frame, 20.0, 8.0, 45.0).Shape()), 1e-6);
    // The volume cannot tell which end got which radius, but the box can. A disc of radius r
    // reaches r * sqrt(1 - ax^2) along X: 20 at p1 gives 10 - 18.86 = -8.86, while 8 at p2 comes
    // down to 17.46 only.
    EXPECT_NEAR(box.minPoint().x, p1.x - 20.0 * std::sqrt(1.0 - axis.x * axis.x), 1e-6);
}

TEST(PipeSolidBuilders, ZeroLengthsAndRadiiAreRefusedAndTheSolidKept)
{
    AcDb3dSolid solid;
    ASSERT_TRUE(createCylinderSolid(solid, AcGePoint3d::kOrigin, AcGePoint3d(10, 0, 0), 1.0));
    const double kept = volumeOf(solid);
    // The same solid goes through all refused calls, so one comparison at the end covers them: it
    // must still be the cylinder of radius 1 and length 10, about 31.4.
    EXPECT_FALSE(createCylinderSolid(solid, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, 1.0));
    EXPECT_FALSE(createCylinderSolid(solid, AcGePoint3d::kOrigin, AcGePoint3d(10, 0, 0), 0.0));
    // The frustum takes its axis separately from its end points, so a zero axis has to be refused
    // even when the points are apart.
    EXPECT_FALSE(createFrustumSolid(solid, AcGePoint3d::kOrigin, AcGePoint3d(10, 0, 0), AcGeVector3d(0, 0, 0), 1.0, 2.0));
    EXPECT_FALSE(createFrustumSolid(solid, AcGePoint3d::kOrigin, AcGePoint3d(10, 0, 0), AcGeVector3d::kXAxis, 0.0, 2.0));
    EXPECT_FALSE(createFrustumSolid(solid, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, 1.0, 2.0));
    EXPECT_NEAR(volumeOf(solid), kept, 1e-12);
}
