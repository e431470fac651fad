/*
 * Turns AcGe geometry into IFC point, direction and placement lines, the placements being built by
 * calling the point and direction writers. A placement takes its own number before those calls and
 * appends its line after them, so it has the lower number yet stands below the lines it refers to.
 * The numbers the nested writers answer become its references.
 */
#include "corvex/ifcexport/ifcPlacementWriters.h"

#include "corvex/framework/qenFixedText.h"

#include <string>

int ifcCartesianPointArgs::write(ifcOutputFile& file, const AcGePoint2d& point)
{
    takeNumber(file);
    CString text;
    text.Format(L"#%s = IFCCARTESIANPOINT((%f,%f));", number.GetString(), point.x, point.y);
    return finish(file, text);
}

int ifcCartesianPointArgs::write(ifcOutputFile& file, const AcGePoint3d& point)
{
    // "#%s = IFCCARTESIANPOINT((%f,%f,%f));" without the formatter: the most written line.
    std::string& text = ifcLineBytes(takeNumber(file));
    text += "IFCCARTESIANPOINT((";
    qenAppendFixedTriple(text, point.x, point.y, point.z, 6, ',');
    text += "));";
    return finish(file, std::string_view(text));
}

int ifcDirectionArgs::write(ifcOutputFile& file, const AcGeVector2d& direction)
{
    takeNumber(file);
    AcGeVector2d v = direction;
    v.normalize(AcGeContext::gTol);
    CString text;
    text.Format(L"#%s = IFCDIRECTION((%f,%f));", number.GetString(), v.x, v.y);
    return finish(file, text);
}

int ifcDirectionArgs::write(ifcOutputFile& file, const AcGeVector3d& direction)
{
    takeNumber(file);
    AcGeVector3d v = direction;
    v.normalize(AcGeContext::gTol);
    // A vector too short for the tolerance is still not of unit length after normalising; zeros
    // replace whatever components it has left.
    if (!v.isUnitLength())
        v = AcGeVector3d(0.0, 0.0, 0.0);
    std::string& text = ifcLineBytes(m_number);
    text += "IFCDIRECTION((";
    qenAppendFixedTriple(text, v.x, v.y, v.z, 6, ',');
    text += "));";
    return finish(file, std::string_view(text));
}

int ifcAxis2Placement2DArgs::write(ifcOutputFile& file, const AcGePoint2d& point, const AcGeVector2d& direction)
{
    takeNumber(file);
    location = ifcNumberText(ifcCartesianPointArgs().write(file, point));
    refDirection = ifcNumberText(ifcDirectionArgs().write(file, direction));
    return finish(file, L"#" + number + L" = IFCAXIS2PLACEMENT2D(#" + location + L", #" + refDirection + L");");
}

// refDir comes before axisDir here while the line carries the axis first. Both have the same type,
// so swapped arguments compile and turn the placement.
int ifcAxis2Placement3DArgs::write(ifcOutputFile& file, const AcGePoint3d& point, const AcGeVector3d& refDir,
                                   const AcGeVector3d& axisDir)
{
    takeNumber(file);
    // Separate statements fix the order of numbering, which C++ leaves open for the arguments of
    // one call: under placement 100 these are 101, 102 and 103.
    const int p = ifcCartesianPointArgs().write(file, point);
    const int a = ifcDirectionArgs().write(file, axisDir);
    const int r = ifcDirectionArgs().write(file, refDir);
    location = ifcNumberText(p);
    axis = ifcNumberText(a);
    refDirection = ifcNumberText(r);
    // Fetched after the nested writes, because they build their own lines through ifcLineBytes
    // too.
    std::string& text = ifcLineBytes(m_number);
    text += "IFCAXIS2PLACEMENT3D(#";
    qenAppendInt(text, p);
    text += ", #";
    qenAppendInt(text, a);
    text += ", #";
    qenAppendInt(text, r);
    text += ");";
    return finish(file, std::string_view(text));
}

int ifcAxis2Placement3DArgs::writeDefault(ifcOutputFile& file)
{
    return write(file, AcGePoint3d(0.0, 0.0, 0.0), AcGeVector3d(1.0, 0.0, 0.0), AcGeVector3d(0.0, 0.0, 1.0));
}

int ifcLocalPlacementArgs::write(ifcOutputFile& file, const AcGeMatrix3d& matrix)
{
    takeNumber(file);
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    // IFC derives Y from Z and X, so y is dropped; a scale or a mirrored Y in the matrix does not
    // reach the file.
    matrix.getCoordSystem(origin, x, y, z);
    relativePlacement = ifcNumberText(ifcAxis2Placement3DArgs().write(file, origin, x, z));
    // placementRelTo brings its own "#", relativePlacement is the bare number.
    return finish(file, L"#" + number + L" = IFCLOCALPLACEMENT(" + placementRelTo + L",#" + relativePlacement + L");");
}
