// The tree-text reader and writer: any text reads or is refused; what was read writes a text
// that reads back to the same text.
#include "fuzz/FuzzTarget.h"

#include <halcore/CNode.h>
#include <halcore/TreeItems.h>
#include <mfc/StringConversion.h>

#include <cstdlib>
#include <memory>

QEN_FUZZ_TARGET(tree_text)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<CNode> root(TreeItems::ReadFromString(CString(CA2W(bytes.c_str(), CP_UTF8)), false));
    if (!root)
        return 0;
    CString written;
    root->WriteToString(written);
    std::unique_ptr<CNode> again(TreeItems::ReadFromString(written, false));
    if (!again)
        std::abort();
    CString rewritten;
    again->WriteToString(rewritten);
    if (rewritten != written)
        std::abort();
    return 0;
}
