#include "corvex/attributes/qenCadAttDef.h"

qenCadAttDef::qenCadAttDef(const CString& key, const CString& value, std::int32_t unit, bool readOnly,
                           bool editHasImpact, enQenCadAttType type, int aliasCopy, bool modified,
                           const CString& savedValue, bool hasOptions)
    : m_key(key),
      m_unit(unit),
      m_savedValue(savedValue),
      m_hasOptions(hasOptions),
      m_value(value),
      m_readOnly(readOnly ? 1 : 0),
      m_editHasImpact(editHasImpact ? 1 : 0),
      m_type(type),
      m_aliasCopy(aliasCopy != 0),
      m_modified(modified)
{
}

qenCadAttDef::qenCadAttDef(const CString& key, double value, std::int32_t unit, bool readOnly, bool editHasImpact,
                           enQenCadAttType type, int aliasCopy, bool modified, const CString& /*savedValue*/,
                           bool hasOptions)
    : qenCadAttDef(key, CString(), unit, readOnly, editHasImpact, type, aliasCopy, modified, CString(), hasOptions)
{
    m_value.Format(L"%.10f", value);
}

qenCadAttDef::qenCadAttDef(enQenCadAttType type) : m_type(type) {}

int qenCadAttDef::isValid() const { return m_key.IsEmpty() ? 0 : 1; }
