/*
 * Carries the Windows module calls over to the system's dynamic loader. A module handle here is
 * the address at which the module's file is mapped, not the loader's own handle, so the functions
 * translate between the two by walking the list of loaded modules or by asking dladdr. Loading
 * resolves a name through aliases, loaded modules and the search path, then checks whether the
 * module's DllMain refused, and only then counts a reference. One mutex guards the references,
 * aliases and refusals, and it is released before a module is closed.
 */
#include <win/CRuntime.h>
#include <win/Module.h>
#include <win/Path.h>

#include "PathDetail.h"
#include "Utf8.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using qenwin::detail::InvalidBytes;

// One loader handle stands for all references to a module. The count is kept here, and the handle
// is closed when it reaches zero.
struct Reference {
  void* handle;
  int count;
};

// Lives until the very end of the process: modules are freed from static destructors.
struct ModuleState {
  std::mutex mutex;
  std::map<HMODULE, Reference> references;  // taken through LoadLibrary* and GetModuleHandleExW
  std::vector<std::pair<std::wstring, HMODULE>> aliases;  // folded alias name
  // Keyed by base address, which a later module may get again, so entries have to be cleared on
  // detach.
  std::set<HMODULE> refused;                               // DllMain answered FALSE at attach
};

ModuleState& state() {
  static auto* s = new ModuleState;
  return *s;
}

struct ModuleFile {
  HMODULE base;
  std::string path;  // native, absolute
  bool isProgram;
};

// The loader reports the program itself without a usable path, so it is read from the process's
// own link. The result is empty when that link cannot be read.
std::string programPath() {
  std::error_code ec;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

// Every loaded module file, the program first. The base is where the loader mapped the file's
// first segment, as dladdr reports it.
std::vector<ModuleFile> loadedModules() {
  struct Walk {
    std::vector<ModuleFile> modules;
    // Clears the offset within a page: with 4096-byte pages, 0x401234 becomes 0x401000.
    uintptr_t pageMask;
  } walk{{}, ~(static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE)) - 1)};
  ::dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        auto& w = *static_cast<Walk*>(data);
        // The loader reports the program first, so an empty list marks it.
        const bool isProgram = w.modules.empty();
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        if (!isProgram && name.find('/') == std::string::npos) return 0;  // the kernel's vDSO
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          if (info->dlpi_phdr[i].p_type != PT_LOAD) continue;
          // Segments need not start on a page boundary but are mapped from one, so the address is
          // rounded down to equal the base that dladdr gives.
          const uintptr_t start = (info->dlpi_addr + info->dlpi_phdr[i].p_vaddr) & w.pageMask;
          w.modules.push_back({reinterpret_cast<HMODULE>(start), name, isProgram});
          break;
        }
        return 0;
      },
      &walk);
  // Filled in after the walk, so that no file system work happens inside the loader's callback.
  for (ModuleFile& m : walk.modules)
    if (m.isProgram) m.path = programPath();
  return walk.modules;
}

// Walks the loader's list afresh on each call, so a module unloaded in the meantime is no longer
// found. A null base finds nothing.
std::optional<ModuleFile> moduleByBase(HMODULE base) {
  if (!base) return std::nullopt;
  for (ModuleFile& m : loadedModules())
    if (m.base == base) return std::move(m);
  return std::nullopt;
}

std::wstring folded(std::wstring_view text) { return qenwin::detail::foldName(text); }

