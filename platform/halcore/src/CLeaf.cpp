/*
 * Stores a leaf's values as one raw text joined by a separator, and reads or builds it value by
 * value. GetFirstValue sets the separator and the read cursor, and GetNextValue goes on from
 * there; GetValue and GetValueCount scan with a position of their own and leave the cursor alone.
 * For writing, SetFirstValue or InitSetValues drops the old text and fixes the separator that
 * SetNextValue then uses. Each change to the raw text ends a running read, so reading must start
 * again with GetFirstValue.
 */
#include <halcore/CLeaf.h>

#include "detail/Text.h"
#include "detail/TreeText.h"

#include <mfc/Format.h>

using halcore::detail::toCString;
using halcore::detail::view;

namespace {

// Cursor value for a leaf with no read in progress.
constexpr std::size_t kEnd = static_cast<std::size_t>(-1);

CString intText(int value, const wchar_t* format)
{
    return CString(qenmfc::format(format ? format : L"%d", value));
}

CString doubleText(double value, const wchar_t* format)
{
    if (format)
        return CString(qenmfc::format(format, value));
    return CString(halcore::detail::doubleToText(value));
}

// With mustBeNumber the text has to parse as a number or the call fails. Without it the call
// always succeeds and takes what leadingInt finds.
bool toInt(const CString& text, int& value, bool mustBeNumber)
{
    if (mustBeNumber)
        return halcore::detail::parseInt(view(text), value);
    value = halcore::detail::leadingInt(view(text));
    return true;
}

bool toDouble(const CString& text, double& value, bool mustBeNumber)
{
    if (mustBeNumber)
        return halcore::detail::parseDouble(view(text), value);
    value = halcore::detail::leadingDouble(view(text));
    return true;
}

}  // namespace

CLeaf::CLeaf(const CString& name) : CTreeItem(name) {}

CLeaf::CLeaf(const CString& name, const CString& rawValue) : CTreeItem(name)
{
    SetRawData(rawValue);
}

// The text is stored unsplit; the separator matters only when values are read.
void CLeaf::SetRawData(const CString& rawValue)
{
    m_raw = toCString(halcore::detail::sanitizeRaw(view(rawValue)));
    m_hasValue = true;
    m_readPos = kEnd;
}

// m_hasValue, not the length of m_raw, tells a leaf without a value from one whose value is empty.
void CLeaf::ClearValue()
{
    m_raw.Empty();
    m_hasValue = false;
    m_readPos = kEnd;
}

// Overwrites value even on failure, so the caller does not keep an earlier text.
bool CLeaf::takeValue(CString& value)
{
    std::wstring v;
    const bool ok = halcore::detail::nextValue(view(m_raw), m_readPos, m_readSep, v);
    value = CString(std::move(v));
    return ok;
}

bool CLeaf::GetFirstValue(CString& value, wchar_t sep)
{
    // Kept in the object because GetNextValue takes no separator.
    m_readSep = sep;
    m_readPos = m_hasValue ? 0 : kEnd;
    return takeValue(value);
}

bool CLeaf::GetFirstValue(int& value, wchar_t sep, bool bMustBeNumber)
{
    CString text;
    // Set first, so that the caller gets 0 when there is no value to convert.
    value = 0;
    return GetFirstValue(text, sep) && toInt(text, value, bMustBeNumber);
}

bool CLeaf::GetFirstValue(double& value, wchar_t sep, bool bMustBeNumber)
{
    CString text;
    value = 0;
    return GetFirstValue(text, sep) && toDouble(text, value, bMustBeNumber);
}

bool CLeaf::GetFirstValue(bool& value, wchar_t sep, bool bMustBeNumber)
{
    int i = 0;
    // Reads through the int overload, so 2 and -1 both count as true.
    const bool ok = GetFirstValue(i, sep, bMustBeNumber);
    value = i != 0;
    return ok;
}

