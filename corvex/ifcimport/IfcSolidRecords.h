/*
 * Plain data records for solid and surface geometry, linked by raw pointers that start null, so a
 * reader must test them before following them. A boundary representation is read from its shell
 * through faces and bounds down to one curve per bound. A polygonal face set works differently:
 * its faces hold only numbers, and the coordinates sit once in the point list that the set refers
 * to.
 */
#pragma once
// Records of solids, half spaces, boundary representations, surface models, faces and
// tessellations.
#include "corvex/ifcimport/IfcInstance.h"

#include <acad/AcGePoint3d.h>

class IfcAxis2Placement3D;
class IfcCurve3d;
class IfcDirection;
class IfcPlane;
class IfcProfileDefinition;

class CORVEX_API IfcSweptAreaSolid : public IfcRepresentationItem {};

class CORVEX_API IfcExtrudedAreaSolid : public IfcSweptAreaSolid {
public:
    IFC_CONCRETE_RECORD
    IfcProfileDefinition* SweptArea = nullptr;
    IfcAxis2Placement3D* Position = nullptr;
    IfcDirection* ExtrudedDirection = nullptr;
    double Depth = 0.0;
};

// The operands have the general item type, so one may itself be a boolean result and the records
// can form a tree. Under the default Operator the order matters: the second operand is taken away
// from the first.
class CORVEX_API IfcBooleanResult : public IfcRepresentationItem {
public:
    IFC_CONCRETE_RECORD
    int Operator = 2;  // 0 union, 1 intersection, 2 difference
    IfcRepresentationItem* FirstOperand = nullptr;
    IfcRepresentationItem* SecondOperand = nullptr;
};

class CORVEX_API IfcBooleanClippingResult : public IfcBooleanResult {
public:
    IFC_CONCRETE_RECORD
};

class CORVEX_API IfcHalfSpaceSolid : public IfcRepresentationItem {
public:
    IFC_CONCRETE_RECORD
    IfcPlane* BaseSurface = nullptr;
    // In IFC a true flag means that the normal of BaseSurface points away from the material.
    int AgreementFlag = 0;
};

class CORVEX_API IfcPolygonalBoundedHalfspace : public IfcHalfSpaceSolid {
public:
    IFC_CONCRETE_RECORD
    IfcAxis2Placement3D* Position = nullptr;
    // In IFC the boundary is given in the XY plane of Position, not in that of BaseSurface.
    IfcCurve3d* PolygonalBoundary = nullptr;
};

class CORVEX_API IfcFaceBound : public IfcInstance {
public:
    IFC_CONCRETE_RECORD
    IfcCurve3d* Bound = nullptr;  // a poly loop
    int Orientation = 0;
};

// Adds no field: only the record's type tells the outer loop from a hole in IfcFace::Bounds.
class CORVEX_API IfcFaceOuterBound : public IfcFaceBound {
public:
    IFC_CONCRETE_RECORD
};

class CORVEX_API IfcFace : public IfcInstance {
public:
    IFC_CONCRETE_RECORD
    std::vector<IfcFaceBound*> Bounds;  // outer bounds included
};

class CORVEX_API IfcConnectedFaceSet : public IfcInstance {
public:
    IFC_CONCRETE_RECORD
    std::vector<IfcFace*> CfsFaces;
};

class CORVEX_API IfcClosedShell : public IfcConnectedFaceSet {
public:
    IFC_CONCRETE_RECORD
};

class CORVEX_API IfcOpenShell : public IfcConnectedFaceSet {
public:
    IFC_CONCRETE_RECORD
};

class CORVEX_API IfcFacetedBrep : public IfcRepresentationItem {
public:
    IFC_CONCRETE_RECORD
    IfcClosedShell* Outer = nullptr;
};

class CORVEX_API IfcShellBasedSurfaceModel : public IfcRepresentationItem {
public:
    IFC_CONCRETE_RECORD
    std::vector<IfcConnectedFaceSet*> SbsmBoundary;  // closed and open shells
};

class CORVEX_API IfcFaceBasedSurfaceModel : public IfcRepresentationItem {
public:
    IFC_CONCRETE_RECORD
    std::vector<IfcConnectedFaceSet*> FbsmFaces;
};

// A list of coordinate tuples; two-value tuples get z 0.
class CORVEX_API IfcCartesianPointList : public IfcRepresentationItem {
public:
    std::vector<AcGePoint3d> points;
};

class CORVEX_API IfcCartesianPointList3D : public IfcCartesianPointList {
public:
    IFC_CONCRETE_RECORD
};

class CORVEX_API IfcCartesianPointList2D : public IfcCartesianPointList {
public:
    IFC_CONCRETE_RECORD
};

// Indexes from 1 into the point list of the face set.
class CORVEX_API IfcIndexedPolygonalFace : public IfcRepresentationItem {
public:
    IFC_CONCRETE_RECORD
    std::vector<int> CoordIndex;
};

// The inherited CoordIndex is the outer loop; each inner list is one hole.
class CORVEX_API IfcIndexedPolygonalFaceWithVoids : public IfcIndexedPolygonalFace {
public:
    IFC_CONCRETE_RECORD
    std::vector<std::vector<int>> InnerCoordIndices;
};

class CORVEX_API IfcTesselatedFaceSet : public IfcRepresentationItem {};

class CORVEX_API IfcPolygonalFaceSet : public IfcTesselatedFaceSet {
public:
    IFC_CONCRETE_RECORD
    IfcCartesianPointList3D* Coordinates = nullptr;
    CString Closed;  // ".T.", ".F." or "$"
    // The faces need Coordinates to be resolved: a CoordIndex value of 1 means points[0], a value
    // of 4 points[3].
    std::vector<IfcIndexedPolygonalFace*> Faces;
};
