/*
 * Serialises a node into a string, with 65001 as the UTF-8 code page.
 */
#include "corvex/framework/qenTreeText.h"

#include <halcore/CNode.h>

CString writeNodeToString(const CNode& node)
{
    CString text;
    node.WriteToString(text, false, false, true, 65001, L':');
    return text;
}
