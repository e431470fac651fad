/*
 * Implements a tree node that owns its child nodes and leaves, finds them by name without regard
 * to case, and writes the tree as text. Items stay in list order, and the raw pointers handed out
 * remain valid until the item or its node is deleted. Leaf values are reached through a node path
 * plus a leaf name. For output, writeTree builds the text, shapeLines applies the line options,
 * and WriteToFile encodes the result and logs a failure.
 */
#include <halcore/CNode.h>

#include <halcore/CFilePath.h>
#include <halcore/CLogger.h>

#include "detail/Text.h"
#include "detail/TreeText.h"

#include <win/CodePage.h>

#include <algorithm>
#include <cstdint>

using halcore::detail::equalsNoCase;
using halcore::detail::view;

namespace {

// A position is the index of the item plus one, so that null ends a walk.
POSITION toPos(std::size_t index) noexcept
{
    return reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(index + 1));
}

std::size_t fromPos(POSITION pos) noexcept
{
    // A null position would wrap round to the largest index, so callers test for null first.
    return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(pos)) - 1;
}

// Returns the first match behind after, or from the start if after is null. Passing the previous
// result steps through items of the same name. If after is not in the list the result is null, not
// a new search from the start.
template <class T>
T* findNamed(const std::vector<std::unique_ptr<T>>& items, const CString& name, const T* after)
{
    std::size_t i = 0;
    if (after) {
        while (i < items.size() && items[i].get() != after)
            ++i;
        if (i == items.size())
            return nullptr;
        ++i;
    }
    for (; i < items.size(); ++i)
        if (equalsNoCase(view(items[i]->GetName()), view(name)))
            return items[i].get();
    return nullptr;
}

// Compares addresses, so a pointer this list does not own is left alone and gives false. On
// success the item is destroyed and the caller's pointer dangles.
template <class T>
bool eraseOwned(std::vector<std::unique_ptr<T>>& items, const T* item)
{
    if (!item)
        return false;
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it->get() == item) {
            items.erase(it);
            return true;
        }
    return false;
}

// Writes iteratively (a deep tree must not exhaust the stack); indentation stops growing after
// kMaxIndent levels, so that the text stays linear in the size of the tree.
constexpr std::size_t kMaxIndent = 32;

// Writes the name, the opening brace and the leaves, but not the closing brace; writeTree adds
// that once the children are done.
void writeHead(const CNode& node, std::wstring& out, std::size_t depth)
{
    // Four blanks per level: depth 2 gives 8, and depth 40 is held at 32 levels, which gives 128.
    const std::wstring indent(std::min(depth, kMaxIndent) * 4, L' ');
    out += indent;
    out += halcore::detail::encodeName(view(node.GetName()));
    out += node.GetName().IsEmpty() ? L"{\n" : L" {\n";
    POSITION pos = node.GetFirstLeafPos();
    while (pos) {
        const CLeaf* leaf = node.GetNextLeaf(pos);
        out += indent;
        out += L"    ";
        out += halcore::detail::encodeName(view(leaf->GetName()));
        // A leaf with an empty name cannot stand without '='.
        if (leaf->HasValue() || leaf->GetName().IsEmpty()) {
            out += L'=';
            out += halcore::detail::sanitizeRaw(view(leaf->GetRawData()));
        }
        out += L'\n';
    }
}

void writeTree(const CNode& root, std::wstring& out)
{
    // A node whose brace is still open, with the position of its next child to write.
    struct Frame {
        const CNode* node;
        POSITION next;
    };
    std::vector<Frame> open;
    writeHead(root, out, 0);
    open.push_back({&root, root.GetFirstChildPos()});
    while (!open.empty()) {
        Frame& top = open.back();
        if (top.next) {
            // Moves top.next forward in place, so the frame knows where to resume. This must
            // happen before the push_back below, which can move the frames and leave top dangling.
            const CNode* child = top.node->GetNextChild(top.next);
            // The stack holds all ancestors of the child, so its size is the child's depth: 1
            // below the root.
            writeHead(*child, out, open.size());
            open.push_back({child, child->GetFirstChildPos()});
            continue;
        }
        // The node being closed is still on the stack, hence the minus one; the root's brace gets
        // no indentation.
        out.append(std::min(open.size() - 1, kMaxIndent) * 4, L' ');
        out += L"}\n";
        open.pop_back();
    }
}

}  // namespace

