/*
 * Turns matrices and item lists into the lines that place, wrap and reuse shapes in an IFC file.
 * Each write takes its own number first, then has any further records it needs written, keeps
 * their numbers as text without '#', and hands over its own line last. A line can therefore refer
 * to higher numbers than its own. A mapped item chooses between the two operator writers by its
 * matrix, and a representation map writes the shape representation it wraps.
 */
#include "corvex/ifcexport/ifcRepresentationWriters.h"

#include "corvex/ifcexport/ifcPlacementWriters.h"

#include <acad/AcGeScale3d.h>

#include <cmath>

namespace {

CString pointOf(ifcOutputFile& file, const AcGePoint3d& point)
{
    return ifcNumberText(ifcCartesianPointArgs().write(file, point));
}

CString directionOf(ifcOutputFile& file, const AcGeVector3d& direction)
{
    return ifcNumberText(ifcDirectionArgs().write(file, direction));
}

CString refOrUnset(const CString& text)
{
    // An attribute here is either "$" or a bare number: "$" stays as it is, "57" becomes "#57".
    return text == L"$" ? text : L"#" + text;
}

}  // namespace

int ifcCartesianTransformationOperator3DArgs::write(ifcOutputFile& file, const AcGeMatrix3d& matrix)
{
    takeNumber(file);
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    matrix.getCoordSystem(origin, x, y, z);
    // A default-constructed matrix is the identity. When the matrix equals it, axes and scale keep
    // their initial "$"; nothing here resets them, so use a new record for each matrix.
    if (!matrix.isEqualTo(AcGeMatrix3d(), AcGeContext::gTol)) {
        // With axes (2,0,0), (0,2,0) and (0,0,2), s is 2: the directions are written with length 1
        // and the 2 goes into scale alone.
        const double s = matrix.scale();
        axis1 = directionOf(file, x / s);
        axis2 = directionOf(file, y / s);
        axis3 = directionOf(file, z / s);
        scale = ifcRealText(s);
    }
    localOrigin = pointOf(file, origin);
    return finish(file, L"#" + number + L" = IFCCARTESIANTRANSFORMATIONOPERATOR3D(" + refOrUnset(axis1) + L"," +
                            refOrUnset(axis2) + L",#" + localOrigin + L"," + scale + L"," + refOrUnset(axis3) + L");");
}

int ifcCartesianTransformationOperator3DnonUniformArgs::write(ifcOutputFile& file, const AcGeMatrix3d& matrix)
{
    takeNumber(file);
    AcGePoint3d origin(0.0, 0.0, 0.0);
    AcGeVector3d x(0.0, 0.0, 0.0), y(0.0, 0.0, 0.0), z(0.0, 0.0, 0.0);
    if (matrix.isScaledOrtho(AcGeContext::gTol)) {
        AcGeMatrix3d unscaled = matrix;
        AcGeScale3d factors;
        factors.removeScale(unscaled);
        unscaled.getCoordSystem(origin, x, y, z);
        // A negative factor gives its sign to the axis, because the scales are written as absolute
        // values. Factor -2 on axis (1,0,0) becomes axis (-1,0,0) with scale 2; their product is
        // still (-2,0,0).
        if (factors.sx < 0.0)
            x = -x;
        if (factors.sy < 0.0)
            y = -y;
        if (factors.sz < 0.0)
            z = -z;
        scale = ifcRealText(std::fabs(factors.sx));
        scale2 = ifcRealText(std::fabs(factors.sy));
        scale3 = ifcRealText(std::fabs(factors.sz));
    }
    axis1 = directionOf(file, x);
    axis2 = directionOf(file, y);
    axis3 = directionOf(file, z);
    localOrigin = pointOf(file, origin);
    // The order is fixed by position: the first scale stands before axis3, the other two after it.
    return finish(file, L"#" + number + L" = IFCCARTESIANTRANSFORMATIONOPERATOR3DNONUNIFORM(#" + axis1 + L",#" + axis2 +
                            L",#" + localOrigin + L"," + scale + L",#" + axis3 + L"," + scale2 + L"," + scale3 + L");");
}

int ifcMappedItemArgs::write(ifcOutputFile& file, int mapNumber, const AcGeMatrix3d& matrix)
{
    takeNumber(file);
    mappingSource = ifcNumberText(mapNumber);
    // Factors 2, 2, 2 on orthogonal axes take the uniform operator; 1, 1, 3 take the other, which
    // has a scale for each axis.
    const int target = matrix.isUniScaledOrtho(AcGeContext::gTol)
                           ? ifcCartesianTransformationOperator3DArgs().write(file, matrix)
                           : ifcCartesianTransformationOperator3DnonUniformArgs().write(file, matrix);
    mappingTarget = ifcNumberText(target);
    return finish(file, L"#" + number + L" = IFCMAPPEDITEM(#" + mappingSource + L",#" + mappingTarget + L");");
}

int ifcShapeRepresentationArgs::write(ifcOutputFile& file, const std::vector<int>& items)
{
    takeNumber(file);
    return finish(file, L"#" + number + L" = IFCSHAPEREPRESENTATION(#20, " + representationIdentifier + L", " +
                            representationType + L", (" + ifcRefList(items, L",") + L"));");
}

int ifcRepresentationMapArgs::write(ifcOutputFile& file, const std::vector<int>& items,
                                    const CString& representationType)
{
    takeNumber(file);
    // The items must have been written already, since only their numbers arrive here. The type
    // text goes into the line unchanged and so needs its own apostrophes, as 'Body' has.
    mappedRepresentation =
        ifcNumberText(ifcShapeRepresentationArgs(L"'Body'", representationType).write(file, items));
    mappingOrigin = ifcNumberText(ifcAxis2Placement3DArgs().writeDefault(file));
    return finish(file, L"#" + number + L" = IFCREPRESENTATIONMAP(#" + mappingOrigin + L",#" + mappedRepresentation +
                            L");");
}

int ifcProductDefinitionShapeArgs::write(ifcOutputFile& file, int shapeRepresentation)
{
    takeNumber(file);
    representations = ifcNumberText(shapeRepresentation);
    return finish(file, L"#" + number + L" = IFCPRODUCTDEFINITIONSHAPE(" + name + L", " + description + L", (#" +
                            representations + L"));");
}
