#pragma once
// Dialog data exchange: CDataExchange and the DDX_ / DDV_ functions. A failed conversion or
// validation tells the user with the class library's prompt and calls Fail(), which throws
// CUserException; UpdateData answers FALSE then.
#include <mfc/AfxControls.h>
#include <mfc/CString.h>
#include <mfc/CWnd.h>

#include <vector>

class MFC_API CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;

    // The control for the next exchange (made on first use); its handle.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Throws CUserException (the dialog stays open).
    [[noreturn]] void Fail();

    // The state of the dialog's control (made with that kind when missing; a control of no
    // known kind takes it); null without a window. For the exchange functions.
    qenmfc::detail::Control* controlState(int id, qenmfc::ControlKind kind);
    // The ids of the radio group that starts with id, in tab order.
    std::vector<int> radioGroup(int id) const { return m_pDlgWnd ? m_pDlgWnd->groupOf(id) : std::vector<int>(); }
};

MFC_API void DDX_Text(CDataExchange* dx, int id, CString& value);
MFC_API void DDX_Text(CDataExchange* dx, int id, int& value);
MFC_API void DDX_Text(CDataExchange* dx, int id, UINT& value);
MFC_API void DDX_Text(CDataExchange* dx, int id, long& value);
MFC_API void DDX_Text(CDataExchange* dx, int id, short& value);
MFC_API void DDX_Text(CDataExchange* dx, int id, BYTE& value);
MFC_API void DDX_Text(CDataExchange* dx, int id, double& value);
MFC_API void DDX_Text(CDataExchange* dx, int id, float& value);
// Check state 0, 1 or 2; another value loads as 0.
MFC_API void DDX_Check(CDataExchange* dx, int id, int& value);
// The index in the group that starts with id; -1 when none is checked.
MFC_API void DDX_Radio(CDataExchange* dx, int id, int& value);
MFC_API void DDX_CBIndex(CDataExchange* dx, int id, int& index);
MFC_API void DDX_CBString(CDataExchange* dx, int id, CString& value);
MFC_API void DDX_CBStringExact(CDataExchange* dx, int id, CString& value);
MFC_API void DDX_LBIndex(CDataExchange* dx, int id, int& index);
MFC_API void DDX_LBString(CDataExchange* dx, int id, CString& value);
// Binds the control object to the id (once).
MFC_API void DDX_Control(CDataExchange* dx, int id, CWnd& control);

MFC_API void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
MFC_API void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue);
MFC_API void DDV_MinMaxLong(CDataExchange* dx, long value, long minValue, long maxValue);
MFC_API void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double minValue, double maxValue);
// Saving: refuses a longer text; loading: sets the edit control's limit.
MFC_API void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
