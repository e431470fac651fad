/*
 * Data records that lead from a styled item to its colour. The path runs from the item's Styles,
 * directly or through a style assignment, to a surface style, then to its rendering and the RGB
 * record.
 */
#pragma once
// Records of the surface styles that colour representation items.
#include "corvex/ifcimport/IfcInstance.h"

class IfcColourRgb;
class IfcSurfacesStyleElementSelect;

// What a styled item or a style assignment lists: style assignments and styles.
class CORVEX_API IfcStyleAssignmentSelect : public IfcInstance {};

class CORVEX_API IfcPresentationStyle : public IfcStyleAssignmentSelect {};

class CORVEX_API IfcSurfaceStyle : public IfcPresentationStyle {
public:
    IFC_CONCRETE_RECORD
    CString Name;
    int Side = 2;  // 0 positive, 1 negative, 2 both
    std::vector<IfcSurfacesStyleElementSelect*> Styles;
};

// This type derives from the type its own list holds, so a search for surface styles has to look
// inside assignments as well.
class CORVEX_API IfcPresentationStyleAssignment : public IfcStyleAssignmentSelect {
public:
    IFC_CONCRETE_RECORD
    std::vector<IfcStyleAssignmentSelect*> Styles;
};

class CORVEX_API IfcStyledItem : public IfcRepresentationItem {
public:
    IFC_CONCRETE_RECORD
    IfcRepresentationItem* Item = nullptr;
    std::vector<IfcStyleAssignmentSelect*> Styles;
    CString Name;
};

class CORVEX_API IfcSurfacesStyleElementSelect : public IfcInstance {};
class CORVEX_API IfcSurfaceStyleShading : public IfcSurfacesStyleElementSelect {};

class CORVEX_API IfcSurfaceStyleRendering : public IfcSurfaceStyleShading {
public:
    IFC_CONCRETE_RECORD
    IfcColourRgb* SurfaceColour = nullptr;
    // In IFC 0 is opaque and 1 fully transparent.
    double Transparency = 0.0;
};

class CORVEX_API IfcColourRgb : public IfcInstance {
public:
    IFC_CONCRETE_RECORD
    CString Name;
    // IFC gives the colour parts as ratios from 0 to 1, not 0 to 255.
    double Red = 0.0;
    double Green = 0.0;
    double Blue = 0.0;
};
