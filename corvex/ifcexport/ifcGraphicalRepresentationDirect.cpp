/*
 * Collects the loops, polylines and arcs of one drawing object and turns them into brep, curve and
 * solid lines through the registered maker. Loops and polylines are held as owned pointers, which
 * the clear methods delete. The clear methods also reset facesEnabled or curvesEnabled, so the
 * flags have to be set again for the next batch. Because writePolylines ends by resetting
 * curvesEnabled, circles and trimmed curves have to be written before it.
 */
#include "corvex/ifcexport/ifcGraphicalRepresentationDirect.h"

#include "corvex/ifcexport/IfcGiCapture.h"
#include "corvex/ifcexport/IfcGiWrapper.h"
#include "corvex/ifcexport/ifcCurveWriters.h"
#include "corvex/ifcexport/ifcMaker.h"
#include "corvex/ifcexport/ifcOutputFile.h"
#include "corvex/ifcexport/ifcSolidWriters.h"

#include <mfc/CException.h>

namespace {

// The brep writer takes arrays by value, not pointers, so the points are copied and the
// collector's own lists stay untouched until clearLoops.
std::vector<AcGePoint3dArray> copiesOf(const std::vector<ifcPointArray*>& lists)
{
    std::vector<AcGePoint3dArray> out;
    out.reserve(lists.size());
    for (const ifcPointArray* list : lists)
        out.push_back(*list);
    return out;
}

}  // namespace

ifcGraphicalRepresentationDirect::ifcGraphicalRepresentationDirect()
{
    loops.reserve(100);
}

ifcGraphicalRepresentationDirect::~ifcGraphicalRepresentationDirect()
{
    // Only the two pointer lists need explicit deletion; the arcs and numbers are held by value
    // and go with their vectors.
    facesEnabled = 0;
    hasMappedItems = 0;
    clearLoops();
    clearPolylines();
}

void ifcGraphicalRepresentationDirect::appendLoopCopy(const AcGePoint3dArray& points)
{
    loops.push_back(new ifcPointArray(points));
}

ifcPointArray* ifcGraphicalRepresentationDirect::popLastLoop()
{
    // Calling back on an empty vector is undefined, so the test has to come first.
    if (loops.empty())
        AfxThrowInvalidArgException();
    // The pointer leaves the list without being deleted, so clearLoops no longer reaches it and
    // the caller must delete it.
    ifcPointArray* last = loops.back();
    loops.pop_back();
    return last;
}

void ifcGraphicalRepresentationDirect::appendPolylineCopy(const AcGePoint3dArray& points)
{
    if (!points.isEmpty())
        polylines.push_back(new ifcPointArray(points));
}

void ifcGraphicalRepresentationDirect::addCircularArc(const AcGeCircArc3d& arc) { circularArcs.push_back(arc); }
void ifcGraphicalRepresentationDirect::addEllipticalArc(const AcGeEllipArc3d& arc) { ellipticalArcs.push_back(arc); }

void ifcGraphicalRepresentationDirect::clearLoops()
{
    for (ifcPointArray* loop : loops)
        delete loop;
    loops.clear();
    facesEnabled = 0;
}

void ifcGraphicalRepresentationDirect::clearPolylines()
{
    for (ifcPointArray* polyline : polylines)
        delete polyline;
    polylines.clear();
    // Switches off all curve kinds, not just polylines: arcs still waiting are then discarded
    // unwritten by their write methods unless the flag is set again.
    curvesEnabled = 0;
}

int ifcGraphicalRepresentationDirect::writeFacetedBrep()
{
    ifcMaker* maker = IfcGiWrapper::ifcMakerPtr();
    if (facesEnabled == 0 || maker == nullptr || maker->outputFile() == nullptr)
        return -1;
    // The loops refer to points by their keys in the shared-item table, so the vertices should be
    // registered before this call, as setCurrentStyleKey does.
    const int brep = ifcFacetedBrepArgs().write(*maker->outputFile(), copiesOf(loops), maker->sharedItems());
    clearLoops();
    return brep;
}

