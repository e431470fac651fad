#pragma once
// Records of the building elements: walls, slabs, doors, windows, openings and the rest.
// Integer predefined types come from the enumeration readers (IfcEnumerationReaders); text
// ones keep the enumeration literal ("$" when not given).
#include "corvex/ifcimport/IfcInstance.h"

#include <cfloat>

class IfcOpeningElementArguments;

class CORVEX_API IfcElement : public IfcProduct {
public:
    CString Tag;
};

class CORVEX_API IfcBuildingElementArguments : public IfcElement {
public:
    // The openings of the element's voids relations, in relation order (voids pass).
    std::vector<IfcBuildingElementArguments*> openings;
};

// Doors and windows.
class CORVEX_API IfcFillingArguments : public IfcBuildingElementArguments {
public:
    IfcOpeningElementArguments* filledOpening = nullptr;  // set by the fills relation
};

class CORVEX_API IfcDoorArguments : public IfcFillingArguments {
public:
    IFC_CONCRETE_RECORD
    double OverallHeight = DBL_MAX;
    double OverallWidth = DBL_MAX;
};

class CORVEX_API IfcWindowArguments : public IfcFillingArguments {
public:
    IFC_CONCRETE_RECORD
    double OverallHeight = DBL_MAX;
    double OverallWidth = DBL_MAX;
};

class CORVEX_API IfcWallArguments : public IfcBuildingElementArguments {
public:
    IFC_CONCRETE_RECORD
    int PredefinedType = 7;  // wall-type reader; 7 not defined (always in IFC2X3)
};

class CORVEX_API IfcOpeningElementArguments : public IfcBuildingElementArguments {
public:
    IFC_CONCRETE_RECORD
    int PredefinedType = 3;  // opening-type reader; 3 not defined (always in IFC2X3)
    IfcFillingArguments* filling = nullptr;  // the door or window, set by the fills relation
};

class CORVEX_API IfcSlabArguments : public IfcBuildingElementArguments {
public:
    IFC_CONCRETE_RECORD
    int PredefinedType = 5;
};

class CORVEX_API IfcCoveringArguments : public IfcBuildingElementArguments {
public:
    IFC_CONCRETE_RECORD
    int PredefinedType = 11;
};

// The elements whose predefined type stays a text.
#define IFC_TEXT_TYPED_ELEMENT(Name)                                 \
    class CORVEX_API Name : public IfcBuildingElementArguments {     \
    public:                                                          \
        IFC_CONCRETE_RECORD                                          \
        CString PredefinedType = L"$";                               \
    };

IFC_TEXT_TYPED_ELEMENT(IfcRoofArguments)
IFC_TEXT_TYPED_ELEMENT(IfcFootingArguments)
IFC_TEXT_TYPED_ELEMENT(IfcColumnArguments)
IFC_TEXT_TYPED_ELEMENT(IfcCurtainWallArguments)
IFC_TEXT_TYPED_ELEMENT(IfcBeamArguments)
IFC_TEXT_TYPED_ELEMENT(IfcMemberArguments)
IFC_TEXT_TYPED_ELEMENT(IfcPlateArguments)
IFC_TEXT_TYPED_ELEMENT(IfcStairArguments)
IFC_TEXT_TYPED_ELEMENT(IfcRailingArguments)
IFC_TEXT_TYPED_ELEMENT(IfcBuildingElementProxyArguments)

#undef IFC_TEXT_TYPED_ELEMENT

class CORVEX_API IfcBuildingElementPart : public IfcBuildingElementArguments {
public:
    IFC_CONCRETE_RECORD
};