CNode::CNode(const CString& name) : CTreeItem(name) {}

CNode::~CNode()
{
    // Descendants are destroyed from a work list, not by nested destructors, so that a deep
    // tree cannot exhaust the stack.
    std::vector<std::unique_ptr<CNode>> pending = std::move(m_children);
    while (!pending.empty()) {
        std::unique_ptr<CNode> node = std::move(pending.back());
        pending.pop_back();
        // The children move to the work list before node goes out of scope, so its own destructor
        // finds nothing to descend into.
        for (std::unique_ptr<CNode>& child : node->m_children)
            pending.push_back(std::move(child));
        node->m_children.clear();
    }
}

// Takes ownership, so child must come from new and must not belong to another node, or it would be
// deleted twice. Null is ignored and returned.
CNode* CNode::AddChild(CNode* child)
{
    if (child)
        m_children.emplace_back(child);
    return child;
}

CNode* CNode::AddChild(const CString& name)
{
    return AddChild(new CNode(name));
}

// Takes ownership under the same terms as AddChild.
CLeaf* CNode::AddLeaf(CLeaf* leaf)
{
    if (leaf)
        m_leaves.emplace_back(leaf);
    return leaf;
}

CLeaf* CNode::AddLeaf(const CString& name)
{
    return AddLeaf(new CLeaf(name));
}

CNode* CNode::FindChild(const CString& name, const CNode* after) const
{
    return findNamed(m_children, name, after);
}

CLeaf* CNode::FindLeaf(const CString& name, const CLeaf* after) const
{
    return findNamed(m_leaves, name, after);
}

// Follows names separated by either kind of slash. Empty parts are skipped, so "/a//b" equals
// "a\b" and an empty path gives this node. Where siblings share a name only the first is followed,
// even if the rest of the path exists under a later one.
CNode* CNode::FindNode(const CString& nodePath) const
{
    const CNode* node = this;
    const std::wstring_view path = view(nodePath);
    std::size_t start = 0;
    while (node && start <= path.size()) {
        std::size_t end = path.find_first_of(L"\\/", start);
        if (end == std::wstring_view::npos)
            end = path.size();
        if (end > start)
            node = node->FindChild(CString(std::wstring(path.substr(start, end - start))));
        // Steps over the separator. After the last part start is one past the path's length, which
        // ends the loop.
        start = end + 1;
    }
    return const_cast<CNode*>(node);
}

bool CNode::DeleteChild(CNode* child)
{
    return eraseOwned(m_children, child);
}

bool CNode::DeleteLeaf(CLeaf* leaf)
{
    return eraseOwned(m_leaves, leaf);
}

// Takes ownership. If before is null or not found, the leaf goes to the front, because at still
// points there.
CLeaf* CNode::InsertLeaf(CLeaf* leaf, const CLeaf* before)
{
    if (!leaf)
        return nullptr;
    auto at = m_leaves.begin();
    for (auto it = m_leaves.begin(); before && it != m_leaves.end(); ++it)
        if (it->get() == before) {
            at = it;
            break;
        }
    m_leaves.insert(at, std::unique_ptr<CLeaf>(leaf));
    return leaf;
}

POSITION CNode::GetFirstChildPos() const noexcept
{
    return m_children.empty() ? nullptr : toPos(0);
}

// Returns the item at pos and moves pos on, to null after the last: with two children pos runs 1,
// 2, null. Positions are plain indexes, so adding in front or deleting during a walk makes it
// repeat or skip items.
CNode* CNode::GetNextChild(POSITION& pos) const noexcept
{
    if (!pos)
        return nullptr;
    const std::size_t i = fromPos(pos);
    // The list may have shrunk since pos was taken; the walk then ends.
    if (i >= m_children.size()) {
        pos = nullptr;
        return nullptr;
    }
    pos = i + 1 < m_children.size() ? toPos(i + 1) : nullptr;
    return m_children[i].get();
}

