#pragma once
// The geometry one drawing object draws into the IFC capture context, gathered for writing:
// closed point loops (future faces of one faceted brep), open polylines, circular and
// elliptical arcs, and the numbers of mapped items already written for block references. The
// export driver makes one current per captured object, lets the capture context fill it and
// then writes it through the write operations, each of which empties what it wrote. All
// writing goes to the registered maker's output file (IfcGiWrapper); without a maker the write
// operations write nothing and setCurrentStyleKey only takes the key.
//
// A style key change closes the loops gathered so far into one brep styled with the old key
// (styledBreps), so an object drawing faces in several colours gives one styled brep per run of
// equal colour; the last run stays pending in loops.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGeCircArc3d.h>
#include <acad/AcGeEllipArc3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3dArray.h>

#include <vector>

// One point list, owned by the collector.
class CORVEX_API ifcPointArray : public AcGePoint3dArray {
public:
    ifcPointArray() : AcGePoint3dArray(0, 8) {}
    explicit ifcPointArray(const AcGePoint3dArray& points) : AcGePoint3dArray(0, 8) { append(points); }
};

class CORVEX_API ifcGraphicalRepresentationDirect {
public:
    ifcGraphicalRepresentationDirect();
    ~ifcGraphicalRepresentationDirect();
    ifcGraphicalRepresentationDirect(const ifcGraphicalRepresentationDirect&) = delete;
    ifcGraphicalRepresentationDirect& operator=(const ifcGraphicalRepresentationDirect&) = delete;

    // Always appends a copy (also of an empty list); the caller sets facesEnabled.
    void appendLoopCopy(const AcGePoint3dArray& points);
    // The last loop, handed over to the caller; AfxThrowInvalidArgException when there is none.
    ifcPointArray* popLastLoop();
    // Appends a copy of a list of at least one point.
    void appendPolylineCopy(const AcGePoint3dArray& points);
    void addCircularArc(const AcGeCircArc3d& arc);
    void addEllipticalArc(const AcGeEllipArc3d& arc);
    void clearLoops();
    void clearPolylines();

    // -1 (loops kept) when faces are not enabled; else one IFCFACETEDBREP of all loops, which
    // are then cleared.
    int writeFacetedBrep();
    // With curves enabled one IFCCIRCLE per circular arc, numbers appended; the arcs are
    // emptied in any case.
    void writeCircles(std::vector<int>& numbers);
    // With curves enabled one IFCTRIMMEDCURVE (sense .T.) per elliptical arc; emptied in any case.
    void writeTrimmedCurves(std::vector<int>& numbers);
    // With curves enabled one IFCPOLYLINE per polyline (a polyline of fewer than two points
    // gives none and adds no number); then clearPolylines.
    void writePolylines(std::vector<int>& numbers);
    // An IFCEXTRUDEDAREASOLID of a circle of diameter × drawing unit at the origin, along +Z by
    // the distance of the two points.
    int writeCylinder(double diameter, const AcGePoint3d& from, const AcGePoint3d& to);
    void setCurrentStyleKey(int key);

    std::vector<ifcPointArray*> loops;
    std::vector<ifcPointArray*> polylines;
    int facesEnabled = 0;
    int curvesEnabled = 0;
    int hasMappedItems = 0;
    AcGeMatrix3d transform;
    int styleKey = -1;
    std::vector<int> mappedItems;
    std::vector<int> styledBreps;
    std::vector<AcGeCircArc3d> circularArcs;
    std::vector<AcGeEllipArc3d> ellipticalArcs;
};
