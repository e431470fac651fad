/*
 * Holds text as a counted std::basic_string behind an MFC-style interface, written once as a
 * template and used for wide and narrow characters. The short members forward straight to that
 * string, while the longer ones are only declared here and are instantiated once for each width.
 * Reading goes through the implicit pointer conversion or GetAt. Code that writes into the
 * characters directly takes a buffer first and must hand it back with ReleaseBuffer, so that the
 * length matches what was written.
 */
#pragma once
// CString (wide) and CStringA (narrow). Conversions between the widths are UTF-8; an explicit
// code page goes through the helpers of <mfc/StringConversion.h>. Format goes through the one
// formatter (<mfc/Format.h>).
#include <mfc/Format.h>
#include <mfc/MfcExport.h>
#include <win/WinTypes.h>

#include <string>
#include <string_view>
#include <type_traits>

// YCHAR is the opposite width: char when C is wchar_t, wchar_t when C is char. The overloads
// taking YCHAR are therefore the converting ones.
template <class C>
class MFC_API CStringT {
public:
    using XCHAR = C;
    using YCHAR = std::conditional_t<std::is_same_v<C, wchar_t>, char, wchar_t>;
    using PXSTR = C*;
    using PCXSTR = const C*;
    using StringType = std::basic_string<C>;

    CStringT() = default;
    CStringT(const CStringT&) = default;
    CStringT(CStringT&&) noexcept = default;
    // Null gives an empty string; the test is needed because std::basic_string must not be
    // assigned a null pointer. Not explicit, so a literal can be passed where a CStringT is
    // expected.
    CStringT(const C* s) { if (s) m_s = s; }
    CStringT(const C* s, int length);
    CStringT(const YCHAR* s);
    CStringT(const YCHAR* s, int length);
    CStringT(const CStringT<YCHAR>& other);
    CStringT(const StringType& s) : m_s(s) {}
    CStringT(StringType&& s) noexcept : m_s(std::move(s)) {}
    // Explicit, so that a lone character does not silently become a string. A repeat of zero or
    // less gives an empty string, since a negative count cast to size_t would ask for a huge
    // length; (L'-', 3) gives "---".
    explicit CStringT(C ch, int repeat = 1) : m_s(repeat > 0 ? static_cast<std::size_t>(repeat) : 0, ch) {}
    ~CStringT() = default;

    CStringT& operator=(const CStringT&) = default;
    CStringT& operator=(CStringT&&) noexcept = default;
    CStringT& operator=(const C* s);
    CStringT& operator=(const YCHAR* s);
    CStringT& operator=(const CStringT<YCHAR>& other);
    CStringT& operator=(C ch);

