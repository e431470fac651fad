#pragma once
// A leaf of a tree file: a name and a raw value holding values split by a separator (':' by
// custom; the separator is the reader's choice). The raw value keeps the escapes of the file
// format (<halcore/TreeItems.h>): '\' escapes the next character, so "\:" is a ':' inside a
// value, "\n" and "\r" are line breaks and "\\" a backslash.
//
// Reading: GetFirstValue starts at the first value, GetNextValue takes the following ones; each
// answers true when it took a value and false when none was left (the target is then empty or 0).
// The numeric forms read the value as the C runtime does (leading blanks skipped, reading stops
// at the first character that does not belong to the number, no number gives 0); with
// bMustBeNumber the whole value must be a number, otherwise the answer is false.
//
// Writing: SetFirstValue replaces the value by its first value, SetNextValue appends one,
// ExitSetValues ends the sequence; the leaf holds the values written so far at every moment.
// Numbers are written with a printf format; without one an int as "%d" and a double as the
// shortest text that reads back as the same number ("0.1", "2.5"); a bool as 1 or 0.
#include <halcore/CTreeItem.h>
#include <halcore/HalcoreExport.h>

#include <cstddef>

class HALCORE_API CLeaf : public CTreeItem {
public:
    // A leaf without value.
    explicit CLeaf(const CString& name = CString());
    // A leaf with the given raw value (escapes as in the file).
    CLeaf(const CString& name, const CString& rawValue);

    // Raw value; a leaf without value answers the empty text and HasValue false.
    const CString& GetRawData() const noexcept { return m_raw; }
    void SetRawData(const CString& rawValue);
    bool HasValue() const noexcept { return m_hasValue; }
    // Drops every value.
    void ClearValue();

    // Reading.
    bool GetFirstValue(CString& value, wchar_t sep = L':');
    bool GetFirstValue(int& value, wchar_t sep = L':', bool bMustBeNumber = false);
    bool GetFirstValue(double& value, wchar_t sep = L':', bool bMustBeNumber = false);
    bool GetFirstValue(bool& value, wchar_t sep = L':', bool bMustBeNumber = false);
    bool GetNextValue(CString& value);
    bool GetNextValue(int& value, bool bMustBeNumber = false);
    bool GetNextValue(double& value, bool bMustBeNumber = false);
    bool GetNextValue(bool& value, bool bMustBeNumber = false);
    // The leaf's value up to the first separator: the whole value of a leaf set with
    // SetOnlyValue, the first value of a leaf with several.
    CString GetOnlyValue(wchar_t sep = L':') const;
    // Value number index (from 1); false when the leaf has fewer values.
    bool GetValue(int index, CString& value, wchar_t sep = L':') const;
    // Number of values (0 for a leaf without value, 1 for "Name=").
    int GetValueCount(wchar_t sep = L':') const;

    // Writing.
    void InitSetValues(wchar_t sep = L':');
    void SetFirstValue(const CString& value, wchar_t sep = L':');
    void SetFirstValue(const wchar_t* value, wchar_t sep = L':') { SetFirstValue(CString(value), sep); }
    void SetFirstValue(int value, const wchar_t* format = nullptr, wchar_t sep = L':');
    void SetFirstValue(double value, const wchar_t* format = nullptr, wchar_t sep = L':');
    void SetFirstValue(bool value, wchar_t sep = L':');
    // An 8-bit literal would silently become the bool form: pass a CString.
    void SetFirstValue(const char*, wchar_t = L':') = delete;
    void SetNextValue(const CString& value);
    void SetNextValue(const wchar_t* value) { SetNextValue(CString(value)); }
    void SetNextValue(int value, const wchar_t* format = nullptr);
    void SetNextValue(double value, const wchar_t* format = nullptr);
    void SetNextValue(bool value);
    void SetNextValue(const char*) = delete;
    void ExitSetValues();
    // The leaf holds exactly this one value; a separator inside it is escaped.
    void SetOnlyValue(const CString& value, wchar_t sep = L':');

private:
    bool takeValue(CString& value);
    void appendValue(const CString& value);

    CString m_raw;
    bool m_hasValue = false;
    // Reading cursor: index into m_raw of the next value, npos at the end.
    std::size_t m_readPos = static_cast<std::size_t>(-1);
    wchar_t m_readSep = L':';
    // Writing state.
    wchar_t m_writeSep = L':';
    bool m_writing = false;
};
