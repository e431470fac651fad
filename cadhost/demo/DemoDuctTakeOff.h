#pragma once
// The take-off of the demo drawing's duct parts, as a command module lists it: one row per part
// by the DIN rules with its billing group, and the sums.
class AcDbDatabase;

namespace demo {

// The report line: the one before it (null stays null), then a row per duct part of model space
// and the totals; the line before alone without duct parts.
const wchar_t* addDuctTakeOff(AcDbDatabase* db, const wchar_t* before);

}  // namespace demo
