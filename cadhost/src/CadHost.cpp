#include "CadHost.h"

#include <acad/AcHostRelease.h>
#include <acad/AcRxClass.h>
#include <acad/AcRxDynamicLinker.h>

#include <mfc/Format.h>
#include <win/CodePage.h>
#include <win/Module.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace fs = std::filesystem;

namespace {

void print(std::wstring_view text)
{
    std::string line = qenwin::wideToCodePage(text, CP_UTF8);
    std::fwrite(line.data(), 1, line.size(), stdout);
}

const wchar_t* orDash(const wchar_t* text) { return text != nullptr && *text != L'\0' ? text : L"-"; }

}  // namespace

CadHost::CadHost(int argc, char** argv) : m_program(argc > 0 ? argv[0] : "cadhost")
{
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--demo")
            m_demo = true;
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
    print(qenmfc::format(L"usage: %S [--demo] [module ...]\n"
                         L"  Loads the modules (every module of release %s beside the host library\n"
                         L"  when none is named), lists the registered classes and unloads them.\n",
                         m_program.c_str(), acHostRelease().name));
}

std::vector<std::wstring> CadHost::modulesOfThisRelease() const
{
    std::vector<std::wstring> modules;
    const std::string host = qenwin::moduleNativePath(qenwin::moduleFromAddress(reinterpret_cast<const void*>(&acHostRelease)));
    if (host.empty())
        return modules;
    const std::wstring suffix = acHostRelease().moduleSuffix;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(host).parent_path(), error)) {
        std::wstring name = qenwin::codePageToWide(entry.path().filename().string(), CP_UTF8);
        if (entry.is_regular_file(error) && name.size() > suffix.size() && name.ends_with(suffix))
            modules.push_back(qenwin::codePageToWide(entry.path().string(), CP_UTF8));
    }
    std::sort(modules.begin(), modules.end());
    return modules;
}

void CadHost::printClasses() const
{
    print(qenmfc::format(L"%-36s %-28s %-28s %s\n", L"Class", L"Parent", L"DXF name", L"Application"));
    for (const AcRxClass* cls : acrxClassList()) {
        const AcRxClass* parent = cls->myParent();
        print(qenmfc::format(L"%-36s %-28s %-28s %s\n", cls->name(),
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
    if (!m_usageError.empty()) {
        print(m_usageError + L"\n");
        printUsage();
        return kUsage;
    }
    // Named modules; every module of this release with --demo or when none is named.
    std::vector<std::wstring> modules = m_modules;
    if (m_demo || m_modules.empty()) {
        for (const std::wstring& module : modulesOfThisRelease()) {
            if (std::find(modules.begin(), modules.end(), module) == modules.end())
                modules.push_back(module);
        }
    }

    int exitCode = kOk;
    std::vector<std::wstring> loaded;
    for (const std::wstring& module : modules) {
        if (acrxDynamicLinker->loadModule(module.c_str(), true))
            loaded.push_back(module);
        else
            exitCode = kLoadFailed;
    }
    acrxBuildClassHierarchy();
    printClasses();
    print(qenmfc::format(L"Release %s: %d modules loaded, %d classes\n", acHostRelease().name,
                         static_cast<int>(loaded.size()), static_cast<int>(acrxClassList().size())));

    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
        if (!acrxDynamicLinker->unloadModule(it->c_str(), true) && exitCode == kOk)
            exitCode = kUnloadFailed;
    }
    return exitCode;
}
