#pragma once
// Conversions between the widths with a code page, in the shape of the class library's helpers:
//   CW2A(wide, codePage = CP_UTF8), CA2W(narrow, codePage = CP_UTF8) and the TCHAR spellings
//   (TCHAR is wide: CT2A = CW2A, CA2T = CA2W, CW2T/CT2W pass the text through).
// The object owns the converted text; use it within the full expression or keep the object.
#include <mfc/MfcExport.h>
#include <win/CodePage.h>
#include <win/WinTypes.h>

#include <string>

class MFC_API CW2A {
public:
    CW2A(const wchar_t* text, UINT codePage = CP_UTF8);
    operator const char*() const noexcept { return m_text.c_str(); }
    operator char*() noexcept { return m_text.data(); }
    const std::string& str() const noexcept { return m_text; }

private:
    std::string m_text;
};

class MFC_API CA2W {
public:
    CA2W(const char* text, UINT codePage = CP_UTF8);
    operator const wchar_t*() const noexcept { return m_text.c_str(); }
    operator wchar_t*() noexcept { return m_text.data(); }
    const std::wstring& str() const noexcept { return m_text; }

private:
    std::wstring m_text;
};

// Same width: the text itself (a null pointer stays null).
class CW2W {
public:
    CW2W(const wchar_t* text, UINT codePage = CP_UTF8) noexcept : m_text(text) { (void)codePage; }
    operator const wchar_t*() const noexcept { return m_text; }

private:
    const wchar_t* m_text;
};

using CT2A = CW2A;
using CT2CA = CW2A;
using CW2CA = CW2A;
using CA2T = CA2W;
using CA2CT = CA2W;
using CA2CW = CA2W;
using CW2T = CW2W;
using CT2W = CW2W;
using CW2CT = CW2W;
using CT2CW = CW2W;
