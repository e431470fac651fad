/*
 * Converts attribute texts into typed IFC values and writes them as property lines. Each write
 * first passes its texts through ifcTypedValue::make and gives up while no number has been taken,
 * so a skipped property leaves no gap in the numbering. Otherwise it takes the number, fills its
 * fields and hands the finished line to finishProperty, which appends it and records its digest.
 * Name and description are encoded once, in the base constructor, and pasted unchanged afterwards.
 */
#include "corvex/ifcexport/ifcPropertyValueRecords.h"

#include "corvex/ifcexport/IfcStringConverter.h"
#include "corvex/ifcexport/ifcStyleWriters.h"

#include <cmath>
#include <cwchar>

namespace {

// The text as a number the way the C runtime reads it; no number (or no finite one) gives 0.
CString measure(const CString& text)
{
    // Reading stops at the first character that does not fit, so "12.5 mm" gives 12.5 and trailing
    // text is ignored.
    double value = std::wcstod(text.GetString(), nullptr);
    // wcstod also accepts "inf" and "nan", and "1e999" overflows to infinity; a STEP real can
    // express none of these.
    if (!std::isfinite(value))
        value = 0.0;
    return ifcRealText(value);
}

// Accepts an optional sign followed by ASCII digits alone: "-12" passes, while "12.0", " 12" and
// "1e3" fail. There is no limit on the size, since the text is copied and not converted.
bool isWholeNumber(const CString& text)
{
    const std::wstring& s = text.str();
    std::size_t i = 0;
    if (i < s.size() && (s[i] == L'-' || s[i] == L'+'))
        ++i;
    // Rejects the empty text and a lone sign, which the loop below would let through.
    if (i == s.size())
        return false;
    for (; i < s.size(); ++i)
        if (s[i] < L'0' || s[i] > L'9')
            return false;
    return true;
}

// Indexed by the value-type code, so the position of an entry is its meaning. A nullptr marks a
// code that has its own case in make; a new entry at the end also needs the upper bound in make
// raised.
const wchar_t* const kMeasures[] = {
    L"IFCMASSMEASURE",                     // 0
    L"IFCLENGTHMEASURE",                   // 1
    L"IFCPLANEANGLEMEASURE",               // 2
    L"IFCPRESSUREMEASURE",                 // 3
    nullptr,                               // 4 text
    L"IFCREAL",                            // 5
    nullptr,                               // 6 identifier
    nullptr,                               // 7 integer
    L"IFCPOSITIVELENGTHMEASURE",           // 8
    nullptr,                               // 9 label
    nullptr,                               // 10 boolean
    L"IFCTHERMODYNAMICTEMPERATUREMEASURE", // 11
    nullptr,                               // 12 label
    L"IFCVOLUMETRICFLOWRATEMEASURE",       // 13
    L"IFCPOSITIVERATIOMEASURE",            // 14
    nullptr,                               // 15 plain literal
    L"IFCAREAMEASURE",                     // 16
    L"IFCVOLUMEMEASURE",                   // 17
    L"IFCPOWERMEASURE",                    // 18
    L"IFCHEATFLUXDENSITYMEASURE",          // 19
    L"IFCTHERMALCONDUCTIVITYMEASURE",      // 20
    L"IFCTHERMALRESISTANCEMEASURE",        // 21
    L"IFCTIMEMEASURE",                     // 22
    L"IFCSPECIFICHEATCAPACITYMEASURE",     // 23
    L"IFCMASSFLOWRATEMEASURE",             // 24
    L"IFCLINEARVELOCITYMEASURE",           // 25
};

}  // namespace

// Checks or encodes the value according to its code. Empty text is the signal for "no value" that
// the writers test for. Measures never give it: with code 8 an empty value still becomes an
// IFCPOSITIVELENGTHMEASURE of 0, so such a property is written.
CString ifcTypedValue::make(const CString& value, ifcValueType code)
{
    switch (code) {
    case 4:
        return L"IFCTEXT(" + IfcStringConverter::autoencode(value) + L")";
    case 6:
        return L"IFCIDENTIFIER(" + IfcStringConverter::autoencode(value) + L")";
    case 7:
        return isWholeNumber(value) ? L"IFCINTEGER(" + value + L")" : CString();
    case 9:
    case 12:
        return L"IFCLABEL(" + IfcStringConverter::autoencode(value) + L")";
    case 10:
        // The comparison is exact, so "T", "true" or ".t." give the empty text.
        return value == L".T." || value == L".F." || value == L".U." ? L"IFCBOOLEAN(" + value + L")" : CString();
    case 15:
        return IfcStringConverter::autoencode(value);
    case 26:
        // A quoted number without a type name. It needs no encoding, as measure returns number
        // text whatever the input was.
        return L"'" + measure(value) + L"'";
    default:
        // The range test must come first, as it guards the array access after it.
        if (code >= 0 && code <= 25 && kMeasures[code])
            return CString(kMeasures[code]) + L"(" + measure(value) + L")";
        return CString();
    }
}

ifcPropertyValueArgs::ifcPropertyValueArgs(const CString& nameText, const CString& descriptionText)
    : name(IfcStringConverter::autoencode(nameText)), description(IfcStringConverter::autoencode(descriptionText))
{
}

