#pragma once
// Numeric expressions: numbers ("12", "2.5", "1e3"), the operators + - * / with the usual
// precedence, unary signs, parentheses, and number macros by name (letters, digits and '_',
// starting with a letter or '_'; compared ignoring case). A macro holds an expression text of its own
// (no macro may refer to itself); the macros are process-wide. Blanks are ignored.
// A name that is no macro is asked of examineVariables (a derived class's own variables); Value
// reports an expression it cannot evaluate through ErrorPrint. The number format (printf form,
// "%.10f" unless set) is what derived classes write numbers with.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

class HALCORE_API CNumString {
public:
    CNumString() = default;
    explicit CNumString(const CString& expression) : m_expression(expression) {}
    CNumString(const CString& expression, const CString& format) : m_expression(expression), m_format(format) {}
    CNumString(const CNumString&) = default;
    CNumString& operator=(const CNumString&) = default;

    // Assigning a text keeps it as written; a number becomes its decimal text (a double rounded
    // to ten decimals, trailing zeros dropped, never an exponent nor "-0"). The format stays.
    CNumString& operator=(const CString& expression);
    CNumString& operator=(const wchar_t* expression);
    CNumString& operator=(int value);
    CNumString& operator=(double value);

    void SetExpression(const CString& expression) { m_expression = expression; }
    const CString& GetExpression() const { return m_expression; }

    // The value; false (value 0) for a malformed expression, an unknown macro, a macro that
    // refers to itself or a division by zero.
    bool Evaluate(double& value) const;
    // The value, 0 when it cannot be evaluated.
    double GetValue() const;
    // The value; an expression that cannot be evaluated is reported through ErrorPrint and gives 0.
    double Value();

    void SetFormat(const CString& format) { m_format = format; }
    const CString& GetFormat() const { return m_format; }

    // Reports an expression that cannot be evaluated; the base does nothing with it.
    virtual void ErrorPrint(const CString& message);
    // The value of a name that is no macro: non-zero and value when the name is known. The base
    // knows none.
    virtual int examineVariables(double& value, const wchar_t* name) const;
    virtual ~CNumString() = default;

    // Defines (or redefines) the macro name as the expression text.
    static void DefineMacro(const CString& name, const CString& expression);
    static void RemoveMacro(const CString& name);
    // The macro's expression text; false when it is not defined.
    static bool GetMacro(const CString& name, CString& expression);

private:
    CString m_expression;
    CString m_format = L"%.10f";
};
