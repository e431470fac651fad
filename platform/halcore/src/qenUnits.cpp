/*
 * Describes the known units in one table and converts, prints and reads values by it. The qenUnits
 * functions look up a unit's row and fall back to an empty text, a default or NaN when there is
 * none. qenUnitSetting joins them: format converts from the base unit and then prints, while parse
 * reads the shown unit and converts back. Failure is passed on as false, and the output argument
 * then keeps its old value.
 */
#include <halcore/qenUnits.h>

#include <halcore/CTranslationManager.h>
#include <halcore/NumberFormat.h>
#include <win/Module.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

enum Kind { kNone, kLength, kArea, kVolume, kMass, kTemperature, kPercent, kAngle, kDrawing, kText, kInteger, kNumber };

struct UnitRow {
    enUnit unit;
    Kind kind;
    double factor;        // to the kind's first unit
    const wchar_t* name;  // German source name
    const wchar_t* label;
    enUnitFormat format;
    enUnitPrec precision;
};

// A unit without a row is unknown to the functions below. Factors compare within one kind only: a
// foot counts 0.3048 of the metre, the first length row. An empty label means that the unit is
// shown without one.
constexpr UnitRow kUnits[] = {
    {eUnitNone, kNone, 1.0, L"", L"", eFormatFixed, ePrec0},
    {eUnitM, kLength, 1.0, L"Meter", L"m", eFormatFixed, ePrec3},
    {eUnitDm, kLength, 0.1, L"Dezimeter", L"dm", eFormatFixed, ePrec2},
    {eUnitCm, kLength, 0.01, L"Zentimeter", L"cm", eFormatFixed, ePrec1},
    {eUnitMm, kLength, 0.001, L"Millimeter", L"mm", eFormatFixed, ePrec0},
    {eUnitFt, kLength, 0.3048, L"Fuß", L"ft", eFormatFixed, ePrec3},
    {eUnitIn, kLength, 0.0254, L"Zoll", L"in", eFormatFixed, ePrec2},
    {eUnitM2, kArea, 1.0, L"Quadratmeter", L"m²", eFormatFixed, ePrec2},
    {eUnitDm2, kArea, 1e-2, L"Quadratdezimeter", L"dm²", eFormatFixed, ePrec2},
    {eUnitCm2, kArea, 1e-4, L"Quadratzentimeter", L"cm²", eFormatFixed, ePrec1},
    {eUnitMm2, kArea, 1e-6, L"Quadratmillimeter", L"mm²", eFormatFixed, ePrec0},
    {eUnitM3, kVolume, 1.0, L"Kubikmeter", L"m³", eFormatFixed, ePrec3},
    {eUnitDm3, kVolume, 1e-3, L"Kubikdezimeter", L"dm³", eFormatFixed, ePrec2},
    {eUnitCm3, kVolume, 1e-6, L"Kubikzentimeter", L"cm³", eFormatFixed, ePrec1},
    {eUnitMm3, kVolume, 1e-9, L"Kubikmillimeter", L"mm³", eFormatFixed, ePrec0},
    {eUnitKg, kMass, 1.0, L"Kilogramm", L"kg", eFormatFixed, ePrec2},
    {eUnitDegC, kTemperature, 1.0, L"Grad Celsius", L"°C", eFormatFixed, ePrec1},
    {eUnitPercent, kPercent, 1.0, L"Prozent", L"%", eFormatFixed, ePrec1},
    {eUnitDegree, kAngle, 1.0, L"Grad", L"°", eFormatFixed, ePrec1},
    {eUnitDrawing, kDrawing, 1.0, L"Zeichnungseinheiten", L"", eFormatTrimmed, ePrec3},
    {eUnitText, kText, 1.0, L"Text", L"", eFormatFixed, ePrec0},
    {eUnitInteger, kInteger, 1.0, L"Ganzzahl", L"", eFormatFixed, ePrec0},
    {eUnitNumber, kNumber, 1.0, L"Zahl", L"", eFormatTrimmed, ePrec6},
};

const UnitRow* findUnit(enUnit unit)
{
    for (const auto& row : kUnits)
        if (row.unit == unit)
            return &row;
    return nullptr;
}

CString localized(const wchar_t* source)
{
    static const int anchor = 0;
    const CTranslationManager* manager = CTranslationManager::GetInstance();
    // The key is the German source text behind a prefix, such as @Einheit@Meter. The address of a
    // static in this file picks the module whose texts are searched.
    return manager->GetDataText(CString(L"@Einheit@") + source,
                                manager->GetModule(qenwin::moduleFromAddress(&anchor)));
}

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

bool qenUnits::isKnownUnit(enUnit unit) { return findUnit(unit) != nullptr; }

bool qenUnits::isNumberUnit(enUnit unit)
{
    const UnitRow* row = findUnit(unit);
    // Percent, angle and integer units count as numbers too; only the empty unit and text do not,
    // nor does an unknown one.
    return row && row->kind != kNone && row->kind != kText;
}

CString qenUnits::getUnitName(enUnit unit, bool bLocalized)
{
    const UnitRow* row = findUnit(unit);
    if (!row || !*row->name)
        return CString();
    return bLocalized ? localized(row->name) : CString(row->name);
}

CString qenUnits::getUnitLabel(enUnit unit, bool bLocalized, bool bInBrackets)
{
    const UnitRow* row = findUnit(unit);
    // Returning early also keeps a unit without a label from being shown as "[]".
    if (!row || !*row->label)
        return CString();
    CString label = bLocalized ? localized(row->label) : CString(row->label);
    if (bInBrackets)
        label = L"[" + label + L"]";
    return label;
}

