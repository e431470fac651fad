/*
 * Turns an attribute's stored text into what a reader sees and an entered text back into what is
 * stored. Reading goes through getStrValue(), which tries the mixed-value marker, the cached
 * display text, placeholders and number formatting in that order; writing goes through
 * setStrValue(), which drops the caches and keeps the value from before the first change.
 * Resolving a placeholder calls getStrValue() on another definition of the same object, so the two
 * functions recurse through the object's attribute map. Comparison works on the stored value,
 * without resolving placeholders.
 */
#include "corvex/attributes/qenCadAttDef.h"

#include "corvex/attributes/qenCadAttMan.h"
#include "corvex/framework/CorvexModule.h"

#include <halcore/CTranslationModule.h>
#include <halcore/qenUnits.h>

#include <cmath>
#include <cwchar>
#include <set>

namespace {

// Texts being resolved at the moment: a text met again refers back to itself.
std::set<CString>& textsBeingResolved()
{
    // One set serves the whole recursion, so a loop over several attributes is noticed as well as
    // a direct one. If A holds "<B>" and B holds "<A>", resolving A meets "<B>", then "<A>", then
    // "<B>" again, and that last text is returned as it is.
    static std::set<CString> texts;
    return texts;
}

// The standard text-to-number conversion: the leading number counts, the rest is ignored.
double leadingNumber(const CString& text) { return std::wcstod(text.GetString(), nullptr); }

// The text with its placeholders replaced by the object's attributes.
CString resolvePlaceholders(const AcDbObjectId& object, const CString& text, bool display)
{
    if (text.Find(L'<') < 0)
        return text;
    std::set<CString>& active = textsBeingResolved();
    if (active.count(text) != 0)
        return text;
    active.insert(text);

    qenCadAttDefMap& map = qenCadAttMan::getCadAttributeDefMap(object);
    CString composed;
    int pos = 0;
    const int length = text.GetLength();
    // Traced with "A<K>B" and K = "7": "A" is copied, the name K is found between positions 1 and
    // 3, "7" is added, and the search goes on at 4 and copies "B", giving "A7B". An unknown name
    // keeps its brackets, and an opening bracket without a closing one is copied with the rest of
    // the text.
    while (pos <= length) {
        const int open = text.Find(L'<', pos);
        if (open < 0) {
            composed += text.Mid(pos);
            break;
        }
        composed += text.Mid(pos, open - pos);
        const int close = text.Find(L'>', open);
        if (close < 0) {
            composed += text.Mid(open);
            break;
        }
        const CString name = text.Mid(open + 1, close - open - 1);
        auto found = map.find(name);
        if (found != map.end())
            composed += found->second.getStrValue(display, true, object);
        else
            composed += text.Mid(open, close - open + 1);
        pos = close + 1;
    }

    // Both breaks lead here. A text left in the set would be returned unresolved from then on.
    active.erase(text);
    // If the placeholders give nothing and no other text is there, the original comes back: "<K>"
    // with an empty K reads "<K>", not an empty text.
    return composed.IsEmpty() ? text : composed;
}

}  // namespace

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

CString qenCadAttDef::mixedValueMarker()
{
    static const wchar_t* const kMarker = L"*variiert*";
    // Translated at each call and left as it is without the translation module, so code that looks
    // for the marker must ask here instead of using the literal.
    return pCorvexTranslation ? pCorvexTranslation->TranslateText(kMarker) : CString(kMarker);
}

bool qenCadAttDef::isNumberUnit(std::int32_t unit) { return qenUnits::isNumberUnit(static_cast<enUnit>(unit)); }

// ---- comparison ----------------------------------------------------------------------------------

