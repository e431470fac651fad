#pragma once
// Volumes and extents of the solids the VDI tests build, and OpenCASCADE's volume of a shape.
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbExtents.h>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Shape.hxx>

#include <gtest/gtest.h>

namespace vditest {

inline double occtVolume(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

// The solid's volume (−1 for anything else), its extents into extents when given.
inline double volumeOf(const AcDbEntity* entity, AcDbExtents* extents = nullptr)
{
    const auto* solid = AcDb3dSolid::cast(entity);
    if (solid == nullptr)
        return -1.0;
    double volume = 0.0, a[3], b[3], c[3], g[3];
    AcGePoint3d centroid;
    AcGeVector3d axes[3];
    AcDbExtents ext;
    if (solid->getMassProp(volume, centroid, a, b, c, axes, g, ext) != Acad::eOk)
        return -1.0;
    if (extents != nullptr)
        *extents = ext;
    return volume;
}

inline void expectExtents(const AcDbExtents& e, const AcGePoint3d& lo, const AcGePoint3d& hi, double tol = 1e-3)
{
    EXPECT_NEAR(e.minPoint().x, lo.x, tol);
    EXPECT_NEAR(e.minPoint().y, lo.y, tol);
    EXPECT_NEAR(e.minPoint().z, lo.z, tol);
    EXPECT_NEAR(e.maxPoint().x, hi.x, tol);
    EXPECT_NEAR(e.maxPoint().y, hi.y, tol);
    EXPECT_NEAR(e.maxPoint().z, hi.z, tol);
}

}  // namespace vditest
