#pragma once
// The relations of the export. Each write takes its number, sets guidKey from the GlobalIds the
// file holds for the instances it relates (see ifcNonVisibleObjectWithGuid), writes what it
// needs and appends its line. Only the port-to-element relation enters its GlobalId in
// guidTable. Lists are written "(#a, #b)" or "(#a,#b)" as each line shows.
#include "corvex/ifcexport/ifcRoot.h"

#include <vector>

// #n = IFCRELAGGREGATES(guid, #2, name, description, #29,(#a,#b));
struct CORVEX_API ifcRelAggregates : ifcNonVisibleObjectWithGuid {
    CString relatingObject = L"29";
    CString relatedNumber;
    CString line;

    ifcRelAggregates() = default;
    int write(ifcOutputFile& file, const std::vector<int>& related);
};

// #n = IFCRELASSIGNSTOGROUP(guid, #2, name, description, (#a, #b), relatedObjectsType, #group);
// relatedObjectsType that is no enumeration is written "$".
struct CORVEX_API ifcRelAssignsToGroup : ifcNonVisibleObjectWithGuid {
    CString line;
    CString relatedNumber;
    CString relatedObjectsType;
    CString relatingGroup;

    ifcRelAssignsToGroup(const CString& name, const CString& description);
    int write(ifcOutputFile& file, const std::vector<int>& related, const CString& objectsType, int group);
};

// Writes port 1 with its relation to element 1, port 2 with its relation to element 2, then
// #n = IFCRELCONNECTSPORTS(guid, #2, name, description, #port1, #port2, realizingElement);
struct CORVEX_API ifcRelConnectsPorts : ifcNonVisibleObjectWithGuid {
    CString line;
    CString relatingPort;
    CString relatedPort;
    CString realizingElement = L"$";
    CString text1;
    CString text2;

    ifcRelConnectsPorts(const CString& text1, const CString& text2, const CString& name, const CString& description);
    int write(ifcOutputFile& file, int element1, int element2);
};

// Writes a port of element facing other, then
// #n = IFCRELCONNECTSPORTTOELEMENT(guid, #2, name, description, #port, #element);
struct CORVEX_API ifcRelConnectsPortsToElement : ifcNonVisibleObjectWithGuid {
    CString relatingPort;
    CString relatedElement;
    CString line;

    ifcRelConnectsPortsToElement(const CString& name, const CString& description);
    int write(ifcOutputFile& file, int element, int other);
};

// #n = IFCRELCONTAINEDINSPATIALSTRUCTURE(guid, #2, name, description, (#a,#b), #structure);
struct CORVEX_API ifcRelContainedInSpatialStructure : ifcNonVisibleObjectWithGuid {
    CString line;
    CString relatingStructure;
    CString relatedNumber;

    ifcRelContainedInSpatialStructure() = default;
    ifcRelContainedInSpatialStructure(const CString& name, const CString& description);
    int write(ifcOutputFile& file, const std::vector<int>& elements, int structure);
};

// #n = IFCRELDEFINESBYPROPERTIES(guid, #2, name, description, (#a, #b), #pset);
struct CORVEX_API ifcRelDefinesByProperties : ifcNonVisibleObjectWithGuid {
    CString relatingPropertyDefinition;
    CString line;

    ifcRelDefinesByProperties() = default;
    int write(ifcOutputFile& file, const std::vector<int>& objects, int propertySet);
};

// #n = IFCRELDEFINESBYTYPE(guid, #2, name, description, (#a, #b), #type);
struct CORVEX_API ifcRelDefinesByType : ifcNonVisibleObjectWithGuid {
    CString relatingType;
    CString line;

    ifcRelDefinesByType() = default;
    int write(ifcOutputFile& file, const std::vector<int>& objects, int type);
};