    // Size and characters.
    int GetLength() const noexcept { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const noexcept { return m_s.empty(); }
    void Empty() noexcept { m_s.clear(); }
    // 0 <= index <= GetLength() (the terminating 0 is readable); outside throws std::out_of_range.
    C GetAt(int index) const;
    void SetAt(int index, C ch);  // 0 <= index < GetLength()
    // Answers a copy of the character, so s[0] = ch does not compile; SetAt is the way to change
    // one.
    C operator[](int index) const { return GetAt(index); }
    // Points into m_s itself: the pointer goes stale once the string is changed or destroyed, so
    // text that must live longer has to be copied.
    operator const C*() const noexcept { return m_s.c_str(); }
    const C* GetString() const noexcept { return m_s.c_str(); }
    const StringType& str() const noexcept { return m_s; }

    // Parts (arguments are clamped to the string, as the class library does).
    CStringT Left(int count) const;
    CStringT Mid(int first) const;
    CStringT Mid(int first, int count) const;
    CStringT Right(int count) const;
    CStringT SpanIncluding(const C* set) const;
    CStringT SpanExcluding(const C* set) const;
    // The next token at or after start, skipping leading delimiters; start moves past it.
    // After the last token start becomes -1 and the answer is empty.
    CStringT Tokenize(const C* tokens, int& start) const;

    // Searching: indexes or -1.
    int Find(C ch, int start = 0) const noexcept;
    int Find(const C* sub, int start = 0) const noexcept;
    int ReverseFind(C ch) const noexcept;
    int FindOneOf(const C* set) const noexcept;

    // Changing.
    int Replace(C oldCh, C newCh);
    int Replace(const C* oldText, const C* newText);
    int Remove(C ch);
    int Insert(int index, C ch);
    int Insert(int index, const C* text);
    int Delete(int index, int count = 1);
    CStringT& Trim();
    CStringT& Trim(C ch);
    CStringT& Trim(const C* set);
    CStringT& TrimLeft();
    CStringT& TrimLeft(C ch);
    CStringT& TrimLeft(const C* set);
    CStringT& TrimRight();
    CStringT& TrimRight(C ch);
    CStringT& TrimRight(const C* set);
    CStringT& MakeUpper();
    CStringT& MakeLower();
    CStringT& MakeReverse();
    void Append(const C* s) { if (s) m_s += s; }
    void Append(const C* s, int length);
    void Append(const CStringT& s) { m_s += s.m_s; }
    void AppendChar(C ch) { m_s.push_back(ch); }
    void SetString(const C* s) { *this = s; }
    void SetString(const C* s, int length);

    // Comparing: -1, 0 or 1. Ignoring case folds both sides to lower case (locale independent).
    int Compare(const C* s) const noexcept;
    int CompareNoCase(const C* s) const noexcept;
    // Plain Compare, so the order does not depend on the user's locale.
    int Collate(const C* s) const noexcept { return Compare(s); }
    int CollateNoCase(const C* s) const noexcept { return CompareNoCase(s); }

    // Direct buffer access: write into the buffer, then ReleaseBuffer (length -1: up to the first 0).
    C* GetBuffer();
    C* GetBuffer(int minLength);
    C* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    // Reserves capacity only; GetLength stays as it was, and a length of zero or less is ignored.
    void Preallocate(int length) { if (length > 0) m_s.reserve(static_cast<std::size_t>(length)); }

    // Formatting through the one formatter.
    template <class... A>
    void Format(const C* fmt, const A&... args) { m_s = qenmfc::format(fmt, args...); }
    // The new piece is formatted in full before m_s is touched, so this string may itself be among
    // args.
    template <class... A>
    void AppendFormat(const C* fmt, const A&... args) { m_s += qenmfc::format(fmt, args...); }
    // The counterpart of FormatV: arguments captured already.
    void FormatArgs(const C* fmt, const qenmfc::FormatArg* args, std::size_t count)
    {
        // A string_view must not be built from a null pointer, so a null fmt is replaced by an
        // empty view.
        m_s = qenmfc::formatArgs(fmt ? std::basic_string_view<C>(fmt) : std::basic_string_view<C>(), args, count);
    }

    CStringT& operator+=(const CStringT& s) { m_s += s.m_s; return *this; }
    CStringT& operator+=(const C* s) { Append(s); return *this; }
    CStringT& operator+=(C ch) { m_s.push_back(ch); return *this; }

    // As friends defined in the class, these operators allow implicit conversions on either
    // operand. Each builds its result in a new string and leaves the operands alone; a null
    // pointer operand adds nothing.
    friend CStringT operator+(const CStringT& a, const CStringT& b) { CStringT r(a); r.m_s += b.m_s; return r; }
    friend CStringT operator+(const CStringT& a, const C* b) { CStringT r(a); r.Append(b); return r; }
    friend CStringT operator+(const C* a, const CStringT& b) { CStringT r(a); r.m_s += b.m_s; return r; }
    friend CStringT operator+(const CStringT& a, C b) { CStringT r(a); r.m_s.push_back(b); return r; }
    friend CStringT operator+(C a, const CStringT& b) { CStringT r(a); r.m_s += b.m_s; return r; }

    // The const C* forms below are needed: with this one alone, s == L"x" would be ambiguous with
    // the built-in pointer comparison reached through operator const C*.
    friend bool operator==(const CStringT& a, const CStringT& b) noexcept { return a.m_s == b.m_s; }
    friend bool operator==(const CStringT& a, const C* b) noexcept { return a.Compare(b) == 0; }
    friend bool operator==(const C* a, const CStringT& b) noexcept { return b.Compare(a) == 0; }
    friend bool operator!=(const CStringT& a, const CStringT& b) noexcept { return !(a == b); }
    friend bool operator!=(const CStringT& a, const C* b) noexcept { return !(a == b); }
    friend bool operator!=(const C* a, const CStringT& b) noexcept { return !(a == b); }
    // Orders by character value, not alphabetically: "B" sorts before "a" because 0x42 is less
    // than 0x61. The other three orderings are derived from this less-than, so they cannot
    // disagree with it.
    friend bool operator<(const CStringT& a, const CStringT& b) noexcept { return a.m_s < b.m_s; }
    friend bool operator>(const CStringT& a, const CStringT& b) noexcept { return b.m_s < a.m_s; }
    friend bool operator<=(const CStringT& a, const CStringT& b) noexcept { return !(b.m_s < a.m_s); }
    friend bool operator>=(const CStringT& a, const CStringT& b) noexcept { return !(a.m_s < b.m_s); }
    friend bool operator<(const CStringT& a, const C* b) noexcept { return a.Compare(b) < 0; }
    friend bool operator>(const CStringT& a, const C* b) noexcept { return a.Compare(b) > 0; }

private:
    // The only state. Its length is counted, so it can contain a 0 character, at which readers of
    // the bare pointer would stop.
    StringType m_s;
};

// Stops each including file from instantiating the template itself; the members without a body
// here come from the one explicit instantiation per width.
extern template class CStringT<wchar_t>;
extern template class CStringT<char>;

using CString = CStringT<wchar_t>;
using CStringW = CStringT<wchar_t>;
using CStringA = CStringT<char>;

#include <mfc/StringConversion.h>