enUnit qenUnits::getEnumValueByUnitLabelCaseInsensitive(const CString& label)
{
    CString wanted = label;
    wanted.Trim();
    if (wanted.IsEmpty())
        return eUnitNone;
    for (const auto& row : kUnits) {
        if (!*row.label)
            continue;
        // The built-in label and its translation are both accepted, so "MM" finds eUnitMm in
        // whichever language the program runs.
        if (wanted.CompareNoCase(row.label) == 0 || wanted.CompareNoCase(localized(row.label)) == 0)
            return row.unit;
    }
    return eUnitNone;
}

enUnitFormat qenUnits::getStdFormat(enUnit unit)
{
    const UnitRow* row = findUnit(unit);
    return row ? row->format : eFormatFixed;
}

enUnitPrec qenUnits::getStdPrecision(enUnit unit)
{
    const UnitRow* row = findUnit(unit);
    return row ? row->precision : ePrec0;
}

double qenUnits::unitTrans(double value, enUnit from, enUnit to)
{
    // Comes before the lookup, so equal units pass the value through even for kinds that have no
    // conversion, such as mass.
    if (from == to)
        return value;
    const UnitRow* a = findUnit(from);
    const UnitRow* b = findUnit(to);
    // NaN marks a conversion that does not exist; formatValue refuses it, and parse tests for it.
    if (!a || !b || a->kind != b->kind || (a->kind != kLength && a->kind != kArea && a->kind != kVolume))
        return std::numeric_limits<double>::quiet_NaN();
    // Goes through the first unit of the kind: 2500 mm to m is 2500 * 0.001 / 1 = 2.5.
    return value * a->factor / b->factor;
}

bool qenUnits::formatValue(double value, enUnitFormat format, int precision, CString& text)
{
    if (!std::isfinite(value) || precision < 0 || precision > 15)
        return false;
    if (format != eFormatFixed && format != eFormatTrimmed)
        return false;
    CString result = FormatNumber(value, precision, true);
    // The check for a point protects whole numbers, as 100 would otherwise shrink to 1. Zeros go
    // before the point: 2.500 becomes 2.5, and 3.000 becomes 3. and then 3. A tiny negative value
    // can end as -0, which is shown as 0.
    if (format == eFormatTrimmed && result.Find(L'.') >= 0) {
        result.TrimRight(L'0');
        result.TrimRight(L'.');
        if (result == L"-0")
            result = L"0";
    }
    text = result;
    return true;
}

bool qenUnits::parseValue(const CString& text, enUnit unit, double& value)
{
    const std::wstring& s = text.str();
    std::size_t i = 0;
    auto blanks = [&] {
        while (i < s.size() && (s[i] == L' ' || s[i] == L'\t'))
            ++i;
    };
    blanks();
    std::string number;
    // A plus sign is accepted but not copied, because from_chars does not take one at the front.
    if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) {
        if (s[i] == L'-')
            number += '-';
        ++i;
    }
    bool digits = false;
    while (i < s.size() && isDigit(s[i])) {
        number += static_cast<char>(s[i++]);
        digits = true;
    }
    // Comma and point both serve as the decimal sign, and from_chars needs the point. There is no
    // digit grouping: "1.234,5" leaves ",5" as the rest and fails.
    if (i < s.size() && (s[i] == L'.' || s[i] == L',')) {
        number += '.';
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            number += static_cast<char>(s[i++]);
            digits = true;
        }
    }
    // One digit on either side of the decimal sign is enough, so ".5" and "5." pass.
    if (!digits)
        return false;
    // An e directly behind the number must start a complete exponent; "5e" is refused.
    if (i < s.size() && (s[i] == L'e' || s[i] == L'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == L'+' || s[j] == L'-'))
            exponent += static_cast<char>(s[j++]);
        bool expDigits = false;
        while (j < s.size() && isDigit(s[j])) {
            exponent += static_cast<char>(s[j++]);
            expDigits = true;
        }
        if (!expDigits)
            return false;
        number += exponent;
        i = j;
    }
    CString rest(s.substr(i).c_str());
    rest.Trim();
    // The label may be missing, but one that is present must belong to the given unit: "5 cm" read
    // as eUnitMm fails and is not converted.
    if (!rest.IsEmpty()) {
        const CString label = getUnitLabel(unit, false, false);
        if (label.IsEmpty() ||
            (rest.CompareNoCase(label) != 0 && rest.CompareNoCase(getUnitLabel(unit, true, false)) != 0))
            return false;
    }
    double parsed = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), parsed);
    // Catches numbers beyond the range of double, such as 1e999.
    if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

double qenUnitSetting::convert(double baseValue) const { return qenUnits::unitTrans(baseValue, m_baseUnit, m_unit); }

bool qenUnitSetting::format(double baseValue, CString& text) const
{
    // Units that cannot be converted arrive here as NaN, so the result is false and text stays as
    // it was.
    return qenUnits::formatValue(convert(baseValue), m_format, m_precision, text);
}

bool qenUnitSetting::parse(const CString& text, double& baseValue) const
{
    double shown = 0;
    if (!qenUnits::parseValue(text, m_unit, shown))
        return false;
    // The typed number is in the shown unit: with mm shown and m as base, "2500" is stored as 2.5.
    const double base = qenUnits::unitTrans(shown, m_unit, m_baseUnit);
    if (!std::isfinite(base))
        return false;
    baseValue = base;
    return true;
}
