#pragma once
// Long texts of catalogue nodes (not exported).
#include <mfc/CString.h>

class CLeaf;
class CNode;

namespace mureno::detail {

// Every value of the leaf joined by "\r\n".
CString joinedValues(CLeaf& leaf);
// Appends the first value of each leaf of the child node "LTEXT" of node ("\r\n" between two of
// them, none before the first) and deletes that child node; false when there is none.
bool consumeLongTextNode(CNode& node, CString& text);

}  // namespace mureno::detail
