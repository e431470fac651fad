/*
 * Evaluates arithmetic text such as "2*(A+1)" to a double, with named macros shared by the whole
 * process. Evaluate starts a Parser on a copy of the stored text; expression, term and factor call
 * each other downwards, which gives * and / priority over + and -. A name is looked up in the
 * macro table first and, if absent there, handed to the owner's examineVariables. A macro's text
 * runs through a nested Parser that shares the set of active names, so cycles are noticed. A
 * failure at any level passes up as false, and Evaluate then sets the result to 0.
 */
#include <halcore/CNumString.h>

#include <halcore/StringFormat.h>

#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace {

struct Macros {
    std::mutex mutex;
    std::map<std::wstring, std::wstring> values;  // upper-cased name -> expression
};

Macros& macros()
{
    static auto* table = new Macros;  // lives until the very end of the process
    return *table;
}

std::wstring upper(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// Folds the name to upper case, so macro names ignore case. The text is copied out under the lock
// and evaluated after its release; a macro that names another macro comes back here, and the
// non-recursive mutex must be free by then.
bool lookUp(const std::wstring& name, std::wstring& expression)
{
    Macros& table = macros();
    std::lock_guard lock(table.mutex);
    const auto found = table.values.find(upper(name));
    if (found == table.values.end())
        return false;
    expression = found->second;
    return true;
}

// Recursive descent over one expression text; macros are parsed in a parser of their own.
class Parser {
public:
    Parser(const std::wstring& text, std::set<std::wstring>& active, const CNumString* owner)
        : m_text(text), m_active(active), m_owner(owner)
    {
    }

    bool parse(double& value)
    {
        if (!expression(value))
            return false;
        skipBlanks();
        // Text left over after a complete expression is a failure: "2 3" stops at the 3 and is
        // rejected, as is a result that overflowed to infinity.
        return m_pos == m_text.size() && std::isfinite(value);
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && std::iswspace(m_text[m_pos]))
            ++m_pos;
    }
    bool take(wchar_t c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool expression(double& value)
    {
        if (!term(value))
            return false;
        // Looping instead of recursing on the right side keeps the operators left-associative:
        // 10-4-3 runs as 10, 6, 3.
        for (;;) {
            double right = 0.0;
            if (take(L'+')) {
                if (!term(right))
                    return false;
                value += right;
            } else if (take(L'-')) {
                if (!term(right))
                    return false;
                value -= right;
            } else {
                return true;
            }
        }
    }
    bool term(double& value)
    {
        if (!factor(value))
            return false;
        for (;;) {
            double right = 0.0;
            if (take(L'*')) {
                if (!factor(right))
                    return false;
                value *= right;
            } else if (take(L'/')) {
                // A zero divisor fails the whole expression instead of yielding an infinity or
                // NaN.
                if (!factor(right) || right == 0.0)
                    return false;
                value /= right;
            } else {
                return true;
            }
        }
    }
    // Signs and brackets nest at most this deep: deeper text is no expression (and cannot run
    // the stack out).
    static constexpr int kMaxNesting = 256;

    bool factor(double& value)
    {
        if (m_nesting >= kMaxNesting)
            return false;
        // The result is held in ok so that the count drops again on failure too. It measures
        // depth, not the number of factors, and each nested macro Parser starts its own count at
        // 0.
        ++m_nesting;
        const bool ok = nestedFactor(value);
        --m_nesting;
        return ok;
    }
    bool nestedFactor(double& value)
    {
        if (take(L'-')) {
            // Calling factor rather than nestedFactor counts each sign as a level and allows
            // repeated signs: "2--3" gives 5.
            if (!factor(value))
                return false;
            value = -value;
            return true;
        }
        if (take(L'+'))
            return factor(value);
        if (take(L'(')) {
            if (!expression(value))
                return false;
            return take(L')');
        }
        skipBlanks();
        if (m_pos >= m_text.size())
            return false;
        const wchar_t c = m_text[m_pos];
        if (std::iswdigit(c) || c == L'.')
            return number(value);
        if (std::iswalpha(c) || c == L'_')
            return macro(value);
        return false;
    }
    bool number(double& value)
    {
        const wchar_t* start = m_text.c_str() + m_pos;
        wchar_t* end = nullptr;
        value = std::wcstod(start, &end);
        // A lone "." gets this far but converts nothing.
        if (end == start)
            return false;
        m_pos += static_cast<std::size_t>(end - start);
        return true;
    }
    bool macro(double& value)
    {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && (std::iswalnum(m_text[m_pos]) || m_text[m_pos] == L'_'))
            ++m_pos;
        const std::wstring name = upper(m_text.substr(start, m_pos - start));
        std::wstring expression;
        if (!lookUp(name, expression)) {
            // The owner sees the name in its original spelling, unlike the macro table; a return
            // of 0 means it does not know the name.
            const std::wstring asWritten = m_text.substr(start, m_pos - start);
            return m_owner != nullptr && m_owner->examineVariables(value, asWritten.c_str()) != 0 &&
                   std::isfinite(value);
        }
        // The name is already active when a macro refers back to itself. With A = "B+1" and B =
        // "A", evaluating A activates A, then B, and fails on the second A.
        if (!m_active.insert(name).second)
            return false;
        // A separate parser treats the macro as one value: with A = "1+2", A*2 gives 6, not 5.
        const bool ok = Parser(expression, m_active, m_owner).parse(value);
        // Removing the name lets the same macro appear again side by side, as in "A+A".
        m_active.erase(name);
        return ok;
    }

    // Held by reference, so the text must outlive the parser; Evaluate and macro both keep it in a
    // local variable.
    const std::wstring& m_text;
    std::size_t m_pos = 0;
    std::set<std::wstring>& m_active;  // macros being evaluated
    const CNumString* m_owner;
    int m_nesting = 0;
};

}  // namespace

