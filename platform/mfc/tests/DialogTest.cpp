/*
 * Tests of dialogs without a real screen: a template describes the controls, a queued script plays
 * the user while DoModal runs, and message boxes are recorded by UiService. Data goes from the
 * members to the controls at initialisation and back when OK is pressed, through DoDataExchange in
 * both directions. Templates, scripts and recorded messages are shared by the whole process, so
 * tests clear or unregister what they use. Scripts must be queued before DoModal is called.
 */
#include <mfc/AfxMessageBox.h>
#include <mfc/CDataExchange.h>
#include <mfc/CDialog.h>
#include <mfc/WindowApi.h>

#include <win/CRuntime.h>
#include <win/UiService.h>

#include <gtest/gtest.h>

namespace {

constexpr UINT kTemplate = 4100;
constexpr int kName = 1001;
constexpr int kCount = 1002;
constexpr int kFactor = 1003;
constexpr int kCheck = 1004;
// The three radio ids are consecutive because GetCheckedRadioButton is given the range from first
// to last.
constexpr int kRadio1 = 1005;
constexpr int kRadio2 = 1006;
constexpr int kRadio3 = 1007;
constexpr int kCombo = 1008;
constexpr int kApply = 1009;

// Dialog with one member for each kind of exchange, plus counters that let the tests see which
// handlers ran. The members are public so that a test can read them after DoModal returns.
class SettingsDialog : public CDialog {
public:
    SettingsDialog() : CDialog(kTemplate) {}

    CString m_name = L"Rohr";
    int m_count = 3;
    double m_factor = 1.5;
    int m_check = 1;
    int m_radio = 1;
    // Minus one means no selection; OnInitDialog replaces it before the controls are loaded.
    int m_comboIndex = -1;
    CComboBox m_combo;
    int initCalls = 0;
    int okCalls = 0;
    int applyClicks = 0;

    // The combo box is filled and m_comboIndex set before the base call, because the base class
    // loads the controls through DoDataExchange. With the order reversed, index 1 would be
    // selected in a list that is still empty.
    BOOL OnInitDialog() override
    {
        ++initCalls;
        // The member must be attached to the control first, since AddString works on the attached
        // window.
        m_combo.SubclassDlgItem(kCombo, this);
        const int a = m_combo.AddString(L"Kupfer");
        const int b = m_combo.AddString(L"Stahl");
        m_combo.SetItemData(a, 10);
        m_combo.SetItemData(b, 20);
        m_comboIndex = b;
        return CDialog::OnInitDialog();
    }
    // Counts each attempt, also one whose validation fails. The base class saves the controls and
    // closes the dialog only if that succeeds.
    void OnOK() override
    {
        ++okCalls;
        CDialog::OnOK();
    }

protected:
    // Runs for loading and for saving, as told by dx. Each DDV check directly follows the DDX call
    // of its value, since a failing check refers to the control exchanged last. A failure leaves
    // the function at once, so the later members keep their old values.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, kCombo, m_combo);
        DDX_Text(dx, kName, m_name);
        DDV_MaxChars(dx, m_name, 8);
        DDX_Text(dx, kCount, m_count);
        DDV_MinMaxInt(dx, m_count, 1, 10);
        DDX_Text(dx, kFactor, m_factor);
        DDV_MinMaxDouble(dx, m_factor, 0.5, 2.0);
        DDX_Check(dx, kCheck, m_check);
        DDX_Radio(dx, kRadio1, m_radio);
        DDX_CBIndex(dx, kCombo, m_comboIndex);
    }
    // Returning TRUE marks the command as handled. Everything else, including OK and Cancel, has
    // to go on to the base class or those buttons would do nothing.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override
    {
        if (id == kApply && code == BN_CLICKED) {
            ++applyClicks;
            return TRUE;
        }
        return CDialog::OnCmdMsg(id, code, extra, info);
    }
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        using qenmfc::ControlKind;
        // The last field of each control marks the start of a group. It is true for the first
        // radio button and false for the other two, so the three form one group that ends at the
        // combo box.
        qenmfc::registerDialogTemplate(kTemplate, {L"Einstellungen",
                                                   {{kName, ControlKind::Edit, L"", true},
                                                    {kCount, ControlKind::Edit, L"", true},
                                                    {kFactor, ControlKind::Edit, L"", true},
                                                    {kCheck, ControlKind::CheckBox, L"Aktiv", true},
                                                    {kRadio1, ControlKind::RadioButton, L"A", true},
                                                    {kRadio2, ControlKind::RadioButton, L"B", false},
                                                    {kRadio3, ControlKind::RadioButton, L"C", false},
                                                    {kCombo, ControlKind::DropDownList, L"", true},
                                                    {kApply, ControlKind::PushButton, L"Apply", true},
                                                    {IDOK, ControlKind::PushButton, L"OK", true},
                                                    {IDCANCEL, ControlKind::PushButton, L"Cancel", false}}});
        qenmfc::clearDialogScripts();
        qenwin::UiService::instance().clear();
    }
    void TearDown() override
    {
        qenmfc::unregisterDialogTemplate(kTemplate);
        qenmfc::clearDialogScripts();
    }
};

