#pragma once
// The VDI 3805 data of one product connection as the connection entity keeps it: its frame and
// sizes as value texts, its codes as plain texts. The dimensions are named by the form: the
// names below list them in order from dimension 1 (an empty name is a dimension too).
#include "corvex/vdientities/CVdiVal.h"

#include <mfc/CString.h>

#include <vector>

struct CVdiAnschlussData {
    CVdiAnschlussData()
    {
        minSize = L"100";
    }

    CVdiVal position[3];
    // The local X axis.
    CVdiVal direction1[3];
    // The local Y axis.
    CVdiVal direction2[3];
    int number = 1;
    CString function;
    CString usage = L"unbenannt";
    CString form;
    CString manufacturerDesignation;
    CString standard;
    CString sizeKind = L"DN";
    CVdiVal minSize;
    CVdiVal maxSize;
    CVdiVal insertionDepth;
    CVdiVal dimensions[6];

    // The names of the form's dimensions; none for a form without dimensions.
    static const std::vector<const wchar_t*>& dimensionNames(const CString& form);
    // Rectangular and oval forms: a width and a height.
    static bool isRectangularOrOval(const CString& form);
};
