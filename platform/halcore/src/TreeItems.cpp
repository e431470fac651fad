/*
 * Reads tree text from a file or a string and builds a CNode hierarchy from it. The shorter file
 * overloads pass on to the longest one, which loads the bytes, picks a decoding and hands the wide
 * text to the shared parse step. There parseTree drives a NodeBuilder through its sink calls, and
 * the finished root goes to the caller. A file that cannot be read or decoded and text that does
 * not parse all give a null pointer, with a logged warning only if the caller asked for reports.
 */
#include <halcore/TreeItems.h>

#include <halcore/CFilePath.h>
#include <halcore/CLogger.h>

#include "detail/Text.h"
#include "detail/TreeText.h"

#include <win/CodePage.h>

#include <exception>
#include <memory>
#include <vector>

using halcore::detail::view;

namespace {

// Keeps the path of currently open nodes as a stack, so that new nodes and leaves attach to its
// top. The first node opened becomes the root; a later one is handed to its parent by raw pointer.
class NodeBuilder final : public halcore::detail::TreeSink {
public:
    void openNode(std::wstring name) override
    {
        // The raw pointer is taken before ownership moves, because the stack still needs it
        // afterwards.
        auto node = std::make_unique<CNode>(CString(std::move(name)));
        CNode* raw = node.get();
        if (m_open.empty())
            m_root = std::move(node);
        else
            m_open.back()->AddChild(node.release());
        m_open.push_back(raw);
    }
    void leaf(std::wstring name, std::wstring raw, bool hasValue) override
    {
        // Needs an open node: back() on an empty stack is undefined.
        CLeaf* leaf = m_open.back()->AddLeaf(CString(std::move(name)));
        // A leaf without a value gets no SetRawData call, which keeps it apart from one whose
        // value is empty text.
        if (hasValue)
            leaf->SetRawData(CString(std::move(raw)));
    }
    void closeNode() override { m_open.pop_back(); }

    CNode* release() { return m_root.release(); }

private:
    // Owns the root until release(); if parsing fails, the builder's destructor deletes it.
    std::unique_ptr<CNode> m_root;
    std::vector<CNode*> m_open;
};

CNode* parse(std::wstring_view text, bool report, const CString& origin)
{
    NodeBuilder builder;
    std::wstring error;
    if (halcore::detail::parseTree(text, builder, error))
        return builder.release();
    if (report)
        CLogger::GetInstance()->Write(L"WARNING", __FILE__, __LINE__,
                                     CString(L"No tree in ") + origin + L": " + CString(std::move(error)));
    return nullptr;
}

}  // namespace

CNode* TreeItems::ReadFromFile(const CFilePath& path, bool bReportErrors)
{
    return ReadFromFile(path, CP_UTF8, bReportErrors);
}

CNode* TreeItems::ReadFromFile(const CFilePath& path, int codePage, bool bReportErrors)
{
    bool unicode = false;
    return ReadFromFile(path, codePage, unicode, bReportErrors);
}

CNode* TreeItems::ReadFromFile(const CFilePath& path, int codePage, bool& bUnicode, bool bReportErrors)
{
    // Set before any early return, so the caller's flag is defined on failure too.
    bUnicode = false;
    std::string bytes;
    if (!halcore::detail::readFile(halcore::detail::nativePath(view(path.GetPath())), bytes)) {
        if (bReportErrors)
            CLogger::GetInstance()->Write(L"WARNING", __FILE__, __LINE__,
                                         CString(L"Tree file cannot be read: ") + path.GetPath());
        return nullptr;
    }
    std::wstring text;
    // A byte order mark outranks the codePage argument. The casts matter because plain char may be
    // signed, and 0xFF would then compare as -1.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        bUnicode = true;
        text = halcore::detail::fromUtf16Le(std::string_view(bytes).substr(2));
    } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        bUnicode = true;
        text = halcore::detail::fromUtf8(std::string_view(bytes).substr(3));
    } else if (codePage == CP_UTF8 || codePage == CP_ACP) {
        text = halcore::detail::fromUtf8(bytes);
    } else {
        try {
            text = qenwin::codePageToWide(bytes, static_cast<unsigned>(codePage));
        } catch (const std::exception&) {
            if (bReportErrors)
                CLogger::GetInstance()->Write(L"WARNING", __FILE__, __LINE__,
                                             CString(L"Code page not available for ") + path.GetPath());
            return nullptr;
        }
    }
    return parse(text, bReportErrors, path.GetPath());
}

CNode* TreeItems::ReadFromString(const CString& text, bool bReportErrors)
{
    return parse(view(text), bReportErrors, CString(L"text"));
}