TEST_F(DialogTest, ScriptSeesLoadedControlsAndOkSavesThem)
{
    SettingsDialog dlg;
    // The script runs inside DoModal, after OnInitDialog, and so sees the controls already loaded
    // from the members.
    qenmfc::pushDialogScript(kTemplate, [](CDialog& d) {
        CString text;
        d.GetWindowText(text);
        EXPECT_STREQ(text, L"Einstellungen");
        d.GetDlgItemText(kName, text);
        EXPECT_STREQ(text, L"Rohr");
        d.GetDlgItemText(kCount, text);
        EXPECT_STREQ(text, L"3");
        d.GetDlgItemText(kFactor, text);
        EXPECT_STREQ(text, L"1.5");
        EXPECT_EQ(d.IsDlgButtonChecked(kCheck), 1u);
        // m_radio is a zero-based index in the group, so its value 1 means the second button.
        EXPECT_EQ(d.GetCheckedRadioButton(kRadio1, kRadio3), kRadio2);
        auto* combo = dynamic_cast<CComboBox*>(d.GetDlgItem(kCombo));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->GetCurSel(), 1);
        EXPECT_EQ(combo->GetItemData(combo->GetCurSel()), 20u);
        // The search ignores case, and a start of -1 covers the list from its first entry.
        EXPECT_EQ(combo->FindStringExact(-1, L"kupfer"), 0);

        d.SetDlgItemText(kName, L"Kanal");
        // The blanks around the number are accepted and the member becomes 7.
        d.SetDlgItemText(kCount, L" 7 ");
        d.SetDlgItemText(kFactor, L"0.75");
        d.PressButton(kCheck);   // toggles to unchecked
        d.PressButton(kRadio3);  // clears B
        d.PressButton(kApply);
        combo->SetCurSel(0);
        d.PressButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.initCalls, 1);
    EXPECT_EQ(dlg.applyClicks, 1);
    EXPECT_STREQ(dlg.m_name, L"Kanal");
    EXPECT_EQ(dlg.m_count, 7);
    EXPECT_DOUBLE_EQ(dlg.m_factor, 0.75);
    EXPECT_EQ(dlg.m_check, 0);
    EXPECT_EQ(dlg.m_radio, 2);
    EXPECT_EQ(dlg.m_comboIndex, 0);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_combo.m_hWnd, nullptr);  // the window and its controls are gone
    EXPECT_EQ(dlg.GetDlgItem(kName), nullptr);
    EXPECT_EQ(qenmfc::pendingDialogScripts(), 0u);
}