// Properties end here instead of in finish, so that none misses its digest. The digest is taken
// from line, hence after finish.
int ifcPropertyValueArgs::finishProperty(ifcOutputFile& file, const CString& text)
{
    const int n = finish(file, text);
    file.recordLineDigest(n, line);
    return n;
}

ifcPropertySingleValueArgs::ifcPropertySingleValueArgs(const CString& nameText, const CString& descriptionText)
    : ifcPropertyValueArgs(nameText, descriptionText)
{
}

int ifcPropertySingleValueArgs::write(ifcOutputFile& file, const CString& value, ifcValueType code)
{
    const CString typed = ifcTypedValue::make(value, code);
    if (typed.IsEmpty())
        return -1;
    takeNumber(file);
    nominalValue = typed;
    return finishProperty(file, L"#" + number + L" = IFCPROPERTYSINGLEVALUE(" + name + L", " + description + L", " +
                                    nominalValue + L", " + unit + L");");
}

ifcPropertyEnumeratedValueArgs::ifcPropertyEnumeratedValueArgs(const CString& nameText, const CString& descriptionText)
    : ifcPropertyValueArgs(nameText, descriptionText)
{
}

// The entity expects a list of values; this writer puts exactly one into it.
int ifcPropertyEnumeratedValueArgs::write(ifcOutputFile& file, const CString& value, ifcValueType code)
{
    const CString typed = ifcTypedValue::make(value, code);
    if (typed.IsEmpty())
        return -1;
    takeNumber(file);
    enumerationValue = typed;
    return finishProperty(file, L"#" + number + L" = IFCPROPERTYENUMERATEDVALUE(" + name + L", " + description +
                                    L", (" + enumerationValue + L"), " + enumerationReference + L");");
}

ifcPropertyListValueArgs::ifcPropertyListValueArgs(const CString& nameText, const CString& descriptionText)
    : ifcPropertyValueArgs(nameText, descriptionText)
{
}

int ifcPropertyListValueArgs::write(ifcOutputFile& file, const CStringArray& values, ifcValueType code)
{
    // Starts afresh, so a record that is written again does not keep the values of the previous
    // call.
    listValues.RemoveAll();
    CString joined;
    for (INT_PTR i = 0; i < values.GetSize(); ++i) {
        const CString typed = ifcTypedValue::make(values[i], code);
        if (typed.IsEmpty())
            continue;
        // Tests the text and not the index, because values may have been skipped: with code 7 the
        // values "x", "3" and "7" give IFCINTEGER(3), IFCINTEGER(7) without a leading comma.
        if (!joined.IsEmpty())
            joined += L", ";
        joined += typed;
        listValues.Add(typed);
    }
    if (listValues.GetSize() == 0)
        return -1;
    takeNumber(file);
    return finishProperty(file, L"#" + number + L" = IFCPROPERTYLISTVALUE(" + name + L", " + description + L", (" +
                                    joined + L"), " + unit + L");");
}

ifcPropertyReferenceValueArgs::ifcPropertyReferenceValueArgs(const CString& nameText, const CString& descriptionText)
    : ifcPropertyValueArgs(nameText, descriptionText)
{
}

// The property takes its number before the material does, but its line follows the material's,
// whose number it needs.
int ifcPropertyReferenceValueArgs::write(ifcOutputFile& file, const CString& value, ifcValueType code)
{
    const CString typed = ifcTypedValue::make(value, code);
    if (typed.IsEmpty())
        return -1;
    takeNumber(file);
    // A literal is the material's name as it stands: encoding it again would double its escapes.
    const bool literal = typed.GetLength() >= 2 && typed[0] == L'\'' && typed[typed.GetLength() - 1] == L'\'';
    ifcMaterialArgs material(L"$");
    // Codes whose typed text begins with a type name, such as 9 with IFCLABEL, do not count as
    // literals; the whole text is then encoded as the name.
    material.name = literal ? typed : IfcStringConverter::autoencode(typed);
    propertyReference = ifcNumberText(material.write(file));
    return finishProperty(file, L"#" + number + L" = IFCPROPERTYREFERENCEVALUE(" + name + L", " + description + L", " +
                                    usageName + L", #" + propertyReference + L");");
}

ifcPropertyBoundedValueArgs::ifcPropertyBoundedValueArgs(const CString& nameText, const CString& descriptionText)
    : ifcPropertyValueArgs(nameText, descriptionText)
{
}

// The upper bound comes first, in the parameters as in the line. One missing bound becomes "$":
// with code 7, upper "10" and an empty lower give IFCINTEGER(10), $. Under a measure code an empty
// bound is 0 and not "$".
int ifcPropertyBoundedValueArgs::write(ifcOutputFile& file, const CString& upper, const CString& lower,
                                       ifcValueType code)
{
    const CString upperTyped = ifcTypedValue::make(upper, code);
    const CString lowerTyped = ifcTypedValue::make(lower, code);
    if (upperTyped.IsEmpty() && lowerTyped.IsEmpty())
        return -1;
    takeNumber(file);
    upperBoundValue = upperTyped.IsEmpty() ? CString(L"$") : upperTyped;
    lowerBoundValue = lowerTyped.IsEmpty() ? CString(L"$") : lowerTyped;
    return finishProperty(file, L"#" + number + L" = IFCPROPERTYBOUNDEDVALUE(" + name + L", " + description + L", " +
                                    upperBoundValue + L", " + lowerBoundValue + L", " + unit + L");");
}
