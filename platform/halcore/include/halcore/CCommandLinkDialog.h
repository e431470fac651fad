#pragma once
// A task dialog of command links: a title, a main instruction, an optional content text, links
// (each with an optional note below it), an optional cancel button and an optional check box.
// DoModal answers the index of the chosen link, or -1 when the dialog was closed or cancelled.
//
// Without a screen the answers come from the UI service's script (<win/UiService.h>): the
// first answer is the link index (-1 closed; any other value outside the links counts as
// closed), and a dialog with a check box then takes one more answer when the script holds one,
// the box's state (non-zero ticked). Without a script a person at an interactive terminal
// chooses the link, else the first link is taken; the box keeps its state. What the dialog
// showed is kept with the UI service's messages (caption the title).
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

#include <vector>

class HALCORE_API CCommandLinkDialog {
public:
    CCommandLinkDialog(const CString& title, const CString& mainInstruction, const CString& content = CString());

    // Appends a link; answers its index.
    int AddLink(const CString& text, const CString& note = CString());
    void SetCancelButton(bool show);
    // Shows a check box with that text (none for an empty text), ticked or not at first.
    void SetVerification(const CString& text, bool checked);

    int DoModal();
    bool IsVerificationChecked() const noexcept { return m_checked; }

    // The text the dialog shows: main instruction, content, links with their notes, the cancel
    // button and the check box, one per line.
    CString GetShownText() const;

    // A dialog of links given as one text separated by ';' (empty pieces dropped), without notes
    // and cancel button; a check box when verification is not empty, its state in *checked
    // (ticked at first when *checked is true).
    static int ShowSimple(const CString& title, const CString& mainInstruction, const CString& content,
                          const CString& links, const CString& verification = CString(), bool* checked = nullptr);

private:
    struct Link {
        CString text;
        CString note;
    };

    CString m_title;
    CString m_mainInstruction;
    CString m_content;
    std::vector<Link> m_links;
    bool m_cancel = false;
    CString m_verification;
    bool m_checked = false;
};
