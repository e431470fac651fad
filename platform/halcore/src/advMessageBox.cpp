/*
 * Shows a message box with custom buttons by splitting the semicolon-separated labels, dropping
 * empty ones, and returning the UI service's answer. A null title becomes empty text, and
 * checkResult, if given, receives FALSE.
 */
#include <halcore/advMessageBox.h>

#include <halcore/CTokenizer.h>

#include <win/UiService.h>

#include <string>
#include <vector>

int advMessageBox(LPCWSTR text, LPCWSTR buttons, UINT style, LPCWSTR title, LPCWSTR checkText, BOOL* checkResult)
{
    (void)checkText;
    if (checkResult)
        *checkResult = FALSE;
    std::vector<std::wstring> labels;
    CTokenizer tokens(CString(buttons), CString(L";"));
    CString label;
    while (tokens.Next(label))
        if (!label.IsEmpty())
            labels.push_back(label.str());
    return qenwin::UiService::instance().messageBox(text, title ? title : L"", style, labels);
}
