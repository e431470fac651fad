/*
 * Builds the argument strings for the selected products and runs two helper programs.
 * PrepareCommandLines resets the worker state, then walks the selection: a product with a
 * description gets a "/z" string and language switch from BuildSelectionCommandLine, others get
 * their extra parameters or, for an installed host product, a maintenance call. The result lands
 * in the product's parameters. UninstallKnownProduct and RunTasklist stand apart from this path
 * and start their program at once.
 */
#include "CommandLines.h"

#include "InstallState.h"
#include "SelectionList.h"
#include "SetupProcess.h"
#include "TextLines.h"

#include <halcore/CFilePath.h>
#include <halcore/CFindFiles.h>
#include <halcore/CLogger.h>
#include <halcore/FileUtils.h>
#include <halcore/CDirPath.h>
#include <halcore/CRegUtil.h>
#include <halcore/CTranslationManager.h>
#include <halcore/LocalizedNames.h>
#include <halcore/ProcessUtils.h>
#include <halcore/qenStrUtil.h>
#include <mfc/Format.h>
#include <win/FileApi.h>
#include <win/Locale.h>
#include <win/Process.h>

#include "shared/DllLocator.h"

#include <cstdlib>
#include <map>
#include <vector>

namespace {

struct NoCase {
    bool operator()(const CString& a, const CString& b) const { return a.CompareNoCase(b) < 0; }
};

// Splits "name::value" entries separated by ";" into a map that ignores case. Entries without a
// name or value are dropped, and a later duplicate replaces the earlier one: "A::x;::y;B::;a::z"
// leaves one entry, A with the value z.
std::map<CString, CString, NoCase> parameterMap(const CString& parameters)
{
    std::map<CString, CString, NoCase> map;
    for (const CString& entry : SplitTokens(parameters, L';')) {
        const int sep = entry.Find(L"::");
        if (sep <= 0)
            continue;
        const CString value = entry.Mid(sep + 2);
        if (!value.IsEmpty())
            map[entry.Left(sep)] = value;
    }
    return map;
}

// An environment variable that is set but empty counts as not set.
CString setting(const char* name, const CString& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? CString(value) : fallback;
}

// Writes the names of the features with state 1, each in single quotes. False when there is no
// path or the file could not be written; the caller then leaves the SelectedFeatures item out.
bool writeSelectionList(const tProductInfo& product, CString& path)
{
    path = SelectionListPath(product.name);
    if (path.IsEmpty())
        return false;
    CStringArray lines;
    for (INT_PTR i = 0; i < product.features->GetSize(); ++i) {
        if ((*product.features)[i].state == 1)
            lines.Add(qenmfc::format(L"'%s'\r", (*product.features)[i].name.GetString()).c_str());
    }
    return qenStrUtil::writeStringlistToFile(path, lines);
}

}  // namespace

// Collects the languages the setup program brings along as "0x*.ini" files beside it, then tries
// the current language, the translation module's best one and finally DE. The first that is on
// offer wins; with 0 the caller adds no "/L" switch.
unsigned ChooseSetupLanguage(const tProductInfo& product)
{
    std::vector<unsigned> supported;
    const CString folder = CFilePath(product.setupProgram).GetDirPath().GetPath();
    CFindFiles files(folder, L"0x*.ini");
    for (int i = 0; i < files.GetCount(); ++i) {
        const CString name = CFilePath(files.GetFileName(i)).GetShortFileName();
        wchar_t* end = nullptr;
        const unsigned long id = std::wcstoul(name.GetString(), &end, 16);
        // The whole name must be a hexadecimal number: "0x0407" gives 1031, while a name with
        // other characters after the digits is skipped.
        if (end && *end == L'\0' && id != 0)
            supported.push_back(static_cast<unsigned>(id));
    }
    const auto offered = [&](const CString& language) -> unsigned {
        const unsigned id = LocalizedNames::GetLcid(language);
        for (unsigned s : supported) {
            if (id != 0 && s == id)
                return id;
        }
        return 0;
    };
    CString wanted = CTranslationManager::GetInstance()->GetActualLanguage();
    // RU is kept only where the system's default language is Russian (1049); elsewhere EN is asked
    // for instead.
    if (wanted.CompareNoCase(L"RU") == 0 && GetSystemDefaultLangID() != 1049)
        wanted = L"EN";
    if (const unsigned id = offered(wanted))
        return id;
    if (CTranslationModule* module = SetupProcess::translationModule()) {
        if (const unsigned id = offered(module->GetBestLanguage(CString())))
            return id;
    }
    return offered(L"DE");
}

