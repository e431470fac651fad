#pragma once
// The hidden-line view of the demo drawing: a layout viewport looking at the whole model from the
// south-east and above, and the blocks of their visible and hidden lines that the view
// generation makes, placed in paper space over the viewport.
class AcDbDatabase;

namespace demo {

// The report line: the one before it (null stays null) and the view's blocks and lines; the
// line before alone when the view could not be made. Model space must be closed.
const wchar_t* addHiddenLineView(AcDbDatabase* db, const wchar_t* before);

}  // namespace demo
