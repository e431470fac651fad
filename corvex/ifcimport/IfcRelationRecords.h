/*
 * Holds what each relation statement says: the records on its relating side and those on its
 * related side. The pointers are filled while the statement is parsed; a single reference to a
 * record of another class becomes null, while a list leaves such a record out. IfcParser then
 * walks the relations and copies their links into the related records, so users must test the
 * single pointers first.
 */
#pragma once
// Records of the relations: aggregation, containment, voids and fills, type, property, group
// and material assignment, space boundaries.
#include "corvex/ifcimport/IfcInstance.h"

class IfcBuildingElementArguments;
class IfcElement;
class IfcFillingArguments;
class IfcMaterialSelect;
class IfcOpeningElementArguments;
class IfcPropertySetDefinitionSelect;
class IfcSpaceArguments;
class IfcSpatialStructureElement;
class IfcTypeObject;
class IfcZone;

class CORVEX_API IfcRelAggregatesArguments : public IfcRoot {
public:
    IFC_CONCRETE_RECORD
    IfcObject* RelatingObject = nullptr;
    std::vector<IfcObject*> RelatedObjects;
};

class CORVEX_API IfcRelContainedInSpatialStructure : public IfcRoot {
public:
    IFC_CONCRETE_RECORD
    std::vector<IfcObject*> RelatedElements;  // products only
    IfcSpatialStructureElement* RelatingStructure = nullptr;
};

class CORVEX_API IfcRelVoidsElement : public IfcRoot {
public:
    IFC_CONCRETE_RECORD
    IfcElement* RelatingBuildingElement = nullptr;
    IfcOpeningElementArguments* RelatedOpeningElement = nullptr;
};

// Parsing links the opening and the door or window both ways.
class CORVEX_API IfcRelFillsElement : public IfcRoot {
public:
    IFC_CONCRETE_RECORD
    IfcOpeningElementArguments* RelatingOpeningElement = nullptr;
    // Null for an element that is not a filling record; parsing then links neither side.
    IfcFillingArguments* RelatedBuildingElement = nullptr;
};

class CORVEX_API IfcRelDefines : public IfcRoot {};

class CORVEX_API IfcRelDefinesByType : public IfcRelDefines {
public:
    IFC_CONCRETE_RECORD
    std::vector<IfcObject*> RelatedObjects;
    IfcTypeObject* RelatingType = nullptr;
};

class CORVEX_API IfcRelDefinesByProperties : public IfcRelDefines {
public:
    IFC_CONCRETE_RECORD
    std::vector<IfcObject*> RelatedObjects;
    IfcPropertySetDefinitionSelect* RelatingPropertyDefinition = nullptr;
};

class CORVEX_API IfcRelAssignsToGroup : public IfcRoot {
public:
    IFC_CONCRETE_RECORD
    std::vector<IfcObject*> RelatedObjects;
    IfcZone* RelatingGroup = nullptr;  // other groups read as null
};

// The related side is held as IfcRoot, not IfcObject, so records outside the IfcObject branch can
// be given a material too.
class CORVEX_API IfcRelAssociatesMaterial : public IfcRoot {
public:
    IFC_CONCRETE_RECORD
    std::vector<IfcRoot*> RelatedObjects;
    IfcMaterialSelect* RelatingMaterial = nullptr;
};

class CORVEX_API IfcRelSpaceBoundary : public IfcRoot {
public:
    IFC_CONCRETE_RECORD
    IfcSpaceArguments* RelatingSpace = nullptr;
    // Null when the boundary names no building element.
    IfcBuildingElementArguments* RelatedBuildingElement = nullptr;
    CString ConnectionGeometry;  // the reference text, not resolved
    int PhysicalOrVirtualBoundary = 2;
    int InternalOrExternalBoundary = 2;
};
