/*
 * Values move between dialog controls and variables here, in the direction given by
 * m_bSaveAndValidate: TRUE reads the controls, FALSE fills them. A DDX function first calls
 * prepared() or controlState() to get the Control record and set its kind, then copies the value.
 * A DDV function checks a value that a DDX function has just read. Bad input shows a message and
 * ends in Fail(), which throws, so the rest of the exchange is skipped.
 */
#include <mfc/CDataExchange.h>

#include <mfc/AfxMessageBox.h>
#include <mfc/CException.h>

#include "WindowState.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cwchar>

using qenmfc::ControlKind;
using qenmfc::detail::Control;

Control* CDataExchange::controlState(int id, ControlKind kind)
{
    if (!m_pDlgWnd)
        return nullptr;
    Control* c = m_pDlgWnd->controlState(id, kind);
    // A control of unknown kind takes the kind of the first exchange that names one. A kind
    // already known is not changed, so a DropDownList stays one when ComboBox is asked for.
    if (c && c->kind == ControlKind::Generic && kind != ControlKind::Generic) {
        c->kind = kind;
        if (c->wrapper) {
            // The old wrapper was made for a generic control. It is cut off from the control and
            // the parent before it is let go.
            c->wrapper->m_bControl = false;
            c->wrapper->m_pParentWnd = nullptr;
            c->wrapper.reset();  // GetDlgItem makes one of the right class next time
        }
    }
    return c;
}

HWND CDataExchange::PrepareCtrl(int id)
{
    m_idLastControl = id;
    m_bEditLastControl = FALSE;
    Control* c = controlState(id, ControlKind::Generic);
    // The handle is the address of the Control record itself.
    return reinterpret_cast<HWND>(c);
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    HWND h = PrepareCtrl(id);
    // Has to come after PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return h;
}

void CDataExchange::Fail()
{
    AfxThrowUserException();
}

namespace {

Control& prepared(CDataExchange* dx, int id, ControlKind kind, bool edit)
{
    if (!dx)
        AfxThrowInvalidArgException();
    // Recorded for DDV_MaxChars, which has no id argument and works on the control exchanged last.
    dx->m_idLastControl = id;
    dx->m_bEditLastControl = edit ? TRUE : FALSE;
    Control* c = dx->controlState(id, kind);
    if (!c)
        AfxThrowNotSupportedException();  // no window to exchange with
    return *c;
}

// Shows the message before throwing, so the user has seen it by the time the exception unwinds the
// exchange.
[[noreturn]] void failWith(CDataExchange* dx, UINT promptId)
{
    AfxMessageBox(promptId, MB_ICONEXCLAMATION);
    dx->Fail();
}

[[noreturn]] void failWithRange(CDataExchange* dx, UINT promptId, const CString& low, const CString& high)
{
    CString prompt;
    AfxFormatString2(prompt, promptId, low, high);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
    dx->Fail();
}

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Blanks around one integer: sign and digits, nothing else.
bool parseInteger(const CString& text, long long& value, bool allowMinus)
{
    // Reads optional blanks, an optional sign, at least one digit and optional blanks. " -12 "
    // gives -12; "", "+", "1 2" and "12a" fail. On failure value is untouched.
    const wchar_t* p = text.GetString();
    while (isBlank(*p))
        ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-') {
        negative = *p == L'-';
        // Without allowMinus even "-0" is refused, while "+5" is accepted.
        if (negative && !allowMinus)
            return false;
        ++p;
    }
    if (*p < L'0' || *p > L'9')
        return false;
    unsigned long long v = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        v = v * 10 + static_cast<unsigned>(*p - L'0');
        if (v > static_cast<unsigned long long>(LLONG_MAX))
            return false;
    }
    while (isBlank(*p))
        ++p;
    if (*p)
        return false;
    value = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
    return true;
}

// As the class library parses: blanks, a number, blanks; a zero result must start with '0'.
bool parseFloating(const CString& text, double& value)
{
    const wchar_t* p = text.GetString();
    while (isBlank(*p))
        ++p;
    // Kept so that a zero result can be checked: "0.0" passes, but ".0" and "-0" do not.
    const wchar_t first = *p;
    wchar_t* end = nullptr;
    // wcstod sets errno on a range error but does not reset it, so an old ERANGE would make good
    // input fail.
    errno = 0;
    const double d = std::wcstod(p, &end);
    if (end == p || (d == 0.0 && first != L'0') || errno == ERANGE)
        return false;
    p = end;
    while (isBlank(*p))
        ++p;
    if (*p)
        return false;
    value = d;
    return true;
}

