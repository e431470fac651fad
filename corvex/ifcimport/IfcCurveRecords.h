#pragma once
// Records of curves. Each keeps the curve of the geometry library built while parsing (owned,
// deleted with the record; null when none could be built) and, for polylines and loops, the
// point records it was built from.
#include "corvex/ifcimport/IfcInstance.h"

#include <acad/AcGeCurve3d.h>
#include <acad/AcGePoint3d.h>

#include <cfloat>
#include <memory>

class IfcAxis2Placement;
class IfcCartesianPoint;
class IfcCartesianPointList;
class IfcCompositeCurveSegment;

class CORVEX_API IfcCurve3d : public IfcRepresentationItem {
public:
    // Whether the curve holds circular pieces.
    virtual bool hasArcs() const = 0;

    std::vector<IfcCartesianPoint*> points;
    std::unique_ptr<AcGeCurve3d> curve;
};

// A polyline without repeated neighbouring points (tolerance 0.001).
class CORVEX_API IfcPolyLine : public IfcCurve3d {
public:
    IFC_CONCRETE_RECORD
    bool hasArcs() const override { return false; }
};

// Every point kept; the curve closes back to the first point.
class CORVEX_API IfcPolyLoop : public IfcCurve3d {
public:
    IFC_CONCRETE_RECORD
    bool hasArcs() const override { return false; }
};

// The full circle about the position's origin in the plane of its X and Y axes.
class CORVEX_API IfcCircle : public IfcCurve3d {
public:
    IFC_CONCRETE_RECORD
    bool hasArcs() const override { return true; }
    IfcAxis2Placement* Position = nullptr;
    double Radius = 0.0;
};

// A piece of a circle between two trims, each given by a parameter, a point or both.
class CORVEX_API IfcTrimmedCurve : public IfcCurve3d {
public:
    IFC_CONCRETE_RECORD
    bool hasArcs() const override;
    IfcCurve3d* BasisCurve = nullptr;
    std::vector<CString> Trim1;
    std::vector<CString> Trim2;
    int SenseAgreement = 0;
    int MasterRepresentation = 2;  // 0 cartesian, 1 parameter, 2 unspecified
    // The trims in sense order (SenseAgreement 0 swaps Trim1 and Trim2).
    double trimParameter1 = DBL_MAX;
    double trimParameter2 = DBL_MAX;
    AcGePoint3d trimPoint1;
    AcGePoint3d trimPoint2;
};

class CORVEX_API IfcCompositeCurveSegment : public IfcRepresentationItem {
public:
    IFC_CONCRETE_RECORD
    int Transition = 4;
    int SameSense = 0;
    IfcCurve3d* ParentCurve = nullptr;
};

// A composite curve of copies of the segments' curves, in segment order (sense not applied).
class CORVEX_API IfcCompositeCurve : public IfcCurve3d {
public:
    IFC_CONCRETE_RECORD
    bool hasArcs() const override;
    std::vector<IfcCompositeCurveSegment*> Segments;
    int SelfIntersect = 0;
};

// A polyline through all points of the point list; arc segments are read as lines.
class CORVEX_API IfcIndexedPolyCurve : public IfcCurve3d {
public:
    IFC_CONCRETE_RECORD
    bool hasArcs() const override { return false; }
    IfcCartesianPointList* Points = nullptr;
    int SelfIntersect = 0;
};
