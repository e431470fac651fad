#pragma once
// Units of measured values: codes, names, labels, standard formats and precisions, conversion
// between units of one kind, formatting and parsing.
//
// A code's thousands give its kind: 1001-1004, 1006 and 1007 lengths, 2001-2004 areas, 3001-3004
// volumes.
// Within a kind every unit has a factor to the kind's first unit (m, m², m³), so any two of
// them convert. Units alone in their kind (kg, °C, %, degrees, drawing units) convert only to
// themselves; 81001 is a length in drawing units, whose size the library does not know.
// 0 is no unit, 1000001 a text, 1000002 a whole number, 1000003 a plain number: these have no
// label. Every known unit except 0 and 1000001 is a number unit.
//
// Names and labels come in the source form (the name German) or, with bLocalized, through the
// translation service (the source text carries the context "@Einheit@").
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

#include <cstdint>

enum enUnit : std::int32_t {
    eUnitNone = 0,
    eUnitM = 1001,
    eUnitDm = 1002,
    eUnitCm = 1003,
    eUnitMm = 1004,
    eUnitFt = 1006,
    eUnitIn = 1007,
    eUnitM2 = 2001,
    eUnitDm2 = 2002,
    eUnitCm2 = 2003,
    eUnitMm2 = 2004,
    eUnitM3 = 3001,
    eUnitDm3 = 3002,
    eUnitCm3 = 3003,
    eUnitMm3 = 3004,
    eUnitKg = 4001,
    eUnitDegC = 5002,
    eUnitPercent = 22001,
    eUnitDegree = 23001,
    eUnitDrawing = 81001,
    eUnitText = 1000001,
    eUnitInteger = 1000002,
    eUnitNumber = 1000003,
};

// How a number is written: eFormatFixed with exactly the precision's decimals, eFormatTrimmed
// rounded to them with trailing zeros (and a trailing point) dropped. '.' is the decimal point.
enum enUnitFormat : std::int32_t {
    eFormatFixed = 0,
    eFormatTrimmed = 1,
};

// A precision is a number of decimals (0 to 15).
enum enUnitPrec : std::int32_t {
    ePrec0 = 0,
    ePrec1 = 1,
    ePrec2 = 2,
    ePrec3 = 3,
    ePrec4 = 4,
    ePrec5 = 5,
    ePrec6 = 6,
};

class HALCORE_API qenUnits {
public:
    // Whether the code is a unit of this library (0 included).
    static bool isKnownUnit(enUnit unit);
    static bool isNumberUnit(enUnit unit);
    // The name ("Millimeter"); empty for unknown codes and 0.
    static CString getUnitName(enUnit unit, bool bLocalized);
    // The label ("mm", "m²", "°"); empty for units without one. bInBrackets gives "[mm]".
    static CString getUnitLabel(enUnit unit, bool bLocalized, bool bInBrackets);
    // The unit whose label (source or localized) equals the text ignoring case and the blanks
    // around it; eUnitNone when none does.
    static enUnit getEnumValueByUnitLabelCaseInsensitive(const CString& label);
    static enUnitFormat getStdFormat(enUnit unit);
    static enUnitPrec getStdPrecision(enUnit unit);

    // The value in `from` expressed in `to`: the value itself when both are the same code; NaN
    // when they are of different kinds or either is unknown.
    static double unitTrans(double value, enUnit from, enUnit to);
    // Writes the number by the format and precision; false (text unchanged) for a value that is
    // not finite, an unknown format or a precision outside 0 to 15.
    static bool formatValue(double value, enUnitFormat format, int precision, CString& text);
    // Reads a number: blanks around it, an optional sign, digits with '.' or ',' as decimal
    // point, an optional exponent, then optionally the label of `unit` (blanks before it
    // allowed). False (value unchanged) for anything else, empty text included.
    static bool parseValue(const CString& text, enUnit unit, double& value);
};

// A display setting: values are kept in the base unit and shown in the unit, with a format and
// a precision. Plain data, copied by value.
class HALCORE_API qenUnitSetting {
public:
    qenUnitSetting() = default;
    qenUnitSetting(enUnit baseUnit, enUnit unit, enUnitFormat format, int precision)
        : m_baseUnit(baseUnit), m_unit(unit), m_format(format), m_precision(precision)
    {
    }

    enUnit getBaseUnit() const noexcept { return m_baseUnit; }
    enUnit getUnit() const noexcept { return m_unit; }
    enUnitFormat getFormat() const noexcept { return m_format; }
    int getPrecision() const noexcept { return m_precision; }
    void setBaseUnit(enUnit unit) noexcept { m_baseUnit = unit; }
    void setUnit(enUnit unit) noexcept { m_unit = unit; }
    void setFormat(enUnitFormat format) noexcept { m_format = format; }
    void setPrecision(int precision) noexcept { m_precision = precision; }

    // A base-unit value in the unit; NaN when the two units do not convert.
    double convert(double baseValue) const;
    // A base-unit value converted and formatted; false when either step fails.
    bool format(double baseValue, CString& text) const;
    // A text in the unit (see qenUnits::parseValue) as a base-unit value; false (value
    // unchanged) when it does not parse or the units do not convert.
    bool parse(const CString& text, double& baseValue) const;

private:
    enUnit m_baseUnit = eUnitNone;
    enUnit m_unit = eUnitNone;
    enUnitFormat m_format = eFormatFixed;
    int m_precision = 0;
};
