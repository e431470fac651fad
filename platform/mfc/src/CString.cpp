/*
 * Implements a string class with int lengths and indexes over a standard string, m_s, for wide and
 * narrow characters. Null text pointers are accepted, and Left, Mid, Right and Insert clamp
 * positions and counts that are out of range, while GetAt and SetAt throw. Text of the other
 * character width passes through convert, which treats the narrow side as UTF-8. A caller may
 * write straight into the storage after GetBuffer, and ReleaseBuffer then sets the length again.
 */
#include <mfc/CString.h>

#include <win/CRuntime.h>
#include <win/CodePage.h>

#include <algorithm>
#include <stdexcept>

namespace {

// Measures null as 0, which lets Replace reject null and empty search text with one test.
template <class C>
std::size_t length(const C* s) noexcept
{
    return s ? std::char_traits<C>::length(s) : 0;
}

// The size is passed along, so text is not cut at an embedded NUL before the conversion.
std::wstring convert(const char* s, std::size_t n) { return qenwin::codePageToWide(std::string_view(s, n), CP_UTF8); }
std::string convert(const wchar_t* s, std::size_t n) { return qenwin::wideToCodePage(std::wstring_view(s, n), CP_UTF8); }

wchar_t upper(wchar_t c) noexcept { return qenwin::upperChar(c); }
wchar_t lower(wchar_t c) noexcept { return qenwin::lowerChar(c); }
// Narrow text is UTF-8: only ASCII letters change.
char upper(char c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int noCase(const wchar_t* a, const wchar_t* b) noexcept { return _wcsicmp(a, b); }
int noCase(const char* a, const char* b) noexcept { return _stricmp(a, b); }

template <class C>
bool isSpace(C c) noexcept
{
    return c == C(' ') || c == C('\t') || c == C('\n') || c == C('\r') || c == C('\v') || c == C('\f');
}

// The set ends at its NUL, so a NUL in the string never matches. With a null set, SpanIncluding
// returns nothing, SpanExcluding returns the whole string and the trims change nothing.
template <class C>
bool inSet(C c, const C* set) noexcept
{
    if (!set)
        return false;
    for (; *set; ++set)
        if (*set == c)
            return true;
    return false;
}

int sign(int v) noexcept { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

template <class C>
CStringT<C>::CStringT(const C* s, int length)
{
    if (s && length > 0)
        m_s.assign(s, static_cast<std::size_t>(length));
}

template <class C>
CStringT<C>::CStringT(const YCHAR* s)
{
    if (s)
        m_s = convert(s, length(s));
}

template <class C>
CStringT<C>::CStringT(const YCHAR* s, int length)
{
    if (s && length > 0)
        m_s = convert(s, static_cast<std::size_t>(length));
}

template <class C>
CStringT<C>::CStringT(const CStringT<YCHAR>& other) : m_s(convert(other.GetString(), other.str().size()))
{
}

template <class C>
CStringT<C>& CStringT<C>::operator=(const C* s)
{
    if (!s)
        m_s.clear();
    else
        m_s.assign(s);  // safe when s points into this string
    return *this;
}

template <class C>
CStringT<C>& CStringT<C>::operator=(const YCHAR* s)
{
    m_s = s ? convert(s, length(s)) : StringType();
    return *this;
}

template <class C>
CStringT<C>& CStringT<C>::operator=(const CStringT<YCHAR>& other)
{
    m_s = convert(other.GetString(), other.str().size());
    return *this;
}

template <class C>
CStringT<C>& CStringT<C>::operator=(C ch)
{
    m_s.assign(1, ch);
    return *this;
}

template <class C>
C CStringT<C>::GetAt(int index) const
{
    // An index equal to the length is allowed and reads the terminating NUL. SetAt refuses it,
    // because that slot is not part of the text.
    if (index < 0 || index > GetLength())
        throw std::out_of_range("CString::GetAt: index out of range");
    return m_s.c_str()[index];
}

template <class C>
void CStringT<C>::SetAt(int index, C ch)
{
    if (index < 0 || index >= GetLength())
        throw std::out_of_range("CString::SetAt: index out of range");
    m_s[static_cast<std::size_t>(index)] = ch;
}

template <class C>
CStringT<C> CStringT<C>::Left(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CStringT(m_s.substr(0, static_cast<std::size_t>(count)));
}

template <class C>
CStringT<C> CStringT<C>::Mid(int first) const
{
    return Mid(first, GetLength());
}

// first is clamped before count, since the room left depends on it. On "hello", Mid(3, 10) cuts
// count to 5 - 3 = 2 and gives "lo".
template <class C>
CStringT<C> CStringT<C>::Mid(int first, int count) const
{
    const int len = GetLength();
    first = std::clamp(first, 0, len);
    count = std::clamp(count, 0, len - first);
    return CStringT(m_s.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

template <class C>
CStringT<C> CStringT<C>::Right(int count) const
{
    const int len = GetLength();
    count = std::clamp(count, 0, len);
    return CStringT(m_s.substr(static_cast<std::size_t>(len - count)));
}

template <class C>
CStringT<C> CStringT<C>::SpanIncluding(const C* set) const
{
    std::size_t n = 0;
    while (n < m_s.size() && inSet(m_s[n], set))
        ++n;
    return CStringT(m_s.substr(0, n));
}

template <class C>
CStringT<C> CStringT<C>::SpanExcluding(const C* set) const
{
    std::size_t n = 0;
    while (n < m_s.size() && !inSet(m_s[n], set))
        ++n;
    return CStringT(m_s.substr(0, n));
}

// Meant for a loop that begins with start 0 and ends when start is -1. A run of delimiters counts
// as one, so no empty token comes from between them. With "a,,b" and ",", the first call gives "a"
// and sets start to 2, the second skips to 3, gives "b" and sets 5, and the third sets -1.
template <class C>
CStringT<C> CStringT<C>::Tokenize(const C* tokens, int& start) const
{
    const int len = GetLength();
    if (start < 0 || start >= len) {
        start = -1;
        return CStringT();
    }
    std::size_t from = static_cast<std::size_t>(start);
    if (tokens && *tokens) {
        while (from < m_s.size() && inSet(m_s[from], tokens))
            ++from;
        if (from >= m_s.size()) {
            start = -1;
            return CStringT();
        }
    }
    std::size_t to = from;
    if (tokens && *tokens)
        while (to < m_s.size() && !inSet(m_s[to], tokens))
            ++to;
    else
        to = m_s.size();  // no delimiters: the rest is one token
    // One past the delimiter. This may lie beyond the length, which the range check of the next
    // call turns into -1.
    start = static_cast<int>(to) + 1;
    return CStringT(m_s.substr(from, to - from));
}

template <class C>
int CStringT<C>::Find(C ch, int start) const noexcept
{
    if (start < 0)
        start = 0;
    if (start >= GetLength())
        return -1;
    const auto pos = m_s.find(ch, static_cast<std::size_t>(start));
    return pos == StringType::npos ? -1 : static_cast<int>(pos);
}

template <class C>
int CStringT<C>::Find(const C* sub, int start) const noexcept
{
    if (!sub)
        return -1;
    if (start < 0)
        start = 0;
    // Unlike in the character search, start may equal the length, where an empty sub still
    // matches.
    if (start > GetLength())
        return -1;
    const auto pos = m_s.find(sub, static_cast<std::size_t>(start));
    return pos == StringType::npos ? -1 : static_cast<int>(pos);
}

template <class C>
int CStringT<C>::ReverseFind(C ch) const noexcept
{
    const auto pos = m_s.rfind(ch);
    return pos == StringType::npos ? -1 : static_cast<int>(pos);
}

template <class C>
int CStringT<C>::FindOneOf(const C* set) const noexcept
{
    if (!set || !*set)
        return -1;
    const auto pos = m_s.find_first_of(set);
    return pos == StringType::npos ? -1 : static_cast<int>(pos);
}

template <class C>
int CStringT<C>::Replace(C oldCh, C newCh)
{
    int n = 0;
    for (C& c : m_s)
        if (c == oldCh) {
            c = newCh;
            ++n;
        }
    return n;
}

// Builds the result in out while m_s stays whole for searching, and goes on behind each match in
// the old text, so inserted text is not searched again. Replacing "a" by "aa" in "aba" gives
// "aabaa" and returns 2.
template <class C>
int CStringT<C>::Replace(const C* oldText, const C* newText)
{
    const std::size_t oldLen = length(oldText);
    if (oldLen == 0)
        return 0;
    const StringType from(oldText, oldLen);
    const StringType to = newText ? StringType(newText) : StringType();
    StringType out;
    int n = 0;
    std::size_t pos = 0;
    for (;;) {
        const auto hit = m_s.find(from, pos);
        if (hit == StringType::npos)
            break;
        out.append(m_s, pos, hit - pos);
        out += to;
        pos = hit + oldLen;
        ++n;
    }
    if (n > 0) {
        // The text behind the last match has not been copied yet.
        out.append(m_s, pos, StringType::npos);
        m_s = std::move(out);
    }
    return n;
}

template <class C>
int CStringT<C>::Remove(C ch)
{
    const auto before = m_s.size();
    // std::remove only moves the kept characters forward; erase cuts off the leftover tail, whose
    // size is the count returned.
    m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
    return static_cast<int>(before - m_s.size());
}

template <class C>
int CStringT<C>::Insert(int index, C ch)
{
    index = std::clamp(index, 0, GetLength());
    m_s.insert(static_cast<std::size_t>(index), 1, ch);
    return GetLength();
}

// A negative index inserts at the front and one past the end appends. Null text only returns the
// length.
template <class C>
int CStringT<C>::Insert(int index, const C* text)
{
    index = std::clamp(index, 0, GetLength());
    if (text) {
        const StringType copy(text);  // text may point into this string
        m_s.insert(static_cast<std::size_t>(index), copy);
    }
    return GetLength();
}

template <class C>
int CStringT<C>::Delete(int index, int count)
{
    const int len = GetLength();
    if (index < 0)
        index = 0;
    // On "hello", Delete(3, 10) removes min(10, 5 - 3) = 2 characters and leaves "hel".
    if (count > 0 && index < len)
        m_s.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(std::min(count, len - index)));
    return GetLength();
}

// The right end goes first, so that the left trim has fewer characters to shift.
template <class C>
CStringT<C>& CStringT<C>::Trim()
{
    return TrimRight().TrimLeft();
}

template <class C>
CStringT<C>& CStringT<C>::Trim(C ch)
{
    return TrimRight(ch).TrimLeft(ch);
}

template <class C>
CStringT<C>& CStringT<C>::Trim(const C* set)
{
    return TrimRight(set).TrimLeft(set);
}

template <class C>
CStringT<C>& CStringT<C>::TrimLeft()
{
    std::size_t n = 0;
    while (n < m_s.size() && isSpace(m_s[n]))
        ++n;
    m_s.erase(0, n);
    return *this;
}

template <class C>
CStringT<C>& CStringT<C>::TrimLeft(C ch)
{
    std::size_t n = 0;
    while (n < m_s.size() && m_s[n] == ch)
        ++n;
    m_s.erase(0, n);
    return *this;
}

template <class C>
CStringT<C>& CStringT<C>::TrimLeft(const C* set)
{
    std::size_t n = 0;
    while (n < m_s.size() && inSet(m_s[n], set))
        ++n;
    m_s.erase(0, n);
    return *this;
}

template <class C>
CStringT<C>& CStringT<C>::TrimRight()
{
    std::size_t n = m_s.size();
    while (n > 0 && isSpace(m_s[n - 1]))
        --n;
    m_s.resize(n);
    return *this;
}

template <class C>
CStringT<C>& CStringT<C>::TrimRight(C ch)
{
    std::size_t n = m_s.size();
    while (n > 0 && m_s[n - 1] == ch)
        --n;
    m_s.resize(n);
    return *this;
}

template <class C>
CStringT<C>& CStringT<C>::TrimRight(const C* set)
{
    std::size_t n = m_s.size();
    while (n > 0 && inSet(m_s[n - 1], set))
        --n;
    m_s.resize(n);
    return *this;
}

template <class C>
CStringT<C>& CStringT<C>::MakeUpper()
{
    for (C& c : m_s)
        c = upper(c);
    return *this;
}

template <class C>
CStringT<C>& CStringT<C>::MakeLower()
{
    for (C& c : m_s)
        c = lower(c);
    return *this;
}

template <class C>
CStringT<C>& CStringT<C>::MakeReverse()
{
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

template <class C>
void CStringT<C>::Append(const C* s, int length)
{
    if (s && length > 0)
        m_s.append(s, static_cast<std::size_t>(length));
}

template <class C>
void CStringT<C>::SetString(const C* s, int length)
{
    if (s && length > 0)
        m_s.assign(s, static_cast<std::size_t>(length));
    else
        m_s.clear();
}

// Compares the whole stored string, including what follows an embedded NUL, while CompareNoCase
// passes C strings and stops at the first NUL. Both treat null as empty and reduce the result to
// -1, 0 or 1.
template <class C>
int CStringT<C>::Compare(const C* s) const noexcept
{
    static constexpr C kEmpty[1] = {C(0)};
    return sign(m_s.compare(s ? s : kEmpty));
}

template <class C>
int CStringT<C>::CompareNoCase(const C* s) const noexcept
{
    static constexpr C kEmpty[1] = {C(0)};
    return sign(noCase(m_s.c_str(), s ? s : kEmpty));
}

template <class C>
C* CStringT<C>::GetBuffer()
{
    return m_s.data();
}

// Growing changes the length itself and fills it with NULs, so the caller must finish with
// ReleaseBuffer. On "abc", GetBuffer(10) makes the length 10; after "hi" and a NUL are written,
// ReleaseBuffer(-1) cuts it to 2. The pointer is good only until the string reallocates or is
// destroyed.
template <class C>
C* CStringT<C>::GetBuffer(int minLength)
{
    if (minLength > GetLength())
        m_s.resize(static_cast<std::size_t>(minLength), C(0));
    return m_s.data();
}

template <class C>
C* CStringT<C>::GetBufferSetLength(int length)
{
    m_s.resize(length > 0 ? static_cast<std::size_t>(length) : 0, C(0));
    return m_s.data();
}

template <class C>
void CStringT<C>::ReleaseBuffer(int newLength)
{
    std::size_t n;
    if (newLength < 0) {
        n = 0;
        while (n < m_s.size() && m_s[n] != C(0))
            ++n;
    } else {
        // Can only shorten: a length above the current size is held at that size.
        n = std::min(static_cast<std::size_t>(newLength), m_s.size());
    }
    m_s.resize(n);
}

// The member bodies are visible only in this source file, so these two lines make them available
// to the others. A further character type would need its own line and its own overloads of
// convert, upper, lower and noCase.
template class CStringT<wchar_t>;
template class CStringT<char>;
