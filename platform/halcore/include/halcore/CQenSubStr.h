#pragma once
// Joins tokens with a separator and splits them again: AddInit(sep), Add(...)..., AddEnd()
// gives "a|b|c"; GetInit(text, sep), then Get(...) hands out the tokens in order and answers
// false when none is left. Tokens are not escaped. The empty text holds no token; "a||" holds
// "a", "" and "".
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

#include <string_view>

class HALCORE_API CQenSubStr {
public:
    CQenSubStr() = default;

    void AddInit(wchar_t sep);
    void Add(const CString& token);
    void Add(const wchar_t* token) { Add(CString(token)); }
    void Add(int value);
    // The shortest text that reads back as the same double.
    void Add(double value);
    // The joined text.
    const CString& AddEnd();

    void GetInit(const CString& text, wchar_t sep);
    bool Get(CString& token);
    // Numbers read as the C runtime does (0 when the token is no number).
    bool Get(int& value);
    bool Get(double& value);

    const CString& GetText() const noexcept { return m_text; }

private:
    // The next token, in place in the text.
    bool Next(std::wstring_view& token);

    CString m_text;
    wchar_t m_sep = L'|';
    bool m_first = true;
    int m_pos = -1;
};
