/*
 * Gives access to a table's rows and children, with indices outside the range answered by an empty
 * text or null. Children keep the order in which they were added.
 */
#include <vorimo/CMatTable.h>

CString CMatTable::GetRow(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_rows[static_cast<std::size_t>(row)] : CString();
}

CMatTable* CMatTable::GetChild(int index) const
{
    return index >= 0 && index < GetChildCount() ? m_children[static_cast<std::size_t>(index)].get() : nullptr;
}

CMatTable* CMatTable::FindChild(const CString& key) const
{
    for (const auto& child : m_children)
        if (child->GetKey() == key)
            return child.get();
    return nullptr;
}

CMatTable* CMatTable::AddChild(const CString& key)
{
    // Passing this makes the table reachable through the child's GetOwner.
    m_children.push_back(std::make_unique<CMatTable>(key, this));
    return m_children.back().get();
}
