#pragma once
// Box solids for tests: a region of four lines extruded upwards.
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbRegion.h>

#include <gtest/gtest.h>

// A box solid from corner a, of the sizes given (not in the database).
inline AcDb3dSolid* testBoxSolid(const AcGePoint3d& a, double dx, double dy, double dz)
{
    const AcGePoint3d c[4] = {a, a + AcGeVector3d(dx, 0, 0), a + AcGeVector3d(dx, dy, 0), a + AcGeVector3d(0, dy, 0)};
    AcDbVoidPtrArray curves, regions;
    for (int i = 0; i < 4; ++i)
        curves.append(new AcDbLine(c[i], c[(i + 1) % 4]));
    EXPECT_EQ(AcDbRegion::createFromCurves(curves, regions), Acad::eOk);
    for (int i = 0; i < curves.length(); ++i)
        delete static_cast<AcDbEntity*>(curves[i]);
    auto* solid = new AcDb3dSolid();
    EXPECT_EQ(regions.length(), 1);
    if (regions.length() > 0) {
        EXPECT_EQ(solid->extrude(static_cast<AcDbRegion*>(regions[0]), dz), Acad::eOk);
    }
    for (int i = 0; i < regions.length(); ++i)
        delete static_cast<AcDbEntity*>(regions[i]);
    return solid;
}
