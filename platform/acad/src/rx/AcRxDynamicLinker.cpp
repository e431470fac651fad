/*
 * Loads and unloads extension modules with dlopen and keeps a table of those loaded, guarded by
 * one mutex. Loading resolves the path, opens the file, checks its entry points and API version,
 * records it and sends it the init message. Unloading asks the module first, tells the reactors,
 * then closes the file and removes the classes it left in the class dictionary. A record's address
 * is the application id that modules pass back to lock, unlock or describe themselves. Failures
 * return false and leave their reason in lastError.
 */
#include <acad/AcRxDynamicLinker.h>

#include "AcRxClassDictionary.h"

#include <acad/AcHostRelease.h>

#include <win/CodePage.h>
#include <win/Module.h>
#include <win/Path.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <mutex>

namespace fs = std::filesystem;

ACRX_NO_CONS_DEFINE_MEMBERS(AcRxDynamicLinker, AcRxObject)

namespace {

// One loaded module. Its address is handed out as the application id, so records are held through
// unique_ptr and stay put when the vector grows.
struct ModuleRecord {
    std::wstring givenName;   // as the caller named it
    std::string nativePath;   // canonical native path
    std::wstring fileName;    // last component, for look-ups by bare name
    void* handle = nullptr;
    const void* base = nullptr;
    AcRxEntryPointFn entryPoint = nullptr;
    // A module starts locked, and unloadModule refuses it until unlockApplication has been called
    // with its id.
    bool locked = true;
    bool mdiAware = false;
};

const void* moduleBaseOf(const void* address) { return qenwin::moduleFromAddress(address); }

const void* moduleBaseOfHandle(void* handle)
{
    // The link map gives the address of the file's dynamic section, which lies inside the mapped
    // module. Looking the base up from it yields the same kind of value as for any other address,
    // so the two can be compared.
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr)
        return nullptr;
    return moduleBaseOf(map->l_ld);
}

// A symbol the module file itself defines (dlsym would also find one of its dependencies).
void* ownSymbol(void* handle, const void* base, const char* name)
{
    void* symbol = dlsym(handle, name);
    return symbol != nullptr && moduleBaseOf(symbol) == base ? symbol : nullptr;
}

bool equalIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
           });
}

bool isBareName(std::wstring_view name)
{
    // A colon counts as a separator too, so "C:tool.dbx" is not a bare name.
    return name.find_first_of(L"/\\:") == std::wstring_view::npos;
}

std::wstring lastComponent(std::wstring_view path)
{
    // Without a separator the whole text is returned. A path that ends in one gives an empty name.
    std::size_t cut = path.find_last_of(L"/\\");
    return std::wstring(cut == std::wstring_view::npos ? path : path.substr(cut + 1));
}

// A bare file name is looked for beside the host library, never in the current folder.
std::string resolveModulePath(std::wstring_view fileName)
{
    fs::path native;
    if (isBareName(fileName)) {
        // The address of a function in this library is enough to find the library's own file.
        std::string host = qenwin::moduleNativePath(qenwin::moduleFromAddress(reinterpret_cast<const void*>(&moduleBaseOf)));
        if (host.empty())
            return {};
        native = fs::path(host).parent_path() / qenwin::toNativePath(fileName);
    } else {
        native = qenwin::toNativePath(fileName);
    }
    std::error_code error;
    // Resolving symbolic links and dots gives one spelling per file, which byName relies on when
    // it compares paths. The weak form also accepts a path that does not exist, so a missing file
    // is left for the caller to notice.
    fs::path canonical = fs::weakly_canonical(fs::absolute(native, error), error);
    return error ? native.string() : canonical.string();
}

