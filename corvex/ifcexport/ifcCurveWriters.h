#pragma once
// Writers of curves and of the faceted boundary representation of captured geometry. The
// polyline and poly-loop writers refer to the points by the shared-item table's key of each
// point; a point the table lacks (the callers register every point first) is written where it
// is needed and not registered.
// A brep numbered b writes its shell and, for each point list, face f, bound f + 1, loop f + 2;
// the lines come loop, bound, face, then the shell, then the brep.
#include "corvex/ifcexport/ifcLineText.h"
#include "corvex/ifcexport/ifcSharedItemTable.h"

#include <acad/AcGeCircArc3d.h>
#include <acad/AcGeEllipArc3d.h>
#include <acad/AcGePoint3dArray.h>

#include <vector>

// A circular arc as a full circle.
struct CORVEX_API ifcCircleArgs : ifcLineRecord {
    CString position;
    CString radius;
    int write(ifcOutputFile& file, const AcGeCircArc3d& arc);
};

struct CORVEX_API ifcEllipseArgs : ifcLineRecord {
    CString position;
    int write(ifcOutputFile& file, const AcGeEllipArc3d& arc);
};

// The ellipse trimmed by the arc's start and end angles, written in degrees (the plane-angle
// unit of the template); the points are not written.
struct CORVEX_API ifcTrimmedCurveArgs : ifcLineRecord {
    CString masterRepresentation = L".PARAMETER.";
    CString senseAgreement;
    int write(ifcOutputFile& file, const AcGeEllipArc3d& arc, const AcGePoint3d& start, const AcGePoint3d& end,
              bool sense);
};

// Fewer than two points: the number is taken, nothing is written and the answer is -1.
struct CORVEX_API ifcPolylineRecord : ifcLineRecord {
    int write(ifcOutputFile& file, const AcGePoint3dArray& points, const ifcSharedItemTable& items);
};

struct CORVEX_API ifcPolyLoopArgs : ifcLineRecord {
    std::vector<int> polygon;
    int write(ifcOutputFile& file, const AcGePoint3dArray& points, const ifcSharedItemTable& items);
};

struct CORVEX_API ifcFaceOuterBoundArgs : ifcLineRecord {
    CString bound;
    CString orientation = L".T.";
    int write(ifcOutputFile& file, const AcGePoint3dArray& points, const ifcSharedItemTable& items);
};

struct CORVEX_API ifcFaceArgs : ifcLineRecord {
    CString bound;
    int write(ifcOutputFile& file, const AcGePoint3dArray& points, const ifcSharedItemTable& items);
};

struct CORVEX_API ifcClosedShellArgs : ifcLineRecord {
    std::vector<int> cfsFaces;
    int write(ifcOutputFile& file, const std::vector<AcGePoint3dArray>& loops, const ifcSharedItemTable& items);
};

struct CORVEX_API ifcFacetedBrepArgs : ifcLineRecord {
    CString outer;
    int write(ifcOutputFile& file, const std::vector<AcGePoint3dArray>& loops, const ifcSharedItemTable& items);
};
