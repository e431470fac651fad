#pragma once
// Writers of materials, colours and presentation styles. A colour is an int 0x00RRGGBB; each
// component is written as its value / 255 (single precision). The export builds the chain
// colour, rendering, surface style, style assignment, styled item from these.
#include "corvex/ifcexport/ifcLineText.h"

#include <vector>

// The name is encoded.
struct CORVEX_API ifcMaterialArgs : ifcLineRecord {
    CString name;
    explicit ifcMaterialArgs(const CString& materialName);
    int write(ifcOutputFile& file);
};

struct CORVEX_API ifcColourRgbArgs : ifcLineRecord {
    CString name = L"$";
    CString red = L"1";
    CString green = L"1";
    CString blue = L"0";
    int write(ifcOutputFile& file, int colour);
};

struct CORVEX_API ifcCurveStyleArgs : ifcLineRecord {
    CString name;
    CString curveFont = L"$";
    CString unusedText = L"$";
    CString curveWidth = L"$";
    explicit ifcCurveStyleArgs(const CString& styleName);
    // The colour first.
    int write(ifcOutputFile& file, int colour);
};

struct CORVEX_API ifcSurfaceStyleRenderingArgs : ifcLineRecord {
    // The colour first.
    int write(ifcOutputFile& file, int colour);
};

struct CORVEX_API ifcSurfaceStyleArgs : ifcLineRecord {
    CString name;
    CString side = L".BOTH.";
    explicit ifcSurfaceStyleArgs(const CString& styleName);
    int write(ifcOutputFile& file, const std::vector<int>& styleElements);
};

struct CORVEX_API ifcPresentationStyleAssignmentArgs : ifcLineRecord {
    int write(ifcOutputFile& file, const std::vector<int>& styles);
};

struct CORVEX_API ifcStyledItemArgs : ifcLineRecord {
    CString item;
    CString name;
    explicit ifcStyledItemArgs(const CString& itemName);
    int write(ifcOutputFile& file, int styledItem, const std::vector<int>& styles);
};