bool CLeaf::GetNextValue(CString& value)
{
    return takeValue(value);
}

bool CLeaf::GetNextValue(int& value, bool bMustBeNumber)
{
    CString text;
    value = 0;
    return takeValue(text) && toInt(text, value, bMustBeNumber);
}

bool CLeaf::GetNextValue(double& value, bool bMustBeNumber)
{
    CString text;
    value = 0;
    return takeValue(text) && toDouble(text, value, bMustBeNumber);
}

bool CLeaf::GetNextValue(bool& value, bool bMustBeNumber)
{
    int i = 0;
    const bool ok = GetNextValue(i, bMustBeNumber);
    value = i != 0;
    return ok;
}

// Returns an empty string when there is no value, which the caller cannot tell from an empty
// value.
CString CLeaf::GetOnlyValue(wchar_t sep) const
{
    CString value;
    GetValue(1, value, sep);
    return value;
}

// index counts from 1. Each call scans from the start of the raw text, so index 3 takes three
// steps and v ends up with the third value.
bool CLeaf::GetValue(int index, CString& value, wchar_t sep) const
{
    value.Empty();
    if (!m_hasValue || index < 1)
        return false;
    std::size_t pos = 0;
    std::wstring v;
    for (int i = 1; i <= index; ++i)
        if (!halcore::detail::nextValue(view(m_raw), pos, sep, v))
            return false;
    value = CString(std::move(v));
    return true;
}

int CLeaf::GetValueCount(wchar_t sep) const
{
    if (!m_hasValue)
        return 0;
    std::size_t pos = 0;
    std::wstring v;
    int n = 0;
    while (halcore::detail::nextValue(view(m_raw), pos, sep, v))
        ++n;
    return n;
}

void CLeaf::InitSetValues(wchar_t sep)
{
    ClearValue();
    m_writeSep = sep;
    m_writing = true;
}

void CLeaf::SetFirstValue(const CString& value, wchar_t sep)
{
    // Must come before encoding, because encodeValue is given the m_writeSep set here.
    InitSetValues(sep);
    m_raw = toCString(halcore::detail::encodeValue(view(value), m_writeSep));
    m_hasValue = true;
}

void CLeaf::SetFirstValue(int value, const wchar_t* format, wchar_t sep)
{
    SetFirstValue(intText(value, format), sep);
}

void CLeaf::SetFirstValue(double value, const wchar_t* format, wchar_t sep)
{
    SetFirstValue(doubleText(value, format), sep);
}

void CLeaf::SetFirstValue(bool value, wchar_t sep)
{
    SetFirstValue(CString(value ? L"1" : L"0"), sep);
}

void CLeaf::appendValue(const CString& value)
{
    // A sequence begun elsewhere (SetRawData, a file) goes on with the last separator used.
    m_writing = true;
    // Tests the flag and not the text, so that an empty first value is still followed by a
    // separator.
    if (m_hasValue)
        m_raw += m_writeSep;
    m_raw += toCString(halcore::detail::encodeValue(view(value), m_writeSep));
    m_hasValue = true;
    m_readPos = kEnd;
}

void CLeaf::SetNextValue(const CString& value)
{
    appendValue(value);
}

void CLeaf::SetNextValue(int value, const wchar_t* format)
{
    appendValue(intText(value, format));
}

void CLeaf::SetNextValue(double value, const wchar_t* format)
{
    appendValue(doubleText(value, format));
}

void CLeaf::SetNextValue(bool value)
{
    appendValue(CString(value ? L"1" : L"0"));
}

void CLeaf::ExitSetValues()
{
    // Only the flag changes; the values are already in m_raw, since each setter writes there
    // directly.
    m_writing = false;
}

// Replaces all values with one and ends the sequence at once, so no ExitSetValues call is needed.
void CLeaf::SetOnlyValue(const CString& value, wchar_t sep)
{
    SetFirstValue(value, sep);
    m_writing = false;
}
