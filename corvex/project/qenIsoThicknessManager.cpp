/*
 * Reads named tables of column heads and expressions from a tree file and evaluates the expression
 * of the column that fits a size. Position i in the names, alternate names, heads and values is
 * one table, so the four containers must change together. A lookup turns a name into that
 * position, picks a column by the heads and evaluates its text.
 */
#include "corvex/project/qenIsoThicknessManager.h"

#include <halcore/CFilePath.h>
#include <halcore/CLeaf.h>
#include <halcore/CNode.h>
#include <halcore/CNumString.h>
#include <halcore/TreeItems.h>

#include <cwchar>
#include <memory>

namespace {

// The leaf's values split at ':'.
CStringArray valuesOf(const CLeaf& leaf)
{
    CStringArray values;
    if (leaf.GetRawData().IsEmpty())
        return values;  // "Header=": no columns
    const int count = leaf.GetValueCount(L':');
    for (int i = 1; i <= count; ++i) {
        CString value;
        leaf.GetValue(i, value, L':');
        values.Add(value);
    }
    return values;
}

// The heads as numbers; false when one is no number.
bool headsOf(const CLeaf& leaf, std::vector<double>& heads)
{
    const CStringArray texts = valuesOf(leaf);
    for (INT_PTR i = 0; i < texts.GetSize(); ++i) {
        CString text = texts[i];
        text.Trim();
        wchar_t* end = nullptr;
        const double head = std::wcstod(text.GetString(), &end);
        // The empty test is needed because wcstod also stops at the terminator of an empty text.
        // The end test rejects trailing text, so "50 mm" fails.
        if (text.IsEmpty() || end == nullptr || *end != L'\0')
            return false;
        heads.push_back(head);
    }
    return true;
}

int indexOf(const CStringList& list, const CString& text)
{
    int index = 0;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr; ++index)
        if (list.GetNext(pos) == text)
            return index;
    return -1;
}

}  // namespace

qenIsoThicknessManager* qenIsoThicknessManager::instance()
{
    static qenIsoThicknessManager manager;
    return &manager;
}

CString qenIsoThicknessManager::alternateName(const CString& name)
{
    // Upper-case umlauts are not in this set and become "-"; the length stays the same. "Rohr 50
    // (A)" gives "Rohr-50--A-".
    static const CString kKept(L"äöüß,%");
    CString alternate = name;
    for (int i = 0; i < alternate.GetLength(); ++i) {
        const wchar_t c = alternate[i];
        const bool asciiAlnum = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
        if (!asciiAlnum && kKept.Find(c) < 0)
            alternate.SetAt(i, L'-');
    }
    return alternate;
}

bool qenIsoThicknessManager::readFromFile(const CString& path)
{
    const std::unique_ptr<CNode> root(TreeItems::ReadFromFile(CFilePath(path)));
    if (!root)
        return false;
    // The tables are gathered in locals first, so the lock is held just for the swap and a lookup
    // finds either the old tables or the new ones.
    CStringList names, alternates;
    std::vector<std::vector<double>> heads;
    std::vector<CStringArray> values;
    POSITION pos = root->GetFirstChildPos();
    while (pos != nullptr) {
        const CNode* table = root->GetNextChild(pos);
        const CLeaf* name = table->FindLeaf(L"Name");
        const CLeaf* header = table->FindLeaf(L"Header");
        const CLeaf* columns = table->FindLeaf(L"Values");
        if (name == nullptr || header == nullptr || columns == nullptr)
            continue;
        std::vector<double> tableHeads;
        CStringArray tableValues = valuesOf(*columns);
        // Two empty leaves pass as 0 = 0: such a table is kept by name, but calcThicknessFor
        // returns 0 for it.
        if (!headsOf(*header, tableHeads) || tableHeads.size() != static_cast<std::size_t>(tableValues.GetSize()))
            continue;
        const CString tableName = name->GetOnlyValue(L':');
        names.AddTail(tableName);
        alternates.AddTail(alternateName(tableName));
        heads.push_back(std::move(tableHeads));
        values.push_back(std::move(tableValues));
    }
    std::lock_guard lock(m_mutex);
    m_names.RemoveAll();
    m_names.AddTail(&names);
    m_alternateNames.RemoveAll();
    m_alternateNames.AddTail(&alternates);
    m_heads = std::move(heads);
    m_values = std::move(values);
    return true;
}

void qenIsoThicknessManager::getThicknessTypes(const CStringList*& names) const { names = &m_names; }

int qenIsoThicknessManager::calcThicknessFor(const CString& name, double size, double& thickness)
{
    std::lock_guard lock(m_mutex);
    int table = indexOf(m_names, name);
    if (table < 0)
        table = indexOf(m_alternateNames, name);
    if (table < 0)
        return 0;
    const std::vector<double>& heads = m_heads[static_cast<std::size_t>(table)];
    if (heads.empty())
        return 0;
    // The scan stops at the first head not below size: with heads 20, 50, 100 a size of 50 takes
    // column 1, 60 takes column 2, and 150 stays at 2, the last.
    std::size_t column = 0;
    while (column + 1 < heads.size() && heads[column] < size)
        ++column;
    CString dn;
    dn.Format(L"%.2f", size);
    // DN must be set before Evaluate and the lock held until after it, or another lookup here
    // could replace the size in between.
    CNumString::DefineMacro(L"DN", dn);
    double value = 0.0;
    if (!CNumString(m_values[static_cast<std::size_t>(table)][static_cast<INT_PTR>(column)]).Evaluate(value))
        return 0;
    thickness = value;
    return 1;
}
