#pragma once
// Fortran-style values of product data: a text that is a number, an expression of CNumString or
// names variables.
//   Numbers may carry a 'D' exponent: "1.5D2" and "1.5d2" read as 150 (as "1.5E2").
//   Scalar variables hold a text of their own, evaluated where an expression names them ("_L*2");
//   array variables hold a list of texts, an element written name(index), 1-based ("B(2)+1").
//   Names are letters, digits and '_' (not starting with a digit), compared ignoring case; the
//   variables are process-wide, apart from CNumString's macros. A variable that refers to itself
//   gives no value.
// StringValue answers the text itself, trimmed, with the quotes of a quoted text ('abc') taken
// off. Value answers the number (0 when the text cannot be evaluated; that counts as an error);
// Int that number as a whole number (the nearest one within 1e-9, else truncated); a number
// outside the range of int is an error (ErrorPrint) and answers 0, IntOutOfRange tells.
#include <halcore/CNumString.h>
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

#include <vector>

class HALCORE_API CFortranString : public CNumString {
public:
    explicit CFortranString(const CString& format = L"%.10f");

    // Assigns the text to read.
    CFortranString& operator=(const CString& text);
    const CString& GetText() const { return m_text; }
    void MakeUpper();

    CString StringValue() const;
    int Int();
    // Whether the last Int answered 0 for a number outside the range of int.
    bool IntOutOfRange() const { return m_intOutOfRange; }

    // Variables. An undefined one reads as the empty text.
    static void setMacro(const CString& name, const CString& text);
    static void setArrayMacro(const CString& name, std::vector<CString> values);
    static CString getMacroValue(const CString& name);
    // index from 1; the empty text outside the list.
    static CString getArrayMacroValue(const CString& name, int index);
    static bool isMacro(const CString& name);
    static bool isArrayMacro(const CString& name);
    // Removes every variable.
    static void clear();
    // Texts that could not be evaluated since the process started.
    static int getErrorCount();

    void ErrorPrint(const CString& message) override;
    int examineVariables(double& value, const wchar_t* name) const override;

private:
    CString m_text;
    bool m_intOutOfRange = false;
};
