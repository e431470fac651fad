#pragma once
// Writers of shape representations, product definition shapes, representation maps, mapped
// items and their transformation operators. Shape representations refer to the template's
// representation context #20.
#include "corvex/ifcexport/ifcLineText.h"

#include <acad/AcGeMatrix3d.h>

#include <vector>

// Identity within the global tolerance: only the origin, axes and scale "$"; otherwise the
// axes X/s, Y/s, Z/s of the matrix's scale s, the scale, then the origin.
struct CORVEX_API ifcCartesianTransformationOperator3DArgs : ifcLineRecord {
    CString axis1 = L"$";
    CString axis2 = L"$";
    CString axis3 = L"$";
    CString localOrigin;
    CString scale = L"$";
    int write(ifcOutputFile& file, const AcGeMatrix3d& matrix);
};

// Scaled orthogonal: the unit axes and the three factors; otherwise zero axes and scales "$".
struct CORVEX_API ifcCartesianTransformationOperator3DnonUniformArgs : ifcLineRecord {
    CString axis1 = L"$";
    CString axis2 = L"$";
    CString axis3 = L"$";
    CString localOrigin;
    CString scale = L"$";
    CString scale2 = L"$";
    CString scale3 = L"$";
    int write(ifcOutputFile& file, const AcGeMatrix3d& matrix);
};

// The uniform operator for a uniformly scaled orthogonal matrix, else the non-uniform one.
struct CORVEX_API ifcMappedItemArgs : ifcLineRecord {
    CString mappingSource;
    CString mappingTarget;
    int write(ifcOutputFile& file, int mapNumber, const AcGeMatrix3d& matrix);
};

struct CORVEX_API ifcShapeRepresentationArgs : ifcLineRecord {
    CString representationIdentifier;
    CString representationType;
    ifcShapeRepresentationArgs(const CString& identifier, const CString& type)
        : representationIdentifier(identifier), representationType(type)
    {
    }
    int write(ifcOutputFile& file, const std::vector<int>& items);
};

// The shape representation 'Body' of the items with the given type, then the default
// placement as the mapping origin.
struct CORVEX_API ifcRepresentationMapArgs : ifcLineRecord {
    CString mappingOrigin;
    CString mappedRepresentation;
    int write(ifcOutputFile& file, const std::vector<int>& items, const CString& representationType);
};

struct CORVEX_API ifcProductDefinitionShapeArgs : ifcLineRecord {
    CString representations;
    CString name = L"$";
    CString description = L"$";
    int write(ifcOutputFile& file, int shapeRepresentation);
};
