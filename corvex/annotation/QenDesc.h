#pragma once
// The sink of an entity's list output: labelled lines on the host's command line, lengths and
// angles formatted in the units of the working database at construction.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGePoint3d.h>

#include <cstdint>

class CORVEX_API QenDesc {
public:
    // Reads AUNITS, AUPREC, LUNITS and LUPREC; a setting the host does not answer keeps the
    // drawing default (decimal degrees with 0 places, decimal lengths with 4 places).
    QenDesc();

    // One list line "label: text"; further lines of a multi-line text follow with an empty label
    // and no colon, as does every line when there is no label. No text prints a line feed only.
    void stream(const wchar_t* label, const wchar_t* text) const;
    // The point's coordinates as lengths. A negative precision is the drawing's own.
    void stream(const wchar_t* label, const AcGePoint3d& point, int precision = -1) const;
    void streamAngle(const wchar_t* label, double angle, int precision = -1) const;
    void streamDouble(const wchar_t* label, double value, int precision = -1) const;

    std::int16_t angleUnits() const { return m_aunits; }
    std::int16_t anglePrecision() const { return m_auprec; }
    std::int16_t lengthUnits() const { return m_lunits; }
    std::int16_t lengthPrecision() const { return m_luprec; }

private:
    std::int16_t m_aunits = 0;
    std::int16_t m_auprec = 0;
    std::int16_t m_lunits = 2;
    std::int16_t m_luprec = 4;
};
