#pragma once
// The root of the records of the IFC reader and the bases shared by the spatial structure, the
// elements and the type objects. Records are plain structures with public fields: the file
// model (IfcFileModel) creates them on request, owns them and deletes them with itself; pointer
// fields and lists refer to records of the same model and own nothing. Lists hold non-null
// records only; fields of instance numbers are never resolved (-1 for none).
//
// Abstract records (never created) leave reserved() without body; every concrete record
// gives it an empty one (IFC_CONCRETE_RECORD).
#include "corvex/ifcimport/enIfcInstance.h"
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

#include <vector>

#define IFC_CONCRETE_RECORD \
    void reserved() override {}

class IfcLocalPlacement;
class IfcProductRepresentation;

class CORVEX_API IfcInstance {
public:
    virtual ~IfcInstance() = default;
    // An operation without effect.
    virtual void reserved() = 0;

    int id = -1;  // the instance number
    enIfcInstance kind = kIfcNoKind;
};

class CORVEX_API IfcRoot : public IfcInstance {
public:
    CString GlobalId;
    int OwnerHistory = -1;
    CString Name;
    CString Description;
};

// Objects and type objects: the zones they are assigned to.
class CORVEX_API IfcObjectDefinition : public IfcRoot {
public:
    std::vector<int> groupIds;
};

class CORVEX_API IfcObject : public IfcObjectDefinition {
public:
    CString ObjectType;
    // Filled by the relation passes (IfcParser): children by aggregation of a spatial element,
    // parts and contents of the rest, and the property relations naming the object.
    std::vector<IfcObject*> decomposedBy;
    std::vector<IfcObject*> containedElements;
    std::vector<int> propertyRelationIds;
};

// Spatial elements and elements.
class CORVEX_API IfcProduct : public IfcObject {
public:
    IfcLocalPlacement* ObjectPlacement = nullptr;
    IfcProductRepresentation* Representation = nullptr;
    // Filled by the relation passes: material and type relations naming the product.
    std::vector<int> materialIds;
    std::vector<int> typeIds;
};

// Items of a shape representation.
class CORVEX_API IfcRepresentationItem : public IfcInstance {
public:
    int styleId = -1;  // the styled item naming this item (set by the styled-item pass)
};
