#pragma once
// Numeric expressions: numbers ("12", "2.5", "1e3"), the operators + - * / with the usual
// precedence, unary signs, parentheses, and number macros by name (letters, digits and '_',
// starting with a letter; compared ignoring case). A macro holds an expression text of its own
// (no macro may refer to itself); the macros are process-wide. Blanks are ignored.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

class HALCORE_API CNumString {
public:
    CNumString() = default;
    explicit CNumString(const CString& expression) : m_expression(expression) {}

    void SetExpression(const CString& expression) { m_expression = expression; }
    const CString& GetExpression() const { return m_expression; }

    // The value; false (value 0) for a malformed expression, an unknown macro, a macro that
    // refers to itself or a division by zero.
    bool Evaluate(double& value) const;
    // The value, 0 when it cannot be evaluated.
    double GetValue() const;

    // Defines (or redefines) the macro name as the expression text.
    static void DefineMacro(const CString& name, const CString& expression);
    static void RemoveMacro(const CString& name);
    // The macro's expression text; false when it is not defined.
    static bool GetMacro(const CString& name, CString& expression);

private:
    CString m_expression;
};
