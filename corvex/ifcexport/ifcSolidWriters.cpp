/*
 * Writes boxes and cylinders as a flat profile swept along a direction. The solid's write splits
 * its matrix into origin and axes, turns axis lengths into profile size and depth, and has the
 * direction, placement and profile written before its own line. Both profile writers first place
 * themselves in 2D through the same placement writer.
 */
#include "corvex/ifcexport/ifcSolidWriters.h"

#include "corvex/ifcexport/ifcPlacementWriters.h"

int ifcCircleProfileDefArgs::write(ifcOutputFile& file, const AcGePoint2d& point, const AcGeVector2d& direction,
                                   double radiusValue)
{
    takeNumber(file);
    position = ifcNumberText(ifcAxis2Placement2DArgs().write(file, point, direction));
    radius = ifcRealText(radiusValue);
    return finish(file, L"#" + number + L" = IFCCIRCLEPROFILEDEF(" + profileType + L", " + profileName + L", #" +
                            position + L", " + radius + L");");
}

int ifcRectangleProfileDefArgs::write(ifcOutputFile& file, double xExtent, double yExtent, const AcGePoint2d& point,
                                      const AcGeVector2d& direction)
{
    takeNumber(file);
    position = ifcNumberText(ifcAxis2Placement2DArgs().write(file, point, direction));
    xDim = ifcRealText(xExtent);
    yDim = ifcRealText(yExtent);
    return finish(file, L"#" + number + L" = IFCRECTANGLEPROFILEDEF(" + profileType + L", " + profileName + L", #" +
                            position + L", " + xDim + L", " + yDim + L");");
}

int ifcExtrudedAreaSolidArgs::write(ifcOutputFile& file, const AcGeMatrix3d& matrix, bool circular, bool alongX)
{
    takeNumber(file);
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    matrix.getCoordSystem(origin, x, y, z);
    // The direction comes from Z, while its length is kept separately as the depth.
    extrudedDirection = ifcNumberText(ifcDirectionArgs().write(file, z));
    depth = ifcRealText(z.length());
    AcGeVector3d ref(1.0, 0.0, 0.0);
    AcGeVector3d axis(0.0, 0.0, 1.0);
    // The profile is turned by the X and Y components of the axis only; its z component is
    // dropped.
    AcGeVector2d profileDirection(x.x, x.y);
    const AcGePoint2d profileOrigin(0.0, 0.0);
    if (circular) {
        double diameterValue = x.length();
        // With |X| = 3 and |Z| = 0.2, alongX gives depth 3 and radius 0.1. Without it, the same
        // matrix gives depth 0.2 and radius 1.5.
        if (alongX) {
            depth = ifcRealText(x.length());
            diameterValue = z.length();
            profileDirection = AcGeVector2d(y.x, y.y);
            ref = y;
            axis = x;
        } else {
            ref = x;
        }
        position = ifcNumberText(ifcAxis2Placement3DArgs().write(file, origin, ref, axis));
        const double radiusValue = diameterValue / 2.0;
        diameter = ifcRealText(radiusValue * 2.0);
        shape = L"'round'";
        sweptArea = ifcNumberText(ifcCircleProfileDefArgs().write(file, profileOrigin, profileDirection, radiusValue));
    } else {
        // The profile is written before the placement here and after it for a circle. This changes
        // only which numbers they get, as the line refers to both by number.
        sweptArea =
            ifcNumberText(ifcRectangleProfileDefArgs().write(file, x.length(), y.length(), profileOrigin, profileDirection));
        position = ifcNumberText(ifcAxis2Placement3DArgs().write(file, origin, ref, axis));
        // These go to the caller, not into the line; diameter stays empty for a rectangle, just as
        // width and height do for a circle.
        width = ifcRealText(x.length());
        height = ifcRealText(y.length());
        shape = L"'rectangle'";
    }
    return finish(file, L"#" + number + L" = IFCEXTRUDEDAREASOLID(#" + sweptArea + L", #" + position + L", #" +
                            extrudedDirection + L", " + depth + L");");
}
