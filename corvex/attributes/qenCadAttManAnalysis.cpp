// The attribute manager: definitions from the outside module's analysis records.
#include "corvex/attributes/qenCadAttMan.h"

#include <garvold/Garvold.h>

#include <cmath>

// Turns a record into text plus unit, chosen by its value kind, and appends a definition under the
// record's key. The map build passes builtIn, so its records later merge like values of the
// drawing.
bool qenCadAttMan::readRohrnetzAttribute(std::vector<qenCadAttDef>& definitions, const CArray<qenAttribute>& records,
                                         bool builtIn)
{
    for (INT_PTR i = 0; i < records.GetSize(); ++i) {
        const qenAttribute& record = records.GetAt(i);
        CString value;
        std::int32_t unit = qenCadAttDef::kUnitText;
        // An unlisted kind falls to default and still yields a definition, with an empty value and
        // the text unit.
        switch (record.valueKind) {
        case qenAttribute::eText:
            value = record.textValue;
            break;
        case qenAttribute::eNumber:
            // The unit setting, when there is one, decides conversion, format, precision and unit
            // together; the record's own units and precision are then not read.
            if (record.unitSetting != nullptr) {
                const double converted = record.unitSetting->convert(record.numberValue);
                // NaN and infinity are caught before formatting; continue skips just this record.
                if (!std::isfinite(converted) ||
                    !qenUnits::formatValue(converted, record.unitSetting->getFormat(),
                                           record.unitSetting->getPrecision(), value))
                    continue;
                unit = record.unitSetting->getUnit();
            } else {
                const double converted = qenUnits::unitTrans(record.numberValue, record.numberUnit, record.unit);
                if (!std::isfinite(converted) || !qenUnits::formatValue(converted, eFormatFixed, record.precision, value))
                    continue;
                unit = record.unit;
            }
            break;
        case qenAttribute::eInteger:
            value.Format(L"%i", record.intValue);
            unit = record.unit;
            break;
        default:
            break;
        }
        definitions.emplace_back(record.key, value, unit, false, record.editHasImpact != 0,
                                 builtIn ? eQenCadAttBuiltIn : eQenCadAttData, 0, false, CString(), false);
    }
    return true;
}
