#pragma once
// The property values of property sets. ifcTypedValue::make writes one value of a value-type
// code (ifcValueType, 0 to 26): measures as "IFC...MEASURE(%f)" of the text read as a number
// (no number gives 0), texts encoded, integers and booleans as given. Constrained values are
// checked: code 7 must be a whole number, code 10 .T., .F. or .U.; such a value, and any code
// outside 0 to 26, gives the empty text. A property whose values are all empty is left out:
// its write takes no number, writes nothing and answers -1. Every written property line's
// digest is recorded (ifcOutputFile::recordLineDigest).
#include "corvex/ifcexport/ifcLineText.h"

#include <mfc/CStringArray.h>

using ifcValueType = int;

struct CORVEX_API ifcTypedValue {
    CString value;
    CString text;

    static CString make(const CString& value, ifcValueType code);
};

struct CORVEX_API ifcPropertyValueArgs : ifcLineRecord {
    CString name = L"$";
    CString description = L"$";

protected:
    ifcPropertyValueArgs(const CString& name, const CString& description);
    int finishProperty(ifcOutputFile& file, const CString& text);
};

// #n = IFCPROPERTYSINGLEVALUE(name, description, typedValue, unit);
struct CORVEX_API ifcPropertySingleValueArgs : ifcPropertyValueArgs {
    CString nominalValue = L"$";
    CString unit = L"$";
    ifcPropertySingleValueArgs(const CString& name, const CString& description);
    int write(ifcOutputFile& file, const CString& value, ifcValueType code);
};

// #n = IFCPROPERTYENUMERATEDVALUE(name, description, (typedValue), enumerationReference);
struct CORVEX_API ifcPropertyEnumeratedValueArgs : ifcPropertyValueArgs {
    CString enumerationValue = L"$";
    CString enumerationReference = L"$";
    ifcPropertyEnumeratedValueArgs(const CString& name, const CString& description);
    int write(ifcOutputFile& file, const CString& value, ifcValueType code);
};

// #n = IFCPROPERTYLISTVALUE(name, description, (value1, value2), unit); values that give the
// empty text are left out of the list.
struct CORVEX_API ifcPropertyListValueArgs : ifcPropertyValueArgs {
    CStringArray listValues;
    CString unit = L"$";
    ifcPropertyListValueArgs(const CString& name, const CString& description);
    int write(ifcOutputFile& file, const CStringArray& values, ifcValueType code);
};

// Writes an IFCMATERIAL named by the typed value first, then
// #n = IFCPROPERTYREFERENCEVALUE(name, description, usageName, #material);
struct CORVEX_API ifcPropertyReferenceValueArgs : ifcPropertyValueArgs {
    CString usageName = L"$";
    CString propertyReference;
    ifcPropertyReferenceValueArgs(const CString& name, const CString& description);
    int write(ifcOutputFile& file, const CString& value, ifcValueType code);
};

// #n = IFCPROPERTYBOUNDEDVALUE(name, description, upper, lower, unit);
struct CORVEX_API ifcPropertyBoundedValueArgs : ifcPropertyValueArgs {
    CString unusedText = L"$";
    CString unit = L"$";
    CString upperBoundValue;
    CString lowerBoundValue;
    ifcPropertyBoundedValueArgs(const CString& name, const CString& description);
    int write(ifcOutputFile& file, const CString& upper, const CString& lower, ifcValueType code);
};