// A module file of another release ("_2k21x64.dbx" in the 2025 host) would bring in that
// release's host library beside this one.
bool isOtherReleaseModule(std::wstring_view fileName)
{
    std::wstring name = lastComponent(fileName);
    for (wchar_t& c : name)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    constexpr std::wstring_view tail = L"x64.dbx";
    // "_2k" + two digits + "x64.dbx"
    if (name.size() < 12 || !name.ends_with(tail))
        return false;
    // For "tool_2k21x64.dbx" the last 12 characters are "_2k21x64.dbx" and the first five of those
    // are "_2k21", so positions 3 and 4 hold the digits.
    std::wstring_view release = std::wstring_view(name).substr(name.size() - 12, 5);
    if (!release.starts_with(L"_2k") || !std::iswdigit(release[3]) || !std::iswdigit(release[4]))
        return false;
    std::wstring own = acHostRelease().moduleSuffix;
    for (wchar_t& c : own)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    // Only a name that carries a release tag gets this far. One without a tag was answered false
    // above and may be loaded.
    return !name.ends_with(own);
}

std::string utf8(std::wstring_view text) { return qenwin::wideToCodePage(text, CP_UTF8); }
std::wstring wide(std::string_view text) { return qenwin::codePageToWide(text, CP_UTF8); }

