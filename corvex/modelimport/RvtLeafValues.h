#pragma once
// The values of one tree-file leaf of a building model package, counted from 1: a missing value
// is empty text, numbers are the leading decimal number of the text (0 when there is none),
// integers that number truncated. Internal to the model import.
#include <halcore/CLeaf.h>
#include <halcore/CNode.h>

#include <climits>
#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

class RvtLeafValues {
public:
    explicit RvtLeafValues(CLeaf& leaf)
    {
        CString value;
        for (bool more = leaf.GetFirstValue(value); more; more = leaf.GetNextValue(value))
            m_values.emplace_back(value.GetString(), static_cast<std::size_t>(value.GetLength()));
    }

    bool has(int index) const { return index >= 1 && index <= static_cast<int>(m_values.size()); }
    std::wstring text(int index) const
    {
        return has(index) ? m_values[static_cast<std::size_t>(index - 1)] : std::wstring();
    }
    // "?" stands for no text.
    std::wstring optionalText(int index) const
    {
        std::wstring t = text(index);
        return t == L"?" ? std::wstring() : t;
    }
    double number(int index) const { return toNumber(text(index)); }
    int integer(int index) const
    {
        const double d = number(index);
        return d > INT_MIN - 1.0 && d < INT_MAX + 1.0 ? static_cast<int>(d) : 0;
    }

    static double toNumber(const std::wstring& text)
    {
        const double d = std::wcstod(text.c_str(), nullptr);
        return std::isfinite(d) ? d : 0.0;
    }

private:
    std::vector<std::wstring> m_values;
};

// Calls read(values, leaf name) for every root leaf named name or other (null: no other name).
template <class Read>
void forEachRvtLeaf(const CNode* root, const wchar_t* name, const wchar_t* other, Read read)
{
    if (root == nullptr)
        return;
    POSITION pos = root->GetFirstLeafPos();
    while (pos) {
        CLeaf* leaf = root->GetNextLeaf(pos);
        if (leaf == nullptr)
            continue;
        const CString& leafName = leaf->GetName();
        if (leafName == name || (other != nullptr && leafName == other))
            read(RvtLeafValues(*leaf), leafName);
    }
}
