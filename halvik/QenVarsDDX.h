#pragma once
// Dialog data exchange between controls and drawing variables. Every function reads and
// writes through the process-wide store with eVarSaveDwgOrCfg. Refused input shows the class
// library's prompt and fails the exchange (CDataExchange::Fail); the variable keeps its value.
#include "halvik/HalvikExport.h"

class CDataExchange;

// Check box: the int variable's 0, 1 or 2 as the check state (anything else, or a missing
// variable, unchecked); saving writes the check state.
HALVIK_API void DDX_QenVarsCheck(CDataExchange* pDX, int nIDC, const wchar_t* varName);
// Edit control with an int ("%d").
HALVIK_API void DDX_QenVarsInt(CDataExchange* pDX, int nIDC, const wchar_t* varName);
// Edit control with a double ("%.*g", precision 6); a comma is taken as the decimal point.
HALVIK_API void DDX_QenVarsDouble(CDataExchange* pDX, int nIDC, const wchar_t* varName);
// Edit control with a text (at most 2047 characters).
HALVIK_API void DDX_QenVarsString(CDataExchange* pDX, int nIDC, const wchar_t* varName);
// Radio group starting with nIDC: button i is set when i equals the int variable; saving
// writes the number of the set button (nothing when none is set).
HALVIK_API void DDX_QenVarsRadio(CDataExchange* pDX, int nIDC, const wchar_t* varName);

// Typed input checks: the value read is stored also when the text is refused; non-zero when
// the text is acceptable.
// Leading blanks and tabs skipped; acceptable when the rest starts with 0, is empty, or gives a
// value other than 0.
HALVIK_API int CheckInt(const wchar_t* text, int& value);
// Leading blanks, tabs, plus and minus signs skipped (any minus makes the value negative);
// acceptable when the value is not 0, or nothing or only a point follows the number.
HALVIK_API int CheckDouble(const wchar_t* text, double& value);