// With debug set, the folder D:\Apps, no extra, no chosen feature and language 1031 the result is
// /z"debug;silent;TargetDir:D:\Apps" /L1031. The language switch stays outside the quoted
// argument.
CString BuildSelectionCommandLine(const tSetupInfo& info, const tProductInfo& product, const CString& extra)
{
    CString items;
    if (info.debug)
        items += L"debug;";
    items += L"silent;";
    // An item is one ";"-separated piece of one quoted argument: one holding ';' or '"' would add
    // items or arguments of its own, so it is left out.
    const auto add = [&](const CString& item) {
        if (item.FindOneOf(L";\"") >= 0) {
            CLogger::GetInstance()->Write(L"WARNING", __FILE__, __LINE__,
                                         L"Setup command line item left out: " + product.name + L": " + item);
            return;
        }
        items += item + L";";
    };
    if (!product.targetFolder.IsEmpty())
        add(L"TargetDir:" + product.targetFolder);
    if (!extra.IsEmpty())
        add(extra);
    // The list file is written only when at least one feature is chosen; otherwise the setup gets
    // no SelectedFeatures item at all.
    bool chosen = false;
    if (product.features) {
        for (INT_PTR i = 0; i < product.features->GetSize(); ++i)
            chosen = chosen || (*product.features)[i].state == 1;
    }
    CString list;
    if (chosen && writeSelectionList(product, list))
        add(L"SelectedFeatures:" + list);
    items.TrimRight(L";");
    CString line = qenmfc::format(L"/z\"%s\"", items.GetString()).c_str();
    if (const unsigned id = ChooseSetupLanguage(product))
        line += qenmfc::format(L" /L%u", id).c_str();
    return line;
}

void PrepareCommandLines()
{
    tWorkerState& worker = WorkerState();
    worker.cancel = 0;
    worker.SetMessage(CString());
    tSetupInfo& info = GetSetupInfo();
    const auto map = parameterMap(info.parameters);
    for (INT_PTR s = 0; s < info.selection.GetSize(); ++s) {
        // The selection holds indexes into the product list; one outside the list is skipped.
        const int index = info.selection[s];
        if (index < 0 || index >= info.products.GetSize())
            continue;
        tProductInfo& product = info.products[index];
        const auto found = map.find(product.folderName);
        const CString extra = found == map.end() ? CString() : found->second;
        CString line;
        if (product.hasDescription) {
            line = BuildSelectionCommandLine(info, product, extra);
        } else {
            line = extra;
            const CAD::tProduct* known = FindKnownProduct(product.name);
            // For an installed host product with a known product code this line replaces the extra
            // parameters instead of adding to them.
            if (product.installed && IsHostProduct(product.name) && known) {
                line = qenmfc::format(L"/P %s /M AOEM", known->productCode.GetString()).c_str();
                line += known->language == L"DE" ? L" /language de-DE" : L" /language en-US";
            }
        }
        // An empty line keeps the parameters the product already has. This can happen only without
        // a description, since the other branch yields at least the "silent" item.
        if (!line.IsEmpty())
            product.parameters = line;
    }
}

// Returns 0 without starting anything when the name is not in the known product table. Otherwise
// it blocks without a time limit until the Windows installer ends, so the calling thread stands
// still meanwhile.
int UninstallKnownProduct(const tProductInfo& product)
{
    const CAD::tProduct* known = FindKnownProduct(product.name);
    if (!known)
        return 0;
    const CString program = setting("QEN_MSIEXEC", L"MsiExec.exe");
    const CString line = qenmfc::format(L"/x%s /qb", known->productCode.GetString()).c_str();
    return LaunchAppAndWait(nullptr, program, line, CString(), TRUE, INFINITE, 0) ? 1 : 0;
}

// The image filter is passed on as it is and must be a complete expression such as "IMAGENAME eq
// TELVAN.exe"; the window title gets its "WINDOWTITLE eq " here and counts only without an image
// filter. On failure 0 is returned and text stays unchanged.
int RunTasklist(CString& text, const CString& imageFilter, const CString& windowTitle)
{
    const CString temp = CRegUtil::getWindowsTempPath();
    const CString output = temp ^ CString(L"tasklist.txt");
    std::vector<std::wstring> arguments;
    const CString program = setting(
        "QEN_TASKLIST", CString(DllLocator::moduleFolder(SetupProcess::resourceModule()).c_str()) + L"tasklist");
    arguments.push_back(program.GetString());
    if (!imageFilter.IsEmpty()) {
        arguments.push_back(L"/FI");
        arguments.push_back(imageFilter.GetString());
    } else if (!windowTitle.IsEmpty()) {
        arguments.push_back(L"/FI");
        arguments.push_back((L"WINDOWTITLE eq " + windowTitle).GetString());
    }
    // Removes the output of an earlier run, which could otherwise be read as the result of this
    // one.
    DeleteFileW(output);
    HANDLE process = qenwin::spawnProcess(program.GetString(), arguments, temp.GetString(), output.GetString());
    if (!process)
        return 0;
    // Waits at most five seconds. Closing the handle does not end the process; after a timeout its
    // output is not read.
    const DWORD waited = WaitForSingleObject(process, 5000);
    CloseHandle(process);
    if (waited != WAIT_OBJECT_0)
        return 0;
    std::vector<CString> lines;
    if (!ReadTextLines(output, 1252, lines))
        return 0;
    CString all;
    for (const CString& line : lines)
        all += line + L"\r\n";
    text = all;
    DeleteFileW(output);
    return 1;
}
