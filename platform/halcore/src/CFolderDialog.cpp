/*
 * Asks for a folder without a window: DoModal takes a prepared answer if there is one and
 * otherwise puts the question as a text prompt. Each call is also noted in a process-wide list, of
 * which shown returns a copy.
 */
#include <halcore/CFolderDialog.h>

#include <mfc/ScriptedAnswers.h>
#include <win/UiService.h>
#include <mfc/StringConversion.h>

#include <cstdio>
#include <mutex>

namespace {

struct ShownLog {
    std::mutex mutex;
    std::vector<CFolderDialog::Shown> shown;
};

ShownLog& shownLog()
{
    static auto* log = new ShownLog;  // lives until the very end of the process
    return *log;
}

}  // namespace

CFolderDialog::CFolderDialog(LPCTSTR title, LPCTSTR startFolder, CWnd*, UINT flags)
    : m_title(title ? title : L""), m_start(startFolder ? startFolder : L""), m_flags(flags)
{
}

INT_PTR CFolderDialog::DoModal()
{
    {
        // Noted before the answer is known, so cancelled dialogs appear too. The block frees the
        // lock before a prompt can wait.
        std::lock_guard lock(shownLog().mutex);
        shownLog().shown.push_back({m_title, m_start, m_flags});
    }
    CString answer;
    if (!qenmfc::takeFolderAnswer(answer)) {
        CString question = L"folder \"" + m_title + L"\" from \"" + m_start + L"\" (empty: cancel)";
        if (!qenmfc::askPrompt(question, {}, answer)) {
            std::fprintf(stderr, "[folder] %s: cancelled\n", CW2A(m_title.GetString()).str().c_str());
            answer.Empty();
        }
    }
    // A blank answer or exactly "cancel" cancels, and m_folder then keeps its previous value.
    answer.Trim();
    if (answer.IsEmpty() || answer == L"cancel")
        return IDCANCEL;
    m_folder = answer;
    return IDOK;
}

std::vector<CFolderDialog::Shown> CFolderDialog::shown()
{
    std::lock_guard lock(shownLog().mutex);
    return shownLog().shown;
}

void CFolderDialog::clearShown()
{
    std::lock_guard lock(shownLog().mutex);
    shownLog().shown.clear();
}