TEST_F(DialogTest, FailedExchangeKeepsTheDialogOpen)
{
    struct Case {
        int control;
        const wchar_t* input;
        const wchar_t* prompt;
    };
    // Both integer and number fields are tried with text that does not parse and with a value past
    // the upper bound; the name has nine characters against a limit of eight. The upper limit 2.0
    // appears in the prompt as "2".
    const Case cases[] = {
        {kCount, L"12abc", L"Please enter an integer."},
        {kCount, L"", L"Please enter an integer."},
        {kCount, L"11", L"Please enter an integer between 1 and 10."},
        {kFactor, L"x", L"Please enter a number."},
        {kFactor, L"2.5", L"Please enter a number between 0.5 and 2."},
        {kName, L"123456789", L"Please enter no more than 8 characters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CStringA(c.input).GetString());
        qenwin::UiService::instance().clear();
        SettingsDialog dlg;
        qenmfc::pushDialogScript(kTemplate, [&](CDialog& d) {
            d.SetDlgItemText(c.control, c.input);
            // OnOK runs, but the failed exchange keeps it from closing the dialog. The script then
            // enters valid values and presses OK again, which makes okCalls 2.
            d.PressButton(IDOK);
            EXPECT_TRUE(d.IsModalOpen());
            d.SetDlgItemText(kName, L"ok");
            d.SetDlgItemText(kCount, L"5");
            d.SetDlgItemText(kFactor, L"1");
            d.PressButton(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.okCalls, 2);
        EXPECT_EQ(dlg.m_count, 5);
        const auto shown = qenwin::UiService::instance().messages();
        // One box in total: the first failure ends the exchange, and the second OK reports
        // nothing.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.prompt);
        EXPECT_EQ(shown[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    }
}

TEST_F(DialogTest, CancelKeepsTheMembersAndAnUnendedScriptCancels)
{
    SettingsDialog dlg;
    qenmfc::pushDialogScript(0, [](CDialog& d) {
        d.SetDlgItemText(kName, L"changed");
        d.PressButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_STREQ(dlg.m_name, L"Rohr");

    // This script returns without closing the dialog. DoModal must not wait for input that never
    // comes, so it ends with IDCANCEL.
    qenmfc::pushDialogScript(kTemplate, [](CDialog& d) { d.GetDlgItem(kName)->EnableWindow(FALSE); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.okCalls, 0);
}

TEST_F(DialogTest, DisabledButtonsIgnorePresses)
{
    SettingsDialog dlg;
    qenmfc::pushDialogScript(kTemplate, [](CDialog& d) {
        d.GetDlgItem(IDOK)->EnableWindow(FALSE);
        // The return value tells whether the press was delivered; a disabled button swallows it
        // and the dialog stays open.
        EXPECT_FALSE(d.PressButton(IDOK));
        EXPECT_TRUE(d.IsModalOpen());
        d.GetDlgItem(IDOK)->EnableWindow(TRUE);
        EXPECT_TRUE(d.PressButton(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(DialogTest, ControlsWithoutTemplateComeIntoBeingById)
{
    // With no template registered, a control is made when its id is first used, here 10 to 12 as
    // radio buttons and 20 as a text field.
    qenmfc::unregisterDialogTemplate(kTemplate);
    CDialog dlg(4200);
    qenmfc::pushDialogScript(4200, [](CDialog& d) {
        d.CheckRadioButton(10, 12, 11);
        EXPECT_EQ(d.GetCheckedRadioButton(10, 12), 11);
        d.PressButton(12);
        EXPECT_EQ(d.GetCheckedRadioButton(10, 12), 12);
        // The cast carries -5 through the unsigned parameter. Reading is signed by default and
        // gives -5 back, while the unsigned reading below rejects the minus sign and sets ok to
        // FALSE.
        d.SetDlgItemInt(20, static_cast<UINT>(-5));
        BOOL ok = FALSE;
        EXPECT_EQ(static_cast<int>(d.GetDlgItemInt(20, &ok)), -5);
        EXPECT_TRUE(ok);
        d.GetDlgItemInt(20, &ok, FALSE);
        EXPECT_FALSE(ok);
        // The value given here becomes the result of DoModal.
        d.EndDialog(7);
    });
    EXPECT_EQ(dlg.DoModal(), 7);
}

// An exchange function written against handles, as own DDX functions are.
void DDX_Comma(CDataExchange* dx, int id, double& value)
{
    // PrepareEditCtrl also records the control as the current one for a failing exchange, and
    // returns the handle the window calls below work on.
    HWND edit = dx->PrepareEditCtrl(id);
    wchar_t text[32];
    if (!dx->m_bSaveAndValidate) {
        ::SetWindowTextW(edit, qenmfc::format(L"%.*g", 6, value).c_str());
        return;
    }
    ::GetWindowTextW(edit, text, 32);
    CString s(text);
    // _wtof is given a point as decimal separator, so "2,5" becomes "2.5" before parsing. The
    // corrected text is written back only if something was replaced, so the control shows what was
    // read.
    if (s.Replace(L',', L'.') > 0)
        ::SetWindowTextW(edit, s);
    value = _wtof(s);
}

// Smallest dialog that drives DDX_Comma, with a single edit control of id 77.
class CommaDialog : public CDialog {
public:
    CommaDialog() : CDialog(4300) {}
    double m_value = 2.25;

protected:
    void DoDataExchange(CDataExchange* dx) override { DDX_Comma(dx, 77, m_value); }
};

TEST(WindowApi, HandlesReachTheControlsWhileTheWindowLives)
{
    CommaDialog dlg;
    HWND kept = nullptr;
    qenmfc::pushDialogScript(4300, [&](CDialog& d) {
        HWND edit = ::GetDlgItem(d.m_hWnd, 77);
        // Kept beyond the script to check below that the handle dies with the window.
        kept = edit;
        ASSERT_TRUE(::IsWindow(edit));
        EXPECT_EQ(::GetDlgCtrlID(edit), 77);
        EXPECT_EQ(::GetWindowTextLengthW(edit), 4);  // "2.25"
        ::SetWindowTextW(edit, L"2,5");
        // DoModal destroys the window only after the script has returned, so the corrected text
        // can still be read after OK.
        d.PressButton(IDOK);
        CString shown;
        d.GetDlgItemText(77, shown);
        EXPECT_STREQ(shown, L"2.5");
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_value, 2.5);
    EXPECT_FALSE(::IsWindow(kept));
    wchar_t buffer[4] = L"x";
    // A dead handle yields length 0 and an empty string, so the old content of the buffer does not
    // survive.
    EXPECT_EQ(::GetWindowTextW(kept, buffer, 4), 0);
    EXPECT_EQ(buffer[0], L'\0');
}

TEST(AfxMessageBox, AddsTheIconAndUsesTheScriptedAnswer)
{
    auto& ui = qenwin::UiService::instance();
    ui.clear();
    // Answers are used up in order: the first box takes IDNO, and the second finds none queued and
    // gets IDOK.
    ui.pushAnswer(IDNO);
    // No icon is passed; a yes/no box gets the question mark and a plain OK box the exclamation
    // mark.
    EXPECT_EQ(AfxMessageBox(L"Weiter?", MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox(AFX_IDP_PARSE_INT), IDOK);
    const auto shown = ui.messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(shown[1].text, L"Please enter an integer.");
    EXPECT_EQ(shown[1].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
}

}  // namespace

namespace {

constexpr UINT kLabelledTemplate = 4101;

// Dialog whose only exchanged value is the radio group that starts at id 10.
class LabelledRadioDialog : public CDialog {
public:
    LabelledRadioDialog() : CDialog(kLabelledTemplate) {}
    // Counting radio buttons only, index 2 is id 13. If the label counted as well, it would be id
    // 12.
    int m_radio = 2;

protected:
    void DoDataExchange(CDataExchange* dx) override { DDX_Radio(dx, 10, m_radio); }
};

TEST(DialogRadioGroup, RunsToTheNextGroupStartAndCountsOnlyRadioButtons)
{
    using qenmfc::ControlKind;
    // radio, label, radio, radio, then an edit that starts the next group
    qenmfc::registerDialogTemplate(kLabelledTemplate, {L"",
                                                       {{10, ControlKind::RadioButton, L"A", true},
                                                        {11, ControlKind::Static, L"Label", false},
                                                        {12, ControlKind::RadioButton, L"B", false},
                                                        {13, ControlKind::RadioButton, L"C", false},
                                                        {14, ControlKind::Edit, L"", true},
                                                        {15, ControlKind::RadioButton, L"D", false}}});
    LabelledRadioDialog dlg;
    // Creates the window without a modal loop; the controls are loaded from the members on the
    // way.
    ASSERT_TRUE(dlg.Create(kLabelledTemplate));
    EXPECT_EQ(dlg.IsDlgButtonChecked(13), 1u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(10), 0u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(15), 0u);
    // CheckDlgButton changes only the named button, so now 10 and 13 are both checked. The press
    // below has to clear both.
    dlg.CheckDlgButton(10, BST_CHECKED);
    // Pressing B clears the other buttons of its group, the first one before the label too.
    ASSERT_TRUE(dlg.PressButton(12));
    EXPECT_EQ(dlg.IsDlgButtonChecked(10), 0u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(13), 0u);
    // Saves the controls into the members: id 12 is the second radio button of the group, hence
    // index 1.
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_radio, 1);
    dlg.DestroyWindow();
    qenmfc::unregisterDialogTemplate(kLabelledTemplate);
}

}  // namespace
