/*
 * Data records for type objects, built up by inheritance: property sets first, then shared
 * geometry maps and a tag, then the element type text. Walls and slabs keep their predefined type
 * as a number, doors and windows as text.
 */
#pragma once
// Records of type objects: wall, slab, door and window types, and the door and window styles of
// IFC2X3, which carry the kind of the matching type.
#include "corvex/ifcimport/IfcInstance.h"

class IfcPropertySetDefinitionSelect;
class IfcRepresentationMap;

class CORVEX_API IfcTypeObject : public IfcObjectDefinition {
public:
    CString ApplicableOccurrence;
    std::vector<IfcPropertySetDefinitionSelect*> PropertySets;
};

class CORVEX_API IfcTypeProduct : public IfcTypeObject {
public:
    // The geometry shared by the occurrences of this type; an occurrence reaches such a map
    // through a mapped item.
    std::vector<IfcRepresentationMap*> RepresentationMaps;
    CString Tag;
};

class CORVEX_API IfcElementType : public IfcTypeProduct {
public:
    CString ElementType;
};

class CORVEX_API IfcWallType : public IfcElementType {
public:
    IFC_CONCRETE_RECORD
    int PredefinedType = 7;  // wall-type reader
};

class CORVEX_API IfcSlabType : public IfcElementType {
public:
    IFC_CONCRETE_RECORD
    int PredefinedType = 5;  // slab-type reader
};

class CORVEX_API IfcDoorType : public IfcElementType {
public:
    IFC_CONCRETE_RECORD
    CString PredefinedType;
    CString OperationType;
    int ParameterTakesPrecedence = 0;
    CString UserDefinedOperationType;
};

class CORVEX_API IfcWindowType : public IfcElementType {
public:
    IFC_CONCRETE_RECORD
    CString PredefinedType;
    CString PartitioningType;
    int ParameterTakesPrecedence = 0;
    CString UserDefinedPartitioningType;
};

// Derives from IfcTypeProduct, not IfcElementType, so it has a Tag and maps but no ElementType,
// and code that handles only IfcElementType does not reach it.
class CORVEX_API IfcDoorStyle : public IfcTypeProduct {
public:
    IFC_CONCRETE_RECORD
    CString OperationType;
    CString ConstructionType;
    int ParameterTakesPrecedence = 0;
    int Sizeable = 0;
};

class CORVEX_API IfcWindowStyle : public IfcTypeProduct {
public:
    IFC_CONCRETE_RECORD
    CString ConstructionType;
    CString OperationType;
    int ParameterTakesPrecedence = 0;
    int Sizeable = 0;
};