// Low and high are long long, so one body serves all the integer types, unsigned ones included.
// Parsing and range are both checked before the cast, and the variable keeps its old value if
// either fails.
template <class T>
void exchangeInteger(CDataExchange* dx, int id, T& value, long long low, long long high, bool allowMinus, UINT promptId)
{
    Control& c = prepared(dx, id, ControlKind::Edit, true);
    if (dx->m_bSaveAndValidate) {
        long long v = 0;
        if (!parseInteger(c.text, v, allowMinus) || v < low || v > high)
            failWith(dx, promptId);
        value = static_cast<T>(v);
    } else {
        c.text = qenmfc::format(L"%lld", static_cast<long long>(value));
    }
}

template <class T>
void exchangeFloating(CDataExchange* dx, int id, T& value, int digits)
{
    Control& c = prepared(dx, id, ControlKind::Edit, true);
    if (dx->m_bSaveAndValidate) {
        double v = 0;
        if (!parseFloating(c.text, v))
            failWith(dx, AFX_IDP_PARSE_REAL);
        value = static_cast<T>(v);
    } else {
        // digits limits the significant digits, which hides binary rounding: a float 0.1 shown
        // with 6 digits is "0.1", although widened to double it is about 0.10000000149.
        c.text = qenmfc::format(L"%.*g", digits, static_cast<double>(value));
    }
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    Control& c = prepared(dx, id, ControlKind::Edit, true);
    if (dx->m_bSaveAndValidate)
        value = c.text;
    else
        c.text = value;
}

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    exchangeInteger(dx, id, value, INT_MIN, INT_MAX, true, AFX_IDP_PARSE_INT);
}

void DDX_Text(CDataExchange* dx, int id, UINT& value)
{
    exchangeInteger(dx, id, value, 0, UINT_MAX, false, AFX_IDP_PARSE_UINT);
}

void DDX_Text(CDataExchange* dx, int id, long& value)
{
    exchangeInteger(dx, id, value, LONG_MIN, LONG_MAX, true, AFX_IDP_PARSE_INT);
}

void DDX_Text(CDataExchange* dx, int id, short& value)
{
    exchangeInteger(dx, id, value, SHRT_MIN, SHRT_MAX, true, AFX_IDP_PARSE_INT);
}

void DDX_Text(CDataExchange* dx, int id, BYTE& value)
{
    exchangeInteger(dx, id, value, 0, 255, false, AFX_IDP_PARSE_BYTE);
}

void DDX_Text(CDataExchange* dx, int id, double& value)
{
    exchangeFloating(dx, id, value, DBL_DIG);
}

void DDX_Text(CDataExchange* dx, int id, float& value)
{
    exchangeFloating(dx, id, value, FLT_DIG);
}

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    Control& c = prepared(dx, id, ControlKind::CheckBox, false);
    if (dx->m_bSaveAndValidate)
        value = c.check;
    else
        c.check = (value >= 0 && value <= 2) ? value : BST_UNCHECKED;
}

// The variable holds the position within the group, not a control id, and -1 stands for no button.
// If the second of three buttons is checked, value becomes 1. When filling the dialog, -1 clears
// them all.
void DDX_Radio(CDataExchange* dx, int id, int& value)
{
    prepared(dx, id, ControlKind::RadioButton, false);
    const std::vector<int> group = dx->radioGroup(id);
    if (dx->m_bSaveAndValidate)
        value = -1;
    for (std::size_t i = 0; i < group.size(); ++i) {
        Control* c = dx->controlState(group[i], ControlKind::RadioButton);
        if (dx->m_bSaveAndValidate) {
            if (c->check == BST_CHECKED)
                value = static_cast<int>(i);
        } else {
            c->check = static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED;
        }
    }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index)
{
    Control& c = prepared(dx, id, ControlKind::ComboBox, false);
    if (dx->m_bSaveAndValidate)
        index = c.curSel;
    else
        qenmfc::detail::selectItem(c, index);
}

