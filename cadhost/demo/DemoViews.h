#pragma once
// The view types the modules registered, and switching them in the viewport configuration the
// modules' objects are drawn through, so that the host can draw the drawing once per view.
#include <acad/AcadErrorStatus.h>

class AcDbDatabase;

namespace demo {

// The keys of every registered view type in order of first registration, ended by a null
// pointer; valid until the next call.
const wchar_t* const* viewKeys();
// Only the view of the key on in db's configuration of the active viewport, every other registered
// view off; a null key switches every registered view on again.
Acad::ErrorStatus showOnlyView(AcDbDatabase* db, const wchar_t* key);

}  // namespace demo
