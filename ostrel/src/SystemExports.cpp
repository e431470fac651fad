// The plain C functions of the library frame, files, paths, texts and messages.
#include <ostrel/IU.h>

#include "App.h"
#include "FeatureExecutes.h"
#include "OutBuffer.h"

#include <halcore/CFilePath.h>
#include <halcore/CTokenizer.h>
#include <halcore/CTranslationManager.h>
#include <halcore/CTranslationModule.h>
#include <halcore/ProcessUtils.h>
#include <halcore/advMessageBox.h>
#include <halcore/qenStrUtil.h>
#include <win/ShellApi.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

CString translate(const CString& text)
{
    // Without a translation module the text comes back through StripContext alone.
    const CTranslationModule* module = theApp().GetTranslation();
    return module ? module->TranslateText(text) : CTranslationModule::StripContext(text);
}

// German texts whose Windows-1252 bytes were read as Windows-1251 (a Russian system).
bool cyrillicRepairWanted()
{
    // The language is asked for once, at the first call; a later IUInitLanguage does not change
    // the answer.
    static std::once_flag once;
    static bool wanted = false;
    std::call_once(once, [] { wanted = CTranslationManager::GetInstance()->GetActualLanguage() == L"RU"; });
    return wanted;
}

CString repairCyrillic(CString text)
{
    // Byte E4 is U+0434 in Windows-1251 and U+00E4 in Windows-1252; F6, FC and DF give the other
    // three pairs. Only these four letters are put back.
    text.Replace(L'\x0434', L'\x00E4');
    text.Replace(L'\x0446', L'\x00F6');
    text.Replace(L'\x044C', L'\x00FC');
    text.Replace(L'\x042F', L'\x00DF');
    return text;
}

std::vector<wchar_t> shellList(const wchar_t* path)
{
    // The shell reads its paths as a list of zero-terminated strings ended by an empty one, hence
    // two zeros after the single path.
    std::vector<wchar_t> list(path, path + std::wcslen(path));
    list.push_back(L'\0');
    list.push_back(L'\0');
    return list;
}

}  // namespace

int IUCheckOSVersion(void)
{
    return 1;
}

int IUPrepareAcadInfos(void)
{
    return 1;
}

int IUInitLanguage(const wchar_t* language)
{
    CModuleStateScope scope;
    CTranslationManager::GetInstance()->SetLanguage(language ? CString(language) : CString());
    return 1;
}

void IUAddRegion(void)
{
    CModuleStateScope scope;
}

void IUResetRegions(void)
{
    CModuleStateScope scope;
}

int IUSelectRegion(void)
{
    CModuleStateScope scope;
    return -1;
}

void IUDisable(int feature)
{
    theApp().Switches()[feature] = 0;
}

void IUEnable(int feature)
{
    theApp().Switches()[feature] = 1;
}

int IUCopyFile(const wchar_t* source, const wchar_t* destination)
{
    if (!source || !destination || !*source || !*destination)
        return 0;
    // The rule of the built-in file operations: both paths inside the installation's folders.
    CApp& app = theApp();
    // Both paths are checked before the shell is called, so a refused destination leaves nothing
    // half copied.
    for (const wchar_t* path : {source, destination})
        if (!IsAllowedPath(path, app.Description().Folder(), app.Aliases())) {
            LogOutsidePath(L"Copy", path);
            return 0;
        }
    // Named variables, because op holds bare pointers into them until SHFileOperationW returns.
    std::vector<wchar_t> from = shellList(source);
    std::vector<wchar_t> to = shellList(destination);
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_COPY;
    op.pFrom = from.data();
    op.pTo = to.data();
    op.fFlags = FOF_NOCONFIRMATION | FOF_SIMPLEPROGRESS | FOF_NOCONFIRMMKDIR;
    // The shell can return 0 although part of the work was aborted, so both results count.
    return SHFileOperationW(&op) == 0 && !op.fAnyOperationsAborted ? 1 : 0;
}

int IUEqualPath(const wchar_t* a, const wchar_t* b)
{
    // Null equals nothing, not even another null.
    if (!a || !b)
        return 0;
    return CFilePath::IsEqualPath(a, b) ? 1 : 0;
}

void IUNormalizePath(wchar_t* path)
{
    if (!path)
        return;
    // Works in place: the normalized text is a separate CString before the buffer is overwritten.
    // The caller's buffer must have room for kOutSize characters, whatever the length of the path
    // in it.
    ostrel::copyOut(path, CFilePath::NormalizePath(path));
}

int IUGetToken(const wchar_t* text, const wchar_t* separators, int index, wchar_t* out)
{
    // When the answer is 0, out is left as it was.
    if (!text || !*text || !out)
        return 0;
    CString token;
    if (!GetNotEmptyToken(text, separators ? CString(separators) : CString(), index, token))
        return 0;
    ostrel::copyOut(out, token);
    return 1;
}

int IUStrReplace(const wchar_t* text, const wchar_t* oldText, const wchar_t* newText, wchar_t* out)
{
    if (!text || !out)
        return 0;
    CString result(text);
    // Empty or null oldText replaces nothing and the text is copied unchanged; null newText
    // removes the matches. The count is that of the full result, even if copyOut has to shorten
    // it.
    const int count = oldText && *oldText ? result.Replace(oldText, newText ? newText : L"") : 0;
    ostrel::copyOut(out, result);
    return count;
}

int IUStrReplaceNoCase(const wchar_t* text, const wchar_t* oldText, const wchar_t* newText, wchar_t* out)
{
    if (!text || !out)
        return 0;
    CString result(text);
    const int count = oldText ? qenStrUtil::ReplaceNoCase(result, oldText, newText ? CString(newText) : CString()) : 0;
    ostrel::copyOut(out, result);
    return count;
}

int IUIs64BitSystem(void)
{
    return Is64BitWindows() ? 1 : 0;
}

// Always fills out when both pointers are given, translated or not; the answer tells whether the
// text differs from the source.
int IUTr(const wchar_t* text, wchar_t* out)
{
    if (!text || !out)
        return 0;
    const CString source(text);
    CString result = translate(source);
    ostrel::copyOut(out, result);
    if (result != source)
        return 1;
    if (!cyrillicRepairWanted())
        return 0;
    // Second try with the umlauts put back: "f", U+044C, "r" becomes "für" before the lookup. The
    // repaired text is returned even without a translation, and then also counts as changed.
    result = translate(repairCyrillic(source));
    ostrel::copyOut(out, result);
    return result != source ? 1 : 0;
}

int IUadvMessageBox(const wchar_t* text, const wchar_t* title, unsigned int style, const wchar_t* buttons)
{
    const wchar_t* useTitle = title;
    const wchar_t* useButtons = buttons;
    // An empty, non-null buttons text with exactly three semicolons in the title, such as
    // "Yes;No;;", means the title holds the buttons. It is passed on as such and the box gets a
    // blank title. Null buttons do not trigger this.
    if (buttons && !*buttons && title && std::count(title, title + std::wcslen(title), L';') == 3) {
        useButtons = title;
        useTitle = L" ";
    }
    return advMessageBox(text, useButtons, style, useTitle, L"", nullptr);
}
