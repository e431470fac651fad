#pragma once
// Records of representations, contexts, placements, points, directions, planes, mapped items
// and transformation operators. Placement and operator records keep the matrix computed while
// parsing; the points and directions of a placement are not kept.
#include "corvex/ifcimport/IfcInstance.h"

#include <acad/AcGeMatrix2d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlane.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

#include <cfloat>

class IfcRepresentation;

class CORVEX_API IfcCartesianPoint : public IfcInstance {
public:
    IFC_CONCRETE_RECORD
    AcGePoint3d point;  // z is 0 unless the file gives exactly three coordinates
};

class CORVEX_API IfcDirection : public IfcInstance {
public:
    IFC_CONCRETE_RECORD
    AcGeVector3d direction;  // as read, not normalised
};

class CORVEX_API IfcAxis2Placement : public IfcInstance {};

// Maps the placement's coordinates to its parent's: origin Location, Z Axis or (0, 0, 1),
// X RefDirection or (1, 0, 0), Y = Z x X, the vectors as read.
class CORVEX_API IfcAxis2Placement3D : public IfcAxis2Placement {
public:
    IFC_CONCRETE_RECORD
    AcGeMatrix3d matrix;
};

// X RefDirection or (1, 0), Y the X axis turned by +90 degrees.
class CORVEX_API IfcAxis2Placement2D : public IfcAxis2Placement {
public:
    IFC_CONCRETE_RECORD
    AcGeMatrix2d matrix;
};

// matrix is the absolute placement (local to world): the relative 3D matrices of the chain,
// outermost first; the identity when one placement of the chain is not 3D.
class CORVEX_API IfcLocalPlacement : public IfcInstance {
public:
    IFC_CONCRETE_RECORD
    IfcLocalPlacement* PlacementRelTo = nullptr;
    IfcAxis2Placement* RelativePlacement = nullptr;
    AcGeMatrix3d matrix;
    bool chainIs3D = false;  // every relative placement of the chain is 3D (matrix not the identity)
};

class CORVEX_API IfcPlane : public IfcInstance {
public:
    IFC_CONCRETE_RECORD
    AcGePlane plane;  // through the position's origin, normal to its Z axis
};

// Axes Axis1, Axis2, Axis3 (or the world axes) at LocalOrigin, then scaled by Scale about the
// world origin (1 when not set).
class CORVEX_API IfcCartesianTransformationOperator3D : public IfcInstance {
public:
    IFC_CONCRETE_RECORD
    IfcDirection* Axis1 = nullptr;
    IfcDirection* Axis2 = nullptr;
    IfcCartesianPoint* LocalOrigin = nullptr;
    double Scale = DBL_MAX;
    IfcDirection* Axis3 = nullptr;
    AcGeMatrix3d matrix;
};

class CORVEX_API IfcRepresentationContext : public IfcInstance {};

class CORVEX_API IfcGeometricRepresentationContext : public IfcRepresentationContext {
public:
    IFC_CONCRETE_RECORD
    CString ContextIdentifier;
    CString ContextType;
    int CoordinateSpaceDimension = 0;
    double Precision = 0.1;  // always overwritten by the argument ("$" gives 0)
    IfcAxis2Placement* WorldCoordinateSystem = nullptr;
    IfcDirection* TrueNorth = nullptr;
};

class CORVEX_API IfcProductRepresentation : public IfcInstance {};

class CORVEX_API IfcProductDefinitionShape : public IfcProductRepresentation {
public:
    IFC_CONCRETE_RECORD
    CString Name;
    CString Description;
    std::vector<IfcRepresentation*> Representations;
};

class CORVEX_API IfcRepresentation : public IfcInstance {};

class CORVEX_API IfcShapeRepresentation : public IfcRepresentation {
public:
    IFC_CONCRETE_RECORD
    int ContextOfItems = -1;
    CString RepresentationIdentifier;  // "Body", "Reference", ...
    CString RepresentationType;        // "SweptSolid", "Brep", ...
    std::vector<IfcRepresentationItem*> Items;
};

class CORVEX_API IfcRepresentationMap : public IfcInstance {
public:
    IFC_CONCRETE_RECORD
    IfcAxis2Placement* MappingOrigin = nullptr;
    IfcRepresentation* MappedRepresentation = nullptr;
};

class CORVEX_API IfcMappedItem : public IfcRepresentationItem {
public:
    IFC_CONCRETE_RECORD
    IfcRepresentationMap* MappingSource = nullptr;
    IfcCartesianTransformationOperator3D* MappingTarget = nullptr;
};