void ifcGraphicalRepresentationDirect::writeCircles(std::vector<int>& numbers)
{
    ifcMaker* maker = IfcGiWrapper::ifcMakerPtr();
    if (curvesEnabled != 0 && maker != nullptr && maker->outputFile() != nullptr)
        for (const AcGeCircArc3d& arc : circularArcs)
            numbers.push_back(ifcCircleArgs().write(*maker->outputFile(), arc));
    circularArcs.clear();
}

void ifcGraphicalRepresentationDirect::writeTrimmedCurves(std::vector<int>& numbers)
{
    ifcMaker* maker = IfcGiWrapper::ifcMakerPtr();
    if (curvesEnabled != 0 && maker != nullptr && maker->outputFile() != nullptr)
        for (const AcGeEllipArc3d& arc : ellipticalArcs)
            numbers.push_back(
                ifcTrimmedCurveArgs().write(*maker->outputFile(), arc, arc.startPoint(), arc.endPoint(), true));
    ellipticalArcs.clear();
}

void ifcGraphicalRepresentationDirect::writePolylines(std::vector<int>& numbers)
{
    ifcMaker* maker = IfcGiWrapper::ifcMakerPtr();
    if (curvesEnabled != 0 && maker != nullptr && maker->outputFile() != nullptr) {
        for (const ifcPointArray* polyline : polylines) {
            const int number = ifcPolylineRecord().write(*maker->outputFile(), *polyline, maker->sharedItems());
            // A polyline too short to write answers -1, which must not get into the list of line
            // numbers.
            if (number != -1)
                numbers.push_back(number);
        }
    }
    clearPolylines();
}

int ifcGraphicalRepresentationDirect::writeCylinder(double diameter, const AcGePoint3d& from, const AcGePoint3d& to)
{
    ifcMaker* maker = IfcGiWrapper::ifcMakerPtr();
    if (maker == nullptr || maker->outputFile() == nullptr)
        return -1;
    // The size is carried by the lengths of the matrix axes: diameter 50 with a drawing unit of
    // 0.001 gives an X axis of length 0.05, and points 3 apart give a Z axis of length 3. Only the
    // distance enters, not the position or direction of the points.
    const double width = diameter * maker->drawingUnit;
    AcGeMatrix3d matrix;
    matrix.setCoordSystem(AcGePoint3d::kOrigin, AcGeVector3d(width, 0, 0), AcGeVector3d(0, 1, 0),
                          AcGeVector3d(0, 0, from.distanceTo(to)));
    return ifcExtrudedAreaSolidArgs().write(*maker->outputFile(), matrix, true, false);
}

void ifcGraphicalRepresentationDirect::setCurrentStyleKey(int key)
{
    // Pending loops belong to the old key. With loops A and B gathered under key 1, a change to 2
    // writes one brep of A and B styled with 1, and loops added later count under 2.
    if (styleKey != -1 && !loops.empty()) {
        if (key == styleKey)
            return;
        ifcMaker* maker = IfcGiWrapper::ifcMakerPtr();
        if (maker != nullptr && maker->outputFile() != nullptr && facesEnabled != 0) {
            // The order matters: vertices first, so that the loops can refer to them, then the
            // brep, then its style, which needs the brep's number and the old styleKey. Writing
            // the brep empties the loops and resets facesEnabled.
            maker->writeUniqueVertices(loops);
            const int brep = writeFacetedBrep();
            writeIfcSurfaceStyle(*maker->outputFile(), brep, styleKey);
            styledBreps.push_back(brep);
        }
        styleKey = key;
        return;
    }
    // Reached with no loops pending or no key set yet. Once mapped items exist, the key then stays
    // as it is.
    if (!mappedItems.empty())
        return;
    styleKey = key;
}
