#pragma once
// One attribute (parameter) of one drawing object on its way through the attribute system: key,
// value as text, unit, edit rules, where it is kept, and the bookkeeping of a changed value. A
// value object: copied by value, kept in vectors and maps. The attribute manager sets the
// bookkeeping members directly while it merges definitions.
#include "corvex/framework/CorvexExport.h"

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

    // 1 when the key is not empty.
    int isValid() const;
    bool isReadOnly() const { return m_readOnly != 0; }
    void setIsReadOnly(bool readOnly) { m_readOnly = readOnly ? 1 : 0; }
    bool editHasImpact() const { return m_editHasImpact != 0; }
    void setEditHasImpact(bool editHasImpact) { m_editHasImpact = editHasImpact ? 1 : 0; }
    void setIsValueValid(bool valid) { m_valueValid = valid ? 1 : 0; }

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
};