bool CNumString::Evaluate(double& value) const
{
    std::set<std::wstring> active;
    const std::wstring text(m_expression.GetString());
    if (Parser(text, active, this).parse(value))
        return true;
    value = 0.0;
    return false;
}

// Reports a failure through ErrorPrint and returns 0, where GetValue returns 0 without a report. A
// caller that must tell a real 0 from a failure needs Evaluate.
double CNumString::Value()
{
    double value = 0.0;
    if (!Evaluate(value))
        ErrorPrint(L"cannot evaluate \"" + m_expression + L"\"");
    return value;
}

CNumString& CNumString::operator=(const CString& expression)
{
    m_expression = expression;
    return *this;
}

CNumString& CNumString::operator=(const wchar_t* expression)
{
    m_expression = expression != nullptr ? CString(expression) : CString();
    return *this;
}

CNumString& CNumString::operator=(int value)
{
    m_expression.Format(L"%d", value);
    return *this;
}

CNumString& CNumString::operator=(double value)
{
    m_expression = StringUtils::DoubleToString(value, 10);
    return *this;
}

void CNumString::ErrorPrint(const CString&) {}

int CNumString::examineVariables(double&, const wchar_t*) const
{
    return 0;
}

double CNumString::GetValue() const
{
    double value = 0.0;
    Evaluate(value);
    return value;
}

void CNumString::DefineMacro(const CString& name, const CString& expression)
{
    Macros& table = macros();
    std::lock_guard lock(table.mutex);
    table.values[upper(name.GetString())] = expression.GetString();
}

void CNumString::RemoveMacro(const CString& name)
{
    Macros& table = macros();
    std::lock_guard lock(table.mutex);
    table.values.erase(upper(name.GetString()));
}

bool CNumString::GetMacro(const CString& name, CString& expression)
{
    std::wstring text;
    if (!lookUp(name.GetString(), text))
        return false;
    expression = text.c_str();
    return true;
}