namespace {

// Returns the first match, ignoring case. Without exact, the item only has to begin with value, so
// "app" finds "Apple"; an empty value then matches the first item.
int findItem(const Control& c, const CString& value, bool exact)
{
    for (std::size_t i = 0; i < c.items.size(); ++i) {
        const CString& t = c.items[i].text;
        if (exact ? t.CompareNoCase(value) == 0 : t.Left(value.GetLength()).CompareNoCase(value) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

void exchangeComboString(CDataExchange* dx, int id, CString& value, bool exact)
{
    Control& c = prepared(dx, id, ControlKind::ComboBox, false);
    if (dx->m_bSaveAndValidate) {
        // A drop-down list is read from its selected item, or as empty without a selection. Other
        // combo boxes are read from their edit text, which need not be in the list.
        if (c.kind == ControlKind::DropDownList)
            value = c.curSel >= 0 ? c.items[static_cast<std::size_t>(c.curSel)].text : CString();
        else
            value = c.text;
        return;
    }
    const int i = findItem(c, value, exact);
    // Without a match a drop-down list keeps the selection it had.
    if (i >= 0)
        qenmfc::detail::selectItem(c, i);
    else if (c.kind != ControlKind::DropDownList)
        c.text = value;  // free text in the edit part
}

}  // namespace

void DDX_CBString(CDataExchange* dx, int id, CString& value)
{
    exchangeComboString(dx, id, value, false);
}

void DDX_CBStringExact(CDataExchange* dx, int id, CString& value)
{
    exchangeComboString(dx, id, value, true);
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index)
{
    Control& c = prepared(dx, id, ControlKind::ListBox, false);
    if (dx->m_bSaveAndValidate)
        index = c.curSel;
    else
        qenmfc::detail::selectItem(c, index);
}

void DDX_LBString(CDataExchange* dx, int id, CString& value)
{
    Control& c = prepared(dx, id, ControlKind::ListBox, false);
    if (dx->m_bSaveAndValidate) {
        value = c.curSel >= 0 ? c.items[static_cast<std::size_t>(c.curSel)].text : CString();
        return;
    }
    // Filling uses the prefix search, and a value that isn't found leaves the selection alone.
    const int i = findItem(c, value, false);
    if (i >= 0)
        qenmfc::detail::selectItem(c, i);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    if (!dx || !dx->m_pDlgWnd)
        AfxThrowInvalidArgException();
    // The exchange runs again on every UpdateData, so a control that is already attached to this
    // dialog and id has to be left alone.
    if (control.m_hWnd && control.GetParent() == dx->m_pDlgWnd && control.GetDlgCtrlID() == id)
        return;  // bound already
    // Called for its effect: it gives a still generic control the kind of this wrapper before the
    // wrapper is attached.
    dx->controlState(id, control.controlKind());
    if (!control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd))
        AfxThrowNotSupportedException();
}

// Both bounds are allowed values. By the time a check fails, the DDX call has already stored the
// number in the variable. With 1 to 10, entering 11 shows "Please enter an integer between 1 and
// 10."
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue)
{
    if (dx->m_bSaveAndValidate && (value < minValue || value > maxValue))
        failWithRange(dx, AFX_IDP_PARSE_INT_RANGE, qenmfc::format(L"%d", minValue), qenmfc::format(L"%d", maxValue));
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue)
{
    if (dx->m_bSaveAndValidate && (value < minValue || value > maxValue))
        failWithRange(dx, AFX_IDP_PARSE_INT_RANGE, qenmfc::format(L"%u", minValue), qenmfc::format(L"%u", maxValue));
}

void DDV_MinMaxLong(CDataExchange* dx, long value, long minValue, long maxValue)
{
    if (dx->m_bSaveAndValidate && (value < minValue || value > maxValue))
        failWithRange(dx, AFX_IDP_PARSE_INT_RANGE, qenmfc::format(L"%lld", static_cast<long long>(minValue)),
                      qenmfc::format(L"%lld", static_cast<long long>(maxValue)));
}

void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double minValue, double maxValue)
{
    if (dx->m_bSaveAndValidate && (value < minValue || value > maxValue))
        failWithRange(dx, AFX_IDP_PARSE_REAL_RANGE, qenmfc::format(L"%.*g", DBL_DIG, minValue),
                      qenmfc::format(L"%.*g", DBL_DIG, maxValue));
}

// When reading, a value longer than maxChars fails; with 10, ten characters pass and eleven do
// not. When filling, the limit goes to the control exchanged last, so this call has to come right
// after the DDX_Text for the same control.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars)
{
    if (dx->m_bSaveAndValidate) {
        if (value.GetLength() > maxChars) {
            CString prompt;
            AfxFormatString1(prompt, AFX_IDP_PARSE_STRING_SIZE, qenmfc::format(L"%d", maxChars).c_str());
            AfxMessageBox(prompt, MB_ICONEXCLAMATION);
            dx->Fail();
        }
    } else if (dx->m_idLastControl != 0 && dx->m_bEditLastControl) {
        if (Control* c = dx->controlState(dx->m_idLastControl, ControlKind::Edit))
            c->limitText = maxChars;
    }
}
