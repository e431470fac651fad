#pragma once
// The take-off of the demo's cable trays, beside the ducts': one row per part with its
// abbreviation, section, length, surface and billing group, and the sums.
class AcDbDatabase;

namespace demo {

// The lines before it (null stays null) and the take-off rows; the lines before alone when the
// drawing has no cable tray. Model space must be closed.
const wchar_t* addCableTrayTakeOff(AcDbDatabase* db, const wchar_t* before);

}  // namespace demo
