/*
 * Joins leaf values of catalogue nodes into text with one line per value, from a single leaf or
 * from a child node that is removed once read.
 */
#include "mureno/CatalogTexts.h"

#include <halcore/CNode.h>

namespace mureno::detail {

CString joinedValues(CLeaf& leaf)
{
    CString text;
    CString value;
    if (!leaf.GetFirstValue(value))
        return text;
    text = value;
    while (leaf.GetNextValue(value))
        text += L"\r\n" + value;
    return text;
}

bool consumeLongTextNode(CNode& node, CString& text)
{
    CNode* child = nullptr;
    for (POSITION pos = node.GetFirstChildPos(); pos;) {
        CNode* candidate = node.GetNextChild(pos);
        if (candidate->GetName() == L"LTEXT") {
            child = candidate;
            break;
        }
    }
    if (!child)
        return false;
    // A flag rather than a test for empty text, so an empty first value still gets its line break.
    bool first = true;
    for (POSITION pos = child->GetFirstLeafPos(); pos;) {
        CLeaf* leaf = child->GetNextLeaf(pos);
        CString value;
        leaf->GetFirstValue(value);
        if (!first)
            text += L"\r\n";
        text += value;
        first = false;
    }
    node.DeleteChild(child);
    return true;
}

}  // namespace mureno::detail