void report(bool printit, const std::wstring& text)
{
    if (!printit)
        return;
    std::string line = utf8(text);
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

// State shared by all the linker's methods. The mutex is recursive because entry points and
// reactors are called while it is held and may call the linker again on the same thread.
class AcRxModuleTable {
public:
    std::recursive_mutex mutex;
    std::vector<std::unique_ptr<ModuleRecord>> records;
    std::wstring lastError;
    std::vector<AcRxDLinkerReactor*> reactors;

    // Before the record's file is closed.
    void willBeUnloaded(const ModuleRecord& record)
    {
        // A reactor may add or remove reactors while being told. The loop therefore runs over a
        // copy and checks the live list before each call, so one removed meanwhile is skipped and
        // one added meanwhile is not told.
        const std::vector<AcRxDLinkerReactor*> told = reactors;
        for (AcRxDLinkerReactor* reactor : told)
            if (std::find(reactors.begin(), reactors.end(), reactor) != reactors.end())
                reactor->rxAppWillBeUnloaded(record.givenName.c_str());
    }

    ModuleRecord* byAppId(void* appId) const
    {
        for (const auto& record : records) {
            // The id is only compared, not read through, so an unknown or outdated pointer gives
            // null.
            if (record.get() == appId)
                return record.get();
        }
        return nullptr;
    }

    ModuleRecord* byName(const ACHAR* fileName) const
    {
        if (fileName == nullptr || *fileName == L'\0')
            return nullptr;
        // A bare name matches the last component of any loaded module, whatever its folder and
        // letter case, and the first loaded wins. If none matches, or a folder is given, the
        // resolved path has to be equal, including case.
        if (isBareName(fileName)) {
            for (const auto& record : records) {
                if (equalIgnoringCase(record->fileName, fileName))
                    return record.get();
            }
        }
        std::string path = resolveModulePath(fileName);
        for (const auto& record : records) {
            if (record->nativePath == path)
                return record.get();
        }
        return nullptr;
    }

    void erase(ModuleRecord* record)
    {
        std::erase_if(records, [record](const auto& entry) { return entry.get() == record; });
    }
};

AcRxDynamicLinker::AcRxDynamicLinker() : m_modules(std::make_unique<AcRxModuleTable>()) {}

// Defined where AcRxModuleTable is complete, which unique_ptr needs in order to delete it.
AcRxDynamicLinker::~AcRxDynamicLinker() = default;

AcRxDynamicLinker* AcRxDynamicLinker::instance()
{
    // Lives until the process ends: modules still loaded then keep valid application ids.
    static auto* linker = new AcRxDynamicLinker();
    return linker;
}

// The record exists before the module is initialised, so a failure after that point has to undo
// more than one before it. The last parameter is not used.
bool AcRxDynamicLinker::loadModule(const ACHAR* fileName, bool printit, bool)
{
    std::lock_guard lock(m_modules->mutex);
    auto fail = [&](const std::wstring& reason) {
        m_modules->lastError = reason;
        report(printit, L"Unable to load module \"" + std::wstring(fileName ? fileName : L"") +
                            L"\": " + reason);
        return false;
    };
    if (fileName == nullptr || *fileName == L'\0')
        return fail(L"no file name");
    // Loading a loaded module again succeeds without a second init message and without counting,
    // so a single unload is enough.
    if (m_modules->byName(fileName) != nullptr) {
        m_modules->lastError.clear();
        return true;
    }

    std::string path = resolveModulePath(fileName);
    std::error_code error;
    // The error_code overload reports an unreadable path as false instead of throwing.
    if (path.empty() || !fs::is_regular_file(path, error))
        return fail(L"file not found");
    // This must come before dlopen, because opening the file already loads its dependencies and
    // runs static constructors.
    if (isOtherReleaseModule(fileName))
        return fail(L"a module of another release (this host is " + std::wstring(acHostRelease().name) + L")");

    // Clears any older message, so that the dlerror below describes this dlopen.
    dlerror();
    // RTLD_NOW makes a missing symbol fail here rather than at the first call to it. RTLD_LOCAL
    // keeps the module's symbols from resolving references in modules loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        return fail(why != nullptr ? wide(why) : std::wstring(L"the file cannot be loaded"));
    }
    for (const auto& record : m_modules->records) {
        // dlopen returns the same handle for a file that is already open and adds a reference,
        // which dlclose gives back. The first record stays the only one.
        if (record->handle == handle) {  // the same file under another name
            dlclose(handle);
            m_modules->lastError.clear();
            return true;
        }
    }
    const void* base = moduleBaseOfHandle(handle);
    // dlopen can return a handle even though DllMain refused, so that has to be asked separately.
    if (qenwin::dllMainFailed(static_cast<HMODULE>(const_cast<void*>(base)))) {
        dlclose(handle);
        return fail(L"its DllMain refused to initialise");
    }
    // Both functions must come from the module's own file. One found in a dependency would receive
    // messages meant for this module.
    auto entryPoint = reinterpret_cast<AcRxEntryPointFn>(ownSymbol(handle, base, "acrxEntryPoint"));
    auto apiVersion = reinterpret_cast<AcRxGetApiVersionFn>(ownSymbol(handle, base, "acrxGetApiVersion"));
    if (entryPoint == nullptr || apiVersion == nullptr) {
        dlclose(handle);
        return fail(L"not a module of this host (acrxEntryPoint or acrxGetApiVersion missing)");
    }
    // The version has to match exactly and is checked before the entry point is first called.
    if (int version = apiVersion(); version != kAcRxApiVersion) {
        dlclose(handle);
        return fail(L"module API version " + std::to_wstring(version) + L", the host's is " +
                    std::to_wstring(kAcRxApiVersion));
    }

    auto owned = std::make_unique<ModuleRecord>();
    ModuleRecord* record = owned.get();
    record->givenName = fileName;
    record->nativePath = path;
    record->fileName = lastComponent(fileName);
    record->handle = handle;
    record->base = base;
    record->entryPoint = entryPoint;
    // The record is in the table before the init message, so the module can already use its id,
    // for example to unlock itself while initialising.
    m_modules->records.push_back(std::move(owned));

    AcRx::AppRetCode answer = entryPoint(AcRx::kInitAppMsg, record);
    if (answer != AcRx::kRetOK) {
        // A failed start is undone in the same order as an unload: reactors are told while the
        // record exists, slots are collected while the file is mapped, and only then is the file
        // closed.
        m_modules->willBeUnloaded(*record);
        std::vector<AcRxClass**> slots = AcRxClassDictionary::instance().slotsInModule(base);
        m_modules->erase(record);
        dlclose(handle);
        // RTLD_NOLOAD opens nothing and returns a handle only if the file is still mapped. That
        // handle adds a reference, so it is closed again. The classes are removed only when the
        // file has really gone.
        if (void* still = dlopen(path.c_str(), RTLD_NOLOAD | RTLD_LAZY); still != nullptr)
            dlclose(still);
        else
            AcRxClassDictionary::instance().removeClassesOfUnloadedModule(base, slots);
        return fail(L"initialisation answered " + std::to_wstring(static_cast<int>(answer)));
    }
    m_modules->lastError.clear();
    report(printit, L"Module \"" + std::wstring(fileName) + L"\" loaded.");
    return true;
}

