/*
 * Runs the programs and shell file operations that a feature's Execute leaves ask for, once their
 * paths have passed the folder check. ProcessFeatureExecutes finds the feature in the loaded
 * description, resolves aliases and sends each entry either to ExecuteFileOperation or to a
 * process launch. Both routes judge paths with IsAllowedPath, using the description's folder and
 * the alias table as they stand at that moment. A refused or failed entry does not stop the ones
 * after it.
 */
#include "FeatureExecutes.h"

#include "AliasTable.h"
#include "App.h"

#include <halcore/CDirPath.h>
#include <halcore/CFilePath.h>
#include <halcore/CLogger.h>
#include <halcore/CRealPath.h>
#include <halcore/CTokenizer.h>
#include <halcore/ProcessUtils.h>
#include <win/FileApi.h>
#include <win/Process.h>
#include <win/ShellApi.h>

#include <vector>

namespace {

struct FileOperation {
    const wchar_t* word;
    UINT function;
};
constexpr FileOperation kOperations[] = {
    {L"COPY", FO_COPY}, {L"DELETE", FO_DELETE}, {L"MOVE", FO_MOVE}, {L"RENAME", FO_RENAME}};

// Compares whole path components, so "C:\a\..\b" is caught while a name such as "v1..2" passes.
bool hasParentStep(const CString& path)
{
    CTokenizer parts(path, L"\\/");
    CString part;
    while (parts.Next(part))
        if (part == L"..")
            return true;
    return false;
}

// The path of a From or To argument as a shell list of one path.
std::vector<wchar_t> shellList(const CString& path)
{
    std::vector<wchar_t> list(path.GetString(), path.GetString() + path.GetLength());
    list.push_back(L'\0');
    // SHFileOperationW reads names until it meets an empty one, so the list needs a second zero:
    // "C:\A" takes 4 characters plus 2 zeros.
    list.push_back(L'\0');
    return list;
}

// The named path argument, normalised, as a shell list of one path; false (logged) when it lies
// outside the allowed folders.
bool pathArgument(const CString& command, const wchar_t* name, std::vector<wchar_t>& list)
{
    CApp& app = theApp();
    CString path;
    // The result is not tested here; a path left empty is refused by IsAllowedPath below.
    GetArgumentFromCmdLine(command, name, path);
    if (!IsAllowedPath(path, app.Description().Folder(), app.Aliases())) {
        LogOutsidePath(L"File operation", path);
        return false;
    }
    list = shellList(CFilePath::NormalizePath(path));
    return true;
}

}  // namespace

void LogOutsidePath(const CString& what, const CString& path)
{
    // __FILE__ and __LINE__ give this place and not the caller's, so the text in what must tell
    // the kinds of entry apart.
    CLogger::GetInstance()->Write(L"WARNING", __FILE__, __LINE__,
                                 what + L" skipped, outside the installation folders: " + path);
}

bool IsAllowedPath(const CString& path, const CString& descriptionFolder, const CAliasTable& aliases)
{
    if (path.IsEmpty() || !CFilePath(path).IsAbsolute() || hasParentStep(path))
        return false;
    if (CRealPath::IsShare(path))
        return false;
    if (!descriptionFolder.IsEmpty() && CRealPath::IsWithin(path, descriptionFolder))
        return true;
    for (const auto& [alias, value] : aliases.Entries()) {
        // An unfit alias is passed over, not treated as a failure, because another alias may still
        // contain the path.
        if (value.IsEmpty() || !CFilePath(value).IsAbsolute() || hasParentStep(value) || !PathIsDirectoryW(value) ||
            CRealPath::IsGuardedFolder(value))
            continue;
        if (CRealPath::IsWithin(path, value))
            return true;
    }
    return false;
}

bool IsConfinedCopyPath(const CString& raw, const CString& value, const CString& descriptionFolder,
                        const CAliasTable& aliases)
{
    // Both forms are tested because an alias value can bring in a share or a ".." step that the
    // raw text does not show.
    for (const CString* p : {&raw, &value})
        if (CRealPath::IsShare(*p) || hasParentStep(*p))
            return false;
    if (value.Find(L'<') >= 0 || !CFilePath(value).IsAbsolute())
        return true;
    return IsAllowedPath(value, descriptionFolder, aliases);
}

int ExecuteFileOperation(const CString& command)
{
    CString word;
    if (!GetArgumentFromCmdLine(command, L"FO", word))
        return 0;
    // Zero can stand for "no match" because the FO_ constants start at 1.
    UINT function = 0;
    for (const FileOperation& op : kOperations)
        if (word.CompareNoCase(op.word) == 0)
            function = op.function;
    if (!function)
        return 0;
    std::vector<wchar_t> fromList;
    std::vector<wchar_t> toList;
    // A deletion has no target, so To is not read for it and pTo stays null below.
    if (!pathArgument(command, L"From", fromList) || (function != FO_DELETE && !pathArgument(command, L"To", toList)))
        return 0;
    SHFILEOPSTRUCTW op{};
    op.hwnd = nullptr;
    op.wFunc = function;
    // The structure only points into the two vectors, so they must live until the shell call
    // returns.
    op.pFrom = fromList.data();
    op.pTo = toList.empty() ? nullptr : toList.data();
    op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    return SHFileOperationW(&op) == 0 ? 1 : 0;
}

void ProcessFeatureExecutes(HWND owner, const CString& feature)
{
    CApp& app = theApp();
    CInstallDescription& description = app.Description();
    CNode* node = description.FindNode(L"FEATURE", feature);
    if (!node)
        return;
    std::vector<CLeaf*> entries;
    POSITION pos = node->GetFirstLeafPos();
    while (pos) {
        CLeaf* leaf = node->GetNextLeaf(pos);
        if (leaf->GetName() == L"Execute")
            entries.push_back(leaf);
    }
    for (CLeaf* leaf : entries) {
        CString program;
        CString parameters;
        CString waitText;
        leaf->GetValue(1, program);
        leaf->GetValue(2, parameters);
        // The default of 1 covers only an absent or empty third value; "0" gives 0, and so does
        // text that is not a number.
        const BOOL wait = leaf->GetValue(3, waitText) && !waitText.IsEmpty() ? _wtoi(waitText) : 1;
        program.Trim(L'"');
        program = app.Aliases().Resolve(program);
        parameters = app.Aliases().Resolve(parameters);
        CString upper = program;
        upper.MakeUpper();
        if (upper.Find(L"FILEOPS.EXE") >= 0) {
            ExecuteFileOperation(parameters);
            continue;
        }
        if (!IsAllowedPath(program, description.Folder(), app.Aliases())) {
            LogOutsidePath(L"Program", program);
            continue;
        }
        LaunchAppAndWait(owner, program, parameters, CFilePath(program).GetDirPath().GetPath(), wait, INFINITE, 5);
    }
}
