#pragma once
// Property sets and type objects. A property set's GlobalId is made from the digests of its
// property lines, its name and its description: an identical set written before is reused (its
// number answered, nothing written), a set that differs in any of them is written anew.
#include "corvex/ifcexport/ifcRoot.h"

#include <vector>

// #n = IFCPROPERTYSET(guid, #2, name, description, (#p1, #p2));
struct CORVEX_API ifcPropertySet : ifcNonVisibleObjectWithGuid {
    CString line;

    ifcPropertySet(const CString& name, const CString& description);
    int write(ifcOutputFile& file, const std::vector<int>& properties);
};

// #n = TYPENAME(guid, #2, name, description, applicableOccurrence, hasPropertySets,
//              representationMaps, tag, elementType, predefinedType);
// predefinedType: ".NOTDEFINED." when empty, wrapped in dots when it holds none, ".NOTDEFINED."
// when it is no enumeration; a type name that is no entity name is written
// IFCBUILDINGELEMENTPROXYTYPE (predefined ".NOTDEFINED."). guidKey: type name, predefined type
// and name as given.
struct CORVEX_API ifcTypeObject : ifcNonVisibleObjectWithGuid {
    CString applicableOccurrence = L"$";
    CString hasPropertySets = L"$";
    CString representationMaps = L"$";
    CString tag;
    CString elementType = L"$";
    CString predefinedType;
    CString typeName;
    CString line;

    ifcTypeObject(const CString& typeName, const CString& predefinedType, const CString& name,
                  const CString& description, const CString& tag);
    int write(ifcOutputFile& file);
};