CNode* CNode::GetFirstChild(POSITION& pos) const noexcept
{
    pos = GetFirstChildPos();
    return GetNextChild(pos);
}

POSITION CNode::GetFirstLeafPos() const noexcept
{
    return m_leaves.empty() ? nullptr : toPos(0);
}

// Works like GetNextChild, on the leaves.
CLeaf* CNode::GetNextLeaf(POSITION& pos) const noexcept
{
    if (!pos)
        return nullptr;
    const std::size_t i = fromPos(pos);
    if (i >= m_leaves.size()) {
        pos = nullptr;
        return nullptr;
    }
    pos = i + 1 < m_leaves.size() ? toPos(i + 1) : nullptr;
    return m_leaves[i].get();
}

// Gives null when either the path or the leaf is missing, so the getters need only one test before
// falling back to their default.
CLeaf* CNode::findLeafAt(const CString& nodePath, const CString& leafName) const
{
    const CNode* node = FindNode(nodePath);
    return node ? node->FindLeaf(leafName) : nullptr;
}

// index counts from 1, as in CLeaf::GetValue. A missing node, leaf or value gives def.
CString CNode::GetStrLeafValue(const CString& nodePath, const CString& leafName, int index, wchar_t sep,
                               const CString& def) const
{
    const CLeaf* leaf = findLeafAt(nodePath, leafName);
    CString value;
    if (leaf && leaf->GetValue(index, value, sep))
        return value;
    return def;
}

double CNode::GetDblLeafValue(const CString& nodePath, const CString& leafName, int index, wchar_t sep,
                              double def) const
{
    const CLeaf* leaf = findLeafAt(nodePath, leafName);
    CString text;
    double value = 0;
    // Parses strictly, so text that is not a number gives def and not a value read from its
    // beginning.
    if (leaf && leaf->GetValue(index, text, sep) && halcore::detail::parseDouble(view(text), value))
        return value;
    return def;
}

// Looks only at this node's own leaves. def is used when the leaf is missing or has no value at
// all.
CString CNode::GetStrValue(const CString& leafName, const CString& def, wchar_t sep) const
{
    const CLeaf* leaf = FindLeaf(leafName);
    return leaf && leaf->HasValue() ? leaf->GetOnlyValue(sep) : def;
}

int CNode::GetIntLeafValue(const CString& nodePath, const CString& leafName, int index, wchar_t sep, int def) const
{
    const CLeaf* leaf = findLeafAt(nodePath, leafName);
    CString text;
    int value = 0;
    if (leaf && leaf->GetValue(index, text, sep) && halcore::detail::parseInt(view(text), value))
        return value;
    return def;
}

bool CNode::SetIntLeafValue(const CString& nodePath, const CString& leafName, int value, int index, wchar_t sep)
{
    CString text;
    text.Format(L"%d", value);
    return SetStrLeafValue(nodePath, leafName, text, index, sep);
}

// Replaces one value and keeps the others. A missing leaf is created, but a missing node is not,
// and the call then returns false.
bool CNode::SetStrLeafValue(const CString& nodePath, const CString& leafName, const CString& value, int index,
                            wchar_t sep)
{
    CNode* node = FindNode(nodePath);
    if (!node || index < 1)
        return false;
    CLeaf* leaf = node->FindLeaf(leafName);
    if (!leaf)
        leaf = node->AddLeaf(leafName);
    const int count = leaf->GetValueCount(sep);
    // Grows the list if index lies beyond its end: with 2 values and index 4, the third becomes
    // empty and the fourth takes the new value.
    const int total = count > index ? count : index;
    std::vector<CString> values(static_cast<std::size_t>(total));
    // The old values must be copied out before InitSetValues, which clears the raw text. They are
    // encoded again below with the same sep.
    for (int i = 1; i <= count; ++i)
        leaf->GetValue(i, values[static_cast<std::size_t>(i - 1)], sep);
    values[static_cast<std::size_t>(index - 1)] = value;
    leaf->InitSetValues(sep);
    leaf->SetFirstValue(values[0], sep);
    for (std::size_t i = 1; i < values.size(); ++i)
        leaf->SetNextValue(values[i]);
    leaf->ExitSetValues();
    return true;
}

