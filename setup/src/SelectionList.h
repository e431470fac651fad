#pragma once
// The selection list of a product: the chosen features, one per line, in the temporary folder.
#include <mfc/CString.h>

// The temporary folder joined with the product name and ".lst"; empty for a name that is no plain
// file name (a separator, "..", or a character forbidden in file names).
CString SelectionListPath(const CString& productName);
// Deletes the list of the product, when there is one.
void DeleteSelectionList(const CString& productName);
// Whether the text may stand as one file name: not empty, not "." or "..", none of \ / : * ? " < > |
// and no control character.
bool IsPlainFileName(const CString& name);
