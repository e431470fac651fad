#pragma once
// One attribute (parameter) of one drawing object on its way through the attribute system: key,
// value as text, unit, edit rules, where it is kept, and the bookkeeping of a changed value. A
// value object: copied by value, kept in vectors and maps. The attribute manager sets the
// bookkeeping members directly while it merges definitions.
//
// Values compare as numbers (within the tolerance of the unit's standard precision, 3 decimals
// for a precision of 0; an empty value as 0) when this definition's unit is neither 0 nor 1000001
// and the other's is not 1000001; otherwise as text, ordinal. The value changes only through setStrValue or assignment:
// valueValid returns to -1, displayText is emptied on every effective change, and a type-1
// definition is never marked modified by setStrValue. Values may hold placeholders "<KEY>"
// that getStrValue resolves against the object's attribute map; a value holding the mixed-value
// marker ("*variiert*", translated) is never resolved or formatted.
#include "corvex/attributes/qenCadLOINMan.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <array>
#include <cstdint>

// Where an attribute is kept.
enum enQenCadAttType : std::int32_t {
    eQenCadAttFmAttribs = 1,  // the object's or type's "FmAttribs" tree
    eQenCadAttData = 2,       // the attribute-data tree "QEN_ATTR_DATA"
    eQenCadAttBuiltIn = 3,    // derived from the object, its layer, its block or an outside module
};

class CORVEX_API qenCadAttDef {
public:
    // Unit codes with a meaning of their own (2 to 1000000 are units with a label).
    static constexpr std::int32_t kNoUnit = 0;
    static constexpr std::int32_t kUnitText = 1000001;
    static constexpr std::int32_t kUnitWholeNumber = 1000002;

    // Value validity: not checked yet, invalid, valid.
    static constexpr std::int32_t kValidityUnknown = -1;

    // Text form; the value's validity is not known yet.
    qenCadAttDef(const CString& key, const CString& value, std::int32_t unit, bool readOnly, bool editHasImpact,
                 enQenCadAttType type, int aliasCopy, bool modified, const CString& savedValue, bool hasOptions);
    // Number form: the value written with "%.10f"; the saved value always starts empty.
    qenCadAttDef(const CString& key, double value, std::int32_t unit, bool readOnly, bool editHasImpact,
                 enQenCadAttType type, int aliasCopy, bool modified, const CString& savedValue, bool hasOptions);
    // Only the type: empty key and texts, no unit, no flags.
    explicit qenCadAttDef(enQenCadAttType type);

    // Keys equal (case-sensitive) and values equal.
    bool operator==(const qenCadAttDef& other) const;
    // The key equals the text (case-sensitive).
    bool operator==(const CString& key) const;
    // Compare the values only.
    bool operator<(const qenCadAttDef& other) const;
    bool operator<=(const qenCadAttDef& other) const;
    bool operator>(const qenCadAttDef& other) const;
    bool operator>=(const qenCadAttDef& other) const;

    // 1 when the key is not empty.
    int isValid() const;
    bool isReadOnly() const { return m_readOnly != 0; }
    void setIsReadOnly(bool readOnly) { m_readOnly = readOnly ? 1 : 0; }
    bool editHasImpact() const { return m_editHasImpact != 0; }
    void setEditHasImpact(bool editHasImpact) { m_editHasImpact = editHasImpact ? 1 : 0; }
    void setIsValueValid(bool valid) { m_valueValid = valid ? 1 : 0; }
    // -1 unchecked, 0 invalid, 1 valid; an unchecked value of a given object is checked against
    // the information requirements (typeKey, key, displayed resolved value) and remembered.
    int isValueValid(const AcDbObjectId& object);
    // The parameter's description of that kind, asked for while it is empty.
    CString getStrDesc(enDescType kind);
    // The label of the display unit (the information requirements', else the own unit), empty
    // for units outside 2 to 1000000; remembered ("none" for no label).
    CString getUnitLabel();
    // The value: with resolve (and an object) its placeholders replaced by the object's
    // attributes, with display a number formatted in the display unit (cached in displayText).
    CString getStrValue(bool display, bool resolve, const AcDbObjectId& object);
    // Sets the value. raw: the text as it is, nothing else changes. Otherwise an empty text on a
    // modified definition restores the saved value; the first change of a type-2 or type-3
    // definition saves the old value and marks it modified; a number unit parses the text in the
    // display unit into the own unit ("%.10g"), and a text that does not parse leaves the value.
    void setStrValue(const CString& text, bool raw);

    // The mixed-value marker, translated.
    static CString mixedValueMarker();
    // Whether the unit has a value that is a number (Halcore's number units).
    static bool isNumberUnit(std::int32_t unit);

    // The members, in this order.
    CString m_key;
    std::int32_t m_unit = kNoUnit;
    bool m_typeWide = false;
    CString m_savedValue;
    bool m_hasOptions = false;
    CString m_value;
    std::int32_t m_readOnly = 0;
    std::int32_t m_editHasImpact = 0;
    // Cache of the unit label; "none" records that there is none.
    CString m_unitLabel;
    // Cache of the value formatted in the display unit.
    CString m_displayText;
    std::int32_t m_valueValid = kValidityUnknown;
    // Descriptions of the parameter by description kind, filled on first request.
    std::array<CString, 4> m_descriptions;
    CString m_typeKey;
    bool m_removed = false;
    enQenCadAttType m_type;
    // The alternative keys, each preceded by ';'.
    CString m_aliases;
    bool m_aliasCopy = false;
    bool m_modified = false;

private:
    // Display unit, format and precision: the information requirements' for the key, else the
    // own unit with its standard format and precision.
    void displayUnitInfo(int& unit, int& format, int& precision) const;
    int compareNumbers(const qenCadAttDef& other, bool& numeric) const;
};