void CNode::WriteToString(CString& text) const
{
    std::wstring out;
    writeTree(*this, out);
    text = CString(std::move(out));
}

bool CNode::WriteToFile(const CFilePath& path) const
{
    CString text;
    WriteToString(text);
    std::wstring error;
    if (halcore::detail::writeFileAtomic(halcore::detail::nativePath(view(path.GetPath())),
                                         halcore::detail::toUtf8(view(text)), &error))
        return true;
    CLogger::GetInstance()->Write(L"ERROR", __FILE__, __LINE__,
                                 CString(L"Tree file not written: ") + CString(std::move(error)));
    return false;
}

namespace {

// The tree text with the line options applied. Indentation is the only unescaped blank run at
// the start of a line, and no name or value holds a raw line break.
std::wstring shapeLines(std::wstring_view text, bool noIndent, bool crLf)
{
    std::wstring out;
    // Allows for one line break in 16 characters; a wrong guess only costs another allocation.
    out.reserve(text.size() + (crLf ? text.size() / 16 : 0));
    bool lineStart = true;
    for (wchar_t c : text) {
        // lineStart stays set while blanks are skipped, so the whole run goes and blanks further
        // along the line are kept.
        if (lineStart && noIndent && c == L' ')
            continue;
        lineStart = false;
        if (c == L'\n') {
            if (crLf)
                out.push_back(L'\r');
            lineStart = true;
        }
        out.push_back(c);
    }
    return out;
}

// CP_ACP is treated as UTF-8 here, so neither value needs a code page conversion.
bool plainUtf8(UINT codePage)
{
    return codePage == CP_UTF8 || codePage == CP_ACP;
}

}  // namespace

void CNode::WriteToString(CString& text, bool bNoIndent, bool bCrLf, bool bUnicode, UINT codePage, wchar_t sep) const
{
    (void)bUnicode;
    (void)sep;
    CString plain;
    WriteToString(plain);
    std::wstring shaped = shapeLines(view(plain), bNoIndent, bCrLf);
    // Converting to the code page and back shows the text as it would be read from such a file,
    // with whatever the page cannot hold already replaced. If the page is not available the text
    // stays unconverted.
    if (!plainUtf8(codePage) && qenwin::isCodePageAvailable(codePage))
        shaped = qenwin::codePageToWide(qenwin::wideToCodePage(shaped, codePage), codePage);
    text = CString(std::move(shaped));
}

// bUnicode takes precedence over codePage and gives UTF-8 with a byte order mark; otherwise the
// text is written in the code page without a mark.
bool CNode::WriteToFile(const CFilePath& path, bool bNoIndent, bool bCrLf, bool bUnicode, UINT codePage,
                        wchar_t sep) const
{
    // Checked before any output, so an existing file stays as it was.
    if (!bUnicode && !plainUtf8(codePage) && !qenwin::isCodePageAvailable(codePage)) {
        CLogger::GetInstance()->Write(L"ERROR", __FILE__, __LINE__,
                                     CString(L"Tree file not written, code page not available: ") + path.GetPath());
        return false;
    }
    CString text;
    // CP_UTF8 is passed in place of codePage to skip the round trip there; the conversion to bytes
    // happens once, below.
    WriteToString(text, bNoIndent, bCrLf, bUnicode, CP_UTF8, sep);
    std::string bytes;
    if (bUnicode)
        bytes = "\xEF\xBB\xBF" + halcore::detail::toUtf8(view(text));
    else if (plainUtf8(codePage))
        bytes = halcore::detail::toUtf8(view(text));
    else
        bytes = qenwin::wideToCodePage(view(text), codePage);
    std::wstring error;
    if (halcore::detail::writeFileAtomic(halcore::detail::nativePath(view(path.GetPath())), bytes, &error))
        return true;
    CLogger::GetInstance()->Write(L"ERROR", __FILE__, __LINE__,
                                 CString(L"Tree file not written: ") + CString(std::move(error)));
    return false;
}
