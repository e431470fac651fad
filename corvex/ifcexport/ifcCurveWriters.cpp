#include "corvex/ifcexport/ifcCurveWriters.h"

#include "corvex/ifcexport/ifcPlacementWriters.h"

#include "corvex/framework/qenFixedText.h"

namespace {

std::vector<int> pointNumbers(ifcOutputFile& file, const AcGePoint3dArray& points, const ifcSharedItemTable& items)
{
    std::vector<int> numbers;
    numbers.reserve(static_cast<std::size_t>(points.length()));
    for (int i = 0; i < points.length(); ++i) {
        int n = items.find(ifcSharedItemTable::pointKey(points[i]));
        if (n == 0)
            n = ifcCartesianPointArgs().write(file, points[i]);
        numbers.push_back(n);
    }
    return numbers;
}

}  // namespace

CString ifcSharedItemTable::pointKey(const AcGePoint3d& point)
{
    return qenFixedTriple(point.x, point.y, point.z, 6, L' ');
}

int ifcCircleArgs::write(ifcOutputFile& file, const AcGeCircArc3d& arc)
{
    takeNumber(file);
    position = ifcNumberText(ifcAxis2Placement3DArgs().write(file, arc.center(), arc.refVec(), arc.normal()));
    radius = ifcRealText(arc.radius());
    CString text;
    text.Format(L"#%s = IFCCIRCLE(#%s, %s);", number.GetString(), position.GetString(), radius.GetString());
    return finish(file, text);
}

int ifcEllipseArgs::write(ifcOutputFile& file, const AcGeEllipArc3d& arc)
{
    takeNumber(file);
    position = ifcNumberText(ifcAxis2Placement3DArgs().write(file, arc.center(), arc.majorAxis(), arc.normal()));
    CString text;
    text.Format(L"#%s = IFCELLIPSE(#%s, %f, %f);", number.GetString(), position.GetString(), arc.majorRadius(),
                arc.minorRadius());
    return finish(file, text);
}

namespace {
// The template's plane-angle unit is the degree.
constexpr double kDegreesPerRadian = 57.29577951308232;
}  // namespace

int ifcTrimmedCurveArgs::write(ifcOutputFile& file, const AcGeEllipArc3d& arc, const AcGePoint3d&, const AcGePoint3d&,
                               bool sense)
{
    takeNumber(file);
    const CString ellipse = ifcNumberText(ifcEllipseArgs().write(file, arc));
    senseAgreement = sense ? L".T." : L".F.";
    CString text;
    text.Format(L"#%s = IFCTRIMMEDCURVE(#%s, (IFCPARAMETERVALUE(%f)),(IFCPARAMETERVALUE(%f)), %s, %s);",
                number.GetString(), ellipse.GetString(), arc.startAng() * kDegreesPerRadian,
                arc.endAng() * kDegreesPerRadian, senseAgreement.GetString(),
                masterRepresentation.GetString());
    return finish(file, text);
}

int ifcPolylineRecord::write(ifcOutputFile& file, const AcGePoint3dArray& points, const ifcSharedItemTable& items)
{
    takeNumber(file);
    if (points.length() < 2)
        return -1;
    const CString refs = ifcRefList(pointNumbers(file, points, items), L", ");
    CString text;
    text.Format(L"#%s = IFCPOLYLINE((%s));", number.GetString(), refs.GetString());
    return finish(file, text);
}

int ifcPolyLoopArgs::write(ifcOutputFile& file, const AcGePoint3dArray& points, const ifcSharedItemTable& items)
{
    takeNumber(file);
    polygon = pointNumbers(file, points, items);
    return finish(file, L"#" + number + L" = IFCPOLYLOOP((" + ifcRefList(polygon, L", ") + L"));");
}

int ifcFaceOuterBoundArgs::write(ifcOutputFile& file, const AcGePoint3dArray& points, const ifcSharedItemTable& items)
{
    takeNumber(file);
    bound = ifcNumberText(ifcPolyLoopArgs().write(file, points, items));
    return finish(file, L"#" + number + L" = IFCFACEOUTERBOUND(#" + bound + L", " + orientation + L");");
}

int ifcFaceArgs::write(ifcOutputFile& file, const AcGePoint3dArray& points, const ifcSharedItemTable& items)
{
    takeNumber(file);
    bound = ifcNumberText(ifcFaceOuterBoundArgs().write(file, points, items));
    return finish(file, L"#" + number + L" = IFCFACE((#" + bound + L"));");
}

int ifcClosedShellArgs::write(ifcOutputFile& file, const std::vector<AcGePoint3dArray>& loops,
                              const ifcSharedItemTable& items)
{
    takeNumber(file);
    cfsFaces.clear();
    cfsFaces.reserve(loops.size());
    for (const AcGePoint3dArray& loop : loops)
        cfsFaces.push_back(ifcFaceArgs().write(file, loop, items));
    return finish(file, L"#" + number + L" = IFCCLOSEDSHELL((" + ifcRefList(cfsFaces, L", ") + L"));");
}

int ifcFacetedBrepArgs::write(ifcOutputFile& file, const std::vector<AcGePoint3dArray>& loops,
                              const ifcSharedItemTable& items)
{
    takeNumber(file);
    outer = ifcNumberText(ifcClosedShellArgs().write(file, loops, items));
    return finish(file, L"#" + number + L" = IFCFACETEDBREP(#" + outer + L");");
}
