#pragma once
// Splits a text at any of a set of separator characters. Every separator ends a token, so two
// separators in a row, or one at either end, give empty tokens: "a..b" at "." is "a", "", "b";
// "a." is "a", "". The empty text holds no token; without separators the text is one token.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

class HALCORE_API CTokenizer {
public:
    CTokenizer(const CString& text, const CString& separators);

    // The next token; false when none is left (token is then empty).
    bool Next(CString& token);

private:
    CString m_text;
    CString m_separators;
    int m_pos = 0;  // start of the next token, -1 after the last
};

// Token number index (from 0) among the non-empty tokens of text split at separators; false
// (token untouched) when there is none.
HALCORE_API bool GetNotEmptyToken(const CString& text, const CString& separators, int index, CString& token);
