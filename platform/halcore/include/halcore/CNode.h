#pragma once
// A node of a tree file: a name, child nodes and leaves, both in file order. A node owns its
// children and leaves. Names are found ignoring case.
//
// Walks: POSITION pos = node.GetFirstChildPos(); while (pos) { CNode* c = node.GetNextChild(pos); }
// (GetNextChild answers the item at pos and moves pos on, null after the last); GetFirstChild(pos)
// answers the first child and sets pos to the one after it. Leaves alike.
//
// A node path names a descendant by child names separated by '\' or '/' ("Storey\Room");
// the empty path is the node itself.
#include <halcore/CLeaf.h>
#include <halcore/CTreeItem.h>
#include <halcore/HalcoreExport.h>
#include <mfc/Position.h>

#include <memory>
#include <vector>

class CFilePath;

class HALCORE_API CNode : public CTreeItem {
public:
    explicit CNode(const CString& name = CString());
    ~CNode() override;
    CNode(const CNode&) = delete;
    CNode& operator=(const CNode&) = delete;

    // Takes ownership and answers the child (null stays null).
    CNode* AddChild(CNode* child);
    CNode* AddChild(const CString& name);
    CLeaf* AddLeaf(CLeaf* leaf);
    // A new leaf without value.
    CLeaf* AddLeaf(const CString& name);
    // Takes ownership and puts the leaf before the reference leaf, or first when there is none
    // (or it is no leaf of this node); answers the leaf.
    CLeaf* InsertLeaf(CLeaf* leaf, const CLeaf* before = nullptr);

    // First child or leaf of that name after the given one (from the start when after is null).
    CNode* FindChild(const CString& name, const CNode* after = nullptr) const;
    CLeaf* FindLeaf(const CString& name, const CLeaf* after = nullptr) const;
    // The node at the path, or null.
    CNode* FindNode(const CString& nodePath) const;

    // Destroy one child or leaf of this node; false (nothing changes) when it is none of them.
    bool DeleteChild(CNode* child);
    bool DeleteLeaf(CLeaf* leaf);

    int NrOfChildren() const noexcept { return static_cast<int>(m_children.size()); }
    int NrOfLeaves() const noexcept { return static_cast<int>(m_leaves.size()); }
    POSITION GetFirstChildPos() const noexcept;
    CNode* GetNextChild(POSITION& pos) const noexcept;
    CNode* GetFirstChild(POSITION& pos) const noexcept;
    POSITION GetFirstLeafPos() const noexcept;
    CLeaf* GetNextLeaf(POSITION& pos) const noexcept;

    // Value number index (from 1) of the leaf leafName of the node at nodePath, split at sep;
    // def when the node, the leaf or the value is missing (or, for a number, is no number).
    CString GetStrLeafValue(const CString& nodePath, const CString& leafName, int index = 1,
                            wchar_t sep = L':', const CString& def = CString()) const;
    double GetDblLeafValue(const CString& nodePath, const CString& leafName, int index = 1,
                           wchar_t sep = L':', double def = 0.0) const;
    // The text of this node's leaf leafName (its only value: up to the first separator); def
    // when the node has no such leaf or the leaf has no value.
    CString GetStrValue(const CString& leafName, const CString& def = CString(), wchar_t sep = L':') const;
    // The value as a whole number ("12", " -3 "); def when it is missing or no whole number.
    int GetIntLeafValue(const CString& nodePath, const CString& leafName, int index = 1, wchar_t sep = L':',
                        int def = 0) const;
    // Sets value number index (from 1) of the leaf leafName of the node at nodePath, creating
    // the leaf when it is missing; missing values before index become empty. The value is
    // escaped, so a separator inside it stays part of it. false when the node is missing or
    // index is below 1.
    bool SetStrLeafValue(const CString& nodePath, const CString& leafName, const CString& value,
                         int index = 1, wchar_t sep = L':');
    // The same with the number written "%d".
    bool SetIntLeafValue(const CString& nodePath, const CString& leafName, int value, int index = 1,
                         wchar_t sep = L':');

    // The node as tree text (see <halcore/TreeItems.h>), and as a UTF-8 file. WriteToFile
    // replaces the file only when the whole text was written.
    void WriteToString(CString& text) const;
    bool WriteToFile(const CFilePath& path) const;
    // Written with options: bNoIndent writes every line without indentation, bCrLf ends lines
    // with CR LF instead of LF, bUnicode writes a file as UTF-8 with its mark (so that a reader
    // reports Unicode); otherwise the file is in codePage (0 and 65001: UTF-8 without mark).
    // In the text, characters that codePage cannot hold become '?' (0 and 65001 keep all).
    // Raw values are written as they are, so sep (the separator they were built with) changes
    // nothing. WriteToFile replaces the file only when the whole text was written; false
    // (logged) otherwise or when codePage is not available.
    void WriteToString(CString& text, bool bNoIndent, bool bCrLf, bool bUnicode, UINT codePage, wchar_t sep = L':') const;
    // Indented, LF, in codePage: what a file written in that code page would read back as.
    void WriteToString(CString& text, UINT codePage) const { WriteToString(text, false, false, false, codePage); }
    bool WriteToFile(const CFilePath& path, bool bNoIndent, bool bCrLf, bool bUnicode, UINT codePage,
                     wchar_t sep = L':') const;

private:
    CLeaf* findLeafAt(const CString& nodePath, const CString& leafName) const;

    std::vector<std::unique_ptr<CNode>> m_children;
    std::vector<std::unique_ptr<CLeaf>> m_leaves;
};
