#pragma once
// Records of materials, material layers and their usage, properties and property sets, and
// units.
#include "corvex/ifcimport/IfcInstance.h"

class IfcProperty;

// What a material association may relate: a material, list, layer, layer set or usage.
class CORVEX_API IfcMaterialSelect : public IfcInstance {};
class CORVEX_API IfcMaterialDefinition : public IfcMaterialSelect {};

class CORVEX_API IfcMaterial : public IfcMaterialDefinition {
public:
    IFC_CONCRETE_RECORD
    CString Name;
    CString Description;  // IFC4 only
    CString Category;     // IFC4 only
    // Instance numbers of the properties of the material's property records (material-properties pass).
    std::vector<int> propertyIds;
};

class CORVEX_API IfcMaterialList : public IfcMaterialSelect {
public:
    IFC_CONCRETE_RECORD
    std::vector<IfcMaterial*> Materials;
};

class CORVEX_API IfcMaterialLayer : public IfcMaterialDefinition {
public:
    IFC_CONCRETE_RECORD
    IfcMaterial* Material = nullptr;
    double LayerThickness = 0.0;
    int IsVentilated = 0;
    // IFC4 only.
    CString Name;
    CString Description;
    CString Category;
    int Priority = 0;
};

class CORVEX_API IfcMaterialLayerSet : public IfcMaterialDefinition {
public:
    IFC_CONCRETE_RECORD
    std::vector<IfcMaterialLayer*> MaterialLayers;
    CString LayerSetName;
    CString Description;  // IFC4 only
    double totalThickness = 0.0;  // sum of the listed layers' thicknesses
};

class CORVEX_API IfcMaterialUsageDefinition : public IfcMaterialSelect {};

class CORVEX_API IfcMaterialLayerSetUsage : public IfcMaterialUsageDefinition {
public:
    IFC_CONCRETE_RECORD
    IfcMaterialLayerSet* ForLayerSet = nullptr;
    int LayerSetDirection = 0;  // 1 to 3 for AXIS1 to AXIS3
    int DirectionSense = 0;     // 1 negative
    double OffsetFromReferenceLine = 0.0;
    double ReferenceExtent = 0.0;  // IFC4 only
};

class CORVEX_API IfcExtendedProperties : public IfcInstance {};

class CORVEX_API IfcMaterialProperties : public IfcExtendedProperties {
public:
    IFC_CONCRETE_RECORD
    CString Name;
    CString Description;
    std::vector<IfcProperty*> Properties;
    IfcMaterial* Material = nullptr;
};

class CORVEX_API IfcPropertySetDefinitionSelect : public IfcRoot {};
class CORVEX_API IfcPropertySetDefinition : public IfcPropertySetDefinitionSelect {};

class CORVEX_API IfcPropertySet : public IfcPropertySetDefinition {
public:
    IFC_CONCRETE_RECORD
    std::vector<IfcProperty*> Properties;
};

class CORVEX_API IfcProperty : public IfcInstance {};
class CORVEX_API IfcSimpleProperty : public IfcProperty {};

class IfcUnit;

class CORVEX_API IfcPropertySingleValue : public IfcSimpleProperty {
public:
    IFC_CONCRETE_RECORD
    CString Name;
    CString Description;
    CString NominalValue;  // the value inside the typed value, decoded when a string
    IfcUnit* Unit = nullptr;
};

class CORVEX_API IfcUnit : public IfcInstance {};
class CORVEX_API IfcNamedUnit : public IfcUnit {};

class CORVEX_API IfcUnitAssignment : public IfcInstance {
public:
    IFC_CONCRETE_RECORD
    std::vector<IfcUnit*> Units;
};

class CORVEX_API IfcSIUnit : public IfcNamedUnit {
public:
    IFC_CONCRETE_RECORD
    int UnitType = 4;  // 0 length unit
    int Prefix = 5;    // 0 milli
    int Name = 5;      // 0 metre
    // Every prefix by its power of ten (0 without prefix), and the plane-angle unit.
    int prefixExponent = 0;
    bool planeAngleUnit = false;
    bool radian = false;
};

class CORVEX_API IfcDerivedUnit : public IfcUnit {
public:
    IFC_CONCRETE_RECORD
};

class CORVEX_API IfcMonetaryUnit : public IfcUnit {
public:
    IFC_CONCRETE_RECORD
};

// A unit defined by its size in another unit (inch, foot, degree).
class CORVEX_API IfcConversionBasedUnit : public IfcUnit {
public:
    IFC_CONCRETE_RECORD
    CString UnitType;  // the enumeration literal (".LENGTHUNIT.")
    CString Name;
    // The unit's size in the SI base unit of its kind (metres for a length, 0.3048 for a foot);
    // 0 when the conversion factor does not read.
    double siFactor = 0.0;
};