// Splits at the last dot: "a.b.so" gives "a.b" and "so". A name whose only dot comes first, such
// as ".so", counts as having no extension.
std::pair<std::wstring, std::wstring> splitExtension(const std::wstring& name) {
  const size_t dot = name.find_last_of(L'.');
  if (dot == std::wstring::npos || dot == 0) return {name, L""};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// Both folded. "x" matches "x.so"; "x.dll" matches "x.so" and "x.dbx".
bool nameMatches(const std::wstring& query, const std::wstring& file) {
  if (query == file) return true;
  const auto [queryStem, queryExt] = splitExtension(query);
  const auto [fileStem, fileExt] = splitExtension(file);
  // Only the last extension is dropped from the file name, so "X" does not match "X.SO.6", whose
  // stem is "X.SO".
  return (queryExt.empty() || queryExt == L"DLL") && queryStem == fileStem;
}

bool hasFolder(std::wstring_view name) {
  return name.find_first_of(L"\\/") != std::wstring_view::npos || (name.size() >= 2 && name[1] == L':');
}

std::wstring fileNameOf(const std::string& nativePath) {
  const size_t slash = nativePath.find_last_of('/');
  return qenwin::detail::utf8ToWide(slash == std::string::npos ? nativePath : nativePath.substr(slash + 1),
                                    InvalidBytes::Escape);
}

// Compares device and inode, so different spellings of a path and links to one file count as
// equal. If either file cannot be examined, the answer is false.
bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Tries the match in both directions because either side may carry the extension: alias "CORE" is
// found by "CORE.DLL" through the first test and by "CORE.SO" through the second. The earliest
// alias in the list wins.
std::optional<HMODULE> aliasFor(const std::wstring& foldedName) {
  ModuleState& s = state();
  std::lock_guard lock(s.mutex);
  for (const auto& [alias, module] : s.aliases)
    if (nameMatches(foldedName, alias) || nameMatches(alias, foldedName)) return module;
  return std::nullopt;
}

// A loaded module by alias, path or file name.
std::optional<ModuleFile> findLoaded(const std::wstring& name) {
  const std::wstring key = folded(name);
  // An alias settles the search: if its module is no longer loaded, nothing is found, even when a
  // file name would match.
  if (const auto alias = aliasFor(key)) return moduleByBase(*alias);
  const std::vector<ModuleFile> modules = loadedModules();
  if (hasFolder(name)) {
    const std::string native = qenwin::toNativePath(name);
    for (const ModuleFile& m : modules)
      if (sameFile(native, m.path)) return m;
    return std::nullopt;
  }
  for (const ModuleFile& m : modules)
    if (nameMatches(key, folded(fileNameOf(m.path)))) return m;
  return std::nullopt;
}

// The dynamic section lies inside the mapped module, so dladdr on its address yields the same base
// that loadedModules computes. The link map's own l_addr would not do, as it is an offset that can
// be 0 for a program with fixed addresses.
HMODULE baseOfHandle(void* handle) {
  link_map* map = nullptr;
  if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) return nullptr;
  Dl_info info{};
  if (!::dladdr(map->l_ld, &info)) return nullptr;
  return static_cast<HMODULE>(info.dli_fbase);
}

// The program can be opened only through a null name; the flags then play no part.
void* openModuleFile(const ModuleFile& m, int flags) {
  return m.isProgram ? ::dlopen(nullptr, RTLD_LAZY) : ::dlopen(m.path.c_str(), flags);
}

// Takes over the handle. On the first load it is stored and the count goes from 0 to 1; on the
// second the new handle is closed at once and the count becomes 2.
void addReference(HMODULE base, void* handle) {
  ModuleState& s = state();
  std::lock_guard lock(s.mutex);
  auto [it, added] = s.references.try_emplace(base, Reference{handle, 0});
  if (!added) ::dlclose(handle);  // the loader counts every dlopen; one handle is kept per module
  ++it->second.count;
}