// Every check that can refuse comes before the reactors are told, and from there on the unload
// goes through. The last parameter is not used.
bool AcRxDynamicLinker::unloadModule(const ACHAR* fileName, bool printit, bool)
{
    std::lock_guard lock(m_modules->mutex);
    auto fail = [&](const std::wstring& reason) {
        m_modules->lastError = reason;
        report(printit, L"Unable to unload module \"" + std::wstring(fileName ? fileName : L"") +
                            L"\": " + reason);
        return false;
    };
    ModuleRecord* record = m_modules->byName(fileName);
    if (record == nullptr)
        return fail(L"not loaded");
    if (record->locked)
        return fail(L"the module is locked");
    AcRxClassDictionary& classes = AcRxClassDictionary::instance();
    // Live objects would be left without the code of their virtual functions once the file is
    // closed, so their classes are listed in the reason, separated by commas.
    if (auto live = classes.classesWithLiveObjects(record->base); !live.empty()) {
        std::wstring names;
        for (const AcRxClass* cls : live)
            names += (names.empty() ? L"" : L", ") + std::wstring(cls->name());
        return fail(L"objects of its classes are still alive (" + names + L")");
    }
    // The module may refuse. It then stays in the table with its file open, and the reactors hear
    // nothing.
    if (AcRx::AppRetCode answer = record->entryPoint(AcRx::kUnloadAppMsg, record); answer != AcRx::kRetOK)
        return fail(L"the module refused to unload (" + std::to_wstring(static_cast<int>(answer)) + L")");
    m_modules->willBeUnloaded(*record);

    // These are copied because erasing the record destroys it, while the path, name, base and
    // handle are needed afterwards.
    const std::string path = record->nativePath;
    const std::wstring givenName = record->givenName;
    const void* base = record->base;
    void* handle = record->handle;
    // Slots can be matched to the module only while its file is mapped, so this must precede
    // dlclose.
    std::vector<AcRxClass**> slots = classes.slotsInModule(base);
    m_modules->erase(record);
    dlclose(handle);
    if (void* still = dlopen(path.c_str(), RTLD_NOLOAD | RTLD_LAZY); still != nullptr) {
        // Another module links it: the file stays, and so do its classes.
        dlclose(still);
    } else {
        // What comes back are the classes the module did not delete itself. They are reported on
        // stderr even when printit is false.
        for (const std::wstring& name : classes.removeClassesOfUnloadedModule(base, slots)) {
            std::string line = utf8(L"Module \"" + givenName + L"\" left class " + name +
                                    L" registered; the class was removed.");
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }
    m_modules->lastError.clear();
    report(printit, L"Module \"" + givenName + L"\" unloaded.");
    return true;
}

bool AcRxDynamicLinker::isModuleLoaded(const ACHAR* fileName) const
{
    std::lock_guard lock(m_modules->mutex);
    return m_modules->byName(fileName) != nullptr;
}

std::vector<std::wstring> AcRxDynamicLinker::loadedModules() const
{
    std::lock_guard lock(m_modules->mutex);
    std::vector<std::wstring> names;
    for (const auto& record : m_modules->records)
        names.push_back(record->givenName);
    return names;
}

// Empty after a successful load or unload. The pointer refers to the table's own string, which the
// next load or unload changes, so keep a copy if the text is needed longer.
const ACHAR* AcRxDynamicLinker::lastErrorText() const { return m_modules->lastError.c_str(); }

void AcRxDynamicLinker::sendMessageToAll(AcRx::AppMsgCode msg, void* packet)
{
    std::lock_guard lock(m_modules->mutex);
    // A message handler may load or unload modules and so change the table. The loop uses a copy
    // of the pointers and looks each up before calling it. Modules loaded meanwhile do not get
    // this message.
    std::vector<ModuleRecord*> targets;
    for (const auto& record : m_modules->records)
        targets.push_back(record.get());
    for (ModuleRecord* record : targets) {
        if (m_modules->byAppId(record) != nullptr)  // still loaded
            record->entryPoint(msg, packet);
    }
}

bool AcRxDynamicLinker::lockApplication(void* appId)
{
    std::lock_guard lock(m_modules->mutex);
    ModuleRecord* record = m_modules->byAppId(appId);
    if (record != nullptr)
        record->locked = true;
    // False means the id belongs to no loaded module, not that the lock was already set.
    return record != nullptr;
}

bool AcRxDynamicLinker::unlockApplication(void* appId)
{
    std::lock_guard lock(m_modules->mutex);
    ModuleRecord* record = m_modules->byAppId(appId);
    if (record != nullptr)
        record->locked = false;
    return record != nullptr;
}

bool AcRxDynamicLinker::isApplicationLocked(const ACHAR* fileName) const
{
    std::lock_guard lock(m_modules->mutex);
    ModuleRecord* record = m_modules->byName(fileName);
    // False covers both an unlocked module and one that is not loaded.
    return record != nullptr && record->locked;
}

bool AcRxDynamicLinker::registerAppMDIAware(void* appId, bool aware)
{
    std::lock_guard lock(m_modules->mutex);
    ModuleRecord* record = m_modules->byAppId(appId);
    // The flag is only stored here for isAppMDIAware to report. Loading and unloading do not
    // depend on it.
    if (record != nullptr)
        record->mdiAware = aware;
    return record != nullptr;
}

bool AcRxDynamicLinker::isAppMDIAware(const ACHAR* fileName) const
{
    std::lock_guard lock(m_modules->mutex);
    ModuleRecord* record = m_modules->byName(fileName);
    return record != nullptr && record->mdiAware;
}

std::wstring AcRxDynamicLinker::moduleFileName(void* appId) const
{
    std::lock_guard lock(m_modules->mutex);
    ModuleRecord* record = m_modules->byAppId(appId);
    // An unknown id gives an empty string.
    return record != nullptr ? record->givenName : std::wstring();
}

void AcRxDynamicLinker::addReactor(AcRxDLinkerReactor* reactor)
{
    std::lock_guard lock(m_modules->mutex);
    std::vector<AcRxDLinkerReactor*>& reactors = m_modules->reactors;
    // Null is ignored, and a reactor added twice is kept once, so it is told once per unload.
    if (reactor != nullptr && std::find(reactors.begin(), reactors.end(), reactor) == reactors.end())
        reactors.push_back(reactor);
}

void AcRxDynamicLinker::removeReactor(AcRxDLinkerReactor* reactor)
{
    std::lock_guard lock(m_modules->mutex);
    std::erase(m_modules->reactors, reactor);
}

// Destruction does not take the reactor off the linker's list, which holds bare pointers. Call
// removeReactor first.
AcRxDLinkerReactor::~AcRxDLinkerReactor() = default;

// Does nothing by default, so a derived reactor overrides it only if it cares about unloading.
void AcRxDLinkerReactor::rxAppWillBeUnloaded(const ACHAR*) {}

// These free functions forward to the single linker object, so ids and results mean the same as in
// its methods.
bool acrxLockApplication(void* appId) { return acrxDynamicLinker->lockApplication(appId); }
bool acrxUnlockApplication(void* appId) { return acrxDynamicLinker->unlockApplication(appId); }
bool acrxApplicationIsLocked(const ACHAR* moduleName) { return acrxDynamicLinker->isApplicationLocked(moduleName); }
bool acrxRegisterAppMDIAware(void* appId) { return acrxDynamicLinker->registerAppMDIAware(appId, true); }
bool acrxRegisterAppNotMDIAware(void* appId) { return acrxDynamicLinker->registerAppMDIAware(appId, false); }
bool acrxIsAppMDIAware(const ACHAR* moduleName) { return acrxDynamicLinker->isAppMDIAware(moduleName); }
bool acrxLoadModule(const ACHAR* moduleName, bool printit, bool asCmd)
{
    return acrxDynamicLinker->loadModule(moduleName, printit, asCmd);
}
bool acrxUnloadModule(const ACHAR* moduleName, bool asCmd)
{
    // Nothing is printed to stdout here, even on failure. The reason can be read from
    // lastErrorText.
    return acrxDynamicLinker->unloadModule(moduleName, false, asCmd);
}
