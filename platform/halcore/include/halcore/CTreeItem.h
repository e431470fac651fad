#pragma once
// Base of the items of a tree file: a node (CNode) or a leaf (CLeaf), each with a name.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

class HALCORE_API CTreeItem {
public:
    explicit CTreeItem(const CString& name = CString()) : m_name(name) {}
    virtual ~CTreeItem() = default;
    CTreeItem(const CTreeItem&) = default;
    CTreeItem& operator=(const CTreeItem&) = default;

    const CString& GetName() const noexcept { return m_name; }
    void SetName(const CString& name) { m_name = name; }

private:
    CString m_name;
};