std::string libraryFolder() {
  // Uses the address of this very function to find out which file the code was loaded from.
  const std::string path = qenwin::moduleNativePath(qenwin::moduleFromAddress(reinterpret_cast<const void*>(&libraryFolder)));
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Opens a library by its path or search name; null with the last error set.
void* openLibrary(const std::wstring& name) {
  if (hasFolder(name)) {
    std::error_code ec;
    // Made absolute so that the loader opens exactly this file; a name without a slash would send
    // it to its search path.
    const std::string native = std::filesystem::absolute(qenwin::toNativePath(name), ec).string();
    if (ec || !qenwin::detail::entryExists(native)) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    void* handle = ::dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
    // The file exists at this point, so a failure means that it could not be loaded, not that it
    // is missing.
    if (!handle) SetLastError(ERROR_BAD_EXE_FORMAT);
    return handle;
  }
  if (const auto loaded = findLoaded(name)) {
    // RTLD_NOLOAD only takes another reference to what is already loaded. If that fails, the
    // search below goes on.
    if (void* handle = openModuleFile(*loaded, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) return handle;
  }
  // A bare name: the loader's search path, which never holds the current folder.
  std::vector<std::string> candidates{qenwin::detail::wideToUtf8(name, InvalidBytes::Escape)};
  const auto [stem, ext] = splitExtension(name);
  // "Foo.dll" is tried as "Foo.dll", "Foo.so" and "Foo.dbx", in that order. The stem keeps the
  // case the caller gave.
  if (folded(ext) == L"DLL") {
    const std::string base = qenwin::detail::wideToUtf8(stem, InvalidBytes::Escape);
    candidates.push_back(base + ".so");
    candidates.push_back(base + ".dbx");
  }
  for (const std::string& candidate : candidates)
    if (void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
  // The folder of this library heads its run-time search path; ask it by name as well, for
  // loaders that search on behalf of another caller (sanitizer run-times intercept dlopen).
  const std::string ownFolder = libraryFolder();
  for (const std::string& candidate : candidates) {
    const std::string path = ownFolder + "/" + candidate;
    if (!ownFolder.empty() && qenwin::detail::entryExists(path))
      if (void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

}  // namespace

// Each success adds one reference, which the caller gives back through FreeLibrary. On failure the
// result is null with the last error set, and no reference remains.
HMODULE LoadLibraryW(LPCWSTR fileName) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  void* handle = openLibrary(fileName);
  if (!handle) return nullptr;
  const HMODULE base = baseOfHandle(handle);
  // The refusal is looked up only after dlopen has returned, since the module's start-up code runs
  // within that call. The handle is then closed again, so a refused module never enters the
  // reference table.
  if (!base || qenwin::dllMainFailed(base)) {
    ::dlclose(handle);
    SetLastError(base ? ERROR_DLL_INIT_FAILED : ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  addReference(base, handle);
  return base;
}

HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE, DWORD flags) {
  // Data-file and image-resource loading is not available; the search-path flags change nothing.
  if (flags & (DONT_RESOLVE_DLL_REFERENCES | LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE |
               LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return LoadLibraryW(fileName);
}

HMODULE LoadLibraryA(LPCSTR fileName) {
  if (!fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return LoadLibraryW(qenwin::detail::utf8ToWide(fileName, InvalidBytes::Escape).c_str());
}

// Gives back one reference. With a count of 2 the first call only lowers it, and the second
// removes the entry and closes the loader handle. A module that was merely looked up through
// GetModuleHandleW has no entry and yields ERROR_INVALID_HANDLE.
BOOL FreeLibrary(HMODULE module) {
  void* handle = nullptr;
  {
    ModuleState& s = state();
    std::lock_guard lock(s.mutex);
    const auto it = s.references.find(module);
    if (it == s.references.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    // Copied out first, because the entry may be erased before the handle is closed.
    handle = it->second.handle;
    if (--it->second.count == 0) {
      s.references.erase(it);
    } else {
      return TRUE;
    }
  }
  ::dlclose(handle);  // outside the lock: destructors of the module may call back
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  if (!procName || reinterpret_cast<uintptr_t>(procName) < 0x10000) {  // no ordinals here
    SetLastError(procName ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const auto file = moduleByBase(module);
  if (!file) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // dlsym needs a loader handle and the caller has only a base address, so one is opened for the
  // lookup. RTLD_NOLOAD keeps this from loading anything.
  void* handle = openModuleFile(*file, RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* symbol = ::dlsym(handle, procName);
  ::dlclose(handle);
  // dlsym also searches the module's dependencies: only the module's own symbols count.
  Dl_info info{};
  // Asking a module for "malloc" may reach the C library it depends on; the base found then
  // differs from the module's, and the name is reported as not found.
  if (!symbol || !::dladdr(symbol, &info) || info.dli_fbase != static_cast<void*>(module)) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

// Null means the program itself. The result carries no reference, so the caller must not free it.
HMODULE GetModuleHandleW(LPCWSTR moduleName) {
  if (!moduleName) {
    const auto modules = loadedModules();
    return modules.empty() ? nullptr : modules.front().base;
  }
  if (const auto m = findLoaded(moduleName)) return m->base;
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

// With the from-address flag the name argument is taken as an address inside the module, not as
// text. Unless a flag says otherwise, success adds a reference that FreeLibrary has to give back.
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleNameOrAddress, HMODULE* module) {
  if (!module) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *module = (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)
                ? qenwin::moduleFromAddress(moduleNameOrAddress)
                : GetModuleHandleW(moduleNameOrAddress);
  if (!*module) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  if (flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) return TRUE;
  const auto file = moduleByBase(*module);
  // The program stays loaded as long as the process runs, so it is not counted here.
  if (!file || file->isProgram) return TRUE;
  if (flags & GET_MODULE_HANDLE_EX_FLAG_PIN) {
    ::dlopen(file->path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);  // never closed: pinned
  } else if (void* handle = ::dlopen(file->path.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
    addReference(*module, handle);
  }
  return TRUE;
}

// Returns the length without the terminator, or the buffer size when the path was cut. For a path
// of 10 characters, size 11 stores all of it and returns 10; size 10 stores 9 characters and a
// terminator and also returns 10, so only the last error tells the two apart.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  if (!fileName || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const std::string native = qenwin::moduleNativePath(module ? module : GetModuleHandleW(nullptr));
  if (native.empty()) {
    fileName[0] = L'\0';
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  const std::wstring path = qenwin::toWindowsPath(native);
  if (path.size() < size) {
    std::wmemcpy(fileName, path.data(), path.size());
    fileName[path.size()] = L'\0';
    return static_cast<DWORD>(path.size());
  }
  std::wmemcpy(fileName, path.data(), size - 1);
  fileName[size - 1] = L'\0';
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}

namespace qenwin {

// Replaces an earlier alias of the same folded name. A null module just removes it, and an empty
// alias is ignored.
void setModuleAlias(const wchar_t* alias, HMODULE module) {
  if (!alias || !*alias) return;
  const std::wstring key = folded(alias);
  ModuleState& s = state();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.aliases, [&](const auto& entry) { return entry.first == key; });
  if (module) s.aliases.emplace_back(key, module);
}

// The loader's counts of loads and unloads only grow, so their sum changes whenever a module comes
// or goes. Comparing two results shows whether a remembered module list is out of date.
unsigned long long moduleListGeneration() noexcept {
  unsigned long long generation = 0;
  ::dl_iterate_phdr(
      [](dl_phdr_info* info, size_t size, void* data) {
        // A loader that passes a shorter structure lacks these fields; the result then stays 0.
        if (size >= offsetof(dl_phdr_info, dlpi_subs) + sizeof(info->dlpi_subs))
          *static_cast<unsigned long long*>(data) = info->dlpi_adds + info->dlpi_subs;
        // Stops after the first module, since the counters are the same for all of them.
        return 1;
      },
      &generation);
  return generation;
}

HMODULE moduleFromAddress(const void* address) noexcept {
  Dl_info info{};
  if (!address || !::dladdr(address, &info)) return nullptr;
  return static_cast<HMODULE>(info.dli_fbase);
}

// Empty when the module is not loaded. The path is tidied as text only; links are not followed.
std::string moduleNativePath(HMODULE module) {
  const auto file = moduleByBase(module);
  if (!file) return {};
  std::error_code ec;
  // The loader keeps the path it found, "lib/../lib/x.so" included: hand out its plain form.
  const auto absolute = std::filesystem::absolute(file->path, ec);
  return ec ? file->path : absolute.lexically_normal().string();
}

// A successful attach also clears an old refusal recorded for the same address.
void noteDllMainAttach(HMODULE module, BOOL result) noexcept {
  ModuleState& s = state();
  std::lock_guard lock(s.mutex);
  if (result)
    s.refused.erase(module);
  else
    s.refused.insert(module);
}

// Without this, a later module mapped at the same address would be turned away by LoadLibraryW.
void noteDllMainDetach(HMODULE module) noexcept {
  ModuleState& s = state();
  std::lock_guard lock(s.mutex);
  s.refused.erase(module);
}

bool dllMainFailed(HMODULE module) noexcept {
  ModuleState& s = state();
  std::lock_guard lock(s.mutex);
  return s.refused.count(module) != 0;
}

}  // namespace qenwin
