/*
 * Message boxes and the built-in prompt texts live here. A prompt id is turned into text by
 * frameworkString, formatPrompt fills in its arguments, and the text overload of AfxMessageBox
 * shows it under the application name.
 */
#include <mfc/AfxMessageBox.h>

#include <mfc/CWinApp.h>

namespace qenmfc {

CString frameworkString(UINT id)
{
    switch (id) {
    case AFX_IDP_PARSE_INT: return L"Please enter an integer.";
    case AFX_IDP_PARSE_REAL: return L"Please enter a number.";
    case AFX_IDP_PARSE_INT_RANGE: return L"Please enter an integer between %1 and %2.";
    case AFX_IDP_PARSE_REAL_RANGE: return L"Please enter a number between %1 and %2.";
    case AFX_IDP_PARSE_STRING_SIZE: return L"Please enter no more than %1 characters.";
    case AFX_IDP_PARSE_RADIO_BUTTON: return L"Please select a button.";
    case AFX_IDP_PARSE_BYTE: return L"Please enter an integer between 0 and 255.";
    case AFX_IDP_PARSE_UINT: return L"Please enter a positive integer.";
    case AFX_IDP_INTERNAL_FAILURE: return L"An unsupported operation was attempted.";
    case AFX_IDP_COMMAND_FAILURE: return L"Command failed.";
    // An unknown id gives an empty string and no error, so the message box for it comes up without
    // text.
    default: return CString();
    }
}

CString formatPrompt(const CString& prompt, LPCTSTR arg1, LPCTSTR arg2)
{
    CString out;
    for (int i = 0; i < prompt.GetLength(); ++i) {
        const wchar_t c = prompt[i];
        // Only %1 and %2 are placeholders; any other percent sign is copied. "between %1 and %2"
        // with "0" and "9" gives "between 0 and 9". A null argument drops its placeholder.
        // Inserted text is not scanned again, so a "%2" inside arg1 stays as it is.
        if (c == L'%' && i + 1 < prompt.GetLength() && (prompt[i + 1] == L'1' || prompt[i + 1] == L'2')) {
            const LPCTSTR arg = prompt[i + 1] == L'1' ? arg1 : arg2;
            if (arg)
                out += arg;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace qenmfc

int AfxMessageBox(LPCTSTR text, UINT type, UINT)
{
    // An icon chosen by the caller is kept. Otherwise yes/no boxes get a question mark, OK boxes
    // an exclamation mark, and the remaining types no icon.
    if ((type & MB_ICONMASK) == 0) {
        switch (type & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
            type |= MB_ICONEXCLAMATION;
            break;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            type |= MB_ICONQUESTION;
            break;
        default:
            break;
        }
    }
    const LPCTSTR caption = AfxGetAppName();
    return MessageBoxW(nullptr, text ? text : L"", caption, type);
}

int AfxMessageBox(UINT promptId, UINT type, UINT)
{
    return AfxMessageBox(qenmfc::frameworkString(promptId), type);
}

void AfxFormatString1(CString& out, UINT id, LPCTSTR arg1)
{
    out = qenmfc::formatPrompt(qenmfc::frameworkString(id), arg1);
}

void AfxFormatString2(CString& out, UINT id, LPCTSTR arg1, LPCTSTR arg2)
{
    out = qenmfc::formatPrompt(qenmfc::frameworkString(id), arg1, arg2);
}
