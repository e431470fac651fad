#include "corvex/step/StpLineWriters.h"

#include "corvex/step/StpGenerator.h"
#include "corvex/ifcexport/ifcSharedItemTable.h"
#include "corvex/framework/qenFixedText.h"

#include <acad/AcGeTol.h>

#include <cmath>
#include <string>

namespace {

CString number(int n) { return L'#' + CString(std::to_wstring(n)); }

void line(StpGenerator& file, int n, const CString& rest) { file.addLine(number(n) + rest); }

}  // namespace

CString stpReferences(const std::vector<int>& numbers, const wchar_t* separator)
{
    CString text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            text += separator;
        text += number(numbers[i]);
    }
    return text;
}

int stpCartesianPoint(StpGenerator& file, const AcGePoint3d& point)
{
    const int n = file.takeNumber();
    file.addLine(L'#' + CString(std::to_wstring(n)) + L" = CARTESIAN_POINT('',(" +
                 qenFixedTriple(point.x, point.y, point.z, 6, L',') + L"));");
    return n;
}

int stpDirection(StpGenerator& file, const AcGeVector3d& direction)
{
    const int n = file.takeNumber();
    AcGeVector3d v = direction;
    v.normalize(AcGeContext::gTol);
    file.addLine(L'#' + CString(std::to_wstring(n)) + L" = DIRECTION('',(" + qenFixedTriple(v.x, v.y, v.z, 6, L',') +
                 L"));");
    return n;
}

int stpPlacement(StpGenerator& file, const AcGePoint3d& point, const AcGeVector3d& axis, const AcGeVector3d& reference)
{
    const int n = file.takeNumber();
    const int p = stpCartesianPoint(file, point);
    const int a = stpDirection(file, axis);
    const int r = stpDirection(file, reference);
    line(file, n, L" = AXIS2_PLACEMENT_3D('',#" + CString(std::to_wstring(p)) + L", #" + CString(std::to_wstring(a)) +
                      L", #" + CString(std::to_wstring(r)) + L");");
    return n;
}

int stpDefaultPlacement(StpGenerator& file)
{
    return stpPlacement(file, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis);
}

bool stpIsRigid(const AcGeMatrix3d& matrix)
{
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    matrix.getCoordSystem(origin, x, y, z);
    const double tol = AcGeContext::gTol.equalVector();
    const auto unit = [tol](const AcGeVector3d& v) { return std::fabs(v.length() - 1.0) <= tol; };
    return unit(x) && unit(y) && unit(z) && std::fabs(x.dotProduct(y)) <= tol && std::fabs(y.dotProduct(z)) <= tol &&
           std::fabs(z.dotProduct(x)) <= tol && x.crossProduct(y).dotProduct(z) > 0.0;
}

int stpPlacementFromMatrix(StpGenerator& file, const AcGeMatrix3d& matrix)
{
    const int n = file.takeNumber();
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    matrix.getCoordSystem(origin, x, y, z);
    if (matrix.isEqualTo(AcGeMatrix3d::kIdentity, AcGeContext::gTol)) {
        const int p = stpCartesianPoint(file, origin);
        line(file, n, L" = AXIS2_PLACEMENT_3D('',#" + CString(std::to_wstring(p)) + L",$,$);");
        return n;
    }
    const double scale = matrix.scale();
    const int dx = stpDirection(file, x / scale);
    stpDirection(file, y / scale);
    const int dz = stpDirection(file, z / scale);
    const int p = stpCartesianPoint(file, origin);
    line(file, n, L" = AXIS2_PLACEMENT_3D('',#" + CString(std::to_wstring(p)) + L",#" + CString(std::to_wstring(dz)) +
                      L",#" + CString(std::to_wstring(dx)) + L");");
    return n;
}

int stpFace(StpGenerator& file, const ifcSharedItemTable& vertices, const AcGePoint3dArray& points)
{
    const int face = file.takeNumber();
    const int bound = file.takeNumber();
    const int loop = file.takeNumber();
    std::vector<int> refs;
    refs.reserve(static_cast<std::size_t>(points.length()));
    for (int i = 0; i < points.length(); ++i)
        refs.push_back(vertices.find(ifcSharedItemTable::pointKey(points[i])));
    line(file, loop, L" = POLY_LOOP('', (" + stpReferences(refs, L", ") + L"));");
    line(file, bound, L" = FACE_OUTER_BOUND('', #" + CString(std::to_wstring(loop)) + L", .T.);");

    const AcGePoint3d& p0 = points[0];
    AcGeVector3d normal;
    if (points.length() == 3) {
        normal = (points[1] - p0).crossProduct(points[2] - p0);
    } else {
        // Newell's normal holds for every planar polygon, wherever it lies.
        for (int i = 0; i < points.length(); ++i) {
            const AcGePoint3d& a = points[i];
            const AcGePoint3d& b = points[(i + 1) % points.length()];
            normal.x += (a.y - b.y) * (a.z + b.z);
            normal.y += (a.z - b.z) * (a.x + b.x);
            normal.z += (a.x - b.x) * (a.y + b.y);
        }
    }
    normal.normalize(AcGeContext::gTol);
    if (std::fabs(normal.length() - 1.0) > 1e-9)
        return -1;
    AcGeVector3d reference = points[1] - p0;
    reference -= normal * reference.dotProduct(normal);
    if (reference.isZeroLength())
        reference = normal.perpVector();
    const int plane = file.takeNumber();
    const int placement = stpPlacement(file, p0, normal, reference);
    line(file, plane, L" = PLANE('',#" + CString(std::to_wstring(placement)) + L");");
    line(file, face, L" = FACE_SURFACE('', (#" + CString(std::to_wstring(bound)) + L"), #" +
                         CString(std::to_wstring(plane)) + L", .T.);");
    return face;
}

