#pragma once
// Answers for the things a person would choose outside a dialog's controls: the command of a
// popup menu and the folder of a folder browser. Tests and the dialog text driver queue them;
// with none queued the prompt (the text driver at a terminal) is asked, else the menu is
// dismissed and the browser cancelled. An answer that does not fit what was shown is a script
// error, kept for the driver to stop on.
#include <mfc/CString.h>
#include <mfc/MfcExport.h>

#include <functional>
#include <vector>

namespace qenmfc {

MFC_API void pushMenuAnswer(UINT command);          // 0: dismissed
MFC_API void pushFolderAnswer(const CString& folder);  // empty: cancelled
MFC_API bool takeMenuAnswer(UINT& command);
MFC_API bool takeFolderAnswer(CString& folder);
MFC_API void clearScriptedAnswers();

// Asks a person: the question and the offered choices (may be empty for free text); false
// when nobody answers.
using Prompt = std::function<bool(const CString& question, const std::vector<CString>& choices, CString& answer)>;
MFC_API void setPrompt(Prompt prompt);
MFC_API bool askPrompt(const CString& question, const std::vector<CString>& choices, CString& answer);

MFC_API void reportScriptError(const CString& text);
MFC_API bool takeScriptError(CString& text);

}  // namespace qenmfc
