#pragma once
// The placed entities of the export: elements, building element proxies, ports, systems and
// storeys. Names, descriptions and object types given to the constructors are encoded; tags
// and enumerations are taken as ready texts. write takes the record's number, writes what the
// entity needs (placement, shape, group assignment), enters the GlobalId in the file's
// guidTable and appends the entity's line last; it answers the number.
// Entity names and enumerations are checked: an element whose type name is no entity name
// (A-Z, 0-9, '_' once upper-cased) is written as IFCBUILDINGELEMENTPROXY, an enumeration that
// is neither "$" nor ".NAME." becomes "$" (the storey's composition ".ELEMENT.").
#include "corvex/ifcexport/ifcRoot.h"

#include <acad/AcGeMatrix3d.h>

#include <vector>

struct CORVEX_API ifcElementObject : ifcVisibleObject {
    CString line;
    CString typeName;

    ifcElementObject(const CString& typeName, const AcDbObjectId& objectId, const CString& name,
                     const CString& description, const CString& objectType, const CString& tag);
    // #n = TYPENAME(guid, #2, name, description, objectType, #placement, #shape, tag);
    int write(ifcOutputFile& file, int shapeRepresentation, const AcGeMatrix3d& placement);
};

struct CORVEX_API ifcBuildingElementProxy : ifcVisibleObject {
    CString compositionType = L"$";
    CString line;

    ifcBuildingElementProxy(const AcDbObjectId& objectId, const CString& name, const CString& tag,
                            const CString& objectType, const CString& description);
    // Placed by the identity relative to #30.
    int write(ifcOutputFile& file, int shapeRepresentation);
};

// Placement and representation stay "$" unless the caller sets them (numbers, written with '#').
struct CORVEX_API ifcDistributionPort : ifcVisibleObject {
    CString line;
    CString flowDirection;

    ifcDistributionPort(const CString& guidKey, const CString& name, const CString& description, const CString& tag,
                        const CString& flowDirection);
    int write(ifcOutputFile& file);
};

// Writes its group assignment (a higher number) before its own line.
struct CORVEX_API ifcSystem : ifcVisibleObject {
    CString line;
    CString systemObjectType = L"$";

    ifcSystem(const CString& guidKey, const CString& name, const CString& description);
    int write(ifcOutputFile& file, const std::vector<int>& members, const CString& relatedObjectsType);
};

// Elevation "%f", or "$" for DBL_MAX (or no value): then placed by the identity, else
// translated by (0, 0, elevation), relative to #30.
struct CORVEX_API ifcBuildingStorey : ifcVisibleObject {
    CString longName = L"$";
    CString compositionType = L".ELEMENT.";
    CString elevation;
    CString line;

    ifcBuildingStorey(const CString& name, const CString& guidKey, const CString& description, const double* elevation);
    int write(ifcOutputFile& file);
};
