/*
 * Gathers a title, texts and links, then puts them as one question to UiService and turns the
 * answer into a link index. Links are known by their position from AddLink through the shown text
 * to the result of DoModal. ShowSimple wraps the whole sequence in one call.
 */
#include <halcore/CCommandLinkDialog.h>

#include <win/UiService.h>

#include <string>

CCommandLinkDialog::CCommandLinkDialog(const CString& title, const CString& mainInstruction, const CString& content)
    : m_title(title), m_mainInstruction(mainInstruction), m_content(content)
{
}

// Returns the link's index, counted from 0, which DoModal later returns when it is chosen.
int CCommandLinkDialog::AddLink(const CString& text, const CString& note)
{
    m_links.push_back({text, note});
    return static_cast<int>(m_links.size()) - 1;
}

void CCommandLinkDialog::SetCancelButton(bool show) { m_cancel = show; }

void CCommandLinkDialog::SetVerification(const CString& text, bool checked)
{
    m_verification = text;
    m_checked = checked;
}

CString CCommandLinkDialog::GetShownText() const
{
    CString text = m_mainInstruction;
    if (!m_content.IsEmpty())
        text += L"\n" + m_content;
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        CString line;
        line.Format(L"\n[%d] %s", static_cast<int>(i), m_links[i].text.GetString());
        text += line;
        if (!m_links[i].note.IsEmpty())
            text += L" - " + m_links[i].note;
    }
    if (m_cancel)
        text += L"\n[Cancel]";
    if (!m_verification.IsEmpty())
        text += (m_checked ? L"\n[x] " : L"\n[ ] ") + m_verification;
    return text;
}

int CCommandLinkDialog::DoModal()
{
    std::vector<std::wstring> options;
    for (const Link& link : m_links)
        options.emplace_back(link.text.GetString());
    // Cancel goes last so that the link indexes stay unshifted. With three links it is answer 3,
    // which the range check below turns into -1.
    if (m_cancel)
        options.emplace_back(L"Cancel");

    qenwin::UiService& ui = qenwin::UiService::instance();
    const int fallback = m_links.empty() ? -1 : 0;
    int answer = ui.askChoice(GetShownText().GetString(), m_title.GetString(), options, fallback);
    if (answer < 0 || answer >= static_cast<int>(m_links.size()))
        answer = -1;  // closed, cancelled or no such link
    // The box is asked for only when it has a text. Without an answer m_checked keeps its earlier
    // state.
    if (int box = 0; !m_verification.IsEmpty() && ui.takeAnswer(box))
        m_checked = box != 0;
    return answer;
}

// The links are split at semicolons and empty pieces are skipped, so "Yes;;No" gives Yes index 0
// and No index 1. The flag behind checked is both the starting state and the result; null means
// unchecked and not reported.
int CCommandLinkDialog::ShowSimple(const CString& title, const CString& mainInstruction, const CString& content,
                                   const CString& links, const CString& verification, bool* checked)
{
    CCommandLinkDialog dialog(title, mainInstruction, content);
    for (int start = 0; start <= links.GetLength();) {
        int end = links.Find(L';', start);
        if (end < 0)
            end = links.GetLength();
        if (end > start)
            dialog.AddLink(links.Mid(start, end - start));
        start = end + 1;
    }
    dialog.SetVerification(verification, checked != nullptr && *checked);
    const int answer = dialog.DoModal();
    if (checked != nullptr)
        *checked = dialog.IsVerificationChecked();
    return answer;
}
