#pragma once
// Line weights between the host's values (hundredths of a millimetre, or by layer -1, by block
// -2, default -3) and their display texts: millimetres "%.2f", or the translated "VonLayer",
// "VonBlock" and "Standard".
#include "halvik/HalvikExport.h"

#include <acad/AcDbEntityTypes.h>
#include <mfc/CString.h>
#include <mfc/CStringArray.h>

class CComboBox;

namespace qenLineWeightUtil {

// The translated special texts (compared ignoring case) give -1, -2 and -3; any other text is
// read as millimetres and mapped to the nearest standard weight (0 for 0 mm and below, 211 above
// 2.11 mm).
HALVIK_API AcDb::LineWeight getWeight(const CString& text);
// The same mapping from millimetres; -0.01, -0.02 and -0.03 give by layer, by block and default.
// Always 1.
HALVIK_API int calcWeight(double millimetres, AcDb::LineWeight& weight);
HALVIK_API CString getWeightName(AcDb::LineWeight weight);
// Empties the array; then, withSpecial, the three special texts; then the 24 standard weights.
HALVIK_API void getAllWeightNames(CStringArray& names, bool withSpecial);
// Adds the same texts to the combo box, each with its line weight as item data.
HALVIK_API void fillAllWeights(CComboBox& comboBox, bool withSpecial);

} // namespace qenLineWeightUtil
