/*
 * Lets CNumString work with Fortran-style texts and named variables. Assigning a text rewrites it
 * at once: D exponents become E and array elements are replaced by their texts, so arrays must be
 * set before the assignment that uses them. Scalar names stay in the expression and are resolved
 * through examineVariables. Scalars and arrays live in one process-wide store behind a mutex,
 * under upper-cased names, so letter case does not matter.
 */
#include <halcore/CFortranString.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <cwctype>
#include <map>
#include <mutex>
#include <string>

namespace {

struct Variables {
    std::mutex mutex;
    std::map<std::wstring, std::wstring> scalars;  // upper-cased name -> text
    std::map<std::wstring, std::vector<std::wstring>> arrays;
};

Variables& variables()
{
    static auto* store = new Variables;  // lives until the very end of the process
    return *store;
}

// Shared by all objects and threads; clear does not reset it.
std::atomic<int> g_errors{0};
// Kept per thread, so evaluations running side by side do not use up each other's depth.
thread_local int t_depth = 0;  // variables being evaluated inside each other
constexpr int kMaxDepth = 32;

std::wstring upper(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

bool isNameChar(wchar_t c)
{
    return std::iswalnum(c) || c == L'_';
}

// Indexes count from 1 as in Fortran. For an unknown array or an index outside 1 to its size, text
// is left untouched.
bool arrayElement(const std::wstring& name, int index, std::wstring& text)
{
    Variables& v = variables();
    std::lock_guard lock(v.mutex);
    const auto found = v.arrays.find(upper(name));
    if (found == v.arrays.end() || index < 1 || static_cast<std::size_t>(index) > found->second.size())
        return false;
    text = found->second[static_cast<std::size_t>(index - 1)];
    return true;
}

// The expression CNumString reads: 'D' exponents as 'E', array elements name(i) as (text).
// Elements are expanded kMaxDepth levels deep at most; deeper ones stay as written and give no
// value (an element that names itself).
std::wstring toExpression(const std::wstring& text, int depth = 0)
{
    std::wstring out;
    std::size_t i = 0;
    while (i < text.size()) {
        const wchar_t c = text[i];
        if (std::iswdigit(c) || (c == L'.' && i + 1 < text.size() && std::iswdigit(text[i + 1]))) {
            std::size_t j = i;
            while (j < text.size() && (std::iswdigit(text[j]) || text[j] == L'.'))
                ++j;
            out.append(text, i, j - i);
            // Only a D followed by digits, with or without a sign, is an exponent: "1.5D+3"
            // becomes "1.5E+3". In "2D" the letter stays and is read as a name next.
            if (j < text.size() && (text[j] == L'D' || text[j] == L'd')) {
                std::size_t k = j + 1;
                if (k < text.size() && (text[k] == L'+' || text[k] == L'-'))
                    ++k;
                if (k < text.size() && std::iswdigit(text[k])) {
                    out += L'E';
                    out.append(text, j + 1, k - j - 1);
                    j = k;
                }
            }
            i = j;
            continue;
        }
        // Names are taken whole, so the digits and the D in "X2D3" are not mistaken for a number.
        if (std::iswalpha(c) || c == L'_') {
            std::size_t j = i;
            while (j < text.size() && isNameChar(text[j]))
                ++j;
            const std::wstring name = text.substr(i, j - i);
            std::size_t k = j;
            while (k < text.size() && std::iswspace(text[k]))
                ++k;
            if (k < text.size() && text[k] == L'(') {
                // The first closing bracket ends the index, which must be a plain number. "A(N)",
                // "A(1+2)" or a function call such as "SIN(30)" with no array of that name stays
                // as written.
                const std::size_t close = text.find(L')', k);
                if (close != std::wstring::npos) {
                    const std::wstring inner = text.substr(k + 1, close - k - 1);
                    wchar_t* end = nullptr;
                    const long index = std::wcstol(inner.c_str(), &end, 10);
                    std::wstring element;
                    if (depth < kMaxDepth && end != inner.c_str() && *end == L'\0' &&
                        arrayElement(name, static_cast<int>(index), element)) {
                        // The brackets hold the element together: with A(1) set to "1+2", "A(1)*3"
                        // becomes "(1+2)*3" and not "1+2*3".
                        out += L'(';
                        out += toExpression(element, depth + 1);
                        out += L')';
                        i = close + 1;
                        continue;
                    }
                }
            }
            out += name;
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace

CFortranString::CFortranString(const CString& format) : CNumString(CString(), format) {}

// m_text keeps the text as given, for StringValue and messages; only the expression gets the
// rewritten form.
CFortranString& CFortranString::operator=(const CString& text)
{
    m_text = text;
    SetExpression(toExpression(std::wstring(text.GetString())).c_str());
    return *this;
}

// Goes through the assignment so that the expression is rebuilt from the new text.
void CFortranString::MakeUpper()
{
    CString text = m_text;
    text.MakeUpper();
    *this = text;
}

CString CFortranString::StringValue() const
{
    CString text = m_text;
    text.Trim();
    // Strips one outer pair of quotes. The length check keeps a lone quote from counting as both
    // ends.
    if (text.GetLength() >= 2 && text[0] == L'\'' && text[text.GetLength() - 1] == L'\'')
        text = text.Mid(1, text.GetLength() - 2);
    return text;
}

int CFortranString::Int()
{
    const double value = Value();
    // Outside int's range the conversion is undefined: refused.
    m_intOutOfRange = !(value >= static_cast<double>(INT_MIN) - 0.5 && value <= static_cast<double>(INT_MAX) + 0.5);
    // The negated test also catches NaN, for which both comparisons are false.
    if (m_intOutOfRange) {
        ErrorPrint(L"integer out of range: " + m_text);
        return 0;
    }
    // A value within 1e-9 of a whole number is taken as that number, so 2.9999999999 gives 3.
    // Others are cut towards zero: 2.7 gives 2 and -2.7 gives -2.
    const double nearest = std::round(value);
    if (std::abs(value - nearest) < 1e-9)
        return static_cast<int>(nearest);
    return static_cast<int>(std::trunc(value));
}

void CFortranString::setMacro(const CString& name, const CString& text)
{
    Variables& v = variables();
    std::lock_guard lock(v.mutex);
    v.scalars[upper(name.GetString())] = text.GetString();
}

void CFortranString::setArrayMacro(const CString& name, std::vector<CString> values)
{
    std::vector<std::wstring> texts;
    texts.reserve(values.size());
    for (const CString& value : values)
        texts.emplace_back(value.GetString());
    Variables& v = variables();
    std::lock_guard lock(v.mutex);
    v.arrays[upper(name.GetString())] = std::move(texts);
}

// An unknown name and one set to empty text both give an empty string; isMacro tells them apart.
CString CFortranString::getMacroValue(const CString& name)
{
    Variables& v = variables();
    std::lock_guard lock(v.mutex);
    const auto found = v.scalars.find(upper(name.GetString()));
    return found == v.scalars.end() ? CString() : CString(found->second.c_str());
}

CString CFortranString::getArrayMacroValue(const CString& name, int index)
{
    std::wstring text;
    return arrayElement(name.GetString(), index, text) ? CString(text.c_str()) : CString();
}

bool CFortranString::isMacro(const CString& name)
{
    Variables& v = variables();
    std::lock_guard lock(v.mutex);
    return v.scalars.count(upper(name.GetString())) != 0;
}

bool CFortranString::isArrayMacro(const CString& name)
{
    Variables& v = variables();
    std::lock_guard lock(v.mutex);
    return v.arrays.count(upper(name.GetString())) != 0;
}

void CFortranString::clear()
{
    Variables& v = variables();
    std::lock_guard lock(v.mutex);
    v.scalars.clear();
    v.arrays.clear();
}

int CFortranString::getErrorCount()
{
    return g_errors.load();
}

// The message is not used; only the count goes up.
void CFortranString::ErrorPrint(const CString&)
{
    ++g_errors;
}

// Returns 1 with the value set, or 0 for an unknown name, a failed evaluation or too deep nesting.
// The depth limit ends a variable that refers to itself.
int CFortranString::examineVariables(double& value, const wchar_t* name) const
{
    if (!isMacro(name) || t_depth >= kMaxDepth)
        return 0;
    ++t_depth;
    CFortranString inner(GetFormat());
    // The lookup frees the store's mutex before evaluation starts. Nested variables lock it again,
    // and a std::mutex held across that would block its own thread.
    inner = getMacroValue(name);
    const bool ok = inner.Evaluate(value);
    --t_depth;
    return ok ? 1 : 0;
}
