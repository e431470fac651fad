/*
 * Runs a command-line session: parse the arguments, load modules, list their classes, optionally
 * work through the demo drawing, unload. The constructor only records options and the usage error,
 * and run() acts on them. Modules that load are kept in a list that drives both the per-module
 * counts and the unloading. A module that fails does not end the session; it only determines the
 * exit code.
 */
#include "CadHost.h"

#include "Console.h"
#include "DemoDrawing.h"

#include <acad/AcHostRelease.h>
#include <acad/AcRxClass.h>
#include <acad/AcRxDynamicLinker.h>

#include <mfc/Format.h>
#include <win/CodePage.h>
#include <win/Module.h>

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace fs = std::filesystem;

namespace {

const wchar_t* orDash(const wchar_t* text) { return text != nullptr && *text != L'\0' ? text : L"-"; }

}  // namespace

CadHost::CadHost(int argc, char** argv) : m_program(argc > 0 ? argv[0] : "cadhost")
{
    // Errors are noted rather than reported here, and a later one replaces an earlier one. The
    // folder after --out is consumed with ++i so that it is not taken for a module.
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--demo")
            m_demo = true;
        else if (arg == "--classes")
            m_classes = true;
        else if (arg == "--out") {
            if (i + 1 < argc)
                m_outDir = argv[++i];
            else
                m_usageError = L"--out needs a folder";
        }
        else if (arg == "--help" || arg == "-h")
            m_help = true;
        else if (arg.starts_with("-"))
            m_usageError = L"unknown option " + qenwin::codePageToWide(arg, CP_UTF8);
        else
            m_modules.push_back(qenwin::codePageToWide(arg, CP_UTF8));
    }
}

void CadHost::printUsage() const
{
    consolePrint(qenmfc::format(L"usage: %S [--demo [--out DIR]] [--classes] [module ...]\n"
                         L"  Loads the modules (every module of release %s beside the host library\n"
                         L"  when none is named), lists the registered classes and unloads them.\n"
                         L"  --demo also makes a drawing, saves it, reads it back, draws it to SVG and\n"
                         L"  exports it, in DIR (default: a new folder under the temp folder); it lists\n"
                         L"  one line per module instead of the classes, unless --classes is given.\n",
                         m_program.c_str(), acHostRelease().name));
}

std::vector<std::wstring> CadHost::modulesOfThisRelease() const
{
    std::vector<std::wstring> modules;
    // The address of a function in the host library leads to that library's own path, so the
    // search does not depend on the current folder.
    const std::string host = qenwin::moduleNativePath(qenwin::moduleFromAddress(reinterpret_cast<const void*>(&acHostRelease)));
    if (host.empty())
        return modules;
    const std::wstring suffix = acHostRelease().moduleSuffix;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(host).parent_path(), error)) {
        std::wstring name = qenwin::codePageToWide(entry.path().filename().string(), CP_UTF8);
        // The size test leaves out a file whose whole name is the suffix.
        if (entry.is_regular_file(error) && name.size() > suffix.size() && name.ends_with(suffix))
            modules.push_back(qenwin::codePageToWide(entry.path().string(), CP_UTF8));
    }
    // Directory order is unspecified; sorting makes the load order repeatable.
    std::sort(modules.begin(), modules.end());
    return modules;
}

void CadHost::printModules(const std::vector<std::wstring>& loaded) const
{
    consolePrint(L"== Modules ==\n");
    for (const std::wstring& module : loaded) {
        // A class belongs to the module whose base address it carries. Without a handle the count
        // stays 0, since a null base would otherwise match classes that have no module.
        const void* base = GetModuleHandleW(module.c_str());
        int classes = 0;
        for (const AcRxClass* cls : acrxClassList()) {
            if (base != nullptr && cls->module() == base)
                ++classes;
        }
        consolePrint(qenmfc::format(L"%s: %d classes\n", fs::path(module).filename().wstring().c_str(), classes));
    }
}

void CadHost::printClasses() const
{
    consolePrint(qenmfc::format(L"%-36s %-28s %-28s %s\n", L"Class", L"Parent", L"DXF name", L"Application"));
    for (const AcRxClass* cls : acrxClassList()) {
        const AcRxClass* parent = cls->myParent();
        consolePrint(qenmfc::format(L"%-36s %-28s %-28s %s\n", cls->name(),
                             parent != nullptr ? parent->name() : orDash(cls->parentName()),
                             orDash(cls->dxfName()), orDash(cls->appName())));
    }
}

int CadHost::run()
{
    if (m_help) {
        printUsage();
        return kOk;
    }
    // Tested only when parsing found no error, so that the earlier message is kept.
    if (m_usageError.empty() && !m_outDir.empty() && !m_demo)
        m_usageError = L"--out needs --demo";
    if (!m_usageError.empty()) {
        consolePrint(m_usageError + L"\n");
        printUsage();
        return kUsage;
    }
    // Named modules; every module of this release with --demo or when none is named.
    std::vector<std::wstring> modules = m_modules;
    if (m_demo || m_modules.empty()) {
        for (const std::wstring& module : modulesOfThisRelease()) {
            // Named modules stay in front. Duplicates are found by exact text, so a module named
            // by another form of its path is not recognised as the same.
            if (std::find(modules.begin(), modules.end(), module) == modules.end())
                modules.push_back(module);
        }
    }

    // Keeps the first kind of failure: a failed load is not overwritten by a failed demo or
    // unload.
    int exitCode = kOk;
    std::vector<std::wstring> loaded;
    // The demo's module lines replace the loader's.
    for (const std::wstring& module : modules) {
        // The second argument is off in demo mode, where this function prints its own messages
        // instead.
        if (acrxDynamicLinker->loadModule(module.c_str(), !m_demo))
            loaded.push_back(module);
        else {
            if (m_demo)
                consolePrint(L"Unable to load module \"" + module + L"\"\n");
            exitCode = kLoadFailed;
        }
    }
    // Done once after all loading and before any listing, because printClasses asks each class for
    // its parent.
    acrxBuildClassHierarchy();
    if (m_demo)
        printModules(loaded);
    if (!m_demo || m_classes)
        printClasses();
    consolePrint(qenmfc::format(L"Release %s: %d modules loaded, %d classes%s\n", acHostRelease().name,
                         static_cast<int>(loaded.size()), static_cast<int>(acrxClassList().size()),
                         m_demo && !m_classes ? L" (--classes lists them)" : L""));

    // The drawing's documents are closed before the modules go.
    if (m_demo && !DemoDrawing(m_outDir).run() && exitCode == kOk)
        exitCode = kDemoFailed;

    int unloaded = 0;
    // Reverse of the load order, so a module goes before those loaded ahead of it, on which it may
    // depend.
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
        if (acrxDynamicLinker->unloadModule(it->c_str(), !m_demo))
            ++unloaded;
        else {
            if (m_demo)
                consolePrint(L"Unable to unload module \"" + *it + L"\"\n");
            if (exitCode == kOk)
                exitCode = kUnloadFailed;
        }
    }
    if (m_demo)
        consolePrint(qenmfc::format(L"Unloaded %d of %d modules\n", unloaded, static_cast<int>(loaded.size())));
    return exitCode;
}
