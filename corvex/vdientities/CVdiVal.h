#pragma once
// The numbers of the VDI entities, held as texts: a plain number, a formula, or a name from the
// drawing's current variable map. The map is the drawing variable "VDIEDIT_VARMAP_<m>_CONTENT"
// (name:value:name:value...) of the map number "VDIEDIT_CUR_VARMAP" (drawing, else the
// configuration); its parsed form is cached for the whole process and parsed again whenever
// the content text changes.
#include "corvex/framework/CorvexExport.h"

#include <halcore/CNumString.h>
#include <mfc/CArray.h>
#include <mfc/CString.h>

class CORVEX_API CVdiVal : public CNumString {
public:
    // Empty text, format "%.10f".
    CVdiVal();
    CVdiVal(const CVdiVal&) = default;
    CVdiVal& operator=(const CVdiVal&) = default;

    CVdiVal& operator=(const CString& text);
    CVdiVal& operator=(const wchar_t* text);
    CVdiVal& operator=(int value);
    CVdiVal& operator=(double value);

    // The value of a name of the current variable map: its value text evaluated (it may name
    // further variables of the map); 0 when there is no current map, the name is not in it, or
    // its value refers back to it.
    int examineVariables(double& value, const wchar_t* name) const override;
};

// A contour point.
struct CVdi2DPnt {
    CVdiVal x;
    CVdiVal y;
};

// A named value of the editing commands' value lists.
struct qenVdiValueParam {
    CString name;
    CString value;
};
using qenVdiValueParams = CArray<qenVdiValueParam>;

// True when every character is a decimal digit, '.', ',' or '-' (the empty text too).
CORVEX_API bool isPlainNumberText(const CString& text);
// The text written to records: a plain number text as it is unless evaluate is set; otherwise
// the number in the value's format, trailing zeros and then a trailing '.' dropped when it has a '.'.
CORVEX_API CString toVdiText(const CVdiVal& value, bool evaluate);
// The number with "%.10f", trailing zeros and then a trailing '.' dropped ("1", "2.5", "100").
CORVEX_API qenVdiValueParam makeValueParam(const CString& name, double value);