int stpClosedShell(StpGenerator& file, const std::vector<int>& faces)
{
    const int n = file.takeNumber();
    line(file, n, L" = CLOSED_SHELL('',(" + stpReferences(faces, L", ") + L"));");
    return n;
}

int stpFacetedBrep(StpGenerator& file, int shell)
{
    const int n = file.takeNumber();
    line(file, n, L" = FACETED_BREP('', #" + CString(std::to_wstring(shell)) + L");");
    return n;
}

int stpShapeRepresentation(StpGenerator& file, const std::vector<int>& items)
{
    const int n = file.takeNumber();
    line(file, n, L" = FACETED_BREP_SHAPE_REPRESENTATION('',(" + stpReferences(items, L",") + L"),#17);");
    return n;
}

int stpRepresentationMap(StpGenerator& file, const std::vector<int>& items)
{
    const int n = file.takeNumber();
    const int shape = stpShapeRepresentation(file, items);
    const int placement = stpDefaultPlacement(file);
    line(file, n, L" = REPRESENTATION_MAP(#" + CString(std::to_wstring(placement)) + L",#" +
                      CString(std::to_wstring(shape)) + L");");
    return n;
}

int stpMappedItem(StpGenerator& file, int map, const AcGeMatrix3d& placement)
{
    const int n = file.takeNumber();
    const int target = stpPlacementFromMatrix(file, placement);
    line(file, n, L" = MAPPED_ITEM('', #" + CString(std::to_wstring(map)) + L",#" + CString(std::to_wstring(target)) +
                      L");");
    return n;
}

int stpStyledItem(StpGenerator& file, int colour, int item)
{
    const int side = file.takeNumber();
    const int fillArea = file.takeNumber();
    const int fillStyle = file.takeNumber();
    const int fillColour = file.takeNumber();
    const int rgb = file.takeNumber();
    const auto component = [colour](int shift) {
        return colour == -1 ? 1.0f : static_cast<float>((colour >> shift) & 0xFF) / 255.0f;
    };
    CString text;
    text.Format(L" = COLOUR_RGB($,%f,%f,%f);", static_cast<double>(component(16)), static_cast<double>(component(8)),
                static_cast<double>(component(0)));
    line(file, rgb, text);
    line(file, fillColour, L" = FILL_AREA_STYLE_COLOUR('',#" + CString(std::to_wstring(rgb)) + L");");
    line(file, fillStyle, L" = FILL_AREA_STYLE('',(#" + CString(std::to_wstring(fillColour)) + L"));");
    line(file, fillArea, L" = SURFACE_STYLE_FILL_AREA(#" + CString(std::to_wstring(fillStyle)) + L");");
    line(file, side, L" = SURFACE_SIDE_STYLE('',(#" + CString(std::to_wstring(fillArea)) + L"));");
    const int usage = file.takeNumber();
    line(file, usage, L" = SURFACE_STYLE_USAGE(.BOTH., #" + CString(std::to_wstring(side)) + L");");
    const int assignment = file.takeNumber();
    line(file, assignment, L" = PRESENTATION_STYLE_ASSIGNMENT((#" + CString(std::to_wstring(usage)) + L"));");
    const int styled = file.takeNumber();
    const int presentation = file.takeNumber();
    line(file, presentation, L" = MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION('',(#" +
                                 CString(std::to_wstring(styled)) + L"),#17);");
    line(file, styled, L" = STYLED_ITEM($,(#" + CString(std::to_wstring(assignment)) + L"),#" +
                           CString(std::to_wstring(item)) + L");");
    return styled;
}

int stpShapeDefinition(StpGenerator& file, int shapeRepresentation)
{
    const int n = file.takeNumber();
    line(file, n, L" = SHAPE_DEFINITION_REPRESENTATION(#19, #" + CString(std::to_wstring(shapeRepresentation)) + L");");
    return n;
}
