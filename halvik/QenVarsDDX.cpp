/*
 * Moves values between dialog controls and named variables of the process-wide store, with one
 * exchange function per kind of control. An exchange first readies its control through prepare and
 * stops without a dialog. After that m_bSaveAndValidate picks the direction: set, the control is
 * read and the variable written; clear, the variable is read and shown. Typed numbers pass
 * CheckInt or CheckDouble before the write, so refused text does not reach the store.
 */
#include "halvik/QenVarsDDX.h"

#include "halvik/HalvikModule.h"
#include "halvik/QENTARVARS.h"

#include <halcore/CTranslationManager.h>
#include <mfc/AfxMessageBox.h>
#include <mfc/CDataExchange.h>
#include <mfc/CWnd.h>
#include <mfc/Format.h>

#include <cerrno>
#include <climits>
#include <cwchar>

namespace {

using qenmfc::ControlKind;

constexpr VarSaveType kType = eVarSaveDwgOrCfg;
constexpr int kIntChars = 259;
constexpr int kDoubleChars = 31;
constexpr int kStringChars = 2047;

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The dialog of the exchange with the control prepared as kind; null without a dialog.
CWnd* prepare(CDataExchange* pDX, int nIDC, ControlKind kind)
{
    if (!pDX || !pDX->m_pDlgWnd)
        return nullptr;
    if (kind == ControlKind::Edit)
        pDX->PrepareEditCtrl(nIDC);
    else
        pDX->PrepareCtrl(nIDC);
    pDX->controlState(nIDC, kind);
    return pDX->m_pDlgWnd;
}

// Starts from 0, so without a store the controls show the same as for a variable holding 0.
int readInt(const wchar_t* varName)
{
    int value = 0;
    if (QENTARVARS* vars = GetQeNtarVarsPtr())
        vars->get(varName, value, kType);
    return value;
}

template <class T>
void write(const wchar_t* varName, const T& value)
{
    if (QENTARVARS* vars = GetQeNtarVarsPtr())
        vars->set(varName, value, kType);
}

CString controlText(CWnd* dialog, int nIDC, int maxChars)
{
    // One element more than maxChars leaves room for the terminator, which the count handed to
    // GetDlgItemText includes.
    std::wstring buffer(static_cast<std::size_t>(maxChars) + 1, L'\0');
    const int n = dialog->GetDlgItemText(nIDC, buffer.data(), maxChars + 1);
    return CString(buffer.c_str(), n > 0 ? n : 0);
}

}  // namespace

int CheckInt(const wchar_t* text, int& value)
{
    const wchar_t* p = text ? text : L"";
    while (isBlank(*p))
        ++p;
    errno = 0;
    const long v = std::wcstol(p, nullptr, 10);
    // Where long is wider than int the value is clamped, so "3000000000" gives 2147483647 instead
    // of a wrapped number.
    value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    // wcstol gives 0 for text without digits, so a 0 counts only when the text starts with 0 or is
    // empty: "abc" is refused, "12abc" passes as 12.
    return (*p == L'0' || value != 0 || *p == L'\0') ? 1 : 0;
}

int CheckDouble(const wchar_t* text, double& value)
{
    const wchar_t* p = text ? text : L"";
    bool negative = false;
    // The signs are consumed here so that wcstod starts at the digits; "- 5" and "--5" both give
    // -5.
    for (; isBlank(*p) || *p == L'+' || *p == L'-'; ++p)
        if (*p == L'-')
            negative = true;
    wchar_t* end = nullptr;
    const double v = std::wcstod(p, &end);
    value = negative ? -v : v;
    // Matters only for a value of 0: an empty text or a lone point passes as 0, while "abc" stops
    // at the a and is refused.
    const bool restAcceptable = *end == L'\0' || (end[0] == L'.' && end[1] == L'\0');
    return (value != 0.0 || restAcceptable) ? 1 : 0;
}

