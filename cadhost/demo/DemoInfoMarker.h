#pragma once
// The base library's info marker and graphic multi-text in the demo drawing: a circle marker
// with a short recording, and a multi-text of two texts, which a drawing file does not keep.
#include <acad/AcadErrorStatus.h>

class AcDbBlockTableRecord;
class AcDbDatabase;

namespace demo {

// A blinking circle marker of radius 4 at (70, -30) with a recording of 64 bytes, and the texts
// "Zuluft" and "Abluft" above the ducts, appended to the space.
Acad::ErrorStatus addInfoMarkerAndMultiText(AcDbBlockTableRecord* space);

// The marker read back files as saved (its recording included), and the multi-text drew its
// texts in the saved drawing and was erased in the one read back; 2, or -1 when either differs.
int compareInfoMarkerAndMultiText(AcDbDatabase* saved, AcDbDatabase* read);

}  // namespace demo
