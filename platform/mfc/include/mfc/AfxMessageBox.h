#pragma once
// AfxMessageBox over the message-box service of <win/UiService.h>, with the application name
// as caption. Without an icon in type, OK boxes get the exclamation icon and Yes/No boxes the
// question icon, as the class library does.
#include <mfc/CString.h>
#include <mfc/MfcExport.h>
#include <win/UiService.h>

// String numbers of the class library's own prompts.
#define AFX_IDP_PARSE_INT 0xF110
#define AFX_IDP_PARSE_REAL 0xF111
#define AFX_IDP_PARSE_INT_RANGE 0xF112
#define AFX_IDP_PARSE_REAL_RANGE 0xF113
#define AFX_IDP_PARSE_STRING_SIZE 0xF114
#define AFX_IDP_PARSE_RADIO_BUTTON 0xF115
#define AFX_IDP_PARSE_BYTE 0xF116
#define AFX_IDP_PARSE_UINT 0xF117
#define AFX_IDP_INTERNAL_FAILURE 0xF108
#define AFX_IDP_COMMAND_FAILURE 0xF109

MFC_API int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
// The text of a string number of the class library (empty for numbers it does not know).
MFC_API int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));

namespace qenmfc {

// The class library's text for one of its string numbers; empty when unknown.
MFC_API CString frameworkString(UINT id);
// Replaces %1 and %2 of a prompt (AfxFormatString1/2).
MFC_API CString formatPrompt(const CString& prompt, LPCTSTR arg1, LPCTSTR arg2 = nullptr);

}  // namespace qenmfc

MFC_API void AfxFormatString1(CString& out, UINT id, LPCTSTR arg1);
MFC_API void AfxFormatString2(CString& out, UINT id, LPCTSTR arg1, LPCTSTR arg2);
