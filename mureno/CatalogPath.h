#pragma once
// File names read from catalogues, joined to the folder they are relative to (not exported).
#include <mfc/CString.h>

namespace mureno::detail {

// The relative name with '\' separators and its "." parts removed; ".." parts go back within
// the name. Refused (empty, and *refused set) when the name is absolute (drive, share or leading
// separator) or climbs out of the folder it is relative to.
CString normaliseRelative(const CString& relative, bool* refused = nullptr);
// folder (ending with a separator) followed by the normalised relative name (the folder itself
// for an empty name); empty when the name is refused.
CString joinInside(const CString& folder, const CString& relative);
// Index of the last '\' or '/' of a path, -1 when it has none.
int lastSeparator(const CString& path);
// The folder part of a path up to and with its last '\' or '/'.
CString folderOf(const CString& path);
// Text after the last '\' or '/' (the whole text without one).
CString afterLastSeparator(const CString& text);

}  // namespace mureno::detail
