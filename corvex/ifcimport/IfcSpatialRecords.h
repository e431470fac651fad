#pragma once
// Records of the project and the spatial structure (site, building, storey, space) and zones.
#include "corvex/ifcimport/IfcInstance.h"

#include <cfloat>

class IfcBuildingElementArguments;
class IfcRepresentationContext;
class IfcUnitAssignment;

class CORVEX_API IfcProject : public IfcObject {
public:
    IFC_CONCRETE_RECORD
    CString LongName;
    CString Phase;
    std::vector<IfcRepresentationContext*> RepresentationContexts;
    IfcUnitAssignment* UnitsInContext = nullptr;
    // File length units in one millimetre (IfcFileModel::lengthUnitFactor of UnitsInContext).
    double lengthUnitFactor = 1.0;
};

class CORVEX_API IfcZone : public IfcObject {
public:
    IFC_CONCRETE_RECORD
    CString LongName;  // IFC4 only
};

class CORVEX_API IfcSpatialStructureElement : public IfcProduct {
public:
    CString LongName;
    int CompositionType = 1;  // 0 complex, 1 element, 2 partial
};

class CORVEX_API IfcSite : public IfcSpatialStructureElement {
public:
    IFC_CONCRETE_RECORD
    // Argument texts as they stand (a list gives its inner text).
    CString RefLatitude;
    CString RefLongitude;
    CString RefElevation;
    CString LandTitleNumber;
    CString SiteAddress;
};

class CORVEX_API IfcBuilding : public IfcSpatialStructureElement {
public:
    IFC_CONCRETE_RECORD
    double ElevationOfRefHeight = DBL_MAX;  // DBL_MAX: not set
    double ElevationOfTerrain = DBL_MAX;
    CString BuildingAddress;  // the reference text, not resolved
};

class CORVEX_API IfcBuildingStorey : public IfcSpatialStructureElement {
public:
    IFC_CONCRETE_RECORD
    // "$" in the file: the z of the storey placement's absolute origin; DBL_MAX without placement.
    double Elevation = DBL_MAX;
};

class CORVEX_API IfcSpaceArguments : public IfcSpatialStructureElement {
public:
    IFC_CONCRETE_RECORD
    int InteriorOrExteriorSpace = 2;  // 0 internal, 1 external, 2 not defined
    double ElevationWithFlooring = DBL_MAX;
    // The related elements of the space boundaries, once per relation (space-boundary pass).
    std::vector<IfcBuildingElementArguments*> boundaryElements;
};