// Negative, 0 or positive as this value is below, equal to or above the other's; numeric sets
// whether the numbers were compared (then 0 means within the tolerance).
int qenCadAttDef::compareNumbers(const qenCadAttDef& other, bool& numeric) const
{
    numeric = m_unit != kNoUnit && m_unit != kUnitText && other.m_unit != kUnitText;
    if (!numeric) {
        const int order = m_value.Compare(other.m_value);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    int precision = qenUnits::getStdPrecision(static_cast<enUnit>(m_unit));
    if (precision == 0)
        precision = 3;
    // A precision of 2 gives a tolerance of 0.01: 2.50 and 2.505 count as equal, 2.50 and 2.52 do
    // not.
    const double tolerance = 1.0 / std::pow(10.0, precision);
    const double a = leadingNumber(m_value.IsEmpty() ? CString(L"0.0") : m_value);
    const double b = leadingNumber(other.m_value.IsEmpty() ? CString(L"0.0") : other.m_value);
    if (std::fabs(a - b) <= tolerance)
        return 0;
    return a < b ? -1 : 1;
}

bool qenCadAttDef::operator==(const qenCadAttDef& other) const
{
    bool numeric = false;
    return m_key == other.m_key && compareNumbers(other, numeric) == 0;
}

bool qenCadAttDef::operator==(const CString& key) const { return m_key == key; }

bool qenCadAttDef::operator<(const qenCadAttDef& other) const
{
    bool numeric = false;
    return compareNumbers(other, numeric) < 0;
}

bool qenCadAttDef::operator<=(const qenCadAttDef& other) const
{
    bool numeric = false;
    return compareNumbers(other, numeric) <= 0;
}

bool qenCadAttDef::operator>(const qenCadAttDef& other) const
{
    bool numeric = false;
    return compareNumbers(other, numeric) > 0;
}

bool qenCadAttDef::operator>=(const qenCadAttDef& other) const
{
    bool numeric = false;
    return compareNumbers(other, numeric) >= 0;
}

// ---- values --------------------------------------------------------------------------------------

void qenCadAttDef::displayUnitInfo(int& unit, int& format, int& precision) const
{
    if (qenCadLOINMan::instance().getParamUnitInfo(m_key, unit, format, precision))
        return;
    unit = m_unit;
    format = qenUnits::getStdFormat(static_cast<enUnit>(m_unit));
    precision = qenUnits::getStdPrecision(static_cast<enUnit>(m_unit));
}

CString qenCadAttDef::getStrValue(bool display, bool resolve, const AcDbObjectId& object)
{
    // Without an object a request to resolve gets the stored text, even when display is asked for;
    // to format without an object, pass resolve as false.
    if (resolve && object.isNull())
        return m_value;
    if (m_value.Find(mixedValueMarker()) >= 0)
        return m_value;
    // This function fills the cache only in the number branch below. A text changed by resolving
    // is returned before that, so the answer for one object is not kept for another.
    if (display && !m_displayText.IsEmpty())
        return m_displayText;
    if (resolve) {
        const CString resolved = resolvePlaceholders(object, m_value, display);
        if (resolved != m_value)
            return resolved;
    }
    if (display && isNumberUnit(m_unit)) {
        int unit = 0, format = 0, precision = 0;
        displayUnitInfo(unit, format, precision);
        CString dotted = m_value;
        // With a dot as the decimal point, parsing would stop at a comma and read "12,5" as 12.
        dotted.Replace(L',', L'.');
        const double number = leadingNumber(dotted);
        // Units from 1000000 up are formatted only when own and display unit are the same; for two
        // different units, one of them that high, the dotted text is shown without conversion.
        if (unit == m_unit || (unit < 1000000 && m_unit < 1000000)) {
            const double converted = qenUnits::unitTrans(number, static_cast<enUnit>(m_unit), static_cast<enUnit>(unit));
            CString text;
            // A number that cannot be converted or formatted shows the stored text, and nothing is
            // cached.
            if (!std::isfinite(converted) ||
                !qenUnits::formatValue(converted, static_cast<enUnitFormat>(format), precision, text))
                return m_value;
            m_displayText = text;
        } else {
            m_displayText = dotted;
        }
        return m_displayText;
    }
    return m_value;
}

void qenCadAttDef::setStrValue(const CString& text, bool raw)
{
    if (raw) {
        // The cached display text belongs to the old value.
        if (text != m_value)
            m_displayText.Empty();
        // The modified mark, the saved value and the validity stay as they were, so a caller that
        // needs a new verdict has to reset the validity itself.
        m_value = text;
        return;
    }
    // An empty text on a modified definition must pass even if the value is already empty, because
    // it asks for the saved value back.
    if (text == m_value && !(text.IsEmpty() && m_modified))
        return;
    m_displayText.Empty();
    // The saved value is written only on the first change. A type-2 value going from "A" to "B" to
    // "C" keeps "A" as saved, and an empty text then brings "A" back and clears the mark.
    if (m_type == eQenCadAttFmAttribs || m_modified) {
        if (text.IsEmpty() && m_modified) {
            m_modified = false;
            m_value = m_savedValue;
            m_savedValue.Empty();
            m_valueValid = kValidityUnknown;
            return;
        }
    } else {
        m_savedValue = m_value;
        m_modified = true;
    }
    // The marker is not a number, so it skips the parsing and is stored as text.
    if (isNumberUnit(m_unit) && text != mixedValueMarker()) {
        int unit = 0, format = 0, precision = 0;
        displayUnitInfo(unit, format, precision);
        const qenUnitSetting setting(static_cast<enUnit>(m_unit), static_cast<enUnit>(unit),
                                     static_cast<enUnitFormat>(format), precision);
        double parsed = 0.0;
        if (!setting.parse(text, parsed))
            return;
        // Ten significant digits without trailing zeros: 12.5 is stored as "12.5", where the
        // number constructor writes "12.5000000000".
        m_value.Format(L"%.10g", parsed);
    } else {
        m_value = text;
    }
    m_valueValid = kValidityUnknown;
}

CString qenCadAttDef::getUnitLabel()
{
    // Tested before the cache check below, which would otherwise hand out "none" as a label.
    if (m_unitLabel == L"none")
        return CString();
    if (!m_unitLabel.IsEmpty())
        return m_unitLabel;
    if (m_unit >= 2 && m_unit <= 1000000) {
        int unit = 0, format = 0, precision = 0;
        if (!qenCadLOINMan::instance().getParamUnitInfo(m_key, unit, format, precision))
            unit = m_unit;
        m_unitLabel = qenUnits::getUnitLabel(static_cast<enUnit>(unit), true, false);
        return m_unitLabel;
    }
    m_unitLabel = L"none";
    return CString();
}

CString qenCadAttDef::getStrDesc(enDescType kind)
{
    // The kind is used as an index into the description array, so a kind outside it gets an empty
    // text.
    if (kind < 0 || kind >= static_cast<int>(m_descriptions.size()))
        return CString();
    CString& description = m_descriptions[static_cast<std::size_t>(kind)];
    if (description.IsEmpty())
        description = qenCadLOINMan::instance().getParamDesc(m_key, kind);
    return description;
}

int qenCadAttDef::isValueValid(const AcDbObjectId& object)
{
    // A remembered verdict is returned whatever object is asked about. Code that uses one
    // definition for several objects must set the validity back to unknown in between, as the
    // list's changeValue() does.
    if (m_valueValid == 0 || m_valueValid == 1 || object.isNull())
        return m_valueValid;
    const qenCadLOINMan& loin = qenCadLOINMan::instance();
    // Without any value restrictions the value counts as valid and is not even resolved.
    m_valueValid = !loin.hasValueRestrictions() || loin.isParamValueValid(m_typeKey, m_key, getStrValue(true, true, object))
                       ? 1
                       : 0;
    return m_valueValid;
}