void DDX_QenVarsCheck(CDataExchange* pDX, int nIDC, const wchar_t* varName)
{
    CWnd* dialog = prepare(pDX, nIDC, ControlKind::CheckBox);
    if (!dialog)
        return;
    if (pDX->m_bSaveAndValidate) {
        write(varName, static_cast<int>(dialog->IsDlgButtonChecked(nIDC)));
        return;
    }
    const int value = readInt(varName);
    // Only 0, 1 and 2 are check states; a stored 7 shows as unchecked.
    dialog->CheckDlgButton(nIDC, (value >= 0 && value <= 2) ? static_cast<UINT>(value) : BST_UNCHECKED);
}

void DDX_QenVarsInt(CDataExchange* pDX, int nIDC, const wchar_t* varName)
{
    CWnd* dialog = prepare(pDX, nIDC, ControlKind::Edit);
    if (!dialog)
        return;
    if (!pDX->m_bSaveAndValidate) {
        dialog->SetDlgItemText(nIDC, CString(qenmfc::format(L"%d", readInt(varName))));
        return;
    }
    const CString text = controlText(dialog, nIDC, kIntChars);
    int value = 0;
    if (!CheckInt(text, value)) {
        AfxMessageBox(static_cast<UINT>(AFX_IDP_PARSE_INT));
        // Fail leaves the function by an exception, as in MFC, so the write below is not reached
        // with the refused value.
        pDX->Fail();
    }
    write(varName, value);
}

void DDX_QenVarsDouble(CDataExchange* pDX, int nIDC, const wchar_t* varName)
{
    CWnd* dialog = prepare(pDX, nIDC, ControlKind::Edit);
    if (!dialog)
        return;
    if (!pDX->m_bSaveAndValidate) {
        double value = 0.0;
        if (QENTARVARS* vars = GetQeNtarVarsPtr())
            vars->get(varName, value, kType);
        dialog->SetDlgItemText(nIDC, CString(qenmfc::format(L"%.*g", 6, value)));
        return;
    }
    CString text = controlText(dialog, nIDC, kDoubleChars);
    // wcstod needs the point under the default C locale. The corrected text goes back into the
    // control before the check, so the user sees "1.5" for "1,5" even if the input is then
    // refused.
    if (const int comma = text.Find(L','); comma >= 0) {
        text.SetAt(comma, L'.');
        dialog->SetDlgItemText(nIDC, text);
    }
    double value = 0.0;
    if (!CheckDouble(text, value)) {
        const CString prompt =
            CTranslationManager::GetInstance()->GetStringTableText(AFX_IDP_PARSE_REAL, pHalvikTranslation);
        AfxMessageBox(prompt);
        pDX->Fail();
    }
    write(varName, value);
}

void DDX_QenVarsString(CDataExchange* pDX, int nIDC, const wchar_t* varName)
{
    CWnd* dialog = prepare(pDX, nIDC, ControlKind::Edit);
    if (!dialog)
        return;
    if (pDX->m_bSaveAndValidate) {
        if (QENTARVARS* vars = GetQeNtarVarsPtr())
            vars->set(varName, controlText(dialog, nIDC, kStringChars), kType, 0);
        return;
    }
    // Zeroed first, so that without a store the control is given an empty text.
    wchar_t buffer[kStringChars + 1] = {};
    if (QENTARVARS* vars = GetQeNtarVarsPtr())
        vars->get(varName, buffer, kStringChars + 1, kType);
    dialog->SetDlgItemText(nIDC, buffer);
}

void DDX_QenVarsRadio(CDataExchange* pDX, int nIDC, const wchar_t* varName)
{
    CWnd* dialog = prepare(pDX, nIDC, ControlKind::RadioButton);
    if (!dialog)
        return;
    const std::vector<int> group = pDX->radioGroup(nIDC);
    if (pDX->m_bSaveAndValidate) {
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (dialog->IsDlgButtonChecked(group[i]) == BST_CHECKED) {
                write(varName, static_cast<int>(i));
                return;
            }
        }
        // With no button set the variable stays as it was.
        return;
    }
    const int value = readInt(varName);
    // Each button is set or cleared by itself, so a value outside the group, such as -1, clears
    // them all.
    for (std::size_t i = 0; i < group.size(); ++i) {
        pDX->controlState(group[i], ControlKind::RadioButton);
        dialog->CheckDlgButton(group[i], static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED);
    }
}
